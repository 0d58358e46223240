// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editing/uRvTableOps.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// Groups every change made while it lives into one undo step.
class TEditBlock {
public:
  // The cursor is kept for the object's whole life so that the destructor ends the same edit block
  // that the constructor began. Copying is deleted, so no second object can end that block a
  // second time.
  explicit TEditBlock(QTextDocument* Document) : FCursor(Document) { FCursor.beginEditBlock(); }
  ~TEditBlock() { FCursor.endEditBlock(); }
  TEditBlock(const TEditBlock&) = delete;
  TEditBlock& operator=(const TEditBlock&) = delete;

private:
  QTextCursor FCursor;
};

// Both ends are inclusive, so a position equal to the table's lastPosition counts as inside.
bool Inside(const QTextTable* Table, int Position) {
  return Position >= Table->firstPosition() && Position <= Table->lastPosition();
}

// A selection of several cells of Table.
bool CellSelection(const QTextCursor& Cursor, const QTextTable* Table, TRvCellRange& Range) {
  // Both the anchor and the caret must lie within this table's positions. A selection that only
  // starts or ends in the table is not read as a rectangle of cells.
  if (!Cursor.hasSelection() || !Inside(Table, Cursor.anchor()) ||
      !Inside(Table, Cursor.position()))
    return false;
  // These start values fail the check below when the cursor reports no rectangle of cells.
  int row = -1, rows = 0, column = -1, columns = 0;
  Cursor.selectedTableCells(&row, &rows, &column, &columns);
  if (row < 0 || column < 0 || rows <= 0 || columns <= 0) return false;
  // The rectangle is clipped to the table. For example, row 3 with 5 rows in a 6-row table keeps 3
  // rows (6 - 3).
  Range = {row, column, std::min(rows, Table->rows() - row),
           std::min(columns, Table->columns() - column)};
  // A rectangle that clips to nothing counts as no cell selection, so callers fall back to the
  // caret's cell.
  return !Range.IsEmpty();
}

// Two lookups that land in one merged cell report the same top-left row and column, so this tells
// whether they found the same merged cell.
bool SameCell(const QTextTableCell& A, const QTextTableCell& B) {
  return A.row() == B.row() && A.column() == B.column();
}

// The anchor goes to the first position of the top-left cell and the caret to the last position of
// the bottom-right cell. The selection then runs from one cell to the other across the table.
void Select(QTextCursor& Cursor, const QTextTable* Table, int Row, int Column, int LastRow,
            int LastColumn) {
  Cursor.setPosition(Table->cellAt(Row, Column).firstPosition());
  Cursor.setPosition(Table->cellAt(LastRow, LastColumn).lastPosition(), QTextCursor::KeepAnchor);
}

// Out-of-range indices land in the nearest existing cell. For example, after the last rows are
// removed, row 7 in a 5-row table puts the caret in row 4.
void PlaceIn(QTextCursor& Cursor, const QTextTable* Table, int Row, int Column) {
  Row = std::clamp(Row, 0, Table->rows() - 1);
  Column = std::clamp(Column, 0, Table->columns() - 1);
  Cursor.setPosition(Table->cellAt(Row, Column).firstPosition());
}

// Cell borders, by side: top, left, bottom, right.
enum TSide { sTop, sLeft, sBottom, sRight };

