// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVFileStamp.h"

#include "core/uQVError.h"
#include "core/uQVFd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

TQVFileStamp MetadataOf(const struct stat& Info) {
  TQVFileStamp stamp;
  stamp.Identity = {Info.st_dev, Info.st_ino};
  stamp.Size = static_cast<std::uint64_t>(Info.st_size);
  stamp.Modified = static_cast<std::int64_t>(Info.st_mtim.tv_sec) * 1000000000 +
                   static_cast<std::int64_t>(Info.st_mtim.tv_nsec);
  return stamp;
}

namespace {

std::string Quoted(const std::string& FileName) {
  return "\"" + FileName + "\"";
}

} // namespace

TQVFileIdentity IdentityOf(const std::string& FileName) {
  struct stat info {};
  if (stat(FileName.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

TQVFileStamp StampOfBytes(const struct stat& Info, const void* Data, std::size_t Size) {
  TQVFileStamp stamp = MetadataOf(Info);
  stamp.Crc = libdeflate_crc32(0, Data, Size);
  stamp.Hashed = true;
  return stamp;
}

TQVFileStamp StatFileStamp(const std::string& FileName, int& ErrorNumber) {
  struct stat info {};
  if (stat(FileName.c_str(), &info) != 0) {
    ErrorNumber = errno;
    return {};
  }
  ErrorNumber = 0;
  return MetadataOf(info);
}

TQVFileStamp ReadFileStamp(const std::string& FileName) {
  const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EQVError("Cannot open " + Quoted(FileName) + ": " + std::strerror(errno) + ".");
  const TQVFd closer(fd);
  struct stat before {};
  if (fstat(fd, &before) != 0 || !S_ISREG(before.st_mode))
    throw EQVError(Quoted(FileName) + " is not a regular file.");
  constexpr std::size_t Piece = std::size_t(1) << 20;
  const auto buffer = std::make_unique<unsigned char[]>(Piece);
  std::uint32_t crc = 0;
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer.get(), Piece);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EQVError("Cannot read " + Quoted(FileName) + ": " + std::strerror(errno) + ".");
    }
    if (got == 0) break;
    crc = libdeflate_crc32(crc, buffer.get(), static_cast<std::size_t>(got));
    total += static_cast<std::uint64_t>(got);
  }
  struct stat after {};
  TQVFileStamp stamp = MetadataOf(before);
  if (fstat(fd, &after) != 0 || !MetadataOf(after).SameMetadata(stamp) || total != stamp.Size)
    throw EQVError(Quoted(FileName) + " changed while it was read.");
  stamp.Crc = crc;
  stamp.Hashed = true;
  return stamp;
}
