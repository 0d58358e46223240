// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/uQVSessionJournal.h"

#include "core/uBuildInfo.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "safety/uQVProcessInfo.h"
#include "safety/uQVRecoveryList.h"
#include "session/uQVSessionObserver.h"

#include <algorithm>

namespace {

using TClock = std::chrono::steady_clock;

// A slice of copying: short enough that typing never waits for it.
constexpr auto SliceBudget = std::chrono::milliseconds(8);
// Pieces the writer may hold before copying waits for it: memory stays bounded while a large
// document is copied whole.
constexpr std::size_t MaxQueued = 4;

double Ms(TClock::duration Duration) {
  return std::chrono::duration<double, std::milli>(Duration).count();
}

} // namespace

TQVSessionJournal::TQVSessionJournal(const std::string& Folder, const std::string& Name)
    : FWriter(std::make_unique<TQVJournalWriter>(Folder, Name)) {}

TQVSessionJournal::~TQVSessionJournal() = default;

std::string TQVSessionJournal::Path() const {
  return FWriter->Path();
}

void TQVSessionJournal::Forget() {
  ++FGeneration;
  FWriting = false;
  if (FBegun) FWriter->Remove();
  FBegun = false;
  // The user decided about the work: saved it, or chose not to.
  if (!FRetire.empty()) DiscardJournal(FRetire);
  FRetire.clear();
}

void TQVSessionJournal::Closing() {
  Forget();
  FTracker.Follow(nullptr);
  // A protected document's key goes with it.
  FHeader = {};
}

void TQVSessionJournal::Opened(TQVAllData& Document, bool EditorHolds) {
  ++FGeneration;
  FWriting = false;
  FTracker.Follow(&Document);
  FHeader = {};
  FHeader.Document = Document.FileName;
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
  FEditorPending = EditorHolds;
  FEditorChange = 0;
}

void TQVSessionJournal::Saved(TQVAllData& Document, bool EditorHolds) {
  Forget();
  // The file is what memory holds: changes from now on stand on it.
  Opened(Document, EditorHolds);
}

void TQVSessionJournal::EditorChanged(bool EditorHolds) {
  // Text that went without ever being in the journal (stored, or its typing undone) changes
  // nothing the journal holds.
  if (FEditorHeld || EditorHolds) FEditorPending = true;
}

bool TQVSessionJournal::TakeBaseFailed() {
  if (!FWriter->TakeBaseFailed()) return false;
  FBegun = false;
  FFileBase = false;
  FTracker.TakeAll();
  return true;
}

std::string TQVSessionJournal::TakeError() {
  return FWriter->TakeError();
}

bool TQVSessionJournal::WriterBehind() const {
  return FWriter->Queued() > MaxQueued;
}

void TQVSessionJournal::Wait() {
  FWriter->Wait();
}

bool TQVSessionJournal::StartWrite(const TQVAllData* Document, bool Keep) {
  if (!Document || FTracker.Document() != Document || IsBusy()) return false;
  if (!Keep) {
    if (FBegun) {
      // Whatever it held is gone: a journal begun again must hold everything.
      Forget();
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
    // A protected document's journal is sealed with its key.
    FHeader.Key = Document->Protection;
    FHeader.Seal = FHeader.Key ? JournalSealFor(*FHeader.Key) : std::string();
    if (!FFileBase) FTracker.TakeAll();
    FWriter->Begin(FHeader);
    if (!FRetire.empty()) FWriter->Retire(FRetire);
    FBegun = true;
  }
  FWriting = true;
  FLastWriteMs = FLongestSliceMs = 0;
  return true;
}

bool TQVSessionJournal::WriteSlice(unsigned Generation, bool Whole, const TQVAllData* Document,
                                   const IQVNoteTextSource* Source) {
  if (Generation != FGeneration || !FWriting || !Document || FTracker.Document() != Document) {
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
  if (done) Commit(*Document, Source);
  const double took = Ms(TClock::now() - start);
  FLastWriteMs += took;
  if (took > FLongestSliceMs) FLongestSliceMs = took;
  if (done) FWriting = false;
  return done;
}

void TQVSessionJournal::Commit(const TQVAllData& Document, const IQVNoteTextSource* Source) {
  TQVJournalCommit commit;
  commit.Changed = std::max(FTracker.LastChange(), FEditorChange);
  if (commit.Changed == 0) commit.Changed = JournalNow();
  commit.Notes = FTracker.Notes();
  if (const TQVNoticeRoot* root = Document.GetNoticeRoot()) commit.LastID = root->LastID;
  // The editor's text as it is now, whatever has been told so far.
  FEditorHeld = false;
  FEditorPending = false;
  if (Source)
    if (const std::int32_t note = Source->EditedNote()) {
      commit.EditorNote = note;
      commit.EditorText = Source->EditedText();
      FEditorHeld = true;
    }
  FWriter->Commit(commit);
}
