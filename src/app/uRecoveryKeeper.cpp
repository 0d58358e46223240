// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uRecoveryKeeper.h"

#include "app/uMain.h"
#include "app/uNoteTextWatch.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVSafetyPaths.h"
#include "session/uQVDocumentSession.h"
#include "session/uQVSessionJournal.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "windows/uRecoveryDialog.h"

#include <memory>

namespace {

constexpr TQVTexts Text = DialogTexts("Recovery");

// What the editor holds unstored, told through the session.
IQVNoteTextSource* TextSource() {
  TQVDocumentSession* session = TQVDocumentSession::Current();
  return session ? session->TextSource() : nullptr;
}

bool KeepJournals() {
  return Settings && Settings->KeepRecovery;
}

} // namespace

TRecoveryKeeper::TRecoveryKeeper(TffMain& Main) : FMain(Main) {
  // It follows the document from the session's next open on (the start file).
  Session().SetJournal(std::make_unique<TQVSessionJournal>(RecoveryFolder(), OwnJournalName()));
  FTimer.setInterval(1000);
  connect(&FTimer, &QTimer::timeout, this, &TRecoveryKeeper::Tick);
  FTimer.start();
  Session().Subscribe(this);
}

TRecoveryKeeper::~TRecoveryKeeper() {
  FTimer.stop();
  if (TQVDocumentSession* session = TQVDocumentSession::Current()) {
    session->Unsubscribe(this);
    session->SetJournal(nullptr);
  }
}

TQVSessionJournal& TRecoveryKeeper::Journal() const {
  return *Session().Journal();
}

std::string TRecoveryKeeper::JournalPath() const {
  return Journal().Path();
}

double TRecoveryKeeper::LastWriteMs() const {
  return Journal().LastWriteMs();
}

double TRecoveryKeeper::LongestSliceMs() const {
  return Journal().LongestSliceMs();
}

void TRecoveryKeeper::SessionNoteTextChanged(TQVDocumentSession&, std::int32_t) {
  // Written as soon as the writer is free, as the document's own changes are.
  QTimer::singleShot(0, this, &TRecoveryKeeper::Tick);
}

void TRecoveryKeeper::ReportErrors() {
  const std::string error = Journal().TakeError();
  if (error.empty()) return;
  AddLogLine("Recovery information not written", error);
  if (FErrorShown) return;
  FErrorShown = true;
  ShowError(Text("N140").arg(QStr(error)));
}

void TRecoveryKeeper::Tick() {
  TQVSessionJournal& journal = Journal();
  if (FInTick || journal.Writing()) return;
  FInTick = true;
  journal.TakeBaseFailed();
  ReportErrors();
  if (journal.StartWrite(AllData, KeepJournals())) Continue(journal.Generation());
  FInTick = false;
}

void TRecoveryKeeper::Continue(unsigned Generation) {
  TQVSessionJournal& journal = Journal();
  if (Generation != journal.Generation() || !journal.Writing()) return;
  // The slices follow each other through the event loop, so input is handled in between; they
  // wait while the writer is behind, or while the document is being re-created.
  const auto later = [this, Generation] { Continue(Generation); };
  if (journal.WriterBehind() || IsBusy()) {
    QTimer::singleShot(20, this, later);
    return;
  }
  if (!WriteSlice(Generation, false)) QTimer::singleShot(0, this, later);
}

bool TRecoveryKeeper::WriteSlice(unsigned Generation, bool Whole) {
  return Journal().WriteSlice(Generation, Whole, AllData, TextSource());
}

void TRecoveryKeeper::WriteNow() {
  if (IsBusy()) return;
  if (FMain.TextWatch) FMain.TextWatch->CheckNow();
  TQVSessionJournal& journal = Journal();
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A write under way is finished at once, then whatever changed since is written.
    if (journal.Writing())
      while (!WriteSlice(journal.Generation(), true)) {
      }
    journal.Wait();
    if (journal.StartWrite(AllData, KeepJournals())) WriteSlice(journal.Generation(), true);
    journal.Wait();
    ReportErrors();
    if (!journal.TakeBaseFailed()) return;
  }
}

void TRecoveryKeeper::OfferRecovery() {
  std::vector<TQVJournalEntry> offered;
  for (TQVJournalEntry& entry : ListJournals(RecoveryFolder())) {
    if (entry.Path == Journal().Path()) continue;
    if (!entry.Readable) {
      AddLogLine("Recovery journal not read", entry.Path + ": " + entry.Problem);
      continue;
    }
    if (entry.Program != TQVProcessState::Gone) continue;
    if (!entry.Restorable()) {
      // Begun, but ended before it held a change: nothing in it but, at most, a copy of a
      // file that is still as it was.
      if (!entry.FileChanged && !entry.FileMissing) DiscardJournal(entry.Path);
      continue;
    }
    offered.push_back(std::move(entry));
  }
  if (offered.empty()) return;
  TRecoveryDialog dialog(std::move(offered), &FMain);
  if (dialog.exec() != QDialog::Accepted || !dialog.Selected()) return;
  Restore(*dialog.Selected());
}

bool TRecoveryKeeper::Restore(const TQVJournalEntry& Entry) {
  if (!FMain.CheckSave()) return false;
  std::string bytes;
  TQVJournalContents contents;
  // A protected document's journal asks for its password before anything changes: Cancel
  // leaves it where it is. The key is held (and so known) until the restore is done.
  TQVKeyHandle key;
  if (Entry.Locked) {
    try {
      const TQVJournalContents probe = Session().ReadJournalUnlocked(
          ReadJournalFile(Entry.Path),
          Entry.Header.Document.empty() ? Entry.Path : Entry.Header.Document);
      if (probe.Locked) return false;
      key = probe.Key;
    } catch (const std::exception& error) {
      ShowError(Text("N130").arg(QStr(error.what())));
      return false;
    }
  }
  try {
    const std::string claimed = ClaimJournal(Entry.Path);
    Journal().Retire(std::string());
    bytes = ReadJournalFile(claimed);
    contents = Session().ReadJournalUnlocked(bytes, Entry.Path);
    // Every part must read before the open document goes.
    if (contents.Commits == 0) throw EQVError("it holds no changes");
    TQVJournalState check(contents);
    std::string failure;
    Journal().SetRestoring(&contents);
    FMain.LoadFile(contents.Header.Document, false, [&](TQVDocumentSession& Session) {
      try {
        RestoreJournal(contents, "the work",
                       [&Session](const std::function<void(TQVAllData&)>& Read) {
                         Session.LoadDocument(Read);
                       });
      } catch (const std::exception& error) {
        failure = error.what();
        throw;
      }
    });
    Journal().SetRestoring(nullptr);
    if (!failure.empty()) throw EQVError(failure);
    // Once this program's journal holds the work, the earlier one goes.
    Journal().Retire(claimed);
    return true;
  } catch (const std::exception& error) {
    Journal().SetRestoring(nullptr);
    ShowError(Text("N130").arg(QStr(error.what())));
    return false;
  }
}
