// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's table operations on a 3x3 table: the shape each one leaves, that one undo step
// restores the table, and that they do nothing outside a table. Also inserting a table, the
// table properties and split cells dialogs, and what of it all survives RTF.

#include "editor/dialogs/uRvColorButton.h"
#include "editor/dialogs/uRvSplitCellsDialog.h"
#include "editor/dialogs/uRvTableDialog.h"
#include "editor/dialogs/uRvTableFormatBox.h"
#include "editor/dialogs/uRvTablePropertiesDialog.h"
#include "editor/editing/uRvTableOps.h"
#include "helpers/uGuiTestGlobals.h"
#include "richtext/uRtfDocumentSink.h"
#include "richtext/uRtfWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>
#include <functional>

namespace {

// "before", a 3x3 table with the texts a0..c2, "after"; nothing to undo.
struct TTableDocument {
  // Exercises the free table functions that reshape, select and format cells, the insert-table,
  // table properties and split cells dialogs, and a round trip through WriteRtfDocument and
  // LoadRtfDocument. TTableDocument builds the fixed document most cases start from, In and Cells
  // make the cursor an operation acts on, and Shape renders a table as one string, so an
  // operation's expected result is a single comparison. Operations return true only when they
  // changed something, and tests expect one undo to bring back both the plain text and the
  // Original shape. TGuiTestGlobals is created once for the whole class in initTestCase.
  QTextDocument Document;
  // Points into Document, which owns the table; operations that remove the table leave this
  // pointer stale.
  QTextTable* Table = nullptr;
  TTableDocument() {
    QTextCursor cursor(&Document);
    cursor.insertText("before");
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderCollapse(true);
    // The cursor stands after "before", so the table frame follows that text.
    Table = cursor.insertTable(3, 3, format);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        Table->cellAt(r, c).firstCursorPosition().insertText(
            QString("%1%2").arg(QChar('a' + r)).arg(c));
    // End is the block after the table frame, so "after" lands outside the table.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("after");
    // Cleared so that the first undo step in a test is the operation under test.
    Document.clearUndoRedoStacks();
  }
  // A caret without selection at the end of the cell's first block; In(1, 1) stands just after
  // "b1".
  QTextCursor In(int Row, int Column) const {
    QTextCursor cursor = Table->cellAt(Row, Column).firstCursorPosition();
    cursor.movePosition(QTextCursor::EndOfBlock);
    return cursor;
  }
  // Cells from (Row, Column) to (LastRow, LastColumn).
  QTextCursor Cells(int Row, int Column, int LastRow, int LastColumn) const {
    // QTextCursor needs a non-const document; the method only builds a cursor and changes nothing.
    QTextCursor cursor(const_cast<QTextDocument*>(&Document));
    cursor.setPosition(Table->cellAt(Row, Column).firstPosition());
    // Anchor in the top-left cell and position at the end of the bottom-right one make a
    // rectangular cell selection.
    cursor.setPosition(Table->cellAt(LastRow, LastColumn).lastPosition(), QTextCursor::KeepAnchor);
    return cursor;
  }
};

// Blocks of the cell joined by ','; frames inside the cell yield no valid current block and are
// skipped. A cell holding the blocks "a0 a1" and "b0 b1" gives "a0 a1,b0 b1".
QString CellText(const QTextTableCell& Cell) {
  QStringList blocks;
  for (QTextFrame::iterator it = Cell.begin(); !it.atEnd(); ++it)
    if (it.currentBlock().isValid()) blocks << it.currentBlock().text();
  return blocks.join(',');
}

// Rows split by " / ", cells by "|"; a merged cell shows its span, the places it covers "<"
// (in its first row) or "^".
QString Shape(const QTextTable* Table) {
  QStringList rows;
  for (int r = 0; r < Table->rows(); ++r) {
    QStringList cells;
    for (int c = 0; c < Table->columns(); ++c) {
      // For a covered place, cellAt returns the spanning cell, whose row or column differs from
      // (r, c).
      const QTextTableCell cell = Table->cellAt(r, c);
      // The row is tested first, so every place below a span's first row shows "^"; a 2x2 span at
      // (0, 0) shows "<" at (0, 1) and "^" at (1, 0) and (1, 1).
      if (cell.row() != r)
        cells << "^";
      else if (cell.column() != c)
        cells << "<";
      else if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
        cells
            << QString("%1{%2x%3}").arg(CellText(cell)).arg(cell.rowSpan()).arg(cell.columnSpan());
      else
        cells << CellText(cell);
    }
    rows << cells.join('|');
  }
  return rows.join(" / ");
}

// Shape of the untouched 3x3 table from TTableDocument.
const QString Original = "a0|a1|a2 / b0|b1|b2 / c0|c1|c2";

using TOp = std::function<bool(QTextCursor&)>;

} // namespace

class TestRvTableOps : public QObject {
  Q_OBJECT
private slots:
  // One TGuiTestGlobals serves every test in the class.
  void initTestCase() { FGlobals = std::make_unique<TGuiTestGlobals>(); }
  void cleanupTestCase() { FGlobals.reset(); }

