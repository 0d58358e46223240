// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uRecoveryKeeper.h"

#include "app/uMain.h"
#include "app/uNoteTextWatch.h"
#include "core/uBuildInfo.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVSafetyPaths.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "windows/uRecoveryDialog.h"

#include <chrono>
#include <memory>

namespace {

// What the editor holds unstored, told through the session.
IQVNoteTextSource* TextSource() {
  TQVDocumentSession* session = TQVDocumentSession::Current();
  return session ? session->TextSource() : nullptr;
}

std::int32_t EditedNote() {
  IQVNoteTextSource* source = TextSource();
  return source ? source->EditedNote() : 0;
}

using TClock = std::chrono::steady_clock;

// A slice of copying: short enough that typing never waits for it.
constexpr auto SliceBudget = std::chrono::milliseconds(8);
// Pieces the writer may hold before copying waits for it: memory stays bounded while a large
// document is copied whole.
constexpr std::size_t MaxQueued = 4;

constexpr TQVTexts Text = DialogTexts("Recovery");

double Ms(TClock::duration Duration) {
  return std::chrono::duration<double, std::milli>(Duration).count();
}

} // namespace

TRecoveryKeeper::TRecoveryKeeper(TffMain& Main)
    : FMain(Main), FWriter(std::make_unique<TQVJournalWriter>(RecoveryFolder(), OwnJournalName())) {
  FTimer.setInterval(1000);
  connect(&FTimer, &QTimer::timeout, this, &TRecoveryKeeper::Tick);
  FTimer.start();
  Session().Subscribe(this);
}

TRecoveryKeeper::~TRecoveryKeeper() {
  if (TQVDocumentSession* session = TQVDocumentSession::Current()) session->Unsubscribe(this);
  FTimer.stop();
  FWriter.reset();
}

void TRecoveryKeeper::ForgetJournal() {
  ++FGeneration;
  FWriting = false;
  if (FBegun) FWriter->Remove();
  FBegun = false;
  // The user decided about the work: saved it, or chose not to.
  if (!FRetire.empty()) DiscardJournal(FRetire);
  FRetire.clear();
}

void TRecoveryKeeper::SessionClosing(TQVDocumentSession&) {
  ForgetJournal();
  FTracker.Follow(nullptr);
}

void TRecoveryKeeper::SessionOpened(TQVDocumentSession&) {
  DocumentOpened();
}

void TRecoveryKeeper::DocumentOpened() {
  ++FGeneration;
  FWriting = false;
  FTracker.Follow(AllData);
  FHeader = {};
  FHeader.Document = AllData ? AllData->FileName : std::string();
  if (FRestoring) {
    // The restored work is in no file: all of it goes into this program's journal at once.
    FHeader.File = FRestoring->Header.File;
    FHeader.Begun = FRestoring->Header.Begun;
    FFileBase = false;
    FTracker.TakeAll();
  } else {
    FFileBase = !FHeader.Document.empty();
    FHeader.File = JournalStampOf(FHeader.Document);
  }
  FEditorHeld = false;
  // Text typed before is new to this document's journal.
  FEditorPending = EditedNote() != 0;
  FEditorChange = 0;
}

void TRecoveryKeeper::SessionSaved(TQVDocumentSession&, const TQVSaveResult&) {
  ForgetJournal();
  // The file is what memory holds: changes from now on stand on it.
  DocumentOpened();
}

void TRecoveryKeeper::SessionNoteTextChanged(TQVDocumentSession&, std::int32_t) {
  // Text that went without ever being in the journal (stored, or its typing undone) changes
  // nothing the journal holds.
  if (!FEditorHeld && EditedNote() == 0) return;
  FEditorPending = true;
  // Written as soon as the writer is free, as the document's own changes are.
  QTimer::singleShot(0, this, &TRecoveryKeeper::Tick);
}

void TRecoveryKeeper::ReportErrors() {
  const std::string error = FWriter->TakeError();
  if (error.empty()) return;
  AddLogLine("Recovery information not written", error);
  if (FErrorShown) return;
  FErrorShown = true;
  ShowError(Text("N140").arg(QStr(error)));
}

void TRecoveryKeeper::Tick() {
  if (FInTick || FWriting) return;
  FInTick = true;
  if (FWriter->TakeBaseFailed()) {
    // The file changed on disk before its copy was taken: the journal holds everything.
    FBegun = false;
    FFileBase = false;
    FTracker.TakeAll();
  }
  ReportErrors();
  if (StartWrite()) Continue(FGeneration);
  FInTick = false;
}

