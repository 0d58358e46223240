// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editing/uRvCharCase.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <vector>

namespace {

QString FromCodePoint(char32_t CodePoint) {
  return QString::fromUcs4(&CodePoint, 1);
}

// ASCII, most of any text, goes without building strings.
QString Upper(char32_t CodePoint) {
  if (CodePoint < 0x80)
    return QString(QChar(CodePoint >= 'a' && CodePoint <= 'z' ? CodePoint - 32 : CodePoint));
  return FromCodePoint(CodePoint).toUpper();
}

QString Lower(char32_t CodePoint) {
  if (CodePoint < 0x80)
    return QString(QChar(CodePoint >= 'A' && CodePoint <= 'Z' ? CodePoint + 32 : CodePoint));
  return FromCodePoint(CodePoint).toLower();
}

// The first letter of a word or sentence: its title case form where it has one ("ǆ" gives
// "ǅ"), else its capital; of a capital that is two letters ("ß") only the first is large.
QString Title(char32_t CodePoint) {
  const char32_t title = QChar::toTitleCase(CodePoint);
  if (title != CodePoint) return FromCodePoint(title);
  const QString upper = Upper(CodePoint);
  const QList<uint> points = upper.toUcs4();
  if (points.size() <= 1) return upper;
  return FromCodePoint(points.front()) +
         upper.mid(QChar::requiresSurrogates(points.front()) ? 2 : 1).toLower();
}

bool IsWordPart(char32_t CodePoint) {
  return QChar::isLetterOrNumber(CodePoint) || QChar::isMark(CodePoint);
}

bool IsApostrophe(char32_t CodePoint) {
  return CodePoint == U'\'' || CodePoint == U'\u2019' || CodePoint == U'\u02BC';
}

bool EndsSentence(char32_t CodePoint) {
  return CodePoint == U'.' || CodePoint == U'!' || CodePoint == U'?' || CodePoint == U'\u2026' ||
         CodePoint == U'\u203C' || CodePoint == U'\u3002' || CodePoint == U'\uFF01' ||
         CodePoint == U'\uFF1F';
}

bool ClosesQuote(char32_t CodePoint) {
  switch (QChar::category(CodePoint)) {
  case QChar::Punctuation_Close:
  case QChar::Punctuation_FinalQuote:
  case QChar::Punctuation_InitialQuote: // German closing quotes are initial quotes elsewhere
    return true;
  default:
    return CodePoint == U'"' || CodePoint == U'\'';
  }
}

bool EndsLine(char32_t CodePoint) {
  return CodePoint == U'\n' || CodePoint == U'\r' || CodePoint == U'\u2028' ||
         CodePoint == U'\u2029' || CodePoint == U'\f' || CodePoint == U'\v';
}

// The changed text, and where in it each code unit of the original went: unit i became
// Text.mid(Starts[i], Starts[i + 1] - Starts[i]) (the second unit of a surrogate pair became
// nothing), so that any part of the original can be replaced on its own.
struct TCased {
  QString Text;
  std::vector<qsizetype> Starts;
  QString Part(qsizetype From, qsizetype Length) const {
    const auto first = Starts[static_cast<std::size_t>(From)];
    return Text.mid(first, Starts[static_cast<std::size_t>(From + Length)] - first);
  }
};

TCased ChangeCases(const QString& Text, TRvCharCase Case) {
  TCased cased;
  cased.Text.reserve(Text.size());
  cased.Starts.reserve(static_cast<std::size_t>(Text.size()) + 1);
  enum { SentenceStart, InSentence, AfterEnd } sentence = SentenceStart;
  bool inWord = false;
  char32_t previous = 0;
  for (qsizetype i = 0; i < Text.size();) {
    char32_t point = Text[i].unicode();
    qsizetype units = 1;
    if (QChar::isHighSurrogate(point) && i + 1 < Text.size() && Text[i + 1].isLowSurrogate()) {
      point = QChar::surrogateToUcs4(Text[i], Text[i + 1]);
      units = 2;
    }
    const bool letter = QChar::isLetter(point);
    QString out;
    switch (Case) {
    case TRvCharCase::Lower:
      out = Lower(point);
      break;
    case TRvCharCase::Upper:
      out = Upper(point);
      break;
    case TRvCharCase::Toggle:
      if (QChar::isUpper(point) || QChar::isTitleCase(point))
        out = Lower(point);
      else if (QChar::isLower(point))
        out = Upper(point);
      else
        out = FromCodePoint(point);
      break;
    case TRvCharCase::Capitalize:
      out = letter && !inWord ? Title(point) : Lower(point);
      break;
    case TRvCharCase::Sentence:
      out = letter && sentence == SentenceStart ? Title(point) : Lower(point);
      break;
    }
    // The states after this character.
    if (EndsLine(point)) {
      sentence = SentenceStart;
    } else if (EndsSentence(point)) {
      if (sentence != SentenceStart) sentence = AfterEnd;
    } else if (QChar::isSpace(point)) {
      if (sentence == AfterEnd) sentence = SentenceStart;
    } else if (letter || QChar::isNumber(point)) {
      sentence = InSentence;
    } else if (sentence == AfterEnd && !ClosesQuote(point)) {
      sentence = InSentence;
    }
    inWord = IsWordPart(point) || (IsApostrophe(point) && QChar::isLetter(previous));
    previous = point;
    cased.Starts.push_back(cased.Text.size());
    cased.Text += out;
    if (units == 2) cased.Starts.push_back(cased.Text.size());
    i += units;
  }
  cased.Starts.push_back(cased.Text.size());
  return cased;
}

struct TSegment {
  int Position;
  int Length;
  QTextCharFormat Format;
  qsizetype Offset; // where its text starts in the joined text
};

// The fragments of the document between From and To, each cut to that range; Joined receives
// their text with a line end between paragraphs.
void CollectSegments(const QTextDocument& Document, int From, int To, QString& Joined,
                     std::vector<TSegment>& Segments) {
  bool firstBlock = true;
  for (QTextBlock block = Document.findBlock(From); block.isValid() && block.position() <= To;
       block = block.next()) {
    if (!firstBlock) Joined += QChar(u'\n');
    firstBlock = false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const int start = std::max(From, fragment.position());
      const int end = std::min(To, fragment.position() + fragment.length());
      if (start >= end) continue;
      Segments.push_back({start, end - start, fragment.charFormat(), Joined.size()});
      Joined += fragment.text().mid(start - fragment.position(), end - start);
    }
  }
}

} // namespace

