// SPDX-License-Identifier: GPL-3.0-or-later
#include "uTestGlobals.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <zlib.h>

std::string ReadFileBytes(const std::string& FileName) {
  // Opening at the end makes tellg the file's size. A file that cannot be opened gives an empty
  // string, just like an empty file.
  std::ifstream in(FileName, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The string is trimmed to the bytes actually read, in case the read stops short of the size.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

void WriteFileBytes(const std::string& FileName, const std::string& Bytes) {
  // trunc replaces any earlier content. Write errors are not reported.
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

std::string ZlibInflate(const std::string& Compressed) {
  // The zero-initialised stream leaves zalloc, zfree and opaque null, so zlib uses its default
  // allocator.
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw std::runtime_error("inflateInit");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Compressed.data()));
  stream.avail_in = static_cast<uInt>(Compressed.size());
  std::string out;
  char buffer[65536];
  int status;
  // Each pass inflates into the 64 KiB buffer and appends what was produced. Any status other than
  // Z_OK or Z_STREAM_END, such as Z_BUF_ERROR when the input ends before the stream does, frees
  // the stream and throws.
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      throw std::runtime_error("zlib cannot inflate the stream");
    }
    out.append(buffer, sizeof buffer - stream.avail_out);
  } while (status != Z_STREAM_END);
  inflateEnd(&stream);
  return out;
}

std::string ZlibDeflate(const std::string& Plain, int Level) {
  // compressBound gives the worst-case compressed size, so one compress2 call fits. compress2
  // writes the real length into size, and the string is cut to that length.
  uLongf size = compressBound(static_cast<uLong>(Plain.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(Plain.data()), static_cast<uLong>(Plain.size()), Level);
  out.resize(size);
  return out;
}