  void eachOperationShapesTheTableAndOneUndoRestoresIt_data() {
    QTest::addColumn<QRect>("cells"); // selected cells: x column, y row
    QTest::addColumn<TOp>("op");
    QTest::addColumn<QString>("shape");
    // A single cell, which the test turns into a caret without selection.
    const QRect middle(1, 1, 1, 1);
    QTest::newRow("insert row above")
        << middle << TOp([](QTextCursor& C) { return RvInsertRows(C, false); })
        << "a0|a1|a2 / || / b0|b1|b2 / c0|c1|c2";
    QTest::newRow("insert rows below two selected")
        << QRect(0, 0, 2, 2) << TOp([](QTextCursor& C) { return RvInsertRows(C, true); })
        << "a0|a1|a2 / b0|b1|b2 / || / || / c0|c1|c2";
    QTest::newRow("insert column left")
        << middle << TOp([](QTextCursor& C) { return RvInsertColumns(C, false); })
        << "a0||a1|a2 / b0||b1|b2 / c0||c1|c2";
    QTest::newRow("insert column right of the last")
        << QRect(2, 0, 1, 1) << TOp([](QTextCursor& C) { return RvInsertColumns(C, true); })
        << "a0|a1|a2| / b0|b1|b2| / c0|c1|c2|";
    QTest::newRow("delete row") << middle << TOp(RvDeleteRows) << "a0|a1|a2 / c0|c1|c2";
    QTest::newRow("delete two columns")
        << QRect(0, 1, 2, 2) << TOp(RvDeleteColumns) << "a2 / b2 / c2";
    QTest::newRow("merge a square")
        << QRect(0, 0, 2, 2) << TOp(RvMergeCells) << "a0 a1,b0 b1{2x2}|<|a2 / ^|^|b2 / c0|c1|c2";
    QTest::newRow("merge a row") << QRect(0, 2, 3, 1) << TOp(RvMergeCells)
                                 << "a0|a1|a2 / b0|b1|b2 / c0 c1 c2{1x3}|<|<";
    // One new column goes in: b1 and its new neighbour are single cells, while a1 and c1 now span
    // both columns.
    QTest::newRow("split one cell into two columns") << middle << TOp([](QTextCursor& C) {
      return RvSplitCells(RvCurrentTable(C), RvSelectedCells(C), 1, 2, false);
    }) << "a0|a1{1x2}|<|a2 / b0|b1||b2 / c0|c1{1x2}|<|c2";
    // Both a row and a column go in: b0 and b2 span two rows, a1 and c1 span two columns, and four
    // single cells replace b1.
    QTest::newRow("split one cell into 2x2") << middle << TOp([](QTextCursor& C) {
      return RvSplitCells(RvCurrentTable(C), RvSelectedCells(C), 2, 2, false);
    }) << "a0|a1{1x2}|<|a2 / b0{2x1}|b1||b2{2x1} / ^|||^ / c0|c1{1x2}|<|c2";
    // Both selected cells are split, so a new row is added and a2 spans both rows.
    QTest::newRow("split each of two cells into two rows")
        << QRect(0, 0, 2, 1) << TOp([](QTextCursor& C) {
             return RvSplitCells(RvCurrentTable(C), RvSelectedCells(C), 2, 1, false);
           })
        << "a0|a1|a2{2x1} / ||^ / b0|b1|b2 / c0|c1|c2";
    // With merging first, a0 and a1 become one cell covering two columns; three columns need one
    // more, so b1 and c1 become 1x2 spans.
    QTest::newRow("merge two cells first, then split in three columns")
        << QRect(0, 0, 2, 1) << TOp([](QTextCursor& C) {
             return RvSplitCells(RvCurrentTable(C), RvSelectedCells(C), 1, 3, true);
           })
        << "a0 a1|||a2 / b0|b1{1x2}|<|b2 / c0|c1{1x2}|<|c2";
    // With the table gone, no table is found and the expected shape is empty.
    QTest::newRow("delete table") << middle << TOp(RvDeleteTable) << QString();
    // Deleting all rows removes the table itself.
    QTest::newRow("delete every row") << QRect(0, 0, 3, 3) << TOp(RvDeleteRows) << QString();
  }
  void eachOperationShapesTheTableAndOneUndoRestoresIt() {
    QFETCH(QRect, cells);
    QFETCH(TOp, op);
    QFETCH(QString, shape);
    TTableDocument doc;
    // A 1x1 rectangle becomes a plain caret, a larger one a cell selection.
    QTextCursor cursor = cells.width() * cells.height() == 1
                             ? doc.In(cells.y(), cells.x())
                             : doc.Cells(cells.y(), cells.x(), cells.bottom(), cells.right());
    const QString text = doc.Document.toPlainText();
    QVERIFY(op(cursor));
    QTextTable* table = nullptr;
    // Searches the document for a table again instead of using doc.Table, which may no longer
    // exist.
    for (QTextBlock b = doc.Document.begin(); b.isValid() && !table; b = b.next())
      table = QTextCursor(b).currentTable();
    QCOMPARE(table ? Shape(table) : QString(), shape);
    QVERIFY(doc.Document.toPlainText().startsWith("before"));
    QVERIFY(doc.Document.toPlainText().endsWith("after"));
    // The cursor passed in must still be usable afterwards.
    QVERIFY(!cursor.isNull());
    doc.Document.undo();
    // The operation must be exactly one undo step.
    QVERIFY(!doc.Document.isUndoAvailable());
    QCOMPARE(doc.Document.toPlainText(), text);
    table = nullptr;
    for (QTextBlock b = doc.Document.begin(); b.isValid() && !table; b = b.next())
      table = QTextCursor(b).currentTable();
    QVERIFY(table);
    QCOMPARE(Shape(table), Original);
  }