// These three tables are indexed by TSide, so their order must stay top, left, bottom, right, the
// same as the enum.
constexpr QTextFormat::Property BorderWidths[4] = {
    QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
    QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
constexpr QTextFormat::Property BorderStyles[4] = {
    QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
    QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellRightBorderStyle};
constexpr QTextFormat::Property BorderBrushes[4] = {
    QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
    QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellRightBorderBrush};

// The enum runs round the cell, so adding 2 modulo 4 gives the facing side: sLeft (1) becomes 3,
// which is sRight, and sBottom (2) becomes 0, which is sTop.
TSide Opposite(TSide Side) {
  return static_cast<TSide>((Side + 2) % 4);
}

// A side's border as the layout draws it: the cell's own values, else the table's.
bool SideShown(const QTextTableFormat& Table, const QTextFormat& Cell, TSide Side) {
  // A side with no width of its own takes the table's border. A cell width of 0 hides the side
  // even when the table draws a border.
  const qreal width = Cell.hasProperty(BorderWidths[Side]) ? Cell.doubleProperty(BorderWidths[Side])
                                                           : Table.border();
  const int style = Cell.hasProperty(BorderStyles[Side]) ? Cell.intProperty(BorderStyles[Side])
                                                         : int(Table.borderStyle());
  // The side needs both a positive width and a style other than none; either one alone hides it.
  return width > 0 && style != QTextFrameFormat::BorderStyle_None;
}

// Hiding writes explicit zero and none values instead of clearing the properties, because a
// cleared property would fall back to the table's border in SideShown.
void SetSide(const QTextTableFormat& Table, QTextFormat& Cell, TSide Side, bool Shown) {
  if (!Shown) {
    Cell.setProperty(BorderWidths[Side], qreal(0));
    Cell.setProperty(BorderStyles[Side], int(QTextFrameFormat::BorderStyle_None));
    Cell.setProperty(BorderBrushes[Side], QBrush(Qt::NoBrush));
    return;
  }
  // A shown side copies the table's border when the table has a visible one. Otherwise it becomes
  // a 1 px solid line, so the side appears even in a borderless table.
  const bool tableShown =
      Table.border() > 0 && Table.borderStyle() != QTextFrameFormat::BorderStyle_None;
  Cell.setProperty(BorderWidths[Side], tableShown ? Table.border() : qreal(1));
  Cell.setProperty(BorderStyles[Side],
                   int(tableShown ? Table.borderStyle() : QTextFrameFormat::BorderStyle_Solid));
  // A table border without a brush still gets black, so the line has a colour.
  const QBrush brush = Table.borderBrush();
  Cell.setProperty(BorderBrushes[Side],
                   tableShown && brush.style() != Qt::NoBrush ? brush : QBrush(Qt::black));
}

// Cell formats being changed, applied together at the end.
class TCellFormats {
public:
  explicit TCellFormats(QTextTable* Table) : FTable(Table) {}
  // The first request for a cell copies its current format, and later requests return that same
  // copy. Several changes to one cell therefore add up, for example its own side plus the facing
  // side set from a neighbour. The key is the cell's top-left, so every position of a merged cell
  // shares one entry.
  QTextFormat& Of(const QTextTableCell& Cell) {
    const std::pair<int, int> key{Cell.row(), Cell.column()};
    auto it = FFormats.find(key);
    if (it == FFormats.end()) it = FFormats.emplace(key, Cell.format()).first;
    return it->second;
  }
  // All writes happen in one undo step, and only formats that really differ from the cell's
  // present one are written. The result is false when nothing differed, so callers report no
  // change.
  bool Apply() {
    bool changed = false;
    TEditBlock block(FTable->document());
    for (const auto& [key, format] : FFormats) {
      QTextTableCell cell = FTable->cellAt(key.first, key.second);
      if (cell.format() == format) continue;
      cell.setFormat(format.toCharFormat());
      changed = true;
    }
    return changed;
  }

private:
  QTextTable* FTable;
  // The map is ordered by (row, column), so Apply writes the cells top to bottom and left to
  // right.
  std::map<std::pair<int, int>, QTextFormat> FFormats;
};

// The cells along one edge of Range (inside), each with its neighbour across the edge (outside,
// invalid at the table's edge).
std::vector<std::pair<QTextTableCell, QTextTableCell>> Edge(const QTextTable* Table,
                                                            const TRvCellRange& Range, TSide Side) {
  std::vector<std::pair<QTextTableCell, QTextTableCell>> edge;
  const bool vertical = Side == sLeft || Side == sRight;
  // A vertical edge has one step per selected row, and a horizontal edge has one step per selected
  // column.
  const int count = vertical ? Range.Rows : Range.Columns;
  for (int i = 0; i < count; ++i) {
    // For a range starting at row 2 with 3 rows, the bottom edge reads row 4 and the top edge
    // reads row 2.
    int r = vertical ? Range.Row + i : (Side == sTop ? Range.Row : Range.Row + Range.Rows - 1);
    int c = !vertical ? Range.Column + i
                      : (Side == sLeft ? Range.Column : Range.Column + Range.Columns - 1);
    const QTextTableCell inside = Table->cellAt(r, c);
    if (!inside.isValid()) continue;
    // A merged cell met on consecutive steps is listed only once. Its repeats along one edge are
    // always consecutive, because a span covers adjacent rows or columns.
    if (!edge.empty() && SameCell(edge.back().first, inside)) continue;
    // The neighbour is one step beyond the range's edge row or column. Beyond the table's edge,
    // cellAt gives an invalid cell, which callers skip.
    switch (Side) {
    case sTop:
      --r;
      break;
    case sBottom:
      ++r;
      break;
    case sLeft:
      --c;
      break;
    case sRight:
      ++c;
      break;
    }
    edge.emplace_back(inside, Table->cellAt(r, c));
  }
  return edge;
}

// Every value other than Left, Right and Top maps to the bottom side, including All and None,
// which callers handle before calling this.
TSide SideOf(TRvCellBorder Which) {
  switch (Which) {
  case TRvCellBorder::Left:
    return sLeft;
  case TRvCellBorder::Right:
    return sRight;
  case TRvCellBorder::Top:
    return sTop;
  default:
    return sBottom;
  }
}

// An edge counts as shown only if every cell along it shows that side. An edge with no cells
// counts as shown.
bool EdgeShown(const QTextTable* Table, const TRvCellRange& Range, TSide Side) {
  const QTextTableFormat format = Table->format();
  for (const auto& [inside, outside] : Edge(Table, Range, Side))
    if (!SideShown(format, inside.format(), Side)) return false;
  return true;
}

// What splitting one cell added to the table.
struct TSplitResult {
  // Done is false only when no cell was found at the given place. NewColumns and NewRows tell
  // RvSplitCells how far to move the corners of cells it has not split yet.
  bool Done = false;
  int NewColumns = 0;
  int NewRows = 0;
};

// Splits the cell at (Row, Column) into Rows x Columns cells. Missing columns (rows) are
// inserted after the cell; the other cells that ended where they go stretch over them.
TSplitResult SplitOne(QTextTable* Table, int Row, int Column, int Rows, int Columns) {
  TSplitResult result;
  const QTextTableCell cell = Table->cellAt(Row, Column);
  if (!cell.isValid()) return result;
  const int r = cell.row(), c = cell.column();
  const int rowSpan = cell.rowSpan(), columnSpan = cell.columnSpan();
  // The cell's existing span is used first. A cell 3 columns wide split into 2 needs no new
  // column; split into 5, it needs 2.
  result.NewColumns = std::max(0, Columns - columnSpan);
  result.NewRows = std::max(0, Rows - rowSpan);

  if (result.NewColumns > 0) {
    const int at = c + columnSpan;
    std::vector<std::pair<int, int>> others;
    // This walks down the column just left of the insertion point, jumping over each cell's rows,
    // and lists the other cells whose right edge is there. Positions are stored instead of cells
    // because inserting columns changes the table.
    for (int y = 0; y < Table->rows();) {
      const QTextTableCell other = Table->cellAt(y, at - 1);
      if (!SameCell(other, cell)) others.emplace_back(other.row(), other.column());
      y = other.row() + std::max(1, other.rowSpan());
    }
    Table->insertColumns(at, result.NewColumns);
    for (const auto& [orow, ocolumn] : others) {
      const QTextTableCell other = Table->cellAt(orow, ocolumn);
      // Only a cell whose right edge still meets the insertion point is widened by the new
      // columns, so the other rows keep their look.
      if (other.column() + other.columnSpan() == at)
        Table->mergeCells(orow, ocolumn, other.rowSpan(), other.columnSpan() + result.NewColumns);
    }
  }
  const int width = columnSpan + result.NewColumns;
  if (result.NewRows > 0) {
    const int at = r + rowSpan;
    std::vector<std::pair<int, int>> others;
    // The same walk runs along the row above the insertion point. Every cell within the widened
    // cell's columns is left out, because those cells become part of the split area.
    for (int x = 0; x < Table->columns();) {
      const QTextTableCell other = Table->cellAt(at - 1, x);
      const bool ours = other.row() >= r && other.column() >= c && other.column() < c + width;
      if (!ours) others.emplace_back(other.row(), other.column());
      x = other.column() + std::max(1, other.columnSpan());
    }
    Table->insertRows(at, result.NewRows);
    for (const auto& [orow, ocolumn] : others) {
      const QTextTableCell other = Table->cellAt(orow, ocolumn);
      if (other.row() + other.rowSpan() == at)
        Table->mergeCells(orow, ocolumn, other.rowSpan() + result.NewRows, other.columnSpan());
    }
  }
  const int height = rowSpan + result.NewRows;

  // Now the area height x width holds the cell at its top left and single cells around it:
  // break the cell up, then join the single cells into Rows x Columns bands.
  if (rowSpan > 1 || columnSpan > 1) Table->splitCell(r, c, 1, 1);
  for (int i = 0, top = r; i < Rows; ++i) {
    // Bands are as even as possible, and the spare rows go to the first bands. A height of 5 into
    // 2 rows gives 3 then 2; a width of 7 into 3 columns gives 3, 2 and 2.
    const int bandHeight = height / Rows + (i < height % Rows ? 1 : 0);
    for (int j = 0, left = c; j < Columns; ++j) {
      const int bandWidth = width / Columns + (j < width % Columns ? 1 : 0);
      // A band of one single cell needs no merge.
      if (bandHeight > 1 || bandWidth > 1) Table->mergeCells(top, left, bandHeight, bandWidth);
      left += bandWidth;
    }
    top += bandHeight;
  }
  result.Done = true;
  return result;
}

} // namespace

