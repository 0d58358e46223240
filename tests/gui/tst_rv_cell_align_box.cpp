// SPDX-License-Identifier: GPL-3.0-or-later
// The cells' vertical alignment as the table dialogs show and give it.

#include "editor/dialogs/uRvTableDialog.h"
#include "editor/dialogs/uRvTablePropertiesDialog.h"
#include "editor/editing/uRvTableOps.h"
#include "helpers/uGuiTestGlobals.h"

#include <QComboBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

class TestRvCellAlignBox : public QObject {
  Q_OBJECT
private slots:
  // Each row pairs an alignment stored on cell (0, 1) with the combo row the dialog should show.
  // The box has three rows: top at 0, middle at 1 and bottom at 2.
  void tablePropertiesShowAndWriteTheAlignment_data() {
    QTest::addColumn<int>("align"); // -1: none set
    QTest::addColumn<int>("row");
    using F = QTextCharFormat;
    QTest::newRow("none") << -1 << 0;
    QTest::newRow("top") << int(F::AlignTop) << 0;
    QTest::newRow("middle") << int(F::AlignMiddle) << 1;
    QTest::newRow("bottom") << int(F::AlignBottom) << 2;
    // Alignments no row stands for show as top.
    QTest::newRow("baseline") << int(F::AlignBaseline) << 0;
    QTest::newRow("superscript") << int(F::AlignSuperScript) << 0;
  }
  void tablePropertiesShowAndWriteTheAlignment() {
    QFETCH(int, align);
    QFETCH(int, row);
    TGuiTestGlobals globals("DEU");
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable* table = cursor.insertTable(1, 2);
    QTextTableCell cell = table->cellAt(0, 1);
    // Only cell (0, 1) gets a format. Cell (0, 0) keeps none, which the last check relies on.
    if (align >= 0) {
      QTextCharFormat format = cell.format();
      format.setVerticalAlignment(static_cast<QTextCharFormat::VerticalAlignment>(align));
      cell.setFormat(format);
    }
    TRvTablePropertiesDialog dialog;
    const TRvCellRange cells{0, 1, 1, 1};
    dialog.SetTable(table, cells);
    QCOMPARE(dialog.cmbVAlign->count(), 3);
    // German globals, so the third row reads the German word for bottom.
    QCOMPARE(dialog.cmbVAlign->itemText(2), QString("Unten"));
    QCOMPARE(dialog.cmbVAlign->currentIndex(), row);
    // Choosing each row writes its alignment.
    const QTextCharFormat::VerticalAlignment written[] = {
        QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignBottom};
    // Each choice differs from the one before it, so every Apply has to write a new value rather
    // than keep an old one.
    for (int choice : {2, 0, 1}) {
      dialog.cmbVAlign->setCurrentIndex(choice);
      // setCurrentIndex does not emit activated, because Qt sends that only for user choices. The
      // test emits it here as a user pick would.
      emit dialog.cmbVAlign->activated(choice);
      dialog.Apply(table, cells);
      QCOMPARE(table->cellAt(0, 1).format().verticalAlignment(), written[choice]);
    }
    // The cell outside the range passed to SetTable and Apply never gets the property.
    QVERIFY(!table->cellAt(0, 0).format().hasProperty(QTextFormat::TextVerticalAlignment));
  }

  void insertTableGivesTheAlignment() {
    TGuiTestGlobals globals;
    TRvInsertTableDialog dialog;
    // Default globals give the English texts.
    QCOMPARE(dialog.cmbVAlign->itemText(1), QString("Middle"));
    const Qt::Alignment aligns[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    for (int i = 0; i < 3; ++i) {
      TRvTableSpec table;
      // The horizontal bit must not disturb the row that is picked. Spec gives back only the
      // vertical part, which is why the result compares equal to aligns[i] alone.
      table.CellVAlign = aligns[i] | Qt::AlignRight;
      dialog.SetSpec(table);
      QCOMPARE(dialog.cmbVAlign->currentIndex(), i);
      QCOMPARE(dialog.Spec().CellVAlign, aligns[i]);
    }
  }
};

QTEST_MAIN(TestRvCellAlignBox)
#include "tst_rv_cell_align_box.moc"