  void insertingPutsTheCaretIntoTheFirstNewCell() {
    TTableDocument doc;
    QTextCursor cursor = doc.In(1, 1);
    // Inserting below row 1 puts the caret in the new row 2, same column.
    QVERIFY(RvInsertRows(cursor, true));
    QCOMPARE(doc.Table->cellAt(cursor.position()).row(), 2);
    QCOMPARE(doc.Table->cellAt(cursor.position()).column(), 1);
    // A column inserted left of column 1 becomes the new column 1, and the caret moves into it.
    QVERIFY(RvInsertColumns(cursor, false));
    QCOMPARE(doc.Table->cellAt(cursor.position()).column(), 1);
    // (2, 2) lies in the inserted row, which is empty.
    QCOMPARE(CellText(doc.Table->cellAt(2, 2)), QString());
  }

  void everyOperationIsSafeOutsideATable() {
    TTableDocument doc;
    const QString text = doc.Document.toPlainText();
    QTextCursor outside(&doc.Document);
    // Position 2 is inside "before", outside the table.
    outside.setPosition(2);
    const std::vector<TOp> ops = {
        [](QTextCursor& C) { return RvInsertRows(C, true); },
        [](QTextCursor& C) { return RvInsertColumns(C, false); },
        RvDeleteRows,
        RvDeleteColumns,
        RvDeleteTable,
        RvMergeCells,
        RvSelectTable,
        RvSelectRows,
        RvSelectColumns,
        RvSelectCell,
        [](QTextCursor& C) { return RvSetCellVAlign(C, TRvCellVAlign::Middle); },
        [](QTextCursor& C) { return RvSetCellBorders(C, TRvCellBorder::None); },
        [](QTextCursor& C) { return RvSetCellBorders(C, TRvCellBorder::Left); },
        [](QTextCursor& C) {
          return RvSplitCells(RvCurrentTable(C), RvSelectedCells(C), 2, 2, true);
        }};
    for (const TOp& op : ops) {
      // Each operation gets its own copy, so a moved cursor cannot carry over to the next one.
      QTextCursor cursor = outside;
      // Each must refuse and leave the caret at 2.
      QVERIFY(!op(cursor));
      QCOMPARE(cursor.position(), 2);
    }
    QCOMPARE(doc.Document.toPlainText(), text);
    QVERIFY(!doc.Document.isUndoAvailable());
    QVERIFY(RvSelectedCells(outside).IsEmpty());
    QVERIFY(!RvCanMergeCells(outside));
    QCOMPARE(RvCellVAlign(outside), TRvCellVAlign::Default);
    // A null table is refused.
    QVERIFY(!RvSplitCells(nullptr, {0, 0, 1, 1}, 2, 2, false));
    // Ranges beyond the table are refused.
    QVERIFY(!RvSplitCells(doc.Table, {2, 2, 2, 2}, 2, 2, false));
  }

  void aSelectionFromTextIntoATableIsNoCellSelection() {
    TTableDocument doc;
    QTextCursor cursor(&doc.Document);
    // Anchor in "before", position inside cell (1, 1).
    cursor.setPosition(1);
    cursor.setPosition(doc.Table->cellAt(1, 1).firstPosition() + 1, QTextCursor::KeepAnchor);
    QVERIFY(!RvCanMergeCells(cursor));
    QVERIFY(!RvMergeCells(cursor));
    // The editor widens such a selection over the whole table: no cells are selected (at
    // most the one at the position), never a rectangle.
    const TRvCellRange range = RvSelectedCells(cursor);
    // At most the single cell at the position, never a rectangle.
    QVERIFY(range.IsEmpty() || (range.Rows == 1 && range.Columns == 1));
    QVERIFY(!doc.Document.isUndoAvailable());
  }

  void selectingCoversTheCellsAsked_data() {
    QTest::addColumn<TOp>("op");
    QTest::addColumn<QRect>("expected");
    // From the caret in (1, 1): rows selects all of row 1, columns all of column 1.
    QTest::newRow("table") << TOp(RvSelectTable) << QRect(0, 0, 3, 3);
    QTest::newRow("rows") << TOp(RvSelectRows) << QRect(0, 1, 3, 1);
    QTest::newRow("columns") << TOp(RvSelectColumns) << QRect(1, 0, 1, 3);
  }
  void selectingCoversTheCellsAsked() {
    QFETCH(TOp, op);
    QFETCH(QRect, expected);
    TTableDocument doc;
    QTextCursor cursor = doc.In(1, 1);
    QVERIFY(op(cursor));
    const TRvCellRange range = RvSelectedCells(cursor);
    QCOMPARE(QRect(range.Column, range.Row, range.Columns, range.Rows), expected);
    // Selecting is no edit and leaves nothing to undo.
    QVERIFY(!doc.Document.isUndoAvailable());
  }