QList<QTextTableCell> RvCellsIn(const QTextTable* Table, const TRvCellRange& Range) {
  QList<QTextTableCell> cells;
  if (!Table || Range.IsEmpty()) return cells;
  // The range is clipped to the table, and a negative start is raised to 0.
  const int lastRow = std::min(Range.Row + Range.Rows, Table->rows());
  const int lastColumn = std::min(Range.Column + Range.Columns, Table->columns());
  for (int r = std::max(0, Range.Row); r < lastRow; ++r)
    for (int c = std::max(0, Range.Column); c < lastColumn; ++c) {
      // For example, a cell spanning rows 1 to 3, with the range starting at row 2, is taken at
      // row 2, because max(1, 2) is 2.
      const QTextTableCell cell = Table->cellAt(r, c);
      // A merged cell is taken where it first meets the range.
      if (cell.isValid() && r == std::max(cell.row(), Range.Row) &&
          c == std::max(cell.column(), Range.Column))
        cells.append(cell);
    }
  return cells;
}

QTextTable* RvCurrentTable(const QTextCursor& Cursor) {
  // A null cursor has no document, so it is answered with null instead of being asked for a table.
  return Cursor.isNull() ? nullptr : Cursor.currentTable();
}

TRvCellRange RvSelectedCells(const QTextCursor& Cursor) {
  const QTextTable* table = RvCurrentTable(Cursor);
  if (!table) return {};
  TRvCellRange range;
  if (CellSelection(Cursor, table, range)) return range;
  const QTextTableCell cell = table->cellAt(Cursor.position());
  if (!cell.isValid()) return {};
  // Without a rectangle of cells, the caret's cell is used with its spans. A merged cell at (1, 2)
  // spanning 2 x 3 gives {1, 2, 2, 3}.
  return {cell.row(), cell.column(), cell.rowSpan(), cell.columnSpan()};
}

