// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvSymbolGrid.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace {

// Draws a list of characters as a grid of square cells that reflows to the viewport width, with a
// vertical scroll bar measured in pixels, and paints only the rows in view. FSymbols holds the
// characters and FCurrent the index of the current one, -1 for none. Clicks, keys and SetCurrent
// change the current cell through SelectIndex, which scrolls it into view and emits
// CurrentChanged. SetSymbols swaps font and list, keeps the current character when the new list
// has it, and recomputes the scroll range.
constexpr int GlyphPixels = 20;
constexpr int DefaultColumns = 16;
constexpr int DefaultRows = 8;

// fromUcs4 turns a code above U+FFFF into a surrogate pair, so the string may hold two UTF-16
// units.
QString Glyph(char32_t Code) {
  return QString::fromUcs4(&Code, 1);
}

// At least four hex digits, zero padded and upper-cased: 0x41 gives "U+0041", 0x1F600 gives
// "U+1F600".
QString CodeText(char32_t Code) {
  return QStringLiteral("U+%1").arg(static_cast<uint>(Code), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TRvSymbolGrid::TRvSymbolGrid(QWidget* Parent) : QAbstractScrollArea(Parent) {
  // Strong focus lets the arrow keys reach keyPressEvent and the dotted focus mark appear; there
  // is no horizontal bar because columns reflow to the width.
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  FFont.setPixelSize(GlyphPixels);
}

void TRvSymbolGrid::SetSymbols(const QFont& Font, const QList<char32_t>& Symbols) {
  // The current character, not its index, is kept, so it can be found again by value in the new
  // list.
  const char32_t current = Current();
  FFont = Font;
  FFont.setPixelSize(GlyphPixels);
  FSymbols = Symbols;
  // indexOf gives -1 when the character is gone, which leaves nothing current.
  FCurrent = current ? static_cast<int>(FSymbols.indexOf(current)) : -1;
  UpdateScrollBar();
  // Starts at the top, then scrolls back down only as far as the kept character needs.
  verticalScrollBar()->setValue(0);
  if (FCurrent >= 0) EnsureVisible(FCurrent);
  viewport()->update();
  // FCurrent was set directly rather than through SelectIndex, so the signal is sent here, and
  // only when the character really changed.
  if (Current() != current) emit CurrentChanged(Current());
}

char32_t TRvSymbolGrid::Current() const {
  // The bounds check keeps a stale index from reading past the list.
  return FCurrent >= 0 && FCurrent < FSymbols.size() ? FSymbols[FCurrent] : 0;
}

bool TRvSymbolGrid::SetCurrent(char32_t Code) {
  // An absent code gives index -1, which SelectIndex turns into "none", so the old current cell is
  // cleared.
  SelectIndex(static_cast<int>(FSymbols.indexOf(Code)));
  return FCurrent >= 0;
}

int TRvSymbolGrid::CellSize() const {
  // A 32-pixel square: the 20-pixel glyph plus 12 pixels of margin.
  return GlyphPixels + 12;
}

int TRvSymbolGrid::Columns() const {
  // Never below one, so the divisions by Columns cannot divide by zero; a 520-pixel viewport gives
  // 16 columns.
  return std::max(1, viewport()->width() / CellSize());
}

int TRvSymbolGrid::Rows() const {
  const int columns = Columns();
  // Rounds up: 40 characters in 16 columns make 3 rows.
  return static_cast<int>((FSymbols.size() + columns - 1) / columns);
}

QRect TRvSymbolGrid::CellRect(int Index) const {
  const int columns = Columns(), size = CellSize();
  // The scroll offset makes y negative or beyond the viewport for cells out of view; index 17 in
  // 16 columns at offset 0 is at (32, 32).
  return QRect((Index % columns) * size, (Index / columns) * size - verticalScrollBar()->value(),
               size, size);
}

int TRvSymbolGrid::IndexAt(const QPoint& Point) const {
  const int size = CellSize();
  // The inverse of CellRect: points left of or above the grid, right of the last column or past
  // the last character give -1; qint64 keeps the added scroll offset from overflowing.
  if (Point.x() < 0 || Point.y() < 0) return -1;
  const int column = Point.x() / size;
  if (column >= Columns()) return -1;
  const qint64 row = (qint64(Point.y()) + verticalScrollBar()->value()) / size;
  const qint64 index = row * Columns() + column;
  return index < FSymbols.size() ? static_cast<int>(index) : -1;
}

QSize TRvSymbolGrid::sizeHint() const {
  const int frame = 2 * frameWidth();
  // 16 by 8 cells, with room for the always-shown scroll bar and the frame on both sides.
  return QSize(DefaultColumns * CellSize() + verticalScrollBar()->sizeHint().width() + frame,
               DefaultRows * CellSize() + frame);
}

void TRvSymbolGrid::UpdateScrollBar() {
  const int size = CellSize();
  // The range is how far the content exceeds the viewport: 3 rows (96 pixels) in a 200-pixel
  // viewport give a range of 0 to 0.
  const qint64 total = qint64(Rows()) * size;
  verticalScrollBar()->setRange(
      0, static_cast<int>(std::max<qint64>(0, total - viewport()->height())));
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setSingleStep(size);
}

void TRvSymbolGrid::EnsureVisible(int Index) {
  const QRect cell = CellRect(Index);
  QScrollBar* bar = verticalScrollBar();
  // Scrolls by the least amount; QRect::bottom is the last pixel row, hence the +1 when aligning
  // it with the viewport's bottom.
  if (cell.top() < 0)
    bar->setValue(bar->value() + cell.top());
  else if (cell.bottom() >= viewport()->height())
    bar->setValue(bar->value() + cell.bottom() - viewport()->height() + 1);
}

void TRvSymbolGrid::SelectIndex(int Index) {
  // Any out-of-range index means "none"; an unchanged index sends no signal and causes no repaint.
  if (Index < 0 || Index >= FSymbols.size()) Index = -1;
  if (Index == FCurrent) return;
  FCurrent = Index;
  if (Index >= 0) EnsureVisible(Index);
  viewport()->update();
  emit CurrentChanged(Current());
}

void TRvSymbolGrid::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const int size = CellSize(), columns = Columns();
  // The rows touching the viewport: offset 40 with height 200 gives rows 1 to 7; the break stops
  // at the last character.
  const int first = verticalScrollBar()->value() / size;
  const int last = (verticalScrollBar()->value() + viewport()->height()) / size;
  const QPalette& colors = palette();
  painter.setFont(FFont);
  for (int row = first; row <= last; ++row) {
    for (int column = 0; column < columns; ++column) {
      const qint64 index = qint64(row) * columns + column;
      if (index >= FSymbols.size()) break;
      const QRect cell = CellRect(static_cast<int>(index));
      const bool current = index == FCurrent;
      if (current) painter.fillRect(cell, colors.brush(QPalette::Highlight));
      painter.setPen(colors.color(QPalette::Mid));
      // Shrunk by one pixel so the outline stays inside the cell.
      painter.drawRect(cell.adjusted(0, 0, -1, -1));
      painter.setPen(colors.color(current ? QPalette::HighlightedText : QPalette::Text));
      painter.drawText(cell, Qt::AlignCenter, Glyph(FSymbols[index]));
    }
  }
  // The dotted mark inside the current cell shows only while the grid has focus.
  if (hasFocus() && FCurrent >= 0) {
    painter.setPen(QPen(colors.color(QPalette::Text), 1, Qt::DotLine));
    painter.drawRect(CellRect(FCurrent).adjusted(1, 1, -2, -2));
  }
}

void TRvSymbolGrid::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  // A new width changes the column count and a new height the page, so the range is recomputed and
  // the current cell kept in view.
  UpdateScrollBar();
  if (FCurrent >= 0) EnsureVisible(FCurrent);
}