  void selectingACellSelectsItsText() {
    TTableDocument doc;
    QTextCursor cursor = doc.In(2, 1);
    QVERIFY(RvSelectCell(cursor));
    // Only the cell's text, with no cell separators.
    QCOMPARE(cursor.selectedText(), QString("c1"));
  }

  void mergedCellsAreSelectedWhole() {
    TTableDocument doc;
    // Cells (0, 1) and (1, 1) become one cell, two rows by one column.
    doc.Table->mergeCells(0, 1, 2, 1);
    QTextCursor cursor = doc.In(2, 0);
    cursor.setPosition(doc.Table->cellAt(0, 1).firstPosition(), QTextCursor::KeepAnchor);
    const TRvCellRange range = RvSelectedCells(cursor);
    // The selection from (2, 0) to (0, 1) covers rows 0 to 2 and columns 0 and 1.
    QCOMPARE(QRect(range.Column, range.Row, range.Columns, range.Rows), QRect(0, 0, 2, 3));
    // Six places, but the merged cell counts once, so five cells.
    QCOMPARE(RvCellsIn(doc.Table, range).size(), 5);
  }

  void verticalAlignmentOfTheSelectedCells() {
    TTableDocument doc;
    QTextCursor cursor = doc.Cells(0, 0, 1, 1);
    QVERIFY(RvSetCellVAlign(cursor, TRvCellVAlign::Bottom));
    QCOMPARE(doc.Table->cellAt(1, 1).format().verticalAlignment(), QTextCharFormat::AlignBottom);
    // (2, 2) lies outside the square and keeps no vertical alignment at all.
    QVERIFY(!doc.Table->cellAt(2, 2).format().hasProperty(QTextFormat::TextVerticalAlignment));
    QCOMPARE(RvCellVAlign(doc.In(0, 1)), TRvCellVAlign::Bottom);
    // The same again changes nothing and leaves no undo step.
    const int steps = doc.Document.availableUndoSteps();
    // Setting the same value again returns false and adds no undo step.
    QVERIFY(!RvSetCellVAlign(cursor, TRvCellVAlign::Bottom));
    QCOMPARE(doc.Document.availableUndoSteps(), steps);
    QVERIFY(RvSetCellVAlign(cursor, TRvCellVAlign::Default));
    QCOMPARE(RvCellVAlign(doc.In(0, 1)), TRvCellVAlign::Default);
    // Default removes the property instead of storing a value.
    QVERIFY(!doc.Table->cellAt(0, 0).format().hasProperty(QTextFormat::TextVerticalAlignment));
  }

  void bordersSwitchTheEdgeAndItsNeighbour() {
    TTableDocument doc;
    QTextCursor cursor = doc.In(1, 1);
    // The table has a 1 px border, so every edge starts out shown.
    QVERIFY(RvCellBordersShown(cursor, TRvCellBorder::Left));
    // Left toggles the left edge: it was shown, so it goes.
    QVERIFY(RvSetCellBorders(cursor, TRvCellBorder::Left));
    QVERIFY(!RvCellBordersShown(cursor, TRvCellBorder::Left));
    QCOMPARE(doc.Table->cellAt(1, 1).format().doubleProperty(QTextFormat::TableCellLeftBorder),
             0.0);
    // The cell on the left loses its right border too: the shared line goes.
    QCOMPARE(doc.Table->cellAt(1, 0).format().doubleProperty(QTextFormat::TableCellRightBorder),
             0.0);
    QVERIFY(RvCellBordersShown(cursor, TRvCellBorder::Right));
    // One undo restores both the cell and its neighbour, which again has no property of its own.
    doc.Document.undo();
    QVERIFY(!doc.Document.isUndoAvailable());
    QVERIFY(RvCellBordersShown(cursor, TRvCellBorder::Left));
    QVERIFY(!doc.Table->cellAt(1, 0).format().hasProperty(QTextFormat::TableCellRightBorder));
    QVERIFY(RvSetCellBorders(cursor, TRvCellBorder::Left));
    // Toggled off, then on again; the neighbour now gets an explicit 1.0, the table's border
    // width.
    QVERIFY(RvSetCellBorders(cursor, TRvCellBorder::Left));
    QVERIFY(RvCellBordersShown(cursor, TRvCellBorder::Left));
    QCOMPARE(doc.Table->cellAt(1, 0).format().doubleProperty(QTextFormat::TableCellRightBorder),
             1.0);

    // None and All over a selection: inner and outer lines.
    QTextCursor square = doc.Cells(0, 0, 1, 1);
    QVERIFY(RvSetCellBorders(square, TRvCellBorder::None));
    QVERIFY(RvCellBordersShown(square, TRvCellBorder::None));
    // Row 2's top edge is the square's bottom line, so it goes too; (2, 2) lies outside the
    // square's columns and is left alone.
    QCOMPARE(doc.Table->cellAt(2, 0).format().doubleProperty(QTextFormat::TableCellTopBorder), 0.0);
    QVERIFY(!doc.Table->cellAt(2, 2).format().hasProperty(QTextFormat::TableCellTopBorder));
    QVERIFY(RvSetCellBorders(square, TRvCellBorder::All));
    QVERIFY(RvCellBordersShown(square, TRvCellBorder::All));
    // Only the bottom edge of the selection is switched by Bottom.
    QVERIFY(RvSetCellBorders(square, TRvCellBorder::Bottom));
    QVERIFY(!RvCellBordersShown(square, TRvCellBorder::Bottom));
    QVERIFY(RvCellBordersShown(square, TRvCellBorder::Top));
    // The inner bottom edge of (0, 0) stays; only the selection's outer bottom edge changed.
    QCOMPARE(doc.Table->cellAt(0, 0).format().doubleProperty(QTextFormat::TableCellBottomBorder),
             1.0);
  }

