// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery journals in the recovery folder, as the start of the program and
// `quillery-tool recovery` see them: what each holds, whether the program that wrote it still
// runs, and whether its document file changed on disk after the journal began.

#include "safety/uQVJournalFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TQVJournalEntry {
  std::string Path;
  // The header could be read.
  bool Readable = false;
  // Why the journal cannot be restored, or what was found damaged at its end.
  std::string Problem;
  TQVJournalHeader Header;
  std::size_t Commits = 0;
  // Milliseconds since 1970 of the last change it holds (the last commit's).
  std::int64_t Changed = 0;
  std::size_t Notes = 0;
  // Of a protected document: what it holds needs the password (Changed is when it began,
  // Notes unknown).
  bool Locked = false;
  TQVProcessState Program = TQVProcessState::Gone;
  // The document file differs from the one the journal began from, or is gone.
  bool FileChanged = false;
  bool FileMissing = false;

  bool Restorable() const { return Readable && Commits > 0; }
};

// Every journal in Folder, the latest change first (those that cannot be read last).
std::vector<TQVJournalEntry> ListJournals(const std::string& Folder);
// The entry of one journal file.
TQVJournalEntry InspectJournal(const std::string& Path);
// A journal's bytes. Refuses a link, anything but a regular file, and a file of another
// user. Throws EQVError.
std::string ReadJournalFile(const std::string& Path);
// Takes the journal at Path for this program before restoring it, so that a second program
// started at the same time cannot restore it too: it is renamed, and keeps being a journal
// should this program end before it has one of its own. Returns the new path. Throws EQVError
// when the journal has gone (another program took it).
std::string ClaimJournal(const std::string& Path);
// Removes a journal; false when it could not be removed.
bool DiscardJournal(const std::string& Path);
