// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Editing the table at a cursor: rows, columns, merging and splitting cells, selecting, cell
// alignment and cell borders. Every change is one undo step; each function returns false and
// changes nothing when the cursor is not in a table (or there is nothing to do). The table is
// the innermost one at the cursor's position; the cells are the selected ones, or the cell at
// the caret.

#include <QList>

class QTextCursor;
class QTextTable;
class QTextTableCell;

// Limits that keep the document workable; operations that would grow a table beyond them do
// nothing.
inline constexpr int RvMaxTableColumns = 64;
inline constexpr int RvMaxTableRows = 500;

// A rectangle of table cells.
struct TRvCellRange {
  int Row = 0;
  int Column = 0;
  int Rows = 0;
  int Columns = 0;
  bool IsEmpty() const { return Rows <= 0 || Columns <= 0; }
};

// The innermost table at the cursor's position, or null.
QTextTable* RvCurrentTable(const QTextCursor& Cursor);
// The selected cells of that table, or the cell at the caret with its spans; empty without a
// table.
TRvCellRange RvSelectedCells(const QTextCursor& Cursor);
// Every cell that meets Range, once each, top to bottom and left to right.
QList<QTextTableCell> RvCellsIn(const QTextTable* Table, const TRvCellRange& Range);
// True when the selection covers more than one cell.
bool RvCanMergeCells(const QTextCursor& Cursor);

// As many new rows (columns) as are selected, next to the selection; the caret goes into the
// first new cell.
bool RvInsertRows(QTextCursor& Cursor, bool Below);
bool RvInsertColumns(QTextCursor& Cursor, bool Right);
// Deleting every row or column deletes the table.
bool RvDeleteRows(QTextCursor& Cursor);
bool RvDeleteColumns(QTextCursor& Cursor);
bool RvDeleteTable(QTextCursor& Cursor);
bool RvMergeCells(QTextCursor& Cursor);

// Selections only; nothing is changed in the document.
bool RvSelectTable(QTextCursor& Cursor);
bool RvSelectRows(QTextCursor& Cursor);
bool RvSelectColumns(QTextCursor& Cursor);
bool RvSelectCell(QTextCursor& Cursor);

enum class TRvCellVAlign { Default, Top, Middle, Bottom };
bool RvSetCellVAlign(QTextCursor& Cursor, TRvCellVAlign Align);
// The alignment of the cell at the caret (Default without one of its own or without a table).
TRvCellVAlign RvCellVAlign(const QTextCursor& Cursor);

// Left, Right, Top and Bottom switch that edge of the selected cells' rectangle on or off (off
// when it is fully shown); All shows and None hides every border of the selected cells. The
// facing border of a neighbouring cell follows, so that the line really appears or goes.
enum class TRvCellBorder { Left, Right, Top, Bottom, All, None };
bool RvSetCellBorders(QTextCursor& Cursor, TRvCellBorder Which);
// True when that edge (for All: every border; for None: no border) of the selection is shown.
bool RvCellBordersShown(const QTextCursor& Cursor, TRvCellBorder Which);

// Splits every cell of Range into Rows x Columns cells (the first keeps the text), or with
// MergeFirst merges Range into one cell first and splits that. Rows and columns are added to
// the table where needed, and the neighbouring cells stretch over them.
bool RvSplitCells(QTextTable* Table, const TRvCellRange& Range, int Rows, int Columns,
                  bool MergeFirst);