  void bordersOfATableWithoutBorderAppearThinAndBlack() {
    TTableDocument doc;
    QTextTableFormat format = doc.Table->format();
    format.setBorder(0);
    doc.Table->setFormat(format);
    QTextCursor cursor = doc.In(0, 0);
    // With a zero table border, nothing is shown at first.
    QVERIFY(!RvCellBordersShown(cursor, TRvCellBorder::Top));
    QVERIFY(RvSetCellBorders(cursor, TRvCellBorder::Top));
    const QTextCharFormat cell = doc.Table->cellAt(0, 0).format();
    QCOMPARE(cell.doubleProperty(QTextFormat::TableCellTopBorder), 1.0);
    QCOMPARE(cell.intProperty(QTextFormat::TableCellTopBorderStyle),
             int(QTextFrameFormat::BorderStyle_Solid));
    QCOMPARE(cell.brushProperty(QTextFormat::TableCellTopBorderBrush).color(), QColor(Qt::black));
  }

  void operationsBeyondTheLimitsAreRefused() {
    QTextDocument document;
    QTextCursor end(&document);
    // One column short of the maximum.
    QTextTable* wide = end.insertTable(1, RvMaxTableColumns - 1);
    // Splitting two cells into two columns each would need one column too many.
    QVERIFY(!RvSplitCells(wide, {0, 0, 1, 2}, 1, 2, false));
    QTextCursor inWide = wide->cellAt(0, 0).firstCursorPosition();
    QVERIFY(RvInsertColumns(inWide, true));
    // The first insertion reaches the maximum; the second is refused.
    QVERIFY(!RvInsertColumns(inWide, true));
    QCOMPARE(wide->columns(), RvMaxTableColumns);
  }

