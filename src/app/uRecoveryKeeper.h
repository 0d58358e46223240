// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the recovery journal of the program's document session written while the program
// runs. The journal itself (session/uQVSessionJournal) belongs to the session, which tells it
// of the document's life; this keeper decides when to write: once a second when the document
// changed, and soon after the session says the editor's unstored text did, a slice of a few
// milliseconds at a time between the user's input. It also offers, at start, the journals of
// programs that ended without saving, and restores the one chosen.

#include "safety/uQVRecoveryList.h"
#include "session/uQVSessionObserver.h"

#include <QObject>
#include <QTimer>
#include <string>

class TffMain;
class TQVSessionJournal;
struct TQVJournalEntry;

class TRecoveryKeeper : public QObject, public IQVSessionObserver {
  Q_OBJECT
public:
  // Gives the program's session its journal and follows the session.
  explicit TRecoveryKeeper(TffMain& Main);
  // What was handed to the writer is written; the journal stays.
  ~TRecoveryKeeper() override;

  // IQVSessionObserver: typing is written as soon as the writer is free.
  void SessionNoteTextChanged(TQVDocumentSession& Session, std::int32_t ID) override;

  // Offers the journals of programs that ended without saving; restores the one chosen.
  void OfferRecovery();
  // Replaces the open document (after the save question) by the work a journal holds, bound
  // to its file name and modified. False when it was not restored (a message said why).
  bool Restore(const TQVJournalEntry& Entry);

  // Writes what changed now and waits until it is on disk (tests and benchmarks).
  void WriteNow();
  std::string JournalPath() const;
  // What the user-interface thread spent on the last write, in all and in its longest slice
  // (milliseconds).
  double LastWriteMs() const;
  double LongestSliceMs() const;

private:
  TffMain& FMain;
  QTimer FTimer;
  bool FInTick = false, FErrorShown = false;

  TQVSessionJournal& Journal() const;
  void Tick();
  // Goes on with the write under way, one slice at a time.
  void Continue(unsigned Generation);
  // Copies one slice; true when the write is complete (and committed).
  bool WriteSlice(unsigned Generation, bool Whole);
  void ReportErrors();
};

// The keeper, while the program runs (owned by the program object).
TRecoveryKeeper* RecoveryKeeper();
