// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the file a document was read from or last written to is still as the document knows
// it, or another program (a sync tool, an editor, a second Quillery) has changed, replaced,
// renamed or deleted it since.

#include "model/uQVFileStamp.h"

#include <cstdint>
#include <string>

enum class TQVDiskState {
  Unchanged,
  // Other bytes than the document knows, or bytes that could not be read to tell.
  Changed,
  // Nothing, or no regular file, at the path any more.
  Gone,
};

struct TQVDiskCheck {
  TQVDiskState State = TQVDiskState::Unchanged;
  // The file as found; hashed when its bytes were read.
  TQVFileStamp Disk;
  // Why the bytes could not be read, when they could not.
  std::string Error;
};

// Compares the file at Path with Known, the stamp the document keeps. The bytes are read when
// the file's metadata differ from Known's, and with Thorough always (before a save, where
// nothing may be overwritten on the word of a modification time). The same bytes under new
// metadata (rewritten unchanged, touched, replaced by an identical copy) count as unchanged;
// Disk is then the stamp to keep. An unknown Known is never a change.
TQVDiskCheck CheckFileOnDisk(const std::string& Path, const TQVFileStamp& Known, bool Thorough);

// Watches one file for a window by looking at it now and then: each new state of the file is
// reported once, and only after it has held still for SettleTime, so that a file being written
// is not read half-way. Looking costs a stat; the bytes are read only when the metadata changed.
class TQVDiskMonitor {
public:
  enum class TNews { None, Changed, Gone };
  static constexpr std::int64_t SettleTime = 700; // milliseconds

  // Looks at Path at the time Now (milliseconds of any steady clock). Document is the stamp the
  // document keeps; when the file turns out to hold the same bytes under new metadata, Document
  // takes the new stamp, so that later looks cost a stat again.
  TNews Look(const std::string& Path, TQVFileStamp& Document, std::int64_t Now);
  // Forgets what was seen and told: another document or file.
  void Forget() { *this = TQVDiskMonitor(); }
  // A state of the file has been seen that is neither the document's nor told yet: look again
  // once it has had SettleTime to hold still.
  bool Pending() const { return FSeenAny && !(FSeenGone ? FToldGone : FTold.SameMetadata(FSeen)); }

private:
  // The last state seen (metadata, or gone) and since when.
  TQVFileStamp FSeen;
  bool FSeenGone = false, FSeenAny = false;
  std::int64_t FSeenSince = 0;
  // The last file read in full, so that a file that stays changed is read once.
  TQVFileStamp FHashed;
  // The state last reported.
  TQVFileStamp FTold;
  bool FToldGone = false;
};
