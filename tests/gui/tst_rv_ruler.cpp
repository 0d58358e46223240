// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's ruler: where it puts the text's edge, how dragging its markers changes the
// selected paragraphs (one undo step), tab stops set, moved and removed with the mouse, its menu
// and its hints.

#include "editor/ruler/uRvRuler.h"
#include "helpers/uGuiTestGlobals.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextTable>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Drives a TRvRuler placed above a QTextEdit with simulated mouse presses, moves and releases,
// context-menu actions and help events, then reads the result back from the document's block
// formats. TRulerHost builds the widget pair, sets up selections and indents, and converts between
// centimetres, text x and ruler x. OneUndoStep, IndentsOf and SameIndents turn the document's
// state into checks. Each test creates TGuiTestGlobals and its own host, and most wait until the
// window is exposed before measuring, because every position comes from the laid-out editor. Cm is
// pixels per centimetre at 96 pixels per inch, about 37.8.
constexpr double Cm = 96 / 2.54;

// Absolute difference within Tolerance; the default 0.01 suits pixel values computed from the same
// numbers, and callers pass 1 for laid-out positions and 1e-3 for centimetres.
bool Near(double A, double B, double Tolerance = 0.01) {
  return std::abs(A - B) <= Tolerance;
}

// The ruler above an editor, as the editor window places them.
struct TRulerHost {
  // Owns the layout, the editor and the ruler through Qt parenting, so all three go when the host
  // is destroyed.
  QWidget Host;
  QTextEdit* Edit;
  TRvRuler* Ruler;
  // Zero spacing puts the ruler directly above the editor. The ruler is given the editor it
  // measures, and the host is shown at 760x320 so the layout produces real geometry before any
  // position is read.
  TRulerHost() {
    auto* layout = new QVBoxLayout(&Host);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(0);
    Edit = new QTextEdit;
    Ruler = new TRvRuler(Edit, &Host);
    layout->addWidget(Ruler);
    layout->addWidget(Edit);
    Host.resize(760, 320);
    Host.show();
  }
  // Returns an invalid block when Number is past the last block.
  QTextBlock Block(int Number) const { return Edit->document()->findBlockByNumber(Number); }
  // Selects from the middle of block Last back to the start of block First: the caret, and with
  // it the paragraph the ruler shows, is in block First.
  void Select(int First, int Last) {
    QTextCursor cursor(Edit->document());
    // length() includes the block separator; for "second paragraph" that is 17, so the anchor
    // lands at offset 8.
    cursor.setPosition(Block(Last).position() + Block(Last).length() / 2);
    cursor.setPosition(Block(First).position(), QTextCursor::KeepAnchor);
    Edit->setTextCursor(cursor);
  }
  // Qt stores the first line relative to the left margin, so an absolute first line FirstCm
  // becomes textIndent FirstCm - LeftCm. For example, left 1 and first 0.5 give a textIndent of
  // -0.5 cm. The format goes in through a cursor and is therefore undoable, which is why tests
  // clear the undo stacks afterwards.
  void SetIndents(int Number, double LeftCm, double FirstCm, double RightCm = 0) {
    QTextBlockFormat f = Block(Number).blockFormat();
    f.setLeftMargin(LeftCm * Cm);
    f.setTextIndent((FirstCm - LeftCm) * Cm);
    f.setRightMargin(RightCm * Cm);
    QTextCursor(Block(Number)).setBlockFormat(f);
  }
  // Where a document position is drawn, in ruler x.
  double CaretX(int Position) const {
    QTextCursor cursor(Edit->document());
    cursor.setPosition(Position);
    // cursorRect is in viewport coordinates; mapping through global coordinates makes it
    // comparable with ruler x.
    const QPoint inViewport = Edit->cursorRect(cursor).topLeft();
    return Ruler->mapFromGlobal(Edit->viewport()->mapToGlobal(inViewport)).x();
  }
  // Ruler x of a text x, rounded to the nearest whole pixel for use in a QPoint.
  int At(double TextX) const { return int(std::lround(Ruler->TextToRuler(TextX))); }
  // The move to the midpoint at the target y gives the ruler a motion event between press and
  // release, as a real drag would. Modifiers go only to the press and the release.
  void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Modifiers = {}) {
    QTest::mousePress(Ruler, Qt::LeftButton, Modifiers, From);
    QTest::mouseMove(Ruler, QPoint((From.x() + To.x()) / 2, To.y()));
    QTest::mouseMove(Ruler, To);
    QTest::mouseRelease(Ruler, Qt::LeftButton, Modifiers, To);
  }
  // Press and release at the same point with no move in between.
  void Click(QPoint At) {
    QTest::mousePress(Ruler, Qt::LeftButton, {}, At);
    QTest::mouseRelease(Ruler, Qt::LeftButton, {}, At);
  }
  // The action is looked up by object name in the menu ContextMenuAt builds for that point; the
  // result is null if no such action exists.
  QAction* MenuAction(const QPoint& At, const char* Name) {
    return Ruler->ContextMenuAt(At)->findChild<QAction*>(QString::fromLatin1(Name));
  }
};