bool RvCanMergeCells(const QTextCursor& Cursor) {
  const QTextTable* table = RvCurrentTable(Cursor);
  TRvCellRange range;
  // At least two distinct cells are needed; a selection inside one merged cell is only one cell.
  return table && CellSelection(Cursor, table, range) && RvCellsIn(table, range).size() > 1;
}

bool RvInsertRows(QTextCursor& Cursor, bool Below) {
  QTextTable* table = RvCurrentTable(Cursor);
  const TRvCellRange range = RvSelectedCells(Cursor);
  // The limit counts the rows to be added. A 498-row table with 3 selected rows would exceed 500,
  // so nothing is inserted.
  if (!table || range.IsEmpty() || table->rows() + range.Rows > RvMaxTableRows) return false;
  // Below inserts after the last selected row. Otherwise the new rows go at the first selected row
  // and push the selection down.
  const int at = Below ? range.Row + range.Rows : range.Row;
  {
    TEditBlock block(table->document());
    table->insertRows(at, range.Rows);
  }
  // The caret goes into the first new row, in the selection's first column.
  PlaceIn(Cursor, table, at, range.Column);
  return true;
}

bool RvInsertColumns(QTextCursor& Cursor, bool Right) {
  QTextTable* table = RvCurrentTable(Cursor);
  const TRvCellRange range = RvSelectedCells(Cursor);
  if (!table || range.IsEmpty() || table->columns() + range.Columns > RvMaxTableColumns)
    return false;
  // Right inserts after the last selected column. Otherwise the new columns go at the first
  // selected column.
  const int at = Right ? range.Column + range.Columns : range.Column;
  {
    TEditBlock block(table->document());
    table->insertColumns(at, range.Columns);
  }
  PlaceIn(Cursor, table, range.Row, at);
  return true;
}

