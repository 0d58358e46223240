// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a document as a data file (one zlib stream of our XML text) in runs of whole elements,
// each compressed and checked on its own, several at once on the machine's cores: nothing of
// the size of the whole document is held in memory. Given how the file it replaces was cut
// (uQVSavePieces.h) and that file, it copies the compressed bytes of every run whose elements
// have not changed since, after checking them, and makes only the others anew.

#include "model/uQVSavePieces.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>

class TQVBaseData;

class TQVPieceWriter {
public:
  // Makes the document element with its attributes in Scratch (declaration included).
  using TTopElement = std::function<pugi::xml_node(pugi::xml_document& Scratch)>;
  using TSink = std::function<void(const void* Data, std::size_t Size)>;

  TQVPieceWriter(TQVBaseData& Top, TTopElement TopElement);
  // Previous describes the file Fd reads, as unchanged since it was written.
  void TakeOverFrom(const TQVSavePieces& Previous, int Fd);
  // Writes the whole file through Sink inside one write pass. A run is copied only when its
  // tags are the same objects, unchanged, and the notes and parameters they hold now are those
  // the run was read back as when it was written. The notes and parameters read back from all
  // runs must be those the objects hold, or it throws EQVError.
  void Write(const TSink& Sink);
  // After Write: how the file was cut, offsets from its start.
  TQVSavePieces& Pieces() { return FPieces; }
  std::uint64_t FileSize() const { return FFileSize; }
  std::uint32_t FileCrc() const { return FFileCrc; }
  std::size_t TakenOver() const { return FTakenOver; }

  // The text a run gathers before it ends at the next element: tests make it small.
  static void SetPieceSize(std::size_t Size);

private:
  TQVBaseData& FTop;
  TTopElement FTopElement;
  const TQVSavePieces* FPrevious = nullptr;
  int FPreviousFd = -1;
  TQVSavePieces FPieces;
  std::uint64_t FFileSize = 0;
  std::uint32_t FFileCrc = 0;
  std::size_t FTakenOver = 0;
};