void TRvSymbolGrid::mousePressEvent(QMouseEvent* Event) {
  const int index = IndexAt(Event->position().toPoint());
  if (index >= 0) SelectIndex(index);
}

// The press before the double click has already selected the cell; this adds the Activated signal.
void TRvSymbolGrid::mouseDoubleClickEvent(QMouseEvent* Event) {
  const int index = IndexAt(Event->position().toPoint());
  if (index < 0) return;
  SelectIndex(index);
  emit Activated(Current());
}

void TRvSymbolGrid::keyPressEvent(QKeyEvent* Event) {
  if (FSymbols.isEmpty()) {
    QAbstractScrollArea::keyPressEvent(Event);
    return;
  }
  const int columns = Columns();
  // One page is the whole rows in view times the columns: 200 pixels over 32 is 6 rows, times 16
  // is 96 characters.
  const int page = std::max(1, viewport()->height() / CellSize()) * columns;
  const int count = static_cast<int>(FSymbols.size());
  // With nothing current, moves count from the first cell.
  const int at = std::max(FCurrent, 0);
  int target;
  switch (Event->key()) {
  case Qt::Key_Left:
    target = at - 1;
    break;
  case Qt::Key_Right:
    target = at + 1;
    break;
  case Qt::Key_Up:
    target = at - columns;
    break;
  case Qt::Key_Down:
    target = at + columns;
    break;
  case Qt::Key_PageUp:
    target = at - page;
    break;
  case Qt::Key_PageDown:
    target = at + page;
    break;
  case Qt::Key_Home:
    target = 0;
    break;
  case Qt::Key_End:
    target = count - 1;
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    // Enter and Space activate only when a cell is current and are not passed on.
    if (FCurrent >= 0) emit Activated(Current());
    return;
  default:
    QAbstractScrollArea::keyPressEvent(Event);
    return;
  }
  // Clamping keeps every move in the list: Down from index 30 of 40 goes to 46 and lands on 39.
  SelectIndex(std::clamp(target, 0, count - 1));
}

bool TRvSymbolGrid::viewportEvent(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(Event);
    const int index = IndexAt(help->pos());
    if (index >= 0)
      QToolTip::showText(help->globalPos(), CodeText(FSymbols[index]), viewport(), CellRect(index));
    else
      QToolTip::hideText();
    return true;
  }
  return QAbstractScrollArea::viewportEvent(Event);
}