bool RvDeleteRows(QTextCursor& Cursor) {
  QTextTable* table = RvCurrentTable(Cursor);
  const TRvCellRange range = RvSelectedCells(Cursor);
  if (!table || range.IsEmpty()) return false;
  // If every row is selected, removing them would leave an empty table, so the whole table is
  // deleted instead.
  if (range.Row == 0 && range.Rows >= table->rows()) return RvDeleteTable(Cursor);
  {
    TEditBlock block(table->document());
    table->removeRows(range.Row, range.Rows);
  }
  // PlaceIn clamps the caret, so removing the last rows puts it in the row that is now last.
  PlaceIn(Cursor, table, range.Row, range.Column);
  return true;
}

bool RvDeleteColumns(QTextCursor& Cursor) {
  QTextTable* table = RvCurrentTable(Cursor);
  const TRvCellRange range = RvSelectedCells(Cursor);
  if (!table || range.IsEmpty()) return false;
  // If every column is selected, the whole table is deleted in the same way as for rows.
  if (range.Column == 0 && range.Columns >= table->columns()) return RvDeleteTable(Cursor);
  {
    TEditBlock block(table->document());
    table->removeColumns(range.Column, range.Columns);
  }
  PlaceIn(Cursor, table, range.Row, range.Column);
  return true;
}

bool RvDeleteTable(QTextCursor& Cursor) {
  QTextTable* table = RvCurrentTable(Cursor);
  if (!table) return false;
  // A separate cursor does the cut, and the caller's cursor, which still points into the table, is
  // moved only after the table is gone.
  QTextCursor cut(table->document());
  cut.beginEditBlock();
  // From the table's start mark to just after its end mark: the whole frame goes.
  cut.setPosition(table->firstPosition() - 1);
  cut.setPosition(table->lastPosition() + 1, QTextCursor::KeepAnchor);
  cut.removeSelectedText();
  cut.endEditBlock();
  // The caller's cursor lands where the table used to start.
  Cursor.setPosition(cut.position());
  return true;
}

bool RvMergeCells(QTextCursor& Cursor) {
  QTextTable* table = RvCurrentTable(Cursor);
  TRvCellRange range;
  if (!table || !CellSelection(Cursor, table, range) || RvCellsIn(table, range).size() < 2)
    return false;
  {
    TEditBlock block(table->document());
    table->mergeCells(range.Row, range.Column, range.Rows, range.Columns);
  }
  // This reads the cell now at the range's corner. If the merge was refused, it is the old cell
  // there, and its spans are smaller than the range.
  const QTextTableCell merged = table->cellAt(range.Row, range.Column);
  PlaceIn(Cursor, table, merged.row(), merged.column());
  // The table refuses a merge whose edges would cut through merged cells.
  return merged.rowSpan() >= range.Rows && merged.columnSpan() >= range.Columns;
}

bool RvSelectTable(QTextCursor& Cursor) {
  const QTextTable* table = RvCurrentTable(Cursor);
  if (!table) return false;
  // The selection runs from the first cell to the last cell of the table.
  Select(Cursor, table, 0, 0, table->rows() - 1, table->columns() - 1);
  return true;
}

