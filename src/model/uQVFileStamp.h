// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file was like when the program last read or wrote it: which file (device and inode),
// its size, its modification time and a checksum of its bytes. Comparing a stamp taken now with
// the one a document keeps tells whether another program has changed the file since.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

struct stat;

// Which file on disk: the same device and inode are the same file, whatever name leads to it.
struct TQVFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool Known() const { return Inode != 0; }
  bool operator==(const TQVFileIdentity&) const = default;
};
// The file FileName leads to (following links); unknown when there is none.
TQVFileIdentity IdentityOf(const std::string& FileName);

struct TQVFileStamp {
  TQVFileIdentity Identity;
  std::uint64_t Size = 0;
  // Nanoseconds since 1970.
  std::int64_t Modified = 0;
  // CRC-32 of the bytes; meaningful only when Hashed.
  std::uint32_t Crc = 0;
  bool Hashed = false;

  bool Known() const { return Identity.Known(); }
  // The same file, size and modification time: what a look at the folder can tell.
  bool SameMetadata(const TQVFileStamp& Other) const {
    return Identity == Other.Identity && Size == Other.Size && Modified == Other.Modified;
  }
  // The same bytes, whatever file holds them; false unless both were hashed.
  bool SameBytes(const TQVFileStamp& Other) const {
    return Hashed && Other.Hashed && Size == Other.Size && Crc == Other.Crc;
  }
  bool operator==(const TQVFileStamp&) const = default;
};

// The stamp without the checksum (Hashed false) of a file whose status is Info.
TQVFileStamp MetadataOf(const struct stat& Info);
// The stamp of a file whose status is Info and whose bytes are Data, for readers that hold
// the whole file anyway.
TQVFileStamp StampOfBytes(const struct stat& Info, const void* Data, std::size_t Size);
// The stamp without the checksum (Hashed false); ErrorNumber is the errno of a failed stat,
// and the result is then unknown.
TQVFileStamp StatFileStamp(const std::string& FileName, int& ErrorNumber);
// Reads FileName in pieces and stamps it, checksum included. Throws EQVError when it is not a
// regular file or cannot be read, or when it changed while it was read.
TQVFileStamp ReadFileStamp(const std::string& FileName);
