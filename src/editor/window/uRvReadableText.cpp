// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/window/uRvReadableText.h"

#include "editor/editing/uRvBrushColors.h"
#include "qtkit/uQVColorScheme.h"

#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// Below the least contrast for reading, text is lightened until it reads as comfortably as
// body text should.
constexpr double LeastForText = 4.5;
constexpr double WantedForText = 7.0;
constexpr double LeastForMarks = 3.0;

bool IsDarkGround(const QColor& Ground) {
  return Ground.lightness() < 128;
}

// The ground of Block's text below any highlight.
QColor BlockGround(const QTextBlock& Block) {
  if (const QColor own = RvBrushColor(Block.blockFormat(), QTextFormat::BackgroundBrush);
      own.isValid())
    return own;
  const QTextCursor at(Block);
  if (const QTextTable* table = at.currentTable()) {
    if (const QColor cell = RvBrushColor(table->cellAt(at).format(), QTextFormat::BackgroundBrush);
        cell.isValid())
      return cell;
    if (const QColor whole = RvBrushColor(table->format(), QTextFormat::BackgroundBrush);
        whole.isValid())
      return whole;
  }
  return RvBrushColor(Block.document()->rootFrame()->frameFormat(), QTextFormat::BackgroundBrush);
}

QColor GroundOf(const QColor& BlockGround, const QTextCharFormat& Format) {
  const QColor highlight = RvBrushColor(Format, QTextFormat::BackgroundBrush);
  return highlight.isValid() ? highlight : BlockGround;
}

} // namespace

QColor RvOwnGround(const QTextBlock& Block, const QTextCharFormat& Format) {
  return GroundOf(BlockGround(Block), Format);
}

QColor RvReadableColor(const QColor& Color, const QColor& OwnGround, const QPalette& Palette) {
  const QColor base = Palette.color(QPalette::Base);
  if (!OwnGround.isValid()) {
    // On the editor's ground the note's colours are judged only where that ground is dark:
    // a light one is what the note was written on.
    if (!Color.isValid() || !IsDarkGround(base)) return {};
    const QColor shown = ReadableOn(Color, base, LeastForText, WantedForText);
    return shown == Color ? QColor() : shown;
  }
  // The note's own ground keeps the note's colours; text without one was written dark.
  if (Color.isValid() || IsDarkGround(OwnGround)) return {};
  const QColor text = Palette.color(QPalette::Text);
  if (ContrastRatio(text, OwnGround) >= LeastForText) return {};
  return LightPalette().color(QPalette::Text);
}

QColor RvReadableMark(const QColor& Color, const QColor& OwnGround, const QPalette& Palette) {
  const QColor base = Palette.color(QPalette::Base);
  if (OwnGround.isValid() || !IsDarkGround(base)) return Color;
  return ReadableOn(Color, base, LeastForMarks, LeastForMarks);
}

QBrush RvRecolourGround(const QTextCharFormat& Format) {
  const QColor highlight = RvBrushColor(Format, QTextFormat::BackgroundBrush);
  return highlight.isValid() ? QBrush(highlight) : QBrush(Qt::transparent);
}

QList<QTextEdit::ExtraSelection>
RvReadableSelections(const QTextBlock& First, const QTextBlock& Last, const QPalette& Palette) {
  QList<QTextEdit::ExtraSelection> selections;
  // On a light editor only a note's own dark ground could hold unreadable text, and that is
  // written so.
  if (!First.isValid() || !IsDarkGround(Palette.color(QPalette::Base))) return selections;
  QTextDocument* document = const_cast<QTextDocument*>(First.document());
  for (QTextBlock block = First; block.isValid(); block = block.next()) {
    const QColor ground = BlockGround(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat format = fragment.charFormat();
      if (format.isImageFormat()) continue;
      const QColor shown = RvReadableColor(RvBrushColor(format, QTextFormat::ForegroundBrush),
                                           GroundOf(ground, format), Palette);
      if (!shown.isValid()) continue;
      const QBrush ground = RvRecolourGround(format);
      // Neighbouring runs drawn alike are one selection: Qt draws a line again for each.
      if (!selections.isEmpty()) {
        QTextEdit::ExtraSelection& previous = selections.last();
        if (previous.cursor.selectionEnd() == fragment.position() &&
            previous.format.foreground().color() == shown &&
            previous.format.background() == ground) {
          previous.cursor.setPosition(fragment.position() + fragment.length(),
                                      QTextCursor::KeepAnchor);
          continue;
        }
      }
      QTextEdit::ExtraSelection selection;
      selection.cursor = QTextCursor(document);
      selection.cursor.setPosition(fragment.position());
      selection.cursor.setPosition(fragment.position() + fragment.length(),
                                   QTextCursor::KeepAnchor);
      selection.format.setForeground(shown);
      selection.format.setBackground(ground);
      selections << selection;
    }
    if (block == Last) break;
  }
  return selections;
}
