// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the last save cut the data file it wrote: runs of whole elements, each compressed on its
// own and ending on a byte boundary with the compressor's history reset, so that the next save
// can copy the compressed bytes of every run that did not change instead of making them again.

#include "model/uQVContentDigest.h"
#include "model/uQVFileStamp.h"

#include <cstdint>
#include <vector>

struct TQVSavedPiece {
  // The object whose element (start tag, or empty element) opens the run, compared as a number
  // and never followed: it may be gone since.
  std::uintptr_t Start = 0;
  std::uint32_t Level = 0;
  // Where that element stood: its index and those of the elements around it, outermost first
  // (see TTagWalk::Path); empty when the run begins with an end tag.
  std::vector<std::uint32_t> Path;
  // The start, empty and end tags in the run, and a hash over what each of them is made of.
  std::uint64_t Tags = 0;
  std::uint64_t Shape = 0;
  // Where the compressed bytes stand in the file, how many there are and their CRC-32.
  std::uint64_t Offset = 0;
  std::uint64_t Packed = 0;
  std::uint32_t PackedCrc = 0;
  // The XML text of the run: its size, its Adler-32, and the notes and parameters it holds as
  // read back from the compressed bytes when they were written.
  std::uint64_t Plain = 0;
  std::uint32_t Adler = 1;
  TQVContentDigest Digest;
};

struct TQVSavePieces {
  // The file as written; pieces are taken over only from that same file, unchanged.
  TQVFileStamp File;
  // Whether identifiers were written (a setting that changes every start tag).
  bool WithIDs = true;
  // The notes in the file, the root not counted.
  std::size_t Notes = 0;
  std::vector<TQVSavedPiece> Pieces;
  bool Empty() const { return Pieces.empty(); }
  void Clear() {
    File = {};
    Pieces.clear();
  }
};