// The last change undoes in one step: after one undo nothing is left (the stack was empty
// before it); the change is redone afterwards, with the selection as it was.
bool OneUndoStep(QTextEdit* Edit) {
  // Nothing to undo at all counts as failure.
  if (!Edit->document()->isUndoAvailable()) return false;
  // Undo and redo move the caret, so the selection is saved and restored to keep later drags
  // acting on the same paragraphs.
  const QTextCursor selection = Edit->textCursor();
  Edit->undo();
  // Exactly one step only if a single undo empties the stack, which requires the test to have
  // cleared the stacks before the change.
  const bool one = !Edit->document()->isUndoAvailable();
  Edit->redo();
  Edit->setTextCursor(selection);
  return one;
}

struct TIndents {
  // First is the absolute first-line position, not Qt's textIndent relative to Left.
  double Left, First, Right; // cm
};

// Inverse of SetIndents: first line = leftMargin + textIndent, each divided by Cm.
TIndents IndentsOf(const QTextBlock& Block) {
  const QTextBlockFormat f = Block.blockFormat();
  return {f.leftMargin() / Cm, (f.leftMargin() + f.textIndent()) / Cm, f.rightMargin() / Cm};
}

bool SameIndents(const TIndents& A, const TIndents& B) {
  // 1e-3 cm is about 0.04 px, tighter than any drag can land by accident.
  return Near(A.Left, B.Left, 1e-3) && Near(A.First, B.First, 1e-3) && Near(A.Right, B.Right, 1e-3);
}

// Text for QVERIFY2 failure messages, as left/first/right in centimetres.
QByteArray Show(const TIndents& I) {
  return QByteArray::number(I.Left) + "/" + QByteArray::number(I.First) + "/" +
         QByteArray::number(I.Right);
}

} // namespace

// Both types are used as QTest data columns, which requires them to be registered metatypes.
Q_DECLARE_METATYPE(TRvRuler::TRulerPart)
Q_DECLARE_METATYPE(TIndents)

