// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery journal of a session's document: what changed since the file was read or
// written is copied in slices of a few milliseconds and handed to the journal's writer thread,
// then committed with the editor's unstored text. A document opened from a file stands on a
// copy of that file; any other (a new one, a restored one) is copied whole.
//
// The session tells it of the document's life in its fixed places: a document goes (the user
// saved it or chose not to, or the program closes) and comes, and was saved; each of these
// removes the journal. A program that is killed leaves it, and the next start offers it. When
// to write is the caller's: the program's recovery keeper writes a slice at a time between
// the user's input.

#include "safety/uQVJournalFormat.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVRecoveryTracker.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class TQVAllData;
class IQVNoteTextSource;

class TQVSessionJournal {
public:
  // The journal Name in Folder (made when the first change is written).
  TQVSessionJournal(const std::string& Folder, const std::string& Name);
  // What was handed to the writer is written; the journal stays.
  ~TQVSessionJournal();
  TQVSessionJournal(const TQVSessionJournal&) = delete;
  TQVSessionJournal& operator=(const TQVSessionJournal&) = delete;

  // The document's life, told by its session. EditorHolds: the editor holds unstored text.
  void Closing();
  void Opened(TQVAllData& Document, bool EditorHolds);
  void Saved(TQVAllData& Document, bool EditorHolds);
  // The next Opened is the document of this journal of an earlier run, restored: all of it
  // goes into this program's journal at once. nullptr after the restore.
  void SetRestoring(const TQVJournalContents* Contents) { FRestoring = Contents; }
  // The journal of an earlier run whose work this one took over; removed once this journal
  // holds the work, or when the user decides about it.
  void Retire(const std::string& Path) { FRetire = Path; }

  // The editor's text changed (EditorHolds: it holds unstored text now).
  void EditorChanged(bool EditorHolds);

  // Writing, a slice at a time.
  // What the writer failed at since it was last asked; empty when nothing.
  std::string TakeError();
  // Starts a write of Document when something changed (Keep: the user keeps journals at all);
  // false when there is nothing to write.
  bool StartWrite(const TQVAllData* Document, bool Keep);
  // Copies one slice of the write under way (the whole rest with Whole) and commits it with
  // Source's text when complete; true when done (or when the write is stale).
  bool WriteSlice(unsigned Generation, bool Whole, const TQVAllData* Document,
                  const IQVNoteTextSource* Source);
  // Counts documents and saves: slices of a write that began before either stop.
  unsigned Generation() const { return FGeneration; }
  bool Writing() const { return FWriting; }
  // Pieces the writer holds beyond what memory should: copying waits.
  bool WriterBehind() const;
  void Wait();
  // The copy of the file the journal stands on failed since last asked (the file changed on
  // disk first): from now on the journal holds everything. True when it did.
  bool TakeBaseFailed();
  std::string Path() const;
  const TQVRecoveryTracker& Tracker() const { return FTracker; }
  // What the caller's thread spent on the last write, in all and in its longest slice (ms).
  double LastWriteMs() const { return FLastWriteMs; }
  double LongestSliceMs() const { return FLongestSliceMs; }

private:
  TQVRecoveryTracker FTracker;
  std::unique_ptr<TQVJournalWriter> FWriter;
  unsigned FGeneration = 0;
  bool FBegun = false, FWriting = false;
  // The header of the journal the next write begins; whether it stands on the document file.
  TQVJournalHeader FHeader;
  bool FFileBase = false;
  std::string FRetire;
  const TQVJournalContents* FRestoring = nullptr;
  // The last commit held the editor's unstored text; the editor's text changed since.
  bool FEditorHeld = false;
  bool FEditorPending = false;
  std::int64_t FEditorChange = 0;
  double FLastWriteMs = 0, FLongestSliceMs = 0;

  void Forget();
  void Commit(const TQVAllData& Document, const IQVNoteTextSource* Source);
};
