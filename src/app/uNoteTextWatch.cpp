// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uNoteTextWatch.h"

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "model/uQVNotData.h"

#include <QTextDocument>

namespace {
// As often as the journal is written: the rows of Find all follow typing as closely.
constexpr int CheckInterval = 1000;
} // namespace

TNoteTextWatch::TNoteTextWatch(TffMain& Main) : QObject(&Main), FMain(Main) {
  setObjectName("NoteTextWatch");
  FTimer.setInterval(CheckInterval);
  connect(&FTimer, &QTimer::timeout, this, &TNoteTextWatch::CheckNow);
  FTimer.start();
}

const QTextDocument* TNoteTextWatch::Document() const {
  return FMain.Editor ? FMain.Editor->RichViewEdit1->document() : nullptr;
}

std::int32_t TNoteTextWatch::EditedNote() const {
  const QTextDocument* document = Document();
  if (!document || !FMain.CurrentNote || !document->isModified()) return 0;
  return FMain.CurrentNote->ID;
}

const std::string& TNoteTextWatch::EditedText() {
  static const std::string None;
  const std::int32_t note = EditedNote();
  if (!note) return None;
  const QTextDocument* document = Document();
  if (note != FTextNote || document != FTextDocument || document->revision() != FTextRevision) {
    // Read as it is, without storing it: the editor's state stays the user's.
    FText = FMain.Editor->GetNoteText();
    FTextNote = note;
    FTextDocument = document;
    FTextRevision = document->revision();
  }
  return FText;
}

void TNoteTextWatch::CheckNow() {
  // A document being loaded or re-created is looked at once it is whole again.
  if (IsBusy()) return;
  const std::int32_t note = EditedNote();
  const QTextDocument* document = note ? Document() : nullptr;
  const int revision = document ? document->revision() : -1;
  if (note == FNote && document == FDocument && revision == FRevision) return;
  const std::int32_t previous = FNote;
  FNote = note;
  FDocument = document;
  FRevision = revision;
  if (previous && previous != note) emit NoteTextChanged(previous);
  if (note) emit NoteTextChanged(note);
}
