// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of a document's XML text made ready for the data file: compressed on its own (raw
// deflate, ending on a byte boundary with the history reset, never the last block), then
// inflated again and compared with the text, and parsed inside the elements that enclose it
// for the notes and parameters it holds. Safe to run on several threads at once.

#include "model/uQVContentDigest.h"

#include <cstdint>
#include <string>
#include <vector>

struct TQVPieceText {
  std::string Text;
  // Start tags of the elements open where the run begins, outermost first, and the end tags of
  // those open where it ends, innermost first: the run parses between them.
  std::string Before, After;
  // How many elements Before opens.
  std::size_t Enclosing = 0;
};

struct TQVPackedPiece {
  std::vector<unsigned char> Packed;
  std::uint32_t PackedCrc = 0;
  std::uint64_t Plain = 0;
  std::uint32_t Adler = 1;
  TQVContentDigest Digest;
};

// Throws EQVError when the compressed bytes do not give the text back or the text does not
// parse; std::bad_alloc when memory runs out.
TQVPackedPiece PackPiece(const TQVPieceText& Piece);

// The bytes that end a stream of such runs (an empty last block), and the zlib stream's first two.
inline constexpr unsigned char PieceStreamEnd[2] = {0x03, 0x00};
inline constexpr unsigned char PieceStreamStart[2] = {0x78, 0x01};
