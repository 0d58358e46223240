// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/uQVSnippetDelegate.h"

#include "search/uQVFindResults.h"

#include <QApplication>
#include <QPainter>

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

} // namespace

// The hit's end is measured in bold because the hit is drawn bold; the text before it is measured
// in the normal font. Example: Width 300, hit 60 px, ellipsis 10 px gives lead = min(100, 240) -
// 10 = 90 px for the words before the hit.
int TQVSnippetDelegate::VisibleFrom(const QString& Text, int From, int To,
                                    const QFontMetrics& Normal, const QFontMetrics& Marked,
                                    int Width) {
  // A hit at the very start, or a From past the text, needs no shift.
  if (From <= 0 || From > Text.size()) return 0;
  const int hit = Marked.horizontalAdvance(Text.mid(From, To - From));
  if (Normal.horizontalAdvance(Text.left(From)) + hit <= Width) return 0;
  // A third of the column for the words before the hit, less where the hit needs it.
  const int lead = std::min(Width / 3, Width - hit) - Normal.horizontalAdvance(Ellipsis);
  int start = From;
  while (start > 0 && Normal.horizontalAdvance(Text.mid(start - 1, From - start + 1)) <= lead)
    --start;
  // Whole words: a word cut at its start reads as another word.
  const qsizetype space = Text.indexOf(QLatin1Char(' '), start);
  // A start inside a word moves to just after the first space between it and the hit, or to the
  // hit itself when there is no such space.
  if (start > 0 && Text[start - 1] != QLatin1Char(' '))
    start = space >= 0 && space < From ? int(space) + 1 : From;
  return start;
}

void TQVSnippetDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                               const QModelIndex& Index) const {
  QStyleOptionViewItem option(Option);
  initStyleOption(&option, Index);
  const QString text = option.text;
  const QVariantList marks = Index.data(TQVFindResults::MarksRole).toList();
  // The row's background and selection as the style draws them, the text by hand.
  option.text.clear();
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, option.widget);

  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget)
                         .adjusted(2, 0, -2, 0);
  const bool selected = option.state & QStyle::State_Selected;
  const QColor normalText =
      option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
  QFont bold = option.font;
  bold.setBold(true);
  Painter->save();
  Painter->setClipRect(area);
  int x = area.left();
  // With no marks, first is (0, 0), so VisibleFrom returns 0 and the text is drawn from its start.
  const QPoint first = marks.isEmpty() ? QPoint() : marks.first().toPoint();
  int pos = VisibleFrom(text, first.x(), first.y(), QFontMetrics(option.font), QFontMetrics(bold),
                        area.width());
  const auto draw = [&](int From, int To, bool Marked) {
    // Empty ranges and anything past the right edge are skipped, so once x reaches the edge no
    // later run is drawn.
    if (To <= From || x >= area.right()) return;
    const QString part = text.mid(From, To - From);
    const QFontMetrics metrics(Marked ? bold : option.font);
    int width = metrics.horizontalAdvance(part);
    QString shown = part;
    // Only the run that crosses the edge is elided, and x then advances by its elided width.
    if (x + width > area.right()) {
      shown = metrics.elidedText(part, Qt::ElideRight, area.right() - x);
      width = metrics.horizontalAdvance(shown);
    }
    const QRect box(x, area.top(), width, area.height());
    if (Marked) {
      // The marker is inset 2 px top and bottom, and marked text is black whether or not the row
      // is selected.
      Painter->fillRect(box.adjusted(0, 2, 0, -2), QColor(255, 214, 92));
      Painter->setPen(Qt::black);
      Painter->setFont(bold);
    } else {
      Painter->setPen(normalText);
      Painter->setFont(option.font);
    }
    Painter->drawText(box, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    x += width;
  };
  if (pos > 0) {
    Painter->setPen(normalText);
    Painter->setFont(option.font);
    Painter->drawText(area, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, Ellipsis);
    x += QFontMetrics(option.font).horizontalAdvance(Ellipsis);
  }
  // Each mark is a QPoint holding a hit's start and end; the plain run before a hit is drawn
  // first, then the hit.
  for (const QVariant& mark : marks) {
    const QPoint range = mark.toPoint();
    draw(pos, range.x(), false);
    draw(range.x(), range.y(), true);
    pos = range.y();
  }
  // The plain tail after the last hit, which may be elided at the edge.
  draw(pos, int(text.size()), false);
  Painter->restore();
}
