// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVIconGrid.h"

#include "qtkit/uImages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

TQVIconGrid::TQVIconGrid(QWidget* Parent) : QAbstractScrollArea(Parent) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // With horizontal scrolling off, the column count in Recompute depends on the width alone.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // One arrow step of the vertical bar scrolls exactly one row of cells.
  verticalScrollBar()->setSingleStep(CellSize);
}

void TQVIconGrid::SetImages(TQVImageList* List) {
  FImages = List;
  Recompute();
}

void TQVIconGrid::LoadIcons() {
  if (!FImages) return;
  TffDMMain::LoadNoteIcons(*FImages);
  // The reloaded list may be shorter than before, so a current index past its end is dropped
  // before the layout is recomputed.
  if (FCurrent >= IconCount()) FCurrent = -1;
  Recompute();
}

int TQVIconGrid::IconCount() const {
  return FImages ? FImages->Count() : 0;
}

int TQVIconGrid::SelectedIndex() const {
  return FImages ? FCurrent : -1;
}

void TQVIconGrid::SelectIndex(int Index) {
  if (FCols <= 0) return;
  // The flat index is split by the present column count: Index 13 with 5 columns gives column 3,
  // row 2. An index at or beyond the icon count is refused by SelectCell, and so is a negative
  // index whenever it splits into a negative column or row.
  SelectCell(Index % FCols, Index / FCols);
}

void TQVIconGrid::ClearSelection() {
  if (FCurrent < 0) return;
  FCurrent = -1;
  viewport()->update();
}

bool TQVIconGrid::SelectCell(int Col, int Row) {
  if (!FImages || Col < 0 || Row < 0 || Col >= FCols) return false;
  const int index = Row * FCols + Col;
  if (index >= IconCount()) return false;
  // Only a change of the current cell repaints. Scrolling below runs on every successful call, so
  // an already current cell is still brought into view.
  if (index != FCurrent) {
    FCurrent = index;
    viewport()->update();
  }
  const QRect cell = CellRect(Col, Row);
  // A cell above the view scrolls to the top edge. A cell below it scrolls so that its bottom
  // meets the bottom edge: row 10 in a 150-pixel view gives 220 - 150 = 70.
  if (cell.top() < 0)
    verticalScrollBar()->setValue(Row * CellSize);
  else if (cell.bottom() >= viewport()->height())
    verticalScrollBar()->setValue((Row + 1) * CellSize - viewport()->height());
  return true;
}

QRect TQVIconGrid::CellRect(int Col, int Row) const {
  // Rectangles are in viewport coordinates, shifted up by the scroll position, so rows above the
  // view have negative tops.
  return {Col * CellSize, Row * CellSize - verticalScrollBar()->value(), CellSize, CellSize};
}

void TQVIconGrid::Recompute() {
  if (!FImages) return;
  // One column fewer than fit: the last one stays free for the scroll bar. At least one
  // column, however narrow the grid.
  FCols = std::max(width() / CellSize - 1, 1);
  // One row more than full rows: 41 icons in 5 columns give 9 rows, and 40 icons also give 9, one
  // of them empty.
  FRows = IconCount() / FCols + 1;
  // The range never goes below 0, so a grid shorter than its view does not scroll.
  verticalScrollBar()->setRange(0, std::max(FRows * CellSize - viewport()->height(), 0));
  verticalScrollBar()->setPageStep(std::max(viewport()->height(), CellSize));
  viewport()->update();
}

void TQVIconGrid::resizeEvent(QResizeEvent* Event) {
  QAbstractScrollArea::resizeEvent(Event);
  Recompute();
}

void TQVIconGrid::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QColor background = palette().color(QPalette::Button);
  painter.fillRect(viewport()->rect(), background);
  if (!FImages) return;
  const int count = IconCount();
  for (int row = 0; row < FRows; ++row)
    for (int col = 0; col < FCols; ++col) {
      const QRect cell = CellRect(col, row);
      if (!cell.intersects(viewport()->rect())) continue;
      const int index = row * FCols + col;
      // The highlight is filled before the icon, so the icon stays on top. Each 16-pixel icon sits
      // 2 pixels inside its 20-pixel cell.
      if (index == FCurrent) painter.fillRect(cell, QColor(136, 136, 255));
      if (index < count)
        FImages->Icon(index).paint(&painter, cell.left() + 2, cell.top() + 2, 16, 16);
    }
}

void TQVIconGrid::mousePressEvent(QMouseEvent* Event) {
  const QPoint point = Event->position().toPoint();
  const int col = point.x() / CellSize;
  // The scroll position is added back to turn the click into a grid row. A click right of the last
  // column gives a column that SelectCell refuses.
  const int row = (point.y() + verticalScrollBar()->value()) / CellSize;
  if (Event->button() == Qt::LeftButton && SelectCell(col, row)) emit Clicked();
}

void TQVIconGrid::keyPressEvent(QKeyEvent* Event) {
  if (FCols <= 0 || !FImages) {
    QAbstractScrollArea::keyPressEvent(Event);
    return;
  }
  // Without a current cell, arrows start from cell 0, so Right selects cell 1. Moving left from
  // column 0 or right past the last column is refused, not wrapped to another row.
  const int current = std::max(FCurrent, 0);
  int col = current % FCols, row = current / FCols;
  switch (Event->key()) {
  case Qt::Key_Left:
    --col;
    break;
  case Qt::Key_Right:
    ++col;
    break;
  case Qt::Key_Up:
    --row;
    break;
  case Qt::Key_Down:
    ++row;
    break;
  default:
    // Other keys, page keys among them, keep the scroll area's own handling.
    QAbstractScrollArea::keyPressEvent(Event);
    return;
  }
  if (SelectCell(col, row)) emit Clicked();
}
