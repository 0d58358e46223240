// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers with their units in the editor's dialogs, written in the editor's language.

#include "editor/dialogs/uRvBorderDialog.h"
#include "editor/dialogs/uRvFontDialog.h"
#include "editor/dialogs/uRvObjectDialog.h"
#include "editor/dialogs/uRvParagraphDialog.h"
#include "editor/dialogs/uRvTableDialog.h"
#include "helpers/uGuiTestGlobals.h"

#include <QAbstractSpinBox>
#include <QListWidget>
#include <QTextOption>
#include <QtTest>

namespace {

// Looks up the spin box by object name and returns its text as shown, including the unit suffix.
// If no spin box of that name exists, it returns "<no Name>" instead, so a renamed box shows up as
// a mismatch in the list comparison rather than a null dereference.
QString BoxText(QWidget* Dialog, const char* Name) {
  auto* box = Dialog->findChild<QAbstractSpinBox*>(Name);
  return box ? box->text() : QString("<no %1>").arg(Name);
}

} // namespace

class TestRvUnitTexts : public QObject {
  Q_OBJECT
private slots:
  // Each row pairs a language code with the eight texts in the order the test collects them. The
  // German row differs only in its decimal comma and in the tab's alignment word.
  void unitsFollowTheLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("expected");
    // Border width, padding, letter spacing, table width, percentage, picture width, first
    // indent, a tab stop in the list of stops.
    QTest::newRow("English") << "ENG"
                             << QStringList{"0.75 pt", "0.00 pt", "0.0 pt",  "500 px",
                                            "100 %",   "1 px",    "1.25 cm", "2.50 cm (Center)"};
    QTest::newRow("German") << "DEU"
                            << QStringList{"0,75 pt", "0,00 pt", "0,0 pt",  "500 px",
                                           "100 %",   "1 px",    "1,25 cm", "2,50 cm (Zentriert)"};
  }
  void unitsFollowTheLanguage() {
    QFETCH(QString, code);
    QFETCH(QStringList, expected);
    // The language globals are built before any dialog, so each dialog takes its language and
    // number format when it is constructed.
    TGuiTestGlobals globals(qPrintable(code));
    TRvBorderDialog border;
    TRvFontDialog font(TRvFontDialog::TMode::Advanced);
    TRvInsertTableDialog table;
    TRvObjectDialog object;
    TRvParagraphDialog paragraph;
    QTextBlockFormat format;
    // The indent is given in pixels at 96 per inch: 1.25 cm × 96 / 2.54 ≈ 47.24 px. The dialog
    // must convert it back and show "1.25 cm" with two decimals.
    format.setTextIndent(1.25 * 96 / 2.54);
    QTextOption::Tab tab;
    // 2.5 cm gives 2.5 × 96 / 2.54 ≈ 94.49 px. The list row shows this converted back to
    // centimetres, followed by the name of the center alignment in brackets.
    tab.position = 2.5 * 96 / 2.54;
    tab.type = QTextOption::CenterTab;
    format.setTabPositions({tab});
    paragraph.SetFormat(format);
    auto* tabs = paragraph.findChild<QListWidget*>("lbTabs");
    // Exactly one stop was set, so the list must hold one row; this also keeps the item(0) call
    // below from reading a missing row.
    QVERIFY(tabs && tabs->count() == 1);
    const QStringList shown{BoxText(&border, "seWidth"),    BoxText(&border, "seTop"),
                            BoxText(&font, "seSpacing"),    BoxText(&table, "seFixed"),
                            BoxText(&table, "sePercent"),   BoxText(&object, "seWidth"),
                            BoxText(&paragraph, "seFirst"), tabs->item(0)->text()};
    QCOMPARE(shown, expected);
  }
};

QTEST_MAIN(TestRvUnitTexts)
#include "tst_rv_unit_texts.moc"
