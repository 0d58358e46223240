// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one channel for "the editor's text of a note changed": once a second it asks the editor
// (through its IQVNoteTextSource, never its widgets) whether the text it holds unstored (typed,
// not yet stored into the note) differs from what it last told, and tells the document session,
// whose observers (the recovery journal, Find all) hear it. It is the session's text source:
// the editor's text is read once for each change and shared. A note's stored text changes
// through the event bus (its "Note" parameter) as before.

#include "session/uQVSessionObserver.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>

class TNoteTextWatch : public QObject, public IQVNoteTextSource {
  Q_OBJECT
public:
  TNoteTextWatch(IQVNoteTextSource& Editor, QObject* Parent);

  // IQVNoteTextSource, over the editor's; the text is read from it once for each change.
  std::int32_t EditedNote() const override { return FEditor.EditedNote(); }
  std::int64_t EditedRevision() const override { return FEditor.EditedRevision(); }
  std::string EditedText() const override;
  // Looks now rather than at the next second (a journal written at once, tests).
  void CheckNow();

private:
  IQVNoteTextSource& FEditor;
  QTimer FTimer;
  // What was last told: the note (0: none) and the editor's revision.
  std::int32_t FNote = 0;
  std::int64_t FRevision = -1;
  // The text last read, and of what.
  mutable std::int32_t FTextNote = 0;
  mutable std::int64_t FTextRevision = -1;
  mutable std::string FText;
};