bool RvSelectRows(QTextCursor& Cursor) {
  const QTextTable* table = RvCurrentTable(Cursor);
  const TRvCellRange range = RvSelectedCells(Cursor);
  if (!table || range.IsEmpty()) return false;
  // The selected rows are extended across every column of the table.
  Select(Cursor, table, range.Row, 0, range.Row + range.Rows - 1, table->columns() - 1);
  return true;
}

bool RvSelectColumns(QTextCursor& Cursor) {
  const QTextTable* table = RvCurrentTable(Cursor);
  const TRvCellRange range = RvSelectedCells(Cursor);
  if (!table || range.IsEmpty()) return false;
  // The selected columns are extended down every row of the table.
  Select(Cursor, table, 0, range.Column, table->rows() - 1, range.Column + range.Columns - 1);
  return true;
}

bool RvSelectCell(QTextCursor& Cursor) {
  const QTextTable* table = RvCurrentTable(Cursor);
  if (!table) return false;
  // The whole text of the caret's cell is selected, including the full extent of a merged cell.
  const QTextTableCell cell = table->cellAt(Cursor.position());
  if (!cell.isValid()) return false;
  Cursor.setPosition(cell.firstPosition());
  Cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
  return true;
}

bool RvSetCellVAlign(QTextCursor& Cursor, TRvCellVAlign Align) {
  QTextTable* table = RvCurrentTable(Cursor);
  const TRvCellRange range = RvSelectedCells(Cursor);
  if (!table || range.IsEmpty()) return false;
  // The changes gather in TCellFormats, so cells that already have the requested alignment are not
  // rewritten. The result is false when every cell already had it.
  TCellFormats formats(table);
  for (const QTextTableCell& cell : RvCellsIn(table, range)) {
    QTextFormat& format = formats.Of(cell);
    switch (Align) {
    case TRvCellVAlign::Default:
      // Default removes the property instead of writing a value, so the cell no longer holds an
      // alignment of its own.
      format.clearProperty(QTextFormat::TextVerticalAlignment);
      break;
    case TRvCellVAlign::Top:
      format.setProperty(QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignTop));
      break;
    case TRvCellVAlign::Middle:
      format.setProperty(QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignMiddle));
      break;
    case TRvCellVAlign::Bottom:
      format.setProperty(QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignBottom));
      break;
    }
  }
  return formats.Apply();
}

TRvCellVAlign RvCellVAlign(const QTextCursor& Cursor) {
  const QTextTable* table = RvCurrentTable(Cursor);
  if (!table) return TRvCellVAlign::Default;
  const QTextCharFormat format = table->cellAt(Cursor.position()).format();
  if (!format.hasProperty(QTextFormat::TextVerticalAlignment)) return TRvCellVAlign::Default;
  // A stored value other than these three, such as baseline, reads as Default.
  switch (format.verticalAlignment()) {
  case QTextCharFormat::AlignTop:
    return TRvCellVAlign::Top;
  case QTextCharFormat::AlignMiddle:
    return TRvCellVAlign::Middle;
  case QTextCharFormat::AlignBottom:
    return TRvCellVAlign::Bottom;
  default:
    return TRvCellVAlign::Default;
  }
}

bool RvCellBordersShown(const QTextCursor& Cursor, TRvCellBorder Which) {
  const QTextTable* table = RvCurrentTable(Cursor);
  const TRvCellRange range = RvSelectedCells(Cursor);
  if (!table || range.IsEmpty()) return false;
  // A single edge checks only the rectangle's outer edge. All and None check all four sides of
  // every cell.
  if (Which != TRvCellBorder::All && Which != TRvCellBorder::None)
    return EdgeShown(table, range, SideOf(Which));
  const QTextTableFormat format = table->format();
  for (const QTextTableCell& cell : RvCellsIn(table, range))
    for (int side = sTop; side <= sRight; ++side)
      if (SideShown(format, cell.format(), TSide(side)) != (Which == TRvCellBorder::All))
        return false;
  return true;
}

