// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editing/uRvFind.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <algorithm>

namespace {

// Marks count as word characters, so a combining accent does not split a word.
bool IsWordChar(QChar Ch) {
  return Ch.isLetterOrNumber() || Ch == QLatin1Char('_') || Ch.isMark();
}

Qt::CaseSensitivity Sensitivity(const TRvSearchOptions& Options) {
  return Options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// A hit at Index of Text (Length long) that stands as a word of its own.
bool IsWholeWord(const QString& Text, qsizetype Index, qsizetype Length) {
  // Example: in "cats", the hit "cat" at index 0 fails because 's' follows it.
  if (Index > 0 && IsWordChar(Text.at(Index - 1))) return false;
  const qsizetype end = Index + Length;
  return end >= Text.size() || !IsWordChar(Text.at(end));
}

// The block's text as the search sees it: a non-breaking space matches a typed space. The
// length stays the same, so indexes are document offsets within the block.
QString SearchText(const QTextBlock& Block) {
  QString text = Block.text();
  // Each replacement is one unit for one unit, which keeps indexes aligned with the block's
  // positions.
  text.replace(QChar::Nbsp, QLatin1Char(' '));
  return text;
}

QString Needle(const TRvSearchOptions& Options) {
  QString text = Options.Text;
  text.replace(QChar::Nbsp, QLatin1Char(' '));
  return text;
}

// Forward: the first hit starting at or after Offset.
qsizetype FindForward(const QString& Text, const QString& Needle, qsizetype Offset,
                      const TRvSearchOptions& Options) {
  // When the needle is longer than the rest of the text, the loop does not run.
  while (Offset <= Text.size() - Needle.size()) {
    const qsizetype index = Text.indexOf(Needle, Offset, Sensitivity(Options));
    if (index < 0) return -1;
    if (!Options.WholeWords || IsWholeWord(Text, index, Needle.size())) return index;
    // Moving on by one instead of by the needle's length lets overlapping hits be tried: "aa" in
    // "aaa" is tried at 0 and then at 1.
    Offset = index + 1;
  }
  return -1;
}

// Backward: the last hit ending at or before Limit.
qsizetype FindBackward(const QString& Text, const QString& Needle, qsizetype Limit,
                       const TRvSearchOptions& Options) {
  // lastIndexOf(from) finds a hit starting at or before from, so starting from Limit - size keeps
  // the hit's end at or before Limit.
  qsizetype from = Limit - Needle.size();
  while (from >= 0) {
    const qsizetype index = Text.lastIndexOf(Needle, from, Sensitivity(Options));
    if (index < 0) return -1;
    if (!Options.WholeWords || IsWholeWord(Text, index, Needle.size())) return index;
    from = index - 1;
  }
  return -1;
}

QTextCursor Hit(const QTextDocument& Document, int Position, qsizetype Length) {
  // QTextCursor needs a non-const document. The anchor is the hit's start and the position is its
  // end.
  QTextCursor cursor(const_cast<QTextDocument*>(&Document));
  cursor.setPosition(Position);
  cursor.setPosition(Position + static_cast<int>(Length), QTextCursor::KeepAnchor);
  return cursor;
}

// The format the replacement takes: that of the first replaced character, but never an image's
// (text typed over a picture is plain text).
QTextCharFormat ReplacementFormat(const QTextCursor& Selection) {
  QTextCursor first(Selection.document());
  first.setPosition(Selection.selectionStart());
  // charFormat reports the character before the cursor, so one step past the start reads the first
  // selected character.
  first.movePosition(QTextCursor::NextCharacter);
  QTextCharFormat format = first.charFormat();
  if (format.isImageFormat()) {
    format.clearProperty(QTextFormat::ObjectType);
    format.clearProperty(QTextFormat::ImageName);
    format.clearProperty(QTextFormat::ImageTitle);
    format.clearProperty(QTextFormat::ImageAltText);
    format.clearProperty(QTextFormat::ImageWidth);
    format.clearProperty(QTextFormat::ImageHeight);
    format.clearProperty(QTextFormat::ImageQuality);
  }
  return format;
}

} // namespace

QTextCursor RvFindText(const QTextDocument& Document, int From, const TRvSearchOptions& Options) {
  const QString needle = Needle(Options);
  if (needle.isEmpty()) return QTextCursor();
  // The upper bound stays at or above 0, so the clamp keeps valid bounds for any document.
  From = std::clamp(From, 0, std::max(0, Document.characterCount() - 1));
  QTextBlock block = Document.findBlock(From);
  if (!Options.Backward) {
    qsizetype offset = From - block.position();
    // Only the first block starts at From's offset. Later blocks start at 0, and the backward
    // loop's limit of -1 stands for the whole block, so a hit never crosses a block boundary.
    for (; block.isValid(); block = block.next(), offset = 0) {
      const qsizetype index = FindForward(SearchText(block), needle, offset, Options);
      if (index >= 0)
        return Hit(Document, block.position() + static_cast<int>(index), needle.size());
    }
  } else {
    qsizetype limit = From - block.position();
    for (; block.isValid(); block = block.previous(), limit = -1) {
      const QString text = SearchText(block);
      const qsizetype index = FindBackward(text, needle, limit < 0 ? text.size() : limit, Options);
      if (index >= 0)
        return Hit(Document, block.position() + static_cast<int>(index), needle.size());
    }
  }
  return QTextCursor();
}

bool RvSelectionMatches(const QTextCursor& Cursor, const TRvSearchOptions& Options) {
  if (!Cursor.hasSelection() || Options.Text.isEmpty()) return false;
  const int start = Cursor.selectionStart();
  // The search runs forward from the selection's start with the same case and word rules, and
  // matches only if the hit spans exactly the selection. Example: "cat" selected inside "cats"
  // with WholeWords finds a later hit or none, so the result is false.
  const QTextCursor hit =
      RvFindText(*Cursor.document(), start,
                 TRvSearchOptions{Options.Text, Options.MatchCase, Options.WholeWords, false});
  return !hit.isNull() && hit.selectionStart() == start &&
         hit.selectionEnd() == Cursor.selectionEnd();
}

bool RvFindNext(QTextEdit* Edit, const TRvSearchOptions& Options) {
  if (!Edit || Options.Text.isEmpty()) return false;
  const QTextCursor caret = Edit->textCursor();
  // Starting past the selection keeps the current hit from being found again.
  const int from = Options.Backward ? caret.selectionStart() : caret.selectionEnd();
  const QTextCursor hit = RvFindText(*Edit->document(), from, Options);
  if (hit.isNull()) return false;
  Edit->setTextCursor(hit);
  Edit->ensureCursorVisible();
  return true;
}

void RvReplaceSelection(QTextCursor& Cursor, const QString& With, bool Backward) {
  if (!Cursor.hasSelection()) return;
  // The format is read before the selection is removed, while its first character still exists.
  const QTextCharFormat format = ReplacementFormat(Cursor);
  Cursor.beginEditBlock();
  const int start = Cursor.selectionStart();
  Cursor.removeSelectedText();
  Cursor.insertText(With, format);
  Cursor.endEditBlock();
  // Placing the cursor at the start makes the next backward search begin before the new text.
  if (Backward) Cursor.setPosition(start);
}

int RvReplaceAll(QTextEdit* Edit, const TRvSearchOptions& Options, const QString& With) {
  if (!Edit || Options.Text.isEmpty() || Edit->isReadOnly()) return 0;
  QTextDocument& document = *Edit->document();
  TRvSearchOptions forward = Options;
  forward.Backward = false;
  int count = 0;
  QTextCursor edit(&document);
  int from = 0;
  for (QTextCursor hit = RvFindText(document, from, forward); !hit.isNull();
       hit = RvFindText(document, from, forward)) {
    // The edit block is opened only at the first hit, so a search with no hit leaves no empty undo
    // step.
    if (count == 0) edit.beginEditBlock();
    // The search goes on after the new text, so a replacement that contains the searched
    // text is not replaced again.
    RvReplaceSelection(hit, With, false);
    from = hit.position();
    ++count;
  }
  if (count > 0) edit.endEditBlock();
  return count;
}