QString ChangeCase(const QString& Text, TRvCharCase Case) {
  return ChangeCases(Text, Case).Text;
}

void ApplyCharCase(QTextCursor& Selection, TRvCharCase Case) {
  if (Selection.isNull() || !Selection.hasSelection()) return;
  QTextDocument* document = Selection.document();
  QString joined;
  std::vector<TSegment> segments;
  QTextTable* table = Selection.currentTable();
  if (Selection.hasComplexSelection() && table) {
    int firstRow = 0, rows = 0, firstColumn = 0, columns = 0;
    Selection.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
    for (int r = firstRow; r < firstRow + rows; ++r)
      for (int c = firstColumn; c < firstColumn + columns; ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        // A merged cell shows up once, at its own row and column.
        if (!cell.isValid() || cell.row() != r || cell.column() != c) continue;
        joined += QChar(u'\n');
        CollectSegments(*document, cell.firstPosition(), cell.lastPosition(), joined, segments);
      }
  } else {
    const int start = Selection.selectionStart();
    const QTextBlock block = document->findBlock(start);
    // The paragraph's text before the selection tells whether it starts a sentence or word.
    if (block.isValid()) joined = block.text().left(start - block.position());
    CollectSegments(*document, start, Selection.selectionEnd(), joined, segments);
  }
  if (segments.empty()) return;

  const TCased cased = ChangeCases(joined, Case);
  int anchor = Selection.anchor(), position = Selection.position();
  const int anchorBefore = anchor, positionBefore = position;
  Selection.beginEditBlock();
  QTextCursor editor(document);
  for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
    if (it->Format.isImageFormat()) continue;
    const QString text = cased.Part(it->Offset, it->Length);
    const QString old = joined.mid(it->Offset, it->Length);
    if (text == old) continue;
    editor.setPosition(it->Position);
    editor.setPosition(it->Position + it->Length, QTextCursor::KeepAnchor);
    editor.insertText(text, it->Format);
    const int delta = static_cast<int>(text.size()) - it->Length;
    if (it->Position + it->Length <= anchorBefore) anchor += delta;
    if (it->Position + it->Length <= positionBefore) position += delta;
  }
  Selection.endEditBlock();
  Selection.setPosition(anchor);
  Selection.setPosition(position, QTextCursor::KeepAnchor);
}