void TRecoveryKeeper::Continue(unsigned Generation) {
  if (Generation != FGeneration || !FWriting) return;
  // The slices follow each other through the event loop, so input is handled in between; they
  // wait while the writer is behind, or while the document is being re-created.
  const auto later = [this, Generation] { Continue(Generation); };
  if (FWriter->Queued() > MaxQueued || IsBusy()) {
    QTimer::singleShot(20, this, later);
    return;
  }
  if (!WriteSlice(Generation, false)) QTimer::singleShot(0, this, later);
}

bool TRecoveryKeeper::StartWrite() {
  if (!AllData || FTracker.Document() != AllData || IsBusy()) return false;
  if (!Settings || !Settings->KeepRecovery) {
    if (FBegun) {
      // Whatever it held is gone: a journal begun again must hold everything.
      ForgetJournal();
      FFileBase = false;
    }
    return false;
  }
  if (!FWriter->Idle()) return false;
  const bool editor = FEditorPending;
  if (!FTracker.Pending() && !editor) return false;
  if (editor) FEditorChange = JournalNow();
  if (!FBegun) {
    FHeader.Process = ThisProcess();
    FHeader.Program = QUILLERY_VERSION_STRING;
    if (FHeader.Begun == 0) FHeader.Begun = JournalNow();
    FHeader.HasBase = FFileBase;
    if (!FFileBase) FTracker.TakeAll();
    FWriter->Begin(FHeader);
    if (!FRetire.empty()) FWriter->Retire(FRetire);
    FBegun = true;
  }
  FWriting = true;
  FLastWriteMs = FLongestSliceMs = 0;
  return true;
}

bool TRecoveryKeeper::WriteSlice(unsigned Generation, bool Whole) {
  if (Generation != FGeneration || !FWriting || FTracker.Document() != AllData) {
    FWriting = false;
    return true;
  }
  // A document being loaded or re-created is copied once it is whole again.
  if (IsBusy()) return false;
  const auto start = TClock::now();
  auto records = std::make_unique<pugi::xml_document>();
  std::size_t copied = 0;
  const bool done = FTracker.Capture(records->append_child("Records"),
                                     Whole ? TClock::duration::max() : SliceBudget, &copied);
  if (copied) FWriter->Append(std::move(records));
  if (done) Commit();
  const double took = Ms(TClock::now() - start);
  FLastWriteMs += took;
  if (took > FLongestSliceMs) FLongestSliceMs = took;
  if (done) FWriting = false;
  return done;
}

void TRecoveryKeeper::Commit() {
  TQVJournalCommit commit;
  commit.Changed = std::max(FTracker.LastChange(), FEditorChange);
  if (commit.Changed == 0) commit.Changed = JournalNow();
  commit.Notes = FTracker.Notes();
  if (const TQVNoticeRoot* root = AllData->GetNoticeRoot()) commit.LastID = root->LastID;
  // The editor's text as it is now, whatever the watch has told so far.
  FEditorHeld = false;
  FEditorPending = false;
  if (const std::int32_t note = EditedNote()) {
    commit.EditorNote = note;
    commit.EditorText = TextSource()->EditedText();
    FEditorHeld = true;
  }
  FWriter->Commit(commit);
}

void TRecoveryKeeper::WriteNow() {
  if (IsBusy()) return;
  if (FMain.TextWatch) FMain.TextWatch->CheckNow();
  for (int attempt = 0; attempt < 2; ++attempt) {
    // A write under way is finished at once, then whatever changed since is written.
    if (FWriting)
      while (!WriteSlice(FGeneration, true)) {
      }
    FWriter->Wait();
    if (StartWrite()) WriteSlice(FGeneration, true);
    FWriter->Wait();
    ReportErrors();
    if (!FWriter->TakeBaseFailed()) return;
    FBegun = false;
    FFileBase = false;
    FTracker.TakeAll();
  }
}

void TRecoveryKeeper::OfferRecovery() {
  std::vector<TQVJournalEntry> offered;
  for (TQVJournalEntry& entry : ListJournals(RecoveryFolder())) {
    if (entry.Path == FWriter->Path()) continue;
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
  try {
    const std::string claimed = ClaimJournal(Entry.Path);
    FRetire.clear();
    bytes = ReadJournalFile(claimed);
    contents = ReadJournal(bytes);
    // Every part must read before the open document goes.
    if (contents.Commits == 0) throw EQVError("it holds no changes");
    TQVJournalState check(contents);
    std::string failure;
    FRestoring = &contents;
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
    FRestoring = nullptr;
    if (!failure.empty()) throw EQVError(failure);
    // Once this program's journal holds the work, the earlier one goes.
    FRetire = claimed;
    return true;
  } catch (const std::exception& error) {
    FRestoring = nullptr;
    ShowError(Text("N130").arg(QStr(error.what())));
    return false;
  }
}
