// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one channel for "the editor's text of a note changed": once a second it looks whether the
// text the editor holds unstored (typed, not yet stored into the note) differs from what it
// last told, and says so. The recovery journal and Find all both hear it, and share the
// editor's text, read once for each change. A note's stored text changes through the event
// bus (its "Note" parameter) as before.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>

class QTextDocument;
class TffMain;

class TNoteTextWatch : public QObject {
  Q_OBJECT
public:
  explicit TNoteTextWatch(TffMain& Main);

  // The note whose text the editor holds unstored, as it is now; 0 when none.
  std::int32_t EditedNote() const;
  // That text as RTF, read from the editor once for each change of it; empty when none.
  const std::string& EditedText();
  // Looks now rather than at the next second (a journal written at once, tests).
  void CheckNow();

signals:
  // The editor's unstored text of the note ID changed, or the editor holds none of it any
  // more (it was stored, the typing was undone, or another note is shown).
  void NoteTextChanged(std::int32_t ID);

private:
  TffMain& FMain;
  QTimer FTimer;
  // What was last told: the note (0: none), the editor's document and its revision.
  std::int32_t FNote = 0;
  const QTextDocument* FDocument = nullptr;
  int FRevision = -1;
  // The text last read, and of what.
  std::int32_t FTextNote = 0;
  const QTextDocument* FTextDocument = nullptr;
  int FTextRevision = -1;
  std::string FText;

  const QTextDocument* Document() const;
};