  // Columns: the width kind and value, the cell spacing, and the expected type and raw value of
  // each of the three columns, with -1 meaning no constraints. 60 % over three columns gives 20
  // each, and 300 px gives 100 each.
  void insertTableFollowsTheSpec_data() {
    using TWidth = TRvTableSpec::TWidth;
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("spacing");
    QTest::addColumn<int>("columnType");
    QTest::addColumn<double>("columnWidth");
    QTest::newRow("percent") << int(TWidth::Percent) << 60.0 << 0.0
                             << int(QTextLength::PercentageLength) << 20.0;
    QTest::newRow("fixed with spacing")
        << int(TWidth::Fixed) << 300.0 << 4.0 << int(QTextLength::FixedLength) << 100.0;
    QTest::newRow("automatic") << int(TWidth::Automatic) << 0.0 << 0.0 << -1 << 0.0;
  }
  void insertTableFollowsTheSpec() {
    QFETCH(int, kind);
    QFETCH(double, width);
    QFETCH(double, spacing);
    QFETCH(int, columnType);
    QFETCH(double, columnWidth);
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("one two");
    cursor.setPosition(3);
    cursor.setPosition(7, QTextCursor::KeepAnchor); // " two" is replaced
    TRvTableSpec description;
    description.Columns = 3;
    description.Rows = 4;
    description.WidthKind = TRvTableSpec::TWidth(kind);
    description.Width = width;
    description.BorderWidth = 2;
    description.CellSpacing = spacing;
    description.CellPadding = 3;
    description.CellVAlign = Qt::AlignVCenter;
    // Cleared so that the insertion alone is the undo step.
    document.clearUndoRedoStacks();
    QTextTable* table = RvInsertTable(cursor, description);
    QVERIFY(table);
    QCOMPARE(table->rows(), 4);
    QCOMPARE(table->columns(), 3);
    QCOMPARE(cursor.currentTable(), table);
    // The caret ends in the first cell.
    QCOMPARE(table->cellAt(cursor.position()).row(), 0);
    QCOMPARE(table->cellAt(cursor.position()).column(), 0);
    const QTextTableFormat format = table->format();
    QCOMPARE(format.border(), 2.0);
    QCOMPARE(format.cellPadding(), 3.0);
    // Borders collapse exactly when there is no cell spacing.
    QCOMPARE(format.borderCollapse(), spacing == 0);
    const QList<QTextLength> columns = format.columnWidthConstraints();
    if (columnType < 0) {
      QVERIFY(columns.isEmpty());
    } else {
      QCOMPARE(columns.size(), 3);
      for (const QTextLength& column : columns) {
        QCOMPARE(int(column.type()), columnType);
        QCOMPARE(column.rawValue(), columnWidth);
      }
    }
    TRvTableSpec::TWidth readKind;
    double readWidth;
    // Reads the spec back from the column constraints: 3 x 20 % = 60, and 3 x 100 px = 300.
    RvTableWidth(format, 3, readKind, readWidth);
    QCOMPARE(int(readKind), kind);
    QCOMPARE(readWidth, width);
    // The vertical alignment is checked in the last cell, (3, 2).
    QCOMPARE(table->cellAt(3, 2).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    QVERIFY(!document.toPlainText().contains("two"));
    document.undo();
    QVERIFY(!document.isUndoAvailable());
    // One undo brings back the replaced " two".
    QCOMPARE(document.toPlainText(), QString("one two"));
  }

  // What is drawn beside a list item stays on the item's own line, never inside the table.
  void insertTableOnAListLineKeepsTheMarkerOutOfTheTable_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("at");
    // Rows: the item's text and the caret's offset in it, where 4 is the end of "item".
    QTest::newRow("empty item") << "" << 0;
    QTest::newRow("start of an item") << "item" << 0;
    QTest::newRow("end of an item") << "item" << 4;
  }
  void insertTableOnAListLineKeepsTheMarkerOutOfTheTable() {
    QFETCH(QString, item);
    QFETCH(int, at);
    QTextDocument document;
    // A text width gives the layout definite geometry, so the rectangles can be compared.
    document.setTextWidth(500);
    QTextCursor cursor(&document);
    cursor.insertText("before");
    cursor.insertBlock();
    QTextListFormat bullets;
    bullets.setStyle(QTextListFormat::ListDisc);
    // The new block becomes a bullet item.
    cursor.createList(bullets);
    const int start = cursor.position();
    cursor.insertText(item);
    cursor.setPosition(start + at);
    QTextTable* table = RvInsertTable(cursor, TRvTableSpec());
    QVERIFY(table);
    // The item's text must survive, exactly once.
    QCOMPARE(document.toPlainText().count("item"), item.size() ? 1 : 0);
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    QRectF area; // where the cells' text goes
    for (int r = 0; r < table->rows(); ++r)
      for (int c = 0; c < table->columns(); ++c)
        area |= layout->blockBoundingRect(table->cellAt(r, c).firstCursorPosition().block());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
      if (!block.textList()) continue;
      QVERIFY2(!QTextCursor(block).currentTable(), qPrintable(block.text()));
      const QRectF line = layout->blockBoundingRect(block);
      QVERIFY2(!line.intersects(area), qPrintable(QString("'%1' at %2,%3 in the table at %4,%5")
                                                      .arg(block.text())
                                                      .arg(line.top())
                                                      .arg(line.bottom())
                                                      .arg(area.top())
                                                      .arg(area.bottom())));
    }
    // The item keeps its bullet.
    if (!item.isEmpty())
      for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text() == item) QVERIFY(block.textList());
  }

  void insertTableHoldsHugeAndBadValues() {
    QTextDocument document;
    QTextCursor cursor(&document);
    TRvTableSpec description;
    description.Columns = 1000000;
    // Every value is out of range: a million columns, negative rows, a NaN width, a huge border
    // and negative spacing.
    description.Rows = -5;
    description.Width = std::numeric_limits<double>::quiet_NaN();
    description.BorderWidth = 1e300;
    description.CellSpacing = -3;
    QTextTable* table = RvInsertTable(cursor, description);
    QVERIFY(table);
    // The columns are held to the maximum and the rows to one.
    QCOMPARE(table->columns(), RvMaxTableColumns);
    QCOMPARE(table->rows(), 1);
    QVERIFY(table->format().border() <= 100);
    QCOMPARE(table->format().cellSpacing(), 0.0);
    // A NaN width leaves the column widths automatic.
    QVERIFY(table->format().columnWidthConstraints().isEmpty());
    QTextCursor null;
    // A null cursor yields no table.
    QVERIFY(!RvInsertTable(null, TRvTableSpec()));
  }

  void insertTableDialogGivesWhatItShows() {
    TRvInsertTableDialog dialog;
    TRvTableSpec description;
    description.Columns = 5;
    description.Rows = 7;
    description.WidthKind = TRvTableSpec::TWidth::Fixed;
    description.Width = 420;
    description.BorderWidth = 1.5;
    description.CellSpacing = 2;
    description.CellPadding = 4;
    description.CellVAlign = Qt::AlignBottom;
    dialog.SetSpec(description);
    // A fixed width enables only the fixed spin box.
    QVERIFY(dialog.findChild<QSpinBox*>("seFixed")->isEnabled());
    QVERIFY(!dialog.findChild<QSpinBox*>("sePercent")->isEnabled());
    TRvTableSpec read = dialog.Spec();
    QCOMPARE(read.Columns, 5);
    QCOMPARE(read.Rows, 7);
    QCOMPARE(int(read.WidthKind), int(TRvTableSpec::TWidth::Fixed));
    QCOMPARE(read.Width, 420.0);
    QCOMPARE(read.BorderWidth, 1.5);
    QCOMPARE(read.CellSpacing, 2.0);
    QCOMPARE(read.CellPadding, 4.0);
    QCOMPARE(read.CellVAlign, Qt::Alignment(Qt::AlignBottom));
    dialog.findChild<QRadioButton*>("rbPercent")->setChecked(true);
    dialog.findChild<QSpinBox*>("sePercent")->setValue(250); // held to 100
    // Beyond any limit; Spec must hold it to RvMaxTableColumns.
    dialog.findChild<QSpinBox*>("seColumns")->setValue(100000);
    read = dialog.Spec();
    QCOMPARE(int(read.WidthKind), int(TRvTableSpec::TWidth::Percent));
    QCOMPARE(read.Width, 100.0);
    QCOMPARE(read.Columns, RvMaxTableColumns);
  }

  void propertiesDialogWritesOnlyWhatChanged() {
    TTableDocument doc;
    QTextTableFormat format = doc.Table->format();
    // Column shares of 20, 20 and 40 % add up to 80 %, which the box shows as the table width.
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 20),
                                      QTextLength(QTextLength::PercentageLength, 20),
                                      QTextLength(QTextLength::PercentageLength, 40)});
    format.setCellPadding(2);
    doc.Table->setFormat(format);
    QTextTableCell corner = doc.Table->cellAt(2, 2);
    QTextCharFormat cornerFormat = corner.format();
    cornerFormat.setBackground(Qt::yellow);
    // A yellow corner cell, so the table's cells differ in background.
    corner.setFormat(cornerFormat);
    doc.Document.clearUndoRedoStacks();

    TRvTablePropertiesDialog dialog;
    // The range covers cells (0, 0) and (1, 0).
    const TRvCellRange cells{0, 0, 2, 1};
    dialog.SetTable(doc.Table, cells);
    auto* box = dialog.findChild<TRvTableFormatBox*>("FormatBox");
    QVERIFY(box->rbPercent->isChecked());
    QCOMPARE(box->sePercent->value(), 80);
    QCOMPARE(box->seBorder->value(), 1.0);
    QVERIFY(!dialog.btnTableColor->Color().isValid()); // the cells differ
    // Untouched, nothing is written.
    QVERIFY(!dialog.Apply(doc.Table, cells));
    QVERIFY(!doc.Document.isUndoAvailable());

    // 40 % is half of 80, so 20/20/40 becomes 10/10/20, keeping the 1:1:2 proportions.
    box->sePercent->setValue(40);
    box->sePadding->setValue(5);
    dialog.btnCellColor->ChooseColor(QColor(Qt::green));
    dialog.cmbVAlign->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the test
    // emits it as a user choice would.
    emit dialog.cmbVAlign->activated(1);
    QVERIFY(dialog.Apply(doc.Table, cells));
    const QTextTableFormat changed = doc.Table->format();
    QCOMPARE(changed.cellPadding(), 5.0);
    QCOMPARE(changed.border(), 1.0);
    const QList<QTextLength> columns = changed.columnWidthConstraints();
    QCOMPARE(columns.size(), 3);
    QCOMPARE(columns[0].rawValue(), 10.0); // proportions 1:1:2 kept
    QCOMPARE(columns[2].rawValue(), 20.0);
    QCOMPARE(doc.Table->cellAt(1, 0).format().background().color(), QColor(Qt::green));
    QCOMPARE(doc.Table->cellAt(1, 0).format().verticalAlignment(), QTextCharFormat::AlignMiddle);
    // (0, 1) lies outside the range and gets no background.
    QVERIFY(!doc.Table->cellAt(0, 1).format().hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(doc.Table->cellAt(2, 2).format().background().color(), QColor(Qt::yellow));
    // Every change made by Apply undoes in one step.
    doc.Document.undo();
    QVERIFY(!doc.Document.isUndoAvailable());
    QCOMPARE(doc.Table->format().cellPadding(), 2.0);
    QVERIFY(!doc.Table->cellAt(1, 0).format().hasProperty(QTextFormat::BackgroundBrush));
  }

  void propertiesDialogTableBackgroundIsEveryCells() {
    TTableDocument doc;
    TRvTablePropertiesDialog dialog;
    dialog.SetTable(doc.Table, {1, 1, 1, 1});
    // The table colour goes to all nine cells, although the range is a single cell.
    dialog.btnTableColor->ChooseColor(QColor(0x11, 0x22, 0x33));
    QVERIFY(dialog.Apply(doc.Table, {1, 1, 1, 1}));
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        QCOMPARE(doc.Table->cellAt(r, c).format().background().color(), QColor(0x11, 0x22, 0x33));
    TRvTablePropertiesDialog again;
    again.SetTable(doc.Table, {0, 0, 1, 1});
    // All cells now agree, so the dialog shows their colour.
    QCOMPARE(again.btnTableColor->Color(), QColor(0x11, 0x22, 0x33));
    // An invalid colour removes every cell's background.
    again.btnTableColor->ChooseColor(QColor());
    QVERIFY(again.Apply(doc.Table, {0, 0, 1, 1}));
    QVERIFY(!doc.Table->cellAt(2, 2).format().hasProperty(QTextFormat::BackgroundBrush));
  }

  void propertiesDialogSpacingSeparatesTheCells() {
    TTableDocument doc;
    TRvTablePropertiesDialog dialog;
    dialog.SetTable(doc.Table, {0, 0, 1, 1});
    dialog.FormatBox->seSpacing->setValue(3);
    // Spacing 3 with border 0 must separate the cells, give up collapsing and draw no border.
    dialog.FormatBox->seBorder->setValue(0);
    QVERIFY(dialog.Apply(doc.Table, {0, 0, 1, 1}));
    QCOMPARE(doc.Table->format().cellSpacing(), 3.0);
    QVERIFY(!doc.Table->format().borderCollapse());
    QCOMPARE(doc.Table->format().borderStyle(), QTextFrameFormat::BorderStyle_None);
  }

  void splitDialogOffersMergingOnlyForSeveralCells() {
    TRvSplitCellsDialog dialog;
    auto* merge = dialog.findChild<QCheckBox*>("cbMerge");
    // Merging is disabled until several cells are said to be selected.
    QVERIFY(!merge->isEnabled());
    QVERIFY(!dialog.MergeFirst());
    dialog.SetMergeAvailable(true);
    // Once available, merging is chosen by default.
    QVERIFY(dialog.MergeFirst());
    merge->setChecked(false);
    QVERIFY(!dialog.MergeFirst());
    dialog.findChild<QSpinBox*>("seColumns")->setValue(3);
    dialog.findChild<QSpinBox*>("seRows")->setValue(999);
    QCOMPARE(dialog.Columns(), 3);
    // 999 rows is held to at most 20.
    QVERIFY(dialog.Rows() <= 20);
  }

  void whatTheOperationsMakeSurvivesRtf_data() {
    using TWidth = TRvTableSpec::TWidth;
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("columnType");
    QTest::addColumn<double>("columnWidth");
    QTest::newRow("300 pixels wide")
        << int(TWidth::Fixed) << 300.0 << int(QTextLength::FixedLength) << 100.0;
    QTest::newRow("100 % of the page")
        << int(TWidth::Percent) << 100.0 << int(QTextLength::PercentageLength) << 33.34;
    QTest::newRow("60 % of the page")
        << int(TWidth::Percent) << 60.0 << int(QTextLength::PercentageLength) << 20.0;
  }
  void whatTheOperationsMakeSurvivesRtf() {
    QFETCH(int, kind);
    QFETCH(double, width);
    QFETCH(int, columnType);
    QFETCH(double, columnWidth);
    QTextDocument document;
    QTextCursor cursor(&document);
    TRvTableSpec description;
    description.Columns = 3;
    description.Rows = 2;
    description.WidthKind = TRvTableSpec::TWidth(kind);
    description.Width = width;
    QTextTable* table = RvInsertTable(cursor, description);
    // x in the first cell and y in the last, so the shape shows where each text survived.
    table->cellAt(0, 0).firstCursorPosition().insertText("x");
    table->cellAt(1, 2).firstCursorPosition().insertText("y");
    QTextCursor cells(&document);
    cells.setPosition(table->cellAt(0, 0).firstPosition());
    cells.setPosition(table->cellAt(0, 1).lastPosition(), QTextCursor::KeepAnchor);
    // The first two cells of row 0 are merged.
    QVERIFY(RvMergeCells(cells));
    QTextCursor corner = table->cellAt(1, 2).firstCursorPosition();
    // The bottom edge of (1, 2) is toggled off.
    QVERIFY(RvSetCellBorders(corner, TRvCellBorder::Bottom));
    TRvTablePropertiesDialog dialog;
    dialog.SetTable(table, {1, 2, 1, 1});
    dialog.btnCellColor->ChooseColor(QColor(Qt::red));
    // A red background on (1, 2), set through the dialog.
    QVERIFY(dialog.Apply(table, {1, 2, 1, 1}));

    QTextDocument loaded;
    LoadRtfDocument(loaded, WriteRtfDocument(document));
    // The first block is tried first; the loop searches on only if it is not inside the table.
    QTextTable* read = QTextCursor(loaded.begin()).currentTable();
    for (QTextBlock b = loaded.begin(); b.isValid() && !read; b = b.next())
      read = QTextCursor(b).currentTable();
    QVERIFY(read);
    // The merged x spans two columns, followed by an empty cell; in row 1, two empty cells precede
    // y.
    QCOMPARE(Shape(read), QString("x{1x2}|<| / ||y"));
    // Shares of the page stay shares (to a fiftieth of a percent).
    const QList<QTextLength> widths = read->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 3);
    for (const QTextLength& length : widths) {
      QCOMPARE(int(length.type()), columnType);
      QCOMPARE(length.rawValue(), columnWidth);
    }
    const QTextCharFormat y = read->cellAt(1, 2).format();
    QCOMPARE(y.background().color(), QColor(Qt::red));
    // The border switched off on the bottom edge comes back as zero.
    QCOMPARE(y.doubleProperty(QTextFormat::TableCellBottomBorder), 0.0);
  }

private:
  // Created in initTestCase and destroyed in cleanupTestCase.
  std::unique_ptr<TGuiTestGlobals> FGlobals;
};

QTEST_MAIN(TestRvTableOps)
#include "tst_rv_table_ops.moc"
