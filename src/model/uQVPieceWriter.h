// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes a document as a data file (one zlib stream of our XML text) in runs of whole elements,
// each compressed and checked on its own, several at once on the machine's cores: nothing of
// the size of the whole document is held in memory. Given how the file it replaces was cut
// (uQVSavePieces.h) and that file, it copies the compressed bytes of every run whose elements
// have not changed since, after checking them, and makes only the others anew.

#include "core/uQVError.h"
#include "model/uQVSavePieces.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>

class TQVBaseData;

// Runs taken over from the previous file do not read back as the notes in memory: something
// changed that the document did not mark as changed.
class EQVPiecesOutdated : public EQVError {
public:
  using EQVError::EQVError;
};

class TQVPieceWriter {
public:
  // Makes the document element with its attributes in Scratch (declaration included).
  using TTopElement = std::function<pugi::xml_node(pugi::xml_document& Scratch)>;
  using TSink = std::function<void(const void* Data, std::size_t Size)>;

  TQVPieceWriter(TQVBaseData& Top, TTopElement TopElement);
  // Previous describes the file Fd reads, as unchanged since it was written.
  void TakeOverFrom(const TQVSavePieces& Previous, int Fd);
  // Writes the whole file through Sink inside one write pass. The notes and parameters read
  // back from the runs must give Expected; when they do not and runs were taken over, it
  // throws EQVPiecesOutdated (the caller writes everything anew), else EQVError.
  void Write(const TSink& Sink, const TQVContentDigest& Expected);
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
