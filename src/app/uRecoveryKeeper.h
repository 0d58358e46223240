// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the recovery journal of the open document while the program runs. Once a second it
// looks whether the document changed, and it hears from the document session when the
// editor's unstored text does; then it copies what changed in slices of a few milliseconds and
// hands them to the journal's writer thread, and commits them with the editor's text. A document
// opened from a file stands on a copy of that file; any other (a new one, a restored one) is copied
// whole, slice by slice.
//
// The document session tells it when a document goes (the user saved it or chose not to, or
// the program closes) and comes, and when it was saved: each of these removes the journal. A
// program that is killed leaves it, and the next start offers it (OfferRecovery).

#include "safety/uQVJournalFormat.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVRecoveryList.h"
#include "safety/uQVRecoveryTracker.h"
#include "session/uQVSessionObserver.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

class TffMain;

class TRecoveryKeeper : public QObject, public IQVSessionObserver {
  Q_OBJECT
public:
  // Follows the program's document session.
  explicit TRecoveryKeeper(TffMain& Main);
  // What was handed to the writer is written; the journal stays.
  ~TRecoveryKeeper() override;

  // IQVSessionObserver. Closing: the open document is about to be replaced (the save question
  // was answered) or the program closes.
  void SessionClosing(TQVDocumentSession& Session) override;
  void SessionOpened(TQVDocumentSession& Session) override;
  void SessionSaved(TQVDocumentSession& Session, const TQVSaveResult& Result) override;
  void SessionNoteTextChanged(TQVDocumentSession& Session, std::int32_t ID) override;

  // Offers the journals of programs that ended without saving; restores the one chosen.
  void OfferRecovery();
  // Replaces the open document (after the save question) by the work a journal holds, bound
  // to its file name and modified. False when it was not restored (a message said why).
  bool Restore(const TQVJournalEntry& Entry);

  // Writes what changed now and waits until it is on disk (tests and benchmarks).
  void WriteNow();
  std::string JournalPath() const { return FWriter->Path(); }
  // What the user-interface thread spent on the last write, in all and in its longest slice
  // (milliseconds).
  double LastWriteMs() const { return FLastWriteMs; }
  double LongestSliceMs() const { return FLongestSliceMs; }

private:
  TffMain& FMain;
  TQVRecoveryTracker FTracker;
  std::unique_ptr<TQVJournalWriter> FWriter;
  QTimer FTimer;
  // Counts documents and saves: slices of a write that began before either stop.
  unsigned FGeneration = 0;
  bool FBegun = false, FWriting = false, FInTick = false, FErrorShown = false;
  // The header of the journal the next write begins; whether it stands on the document file.
  TQVJournalHeader FHeader;
  bool FFileBase = false;
  // The journal of an earlier run this one took over by restoring it; removed once this
  // program's own journal holds the work.
  std::string FRetire;
  const TQVJournalContents* FRestoring = nullptr;
  // The last commit held the editor's unstored text; the editor's text changed since.
  bool FEditorHeld = false;
  bool FEditorPending = false;
  std::int64_t FEditorChange = 0;
  double FLastWriteMs = 0, FLongestSliceMs = 0;

  void Tick();
  // Starts a write when something changed; false when there is nothing to write.
  bool StartWrite();
  // Goes on with the write under way, one slice at a time.
  void Continue(unsigned Generation);
  // Copies one slice; true when the write is complete (and committed).
  bool WriteSlice(unsigned Generation, bool Whole);
  void Commit();
  void DocumentOpened();
  void ForgetJournal();
  void ReportErrors();
};

// The keeper, while the program runs (owned by the program object).
TRecoveryKeeper* RecoveryKeeper();