bool RvSetCellBorders(QTextCursor& Cursor, TRvCellBorder Which) {
  QTextTable* table = RvCurrentTable(Cursor);
  const TRvCellRange range = RvSelectedCells(Cursor);
  if (!table || range.IsEmpty()) return false;
  const QTextTableFormat tableFormat = table->format();
  TCellFormats formats(table);
  // For each cell on the edge, its own side is set, and so is the opposite side of its neighbour
  // where one exists. Both end up alike.
  auto setEdge = [&](TSide side, bool shown) {
    for (const auto& [inside, outside] : Edge(table, range, side)) {
      SetSide(tableFormat, formats.Of(inside), side, shown);
      if (outside.isValid()) SetSide(tableFormat, formats.Of(outside), Opposite(side), shown);
    }
  };
  if (Which == TRvCellBorder::All || Which == TRvCellBorder::None) {
    const bool shown = Which == TRvCellBorder::All;
    for (const QTextTableCell& cell : RvCellsIn(table, range))
      for (int side = sTop; side <= sRight; ++side)
        SetSide(tableFormat, formats.Of(cell), TSide(side), shown);
    for (int side = sTop; side <= sRight; ++side)
      setEdge(TSide(side), shown);
  } else {
    const TSide side = SideOf(Which);
    // A single edge toggles. If every cell on it shows the side, it is hidden; if any cell hides
    // it, it is shown on all.
    setEdge(side, !EdgeShown(table, range, side));
  }
  return formats.Apply();
}

bool RvSplitCells(QTextTable* Table, const TRvCellRange& Range, int Rows, int Columns,
                  bool MergeFirst) {
  // Unlike RvCellsIn, the range is not clipped here; it must lie wholly within the table.
  if (!Table || Range.IsEmpty() || Range.Row < 0 || Range.Column < 0 ||
      Range.Row + Range.Rows > Table->rows() || Range.Column + Range.Columns > Table->columns())
    return false;
  // Counts below 1 become 1, which leaves that direction unsplit. For example, 2 selected rows
  // split into 3 add at most 2 x 2 = 4 rows to the limit check.
  Rows = std::max(1, Rows);
  Columns = std::max(1, Columns);
  // At most this much can be added: each selected row (column) grows to Rows (Columns).
  if (qint64(Table->rows()) + qint64(Range.Rows) * (Rows - 1) > RvMaxTableRows ||
      qint64(Table->columns()) + qint64(Range.Columns) * (Columns - 1) > RvMaxTableColumns)
    return false;
  // The block covers the merge and every split, so one undo reverts the whole operation.
  TEditBlock block(Table->document());
  QList<QTextTableCell> cells = RvCellsIn(Table, Range);
  bool changed = false;
  // The merge happens only when the range holds more than one cell; a single cell goes straight to
  // splitting.
  if (MergeFirst && cells.size() > 1) {
    Table->mergeCells(Range.Row, Range.Column, Range.Rows, Range.Columns);
    const QTextTableCell merged = Table->cellAt(Range.Row, Range.Column);
    // A refused merge ends the operation without splitting.
    if (merged.rowSpan() < Range.Rows || merged.columnSpan() < Range.Columns) return false;
    cells = {merged};
    changed = true;
  }
  // One by one cells stay as they are.
  if (Rows == 1 && Columns == 1) return changed;
  // Cells are found by their top left corner, which moves as rows and columns are added.
  std::vector<std::pair<int, int>> corners;
  for (const QTextTableCell& cell : cells)
    corners.emplace_back(cell.row(), cell.column());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto [row, column] = corners[i];
    const QTextTableCell before = Table->cellAt(row, column);
    // The old cell's right and bottom edges are read before the split, because later corners at or
    // beyond them move. For example, with 1 x 1 cells at (0,0) and (0,1) split into 2 columns, the
    // first split inserts one column, and the second corner moves to (0,2).
    const int columnEdge = column + before.columnSpan(), rowEdge = row + before.rowSpan();
    const TSplitResult result = SplitOne(Table, row, column, Rows, Columns);
    // A place where no cell is found is skipped, and the remaining cells are still split.
    if (!result.Done) continue;
    changed = true;
    for (std::size_t k = i + 1; k < corners.size(); ++k) {
      if (corners[k].second >= columnEdge) corners[k].second += result.NewColumns;
      if (corners[k].first >= rowEdge) corners[k].first += result.NewRows;
    }
  }
  return changed;
}
