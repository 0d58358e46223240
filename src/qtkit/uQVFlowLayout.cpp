// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uQVFlowLayout.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <algorithm>

TQVFlowLayout::TQVFlowLayout(QWidget* Parent) : QLayout(Parent) {}

// The layout owns its items: those it still holds are deleted here, while takeAt hands ownership
// to its caller.
TQVFlowLayout::~TQVFlowLayout() {
  for (TEntry& entry : FEntries)
    delete entry.Item;
}

// addWidget ends in addItem, which appends the entry, so back() is the entry for Widget.
void TQVFlowLayout::AddWidget(QWidget* Widget, int Gap, bool Fill) {
  addWidget(Widget);
  FEntries.back().Gap = Gap;
  FEntries.back().Fill = Fill;
}

void TQVFlowLayout::addItem(QLayoutItem* Item) {
  FEntries.push_back({Item, 0, false});
}

int TQVFlowLayout::count() const {
  return static_cast<int>(FEntries.size());
}

QLayoutItem* TQVFlowLayout::itemAt(int Index) const {
  return Index >= 0 && Index < count() ? FEntries[Index].Item : nullptr;
}

QLayoutItem* TQVFlowLayout::takeAt(int Index) {
  if (Index < 0 || Index >= count()) return nullptr;
  QLayoutItem* item = FEntries[Index].Item;
  FEntries.erase(FEntries.begin() + Index);
  // Invalidating makes Qt lay the remaining items out again.
  invalidate();
  return item;
}

Qt::Orientations TQVFlowLayout::expandingDirections() const {
  return Qt::Horizontal;
}

// A negative spacing means none was set; the style's horizontal spacing is used then, clamped to 0
// because a style may report a negative value too.
int TQVFlowLayout::ItemSpacing() const {
  const int spacing = this->spacing();
  return spacing >= 0
             ? spacing
             : std::max(0, QApplication::style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
}

int TQVFlowLayout::RowSpacing() const {
  return FRowSpacing >= 0 ? FRowSpacing : ItemSpacing();
}

// Only measures: the items are arranged at Width without being moved, and the height taken is
// returned.
int TQVFlowLayout::heightForWidth(int Width) const {
  return Arrange(QRect(0, 0, Width, 0), false).first;
}

QSize TQVFlowLayout::minimumSize() const {
  // The widest item alone in a row; the height a single row takes (the real height comes from
  // the width).
  QSize size;
  for (const TEntry& entry : FEntries)
    if (!entry.Item->isEmpty()) size = size.expandedTo(entry.Item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TQVFlowLayout::sizeHint() const {
  // Everything in one row.
  int width = 0, height = 0;
  bool first = true;
  for (const TEntry& entry : FEntries) {
    if (entry.Item->isEmpty()) continue;
    const QSize hint = entry.Item->sizeHint();
    width += hint.width() + (first ? 0 : ItemSpacing() + entry.Gap);
    height = std::max(height, hint.height());
    first = false;
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TQVFlowLayout::setGeometry(const QRect& Rect) {
  QLayout::setGeometry(Rect);
  // The row count is kept for Rows().
  FRows = Arrange(Rect, true).second;
}

std::pair<int, int> TQVFlowLayout::Arrange(const QRect& Rect, bool Apply) const {
  const QMargins m = contentsMargins();
  const int left = Rect.x() + m.left();
  // Never left of left, so a width below the margins gives rows of no room rather than negative
  // room.
  const int right = std::max(left, Rect.x() + Rect.width() - m.right());
  const int spacing = ItemSpacing();
  struct TPlaced {
    QLayoutItem* Item;
    int X, Width;
  };
  std::vector<TPlaced> row;
  int y = Rect.y() + m.top(), x = left, rowHeight = 0, rows = 0;
  const auto endRow = [&] {
    if (row.empty()) return;
    if (Apply)
      // The whole row's height: an item that cannot grow centres itself in it.
      for (const TPlaced& placed : row)
        placed.Item->setGeometry(QRect(placed.X, y, placed.Width, rowHeight));
    y += rowHeight + RowSpacing();
    ++rows;
    row.clear();
    x = left;
    rowHeight = 0;
  };
  for (const TEntry& entry : FEntries) {
    QLayoutItem* item = entry.Item;
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint(), least = item->minimumSize();
    int gap = row.empty() ? 0 : spacing + entry.Gap;
    // An item moves to a new row only where its preferred width does not fit; the first item of a
    // row stays whatever its width. With right at 300, spacing 6 and three items of 120, the
    // second ends at 246, the third would end at 372 and so starts the second row at 0.
    if (!row.empty() && x + gap + hint.width() > right) {
      endRow();
      gap = 0;
    }
    const int room = right - x - gap;
    // A Fill item takes all the room left; the others take their preferred width capped at the
    // room, but never less than their minimum, so a very wide item may run past the right edge.
    const int width = std::max(least.width(), entry.Fill ? room : std::min(hint.width(), room));
    // Items whose height depends on their width are measured at the width given them here.
    const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : hint.height();
    rowHeight = std::max({rowHeight, height, least.height()});
    row.push_back({item, x + gap, width});
    x += gap + width;
  }
  endRow();
  // endRow added row spacing after every row, so it is taken off once for the last; with no rows
  // the height is the top margin alone, plus the bottom one below.
  const int used = rows ? y - RowSpacing() - Rect.y() : m.top();
  return {used + m.bottom(), rows};
}
