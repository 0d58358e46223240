// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVFileStamp.h"

#include "core/uQVError.h"
#include "core/uQVFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zlib.h>

// Modified packs the time into one count of nanoseconds: tv_sec 2 and tv_nsec 5 give 2000000005,
// so SameMetadata compares one number.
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
  // When stat fails, the default identity is returned; its Inode is 0, so Known() is false.
  if (stat(FileName.c_str(), &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

TQVFileStamp StampOfBytes(const struct stat& Info, const void* Data, std::size_t Size) {
  TQVFileStamp stamp = MetadataOf(Info);
  stamp.Crc = libdeflate_crc32(0, Data, Size);
  stamp.Hashed = true;
  return stamp;
}

// ErrorNumber is cleared on success, so a caller can test it without also checking Known().
TQVFileStamp StatFileStamp(const std::string& FileName, int& ErrorNumber) {
  struct stat info {};
  if (stat(FileName.c_str(), &info) != 0) {
    ErrorNumber = errno;
    return {};
  }
  ErrorNumber = 0;
  return MetadataOf(info);
}

namespace {

struct TPartCrc {
  std::uint32_t Crc = 0;
  std::uint64_t Size = 0;
  int Error = 0;
};

// The CRC-32 of the bytes from Offset on, Limit at most, as read now.
TPartCrc CrcOfPart(int Fd, std::uint64_t Offset, std::uint64_t Limit) {
  // The file is read 1 MiB at a time into a heap buffer, so files of any size need only this much
  // memory.
  constexpr std::size_t Piece = std::size_t(1) << 20;
  const auto buffer = std::make_unique<unsigned char[]>(Piece);
  TPartCrc part;
  while (part.Size < Limit) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(Piece, Limit - part.Size));
    const ssize_t got = pread(Fd, buffer.get(), want, static_cast<off_t>(Offset + part.Size));
    if (got < 0) {
      // An interrupted read is retried at the same offset, since nothing was read.
      if (errno == EINTR) continue;
      part.Error = errno;
      return part;
    }
    // At end of file the loop stops early, so Size can be less than Limit; ReadFileStamp uses this
    // to notice a file that shrank.
    if (got == 0) break;
    part.Crc = libdeflate_crc32(part.Crc, buffer.get(), static_cast<std::size_t>(got));
    part.Size += static_cast<std::uint64_t>(got);
  }
  return part;
}

// Below this a second thread costs more than it saves.
constexpr std::uint64_t SplitSize = std::uint64_t(8) << 20;

} // namespace

TQVFileStamp ReadFileStamp(const std::string& FileName) {
  // O_CLOEXEC keeps the descriptor out of programs started by exec.
  const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EQVError("Cannot open " + Quoted(FileName) + ": " + std::strerror(errno) + ".");
  const TQVFd closer(fd);
  struct stat before {};
  // The stat is taken from the open descriptor, so it describes the file being read even if the
  // name is replaced meanwhile.
  if (fstat(fd, &before) != 0 || !S_ISREG(before.st_mode))
    throw EQVError(Quoted(FileName) + " is not a regular file.");
  // A large file in two halves, the second on another thread, their checksums joined.
  const std::uint64_t size = static_cast<std::uint64_t>(before.st_size);
  // The split point is half the size rounded down to a whole MiB: 10 MiB plus 300 bytes gives 5
  // MiB. Files under 8 MiB get 0 and are read on one thread.
  const std::uint64_t half = size >= SplitSize ? (size / 2) & ~((std::uint64_t(1) << 20) - 1) : 0;
  TPartCrc second;
  std::thread helper;
  if (half > 0) {
    try {
      // If the thread cannot start, helper stays unjoinable and the first read below covers the
      // whole file.
      helper = std::thread([&] { second = CrcOfPart(fd, half, UINT64_MAX); });
    } catch (const std::exception&) {
    }
  }
  TPartCrc first = CrcOfPart(fd, 0, helper.joinable() ? half : UINT64_MAX);
  if (helper.joinable()) {
    helper.join();
    // The first half's error is kept when both halves fail.
    if (!first.Error) first.Error = second.Error;
    // The first half must be whole for the second to follow it: else the file shrank.
    if (first.Size != half) second.Size = 0;
    // crc32_combine appends the second part's checksum to the first, given the second part's
    // length.
    first.Crc = static_cast<std::uint32_t>(
        crc32_combine(first.Crc, second.Crc, static_cast<z_off_t>(second.Size)));
    first.Size += second.Size;
  }
  if (first.Error)
    throw EQVError("Cannot read " + Quoted(FileName) + ": " + std::strerror(first.Error) + ".");
  struct stat after {};
  TQVFileStamp stamp = MetadataOf(before);
  // The metadata must match before and after, and the bytes read must equal the size from before.
  if (fstat(fd, &after) != 0 || !MetadataOf(after).SameMetadata(stamp) || first.Size != stamp.Size)
    throw EQVError(Quoted(FileName) + " changed while it was read.");
  stamp.Crc = first.Crc;
  stamp.Hashed = true;
  return stamp;
}
