// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uNoteTextWatch.h"

#include "core/uGlobals.h"
#include "session/uQVDocumentSession.h"

namespace {
// As often as the journal is written: the rows of Find all follow typing as closely.
constexpr int CheckInterval = 1000;
} // namespace

TNoteTextWatch::TNoteTextWatch(IQVNoteTextSource& Editor, QObject* Parent)
    : QObject(Parent), FEditor(Editor) {
  setObjectName("NoteTextWatch");
  FTimer.setInterval(CheckInterval);
  connect(&FTimer, &QTimer::timeout, this, &TNoteTextWatch::CheckNow);
  FTimer.start();
}

std::string TNoteTextWatch::EditedText() const {
  const std::int32_t note = EditedNote();
  if (!note) return {};
  const std::int64_t revision = EditedRevision();
  if (note != FTextNote || revision != FTextRevision) {
    FText = FEditor.EditedText();
    FTextNote = note;
    FTextRevision = revision;
  }
  return FText;
}

void TNoteTextWatch::CheckNow() {
  // A document being loaded or re-created is looked at once it is whole again.
  TQVDocumentSession* session = TQVDocumentSession::Current();
  if (IsBusy() || !session) return;
  const std::int32_t note = EditedNote();
  const std::int64_t revision = note ? EditedRevision() : -1;
  if (note == FNote && revision == FRevision) return;
  const std::int32_t previous = FNote;
  FNote = note;
  FRevision = revision;
  if (previous && previous != note) session->NoteTextChanged(previous);
  if (note) session->NoteTextChanged(note);
}