class TestRvRuler : public QObject {
  Q_OBJECT
private slots:
  void zeroIsTheTextEdgeAndFollowsScrolling() {
    TGuiTestGlobals globals;
    TRulerHost h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.Host));
    h.Edit->setPlainText("plain\nindented by two centimetres");
    h.SetIndents(1, 2, 2);
    // Ruler zero must fall within a pixel of where the first character is drawn.
    QVERIFY(Near(h.Ruler->TextToRuler(0), h.CaretX(0), 1));
    QVERIFY(Near(h.Ruler->TextToRuler(2 * Cm), h.CaretX(h.Block(1).position()), 1));
    // RulerToText must invert TextToRuler.
    QCOMPARE(h.Ruler->RulerToText(h.Ruler->TextToRuler(123.25)), 123.25);

    // Wider text than the window: scrolling moves the scale with the text.
    h.Edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // A fixed 2400 px wrap width is far wider than the 760 px window, so a horizontal scroll bar
    // appears.
    h.Edit->setLineWrapColumnOrWidth(2400);
    QScrollBar* bar = h.Edit->horizontalScrollBar();
    // Retried until the relayout has set the range; a maximum above 300 makes the value 250
    // reachable.
    QTRY_VERIFY(bar->maximum() > 300);
    const double before = h.Ruler->TextToRuler(0);
    bar->setValue(250);
    // Scrolling by 250 px moves the scale's zero 250 px to the left.
    QVERIFY(Near(h.Ruler->TextToRuler(0), before - 250));
    QVERIFY(Near(h.Ruler->TextToRuler(2 * Cm), h.CaretX(h.Block(1).position()), 1));
  }

  // Columns: the part to drag, its target in cm, and the expected indents of blocks 0 and 1. The
  // box keeps each block's first-line offset: block 0 (0/0.5) becomes 3/3.5 and block 1 (1/0.5)
  // becomes 3/2.5. The hanging marker sets only the left indent, so the absolute first line stays
  // at 0.5. The first-line marker sets only the first line to 1.5.
  void dragIndentChangesSelectedParagraphsInOneUndoStep_data() {
    QTest::addColumn<TRvRuler::TRulerPart>("part");
    QTest::addColumn<double>("toCm");
    QTest::addColumn<TIndents>("first");
    QTest::addColumn<TIndents>("second");
    // Block 0 starts at left 0, first line 0.5 cm; block 1 at left 1 cm, first line 0.5 cm.
    // The box moves both left indents, the bottom triangle only the following lines, the top
    // triangle only the first line.
    QTest::newRow("left indent box")
        << TRvRuler::rpLeftIndent << 3.0 << TIndents{3, 3.5, 0} << TIndents{3, 2.5, 0};
    QTest::newRow("hanging indent")
        << TRvRuler::rpHangingIndent << 2.0 << TIndents{2, 0.5, 0} << TIndents{2, 0.5, 0};
    QTest::newRow("first line") << TRvRuler::rpFirstIndent << 1.5 << TIndents{0, 1.5, 0}
                                << TIndents{1, 1.5, 0};
    // A target of -3 cm lies left of the text edge, and the first line is expected to stop at 0 in
    // both blocks.
    QTest::newRow("beyond the edge stops at it")
        << TRvRuler::rpFirstIndent << -3.0 << TIndents{0, 0, 0} << TIndents{1, 0, 0};
  }
  void dragIndentChangesSelectedParagraphsInOneUndoStep() {
    QFETCH(TRvRuler::TRulerPart, part);
    QFETCH(double, toCm);
    QFETCH(TIndents, first);
    QFETCH(TIndents, second);
    TGuiTestGlobals globals;
    TRulerHost h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.Host));
    h.Edit->setPlainText("first paragraph\nsecond paragraph\nthird, not selected");
    h.SetIndents(0, 0, 0.5);
    h.SetIndents(1, 1, 0.5);
    // The unselected third block gets its own indents so any change to it would show.
    h.SetIndents(2, 0.25, 0.25);
    // Cleared so that OneUndoStep sees only the drag.
    h.Edit->document()->clearUndoRedoStacks();
    h.Select(0, 1);
    const TIndents before[3] = {IndentsOf(h.Block(0)), IndentsOf(h.Block(1)),
                                IndentsOf(h.Block(2))};

    // A non-null centre shows that the part was found on the ruler.
    const QPoint from = h.Ruler->PartRect(part).center();
    QVERIFY(!from.isNull());
    // Same y as the start so the pointer stays on the ruler.
    h.Drag(from, QPoint(h.At(toCm * Cm), from.y()));
    QVERIFY2(SameIndents(IndentsOf(h.Block(0)), first), Show(IndentsOf(h.Block(0))));
    QVERIFY2(SameIndents(IndentsOf(h.Block(1)), second), Show(IndentsOf(h.Block(1))));
    QVERIFY(SameIndents(IndentsOf(h.Block(2)), before[2]));
    QVERIFY(OneUndoStep(h.Edit));

    // Undoing the one step must bring back all three blocks and leave nothing else to undo.
    h.Edit->undo();
    for (int i = 0; i < 3; ++i)
      QVERIFY2(SameIndents(IndentsOf(h.Block(i)), before[i]), Show(IndentsOf(h.Block(i))));
    QVERIFY(!h.Edit->document()->isUndoAvailable());
  }

  void rightIndentFromTheWrapWidthWithoutSnapping() {
    TGuiTestGlobals globals;
    TRulerHost h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.Host));
    h.Edit->setPlainText("one\ntwo");
    h.SetIndents(0, 0, 0, 1);
    h.Edit->document()->clearUndoRedoStacks();
    h.Select(0, 1);
    // Right indent of 1 cm from the wrap width: the marker sits 1 cm left of the text's end.
    const double end = h.Edit->document()->textWidth() - 2 * h.Edit->document()->documentMargin();
    const QPoint from = h.Ruler->PartRect(TRvRuler::rpRightIndent).center();
    QVERIFY(Near(from.x(), h.Ruler->TextToRuler(end - Cm), 1));
    // Alt places it to the pixel.
    h.Drag(from, from - QPoint(60, 0), Qt::AltModifier);
    QVERIFY(Near(h.Block(0).blockFormat().rightMargin(), Cm + 60));
    // Block 1 had no right indent before, yet it gets the same Cm + 60: the dragged marker's value
    // is set on every selected paragraph rather than added to each.
    QVERIFY(Near(h.Block(1).blockFormat().rightMargin(), Cm + 60));
    QVERIFY(OneUndoStep(h.Edit));
  }

  void tableCellsAreTheirOwnArea() {
    TGuiTestGlobals globals;
    TRulerHost h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.Host));
    h.Edit->setPlainText("before the table");
    QTextCursor cursor(h.Edit->document());
    cursor.movePosition(QTextCursor::End);
    QTextTableFormat format;
    // Two 50 % columns, so the right cell starts near the middle of the text width.
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 50),
                                      QTextLength(QTextLength::PercentageLength, 50)});
    QTextTable* table = cursor.insertTable(1, 2, format);
    table->cellAt(0, 0).firstCursorPosition().insertText("left cell");
    table->cellAt(0, 1).firstCursorPosition().insertText("right cell");
    h.Edit->document()->clearUndoRedoStacks();
    const int second = table->cellAt(0, 1).firstPosition();

    // In the right cell the indent markers stand at the cell's edge, not the page's.
    QTextCursor inCell(h.Edit->document());
    inCell.setPosition(second);
    h.Edit->setTextCursor(inCell);
    // Retried until the ruler has followed the caret into the right cell.
    QTRY_VERIFY(Near(h.Ruler->PartRect(TRvRuler::rpLeftIndent).center().x(), h.CaretX(second), 1));
    // The right cell begins past 5 cm, so a marker at the page edge would fail the previous check.
    QVERIFY(h.CaretX(second) > h.Ruler->TextToRuler(5 * Cm));

    // Both cells selected: the box moves the left indent of both by the same distance.
    QTextCursor cells(h.Edit->document());
    cells.setPosition(table->cellAt(0, 0).firstPosition());
    cells.setPosition(second, QTextCursor::KeepAnchor);
    h.Edit->setTextCursor(cells);
    // A selection across cells is a complex selection for QTextCursor.
    QVERIFY(h.Edit->textCursor().hasComplexSelection());
    const QPoint box = h.Ruler->PartRect(TRvRuler::rpLeftIndent).center();
    // Target is one centimetre right of the box in text units, converted back to ruler x.
    h.Drag(box, QPoint(h.Ruler->TextToRuler(h.Ruler->RulerToText(box.x()) + Cm), box.y()));
    // Both cells started at left 0; 0.15 cm of tolerance absorbs the whole-pixel rounding of the
    // target.
    QVERIFY(Near(IndentsOf(table->cellAt(0, 0).firstCursorPosition().block()).Left, 1, 0.15));
    QVERIFY(Near(IndentsOf(table->cellAt(0, 1).firstCursorPosition().block()).Left, 1, 0.15));
    // The paragraph before the table keeps its indent.
    QCOMPARE(IndentsOf(h.Block(0)).Left, 0.0);
    QVERIFY(OneUndoStep(h.Edit));
  }

  void readOnlyEditorIgnoresDrags() {
    TGuiTestGlobals globals;
    TRulerHost h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.Host));
    h.Edit->setPlainText("a\tb");
    h.Edit->setReadOnly(true);
    const QPoint from = h.Ruler->PartRect(TRvRuler::rpLeftIndent).center();
    h.Drag(from, from + QPoint(80, 0));
    // On an editable ruler, a click at 4 cm would add a tab stop.
    h.Click(QPoint(h.At(4 * Cm), 14));
    QCOMPARE(h.Block(0).blockFormat().leftMargin(), 0.0);
    QVERIFY(h.Block(0).blockFormat().tabPositions().isEmpty());
  }

  void clickAddsTabWhereTheTextThenStands() {
    TGuiTestGlobals globals;
    TRulerHost h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.Host));
    // Different first lines: a stop set at 3 cm must put the text after the tab at 3 cm in
    // both paragraphs.
    h.Edit->setPlainText("a\tafter\nbb\tafter\nc\tnot selected");
    // Block 0's first line starts at 1 cm and block 1's at 0, so a stop that ignored the indents
    // would place the two texts differently.
    h.SetIndents(0, 0, 1);
    h.SetIndents(1, 0.5, 0);
    h.Edit->document()->clearUndoRedoStacks();
    h.Select(0, 1);
    // No modifiers and no move: a click on the scale adds a stop to both selected paragraphs.
    h.Click(QPoint(h.At(3 * Cm), 15));
    QCOMPARE(h.Block(0).blockFormat().tabPositions().size(), 1);
    // The new stop is a left tab by default.
    QCOMPARE(h.Block(0).blockFormat().tabPositions()[0].type, QTextOption::LeftTab);
    QVERIFY(OneUndoStep(h.Edit));
    QVERIFY(h.Block(2).blockFormat().tabPositions().isEmpty());
    // "a\t" is two characters, so position + 2 is where "after" starts; in block 1 "bb\t" makes it
    // + 3.
    QTRY_VERIFY(Near(h.CaretX(h.Block(0).position() + 2), h.Ruler->TextToRuler(3 * Cm), 1));
    QVERIFY(Near(h.CaretX(h.Block(1).position() + 3), h.Ruler->TextToRuler(3 * Cm), 1));
    // The new stop is now what the ruler finds at that point.
    QCOMPARE(h.Ruler->PartAt(QPoint(h.At(3 * Cm), 15)), TRvRuler::rpTab);

    // Moving the first line keeps the stop where it is on the ruler and in the text.
    const QPoint firstLine = h.Ruler->PartRect(TRvRuler::rpFirstIndent).center();
    // Moves the first line from 1 cm to 1.5 cm; the text after the tab must still stand at 3 cm.
    h.Drag(firstLine, QPoint(h.At(1.5 * Cm), firstLine.y()));
    QVERIFY(Near(IndentsOf(h.Block(0)).First, 1.5, 1e-3));
    QTRY_VERIFY(Near(h.CaretX(h.Block(0).position() + 2), h.Ruler->TextToRuler(3 * Cm), 1));

    // Two undos: the first-line drag, then the added stop.
    h.Edit->undo();
    h.Edit->undo();
    QVERIFY(h.Block(0).blockFormat().tabPositions().isEmpty());
    QVERIFY(h.Block(1).blockFormat().tabPositions().isEmpty());
  }

  void tabsMoveChangeKindAndComeOff() {
    TGuiTestGlobals globals;
    TRulerHost h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.Host));
    h.Edit->setPlainText("x\ty\tz");
    // No selection, so both stops go to the only paragraph; the second click lands on free scale
    // at 5 cm.
    h.Click(QPoint(h.At(2 * Cm), 15));
    h.Click(QPoint(h.At(5 * Cm), 15));
    // Reads the block format anew on every call, since the format is a copy.
    const auto tabs = [&h] { return h.Block(0).blockFormat().tabPositions(); };
    QCOMPARE(tabs().size(), 2);

    // Drag the first stop to 4 cm.
    h.Drag(h.Ruler->PartRect(TRvRuler::rpTab, 0).center(), QPoint(h.At(4 * Cm), 15));
    QCOMPARE(tabs().size(), 2);
    QVERIFY(Near(tabs()[0].position, 4 * Cm));
    QVERIFY(Near(tabs()[1].position, 5 * Cm));

    // Its kind from the menu over it; the kind of the next new stop from the menu elsewhere.
    const QPoint onTab = h.Ruler->PartRect(TRvRuler::rpTab, 0).center();
    // Each MenuAction call asks ContextMenuAt again, so checked and enabled states are read after
    // each change.
    QVERIFY(!h.MenuAction(onTab, "RulerRightTab")->isChecked());
    h.MenuAction(onTab, "RulerRightTab")->trigger();
    QCOMPARE(tabs()[0].type, QTextOption::RightTab);
    QVERIFY(h.MenuAction(onTab, "RulerRightTab")->isChecked());
    QVERIFY(h.MenuAction(onTab, "RulerRemoveTab")->isEnabled());
    const QPoint free(h.At(7 * Cm), 15);
    // With no stop under the point, there is nothing to remove.
    QVERIFY(!h.MenuAction(free, "RulerRemoveTab")->isEnabled());
    // Chosen over free scale, the kind changes no existing stop and applies only to the next new
    // one.
    h.MenuAction(free, "RulerDecimalTab")->trigger();
    QCOMPARE(h.Ruler->NextTabKind(), QTextOption::DelimiterTab);
    h.Click(free);
    QCOMPARE(tabs().size(), 3);
    QCOMPARE(tabs()[2].type, QTextOption::DelimiterTab);
    // A decimal stop carries a delimiter character; only its presence is checked.
    QVERIFY(!tabs()[2].delimiter.isNull());

    // Pulled off the ruler, a stop is gone.
    const QPoint last = h.Ruler->PartRect(TRvRuler::rpTab, 1).center();
    h.Drag(last, last + QPoint(0, h.Ruler->height() + 40));
    QCOMPARE(tabs().size(), 2);
    // After the removal the remaining stops are 4 and 7 cm.
    QVERIFY(Near(tabs()[1].position, 7 * Cm));

    // onTab still points at the stop at 4 cm, leaving only 7 cm.
    h.MenuAction(onTab, "RulerRemoveTab")->trigger();
    QCOMPARE(tabs().size(), 1);
    h.MenuAction(free, "RulerRemoveAllTabs")->trigger();
    QVERIFY(tabs().isEmpty());
    // With no stops left, the remove-all entry is disabled.
    QVERIFY(!h.MenuAction(free, "RulerRemoveAllTabs")->isEnabled());

    // A click on a stop off the snapping grid, even with a tremor, leaves it alone.
    QTextBlockFormat f = h.Block(0).blockFormat();
    // 3.13 cm is set directly through the format, and the stacks are cleared afterwards, so any
    // later edit would show up as an undo step.
    f.setTabPositions({QTextOption::Tab(3.13 * Cm, QTextOption::LeftTab)});
    QTextCursor(h.Block(0)).setBlockFormat(f);
    h.Edit->document()->clearUndoRedoStacks();
    const QPoint odd = h.Ruler->PartRect(TRvRuler::rpTab, 0).center();
    // A plain click, then a press, a 1 px move and a release 1 px off; neither may move, add or
    // remove the stop.
    h.Click(odd);
    QTest::mousePress(h.Ruler, Qt::LeftButton, {}, odd);
    QTest::mouseMove(h.Ruler, odd + QPoint(1, 1));
    QTest::mouseRelease(h.Ruler, Qt::LeftButton, {}, odd + QPoint(1, 0));
    QCOMPARE(tabs().size(), 1);
    QVERIFY(Near(tabs()[0].position, 3.13 * Cm));
    QVERIFY(!h.Edit->document()->isUndoAvailable());
  }

  void paragraphEntryAsksForTheDialog() {
    TGuiTestGlobals globals;
    TRulerHost h;
    // Needs no exposed window, since no geometry is measured.
    QSignalSpy spy(h.Ruler, &TRvRuler::ParagraphDialogRequested);
    h.MenuAction(QPoint(10, 10), "RulerParagraph")->trigger();
    QCOMPARE(spy.count(), 1);
  }

  void germanHintsAndMenu() {
    // "DEU" makes the ruler's hints and menu texts come out in German.
    TGuiTestGlobals globals("DEU");
    TRulerHost h;
    QVERIFY(QTest::qWaitForWindowExposed(&h.Host));
    h.Edit->setPlainText("1,5\tEinzug");
    h.SetIndents(0, 2, 1);
    QTextBlockFormat f = h.Block(0).blockFormat();
    // A decimal stop with a comma delimiter, matching the "1,5" in the text.
    f.setTabPositions({QTextOption::Tab(3 * Cm, QTextOption::DelimiterTab, QChar(','))});
    QTextCursor(h.Block(0)).setBlockFormat(f);
    h.Ruler->SetPage(210, 25, 20);
    // Reads the page values as millimetres: 210 - 25 - 20 = 165 mm, or 16.5 cm, or about 623.6 px
    // of printable width.
    const double printable = (210 - 25 - 20) / 2.54 * 96 / 10;
    // The left margin is 25 mm, so -0.5 cm lies inside it and -3 cm lies past the paper's edge;
    // printable + 0.5 cm lies inside the right margin.
    struct {
      QPoint At;
      QString Hint;
    } cases[] = {
        {h.Ruler->PartRect(TRvRuler::rpFirstIndent).center(), "Einzug erste Zeile"},
        {h.Ruler->PartRect(TRvRuler::rpHangingIndent).center(), "Hängender Einzug"},
        {h.Ruler->PartRect(TRvRuler::rpLeftIndent).center(), "Linker Einzug"},
        {h.Ruler->PartRect(TRvRuler::rpRightIndent).center(), "Rechter Einzug"},
        {h.Ruler->PartRect(TRvRuler::rpTab, 0).center(), "Dezimaltabulator"},
        {QPoint(h.At(-0.5 * Cm), 12), "Linker Rand"},
        {QPoint(h.At(printable + 0.5 * Cm), 12), "Rechter Rand"},
        {QPoint(h.At(-3 * Cm), 12), QString()}, // off the page
    };
    for (const auto& c : cases)
      QCOMPARE(h.Ruler->HintAt(c.At), c.Hint);

    const QPoint at = h.Ruler->PartRect(TRvRuler::rpFirstIndent).center();
    // Sends the help event directly instead of hovering; the tooltip shows up asynchronously,
    // hence the retry.
    QHelpEvent help(QEvent::ToolTip, at, h.Ruler->mapToGlobal(at));
    QApplication::sendEvent(h.Ruler, &help);
    QTRY_COMPARE(QToolTip::text(), QString("Einzug erste Zeile"));
    // Hidden so that no tooltip stays up after the test.
    QToolTip::hideText();

    QCOMPARE(h.MenuAction(at, "RulerRemoveAllTabs")->text(), QString("Alle Tabulatoren entfernen"));
    QCOMPARE(h.MenuAction(at, "RulerDecimalTab")->text(), QString("Dezimal"));
    QCOMPARE(h.MenuAction(at, "RulerParagraph")->text(), QString("Absatz..."));
  }

  void hostileFormatsAndAGoneEditor() {
    TGuiTestGlobals globals;
    auto h = std::make_unique<TRulerHost>();
    h->Edit->setPlainText("huge\nbroken");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTextBlockFormat f;
    // Absurd margins in every direction: huge positive, hugely negative, and negative.
    f.setLeftMargin(1e12);
    f.setTextIndent(-1e300);
    f.setRightMargin(-1e9);
    QList<QTextOption::Tab> tabs;
    for (int i = 0; i < 5000; ++i)
      tabs.append(QTextOption::Tab(i % 7 == 0 ? nan : i * 3.0 - 9000, QTextOption::RightTab));
    f.setTabPositions(tabs);
    QTextCursor(h->Block(0)).setBlockFormat(f);
    // NaN paper width, a negative margin and a huge one; grab paints the ruler and must still
    // yield a pixmap.
    h->Ruler->SetPage(nan, -4, 1e308);
    QVERIFY(!h->Ruler->grab().isNull());
    // Margins of 80 + 80 on a paper width of 100.
    h->Ruler->SetPage(100, 80, 80); // margins wider than the paper
    QVERIFY(!h->Ruler->grab().isNull());
    // Every 37 px from 10 px left of the ruler to 10 px beyond it: hints are requested and drags
    // end at y 60, and their results are not checked.
    for (int x = -10; x < h->Ruler->width() + 10; x += 37) {
      h->Ruler->HintAt(QPoint(x, 15));
      h->Drag(QPoint(x, 15), QPoint(x + 50, 60));
    }
    h->Ruler->ContextMenuAt(QPoint(40, 15));

    // The ruler may outlive its editor.
    TRvRuler* ruler = h->Ruler;
    // Without its parent, the ruler survives h.reset(), which destroys the host and the editor;
    // alone then owns the ruler.
    ruler->setParent(nullptr);
    h.reset();
    std::unique_ptr<TRvRuler> alone(ruler);
    QVERIFY(!alone->grab().isNull());
    // Without an editor, the ruler has no hint to give.
    QCOMPARE(alone->HintAt(QPoint(20, 20)), QString());
    QTest::mouseClick(alone.get(), Qt::LeftButton, {}, QPoint(30, 15));
    alone->ContextMenuAt(QPoint(30, 15))->findChild<QAction*>("RulerRemoveAllTabs")->trigger();
  }
};

// QTEST_MAIN supplies main() and the application object; the .moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestRvRuler)
#include "tst_rv_ruler.moc"
