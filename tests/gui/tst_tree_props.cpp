// SPDX-License-Identifier: GPL-3.0-or-later
// The properties panel with its icon grid, date picker and colour selector: showing a note,
// task flag and date into the tasks tree, layout changes outside the undo, the grid's cells.

#include "qtkit/myColorSelector.h"
#include "qtkit/uQVQt.h"
#include "trees/myCommons.h"
#include "trees/uQVIconGrid.h"
#include "tst_tree_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QtTest>

class TstTreeProps : public QObject {
  Q_OBJECT

private:
  static QString GroupText(const TTreeFixture& F, int Row) {
    return F.Tasks->Model().IndexOf(F.Tasks->Model().RootNode()->Child(Row)).data().toString();
  }

private slots:
  void showsTheSelectedNoteAndIsDisabledWithoutOne() {
    TTreeFixture f;
    TQVNotice* note = f.Add("N");
    note->Layout.Font.Style.Italic = true;
    note->Layout.Font.Color = 0x00FF00;
    note->Layout.IconIndex = 12;
    note->CreateDate = 45000.5;
    note->GetParameter("TaskDT")->SetAsDateTime(45001);
    note->GetParameter("Task")->SetAsBoolean(true);
    f.Show();
    AllData->SetModified(false);
    f.Notes->FocusNode(f.NodeOf(note));
    QCOMPARE(f.Props->Item, note);
    QVERIFY(f.Props->cbItalic->isChecked() && !f.Props->cbBold->isChecked());
    QCOMPARE(f.Props->AdvColorSelector1->SelectedColor(), 0x00FF00);
    QCOMPARE(f.Props->IconGrid->SelectedIndex(), 12);
    QCOMPARE(f.Props->lblCreateDate->text(), DateTimeText(45000.5));
    QCOMPARE(f.Props->dtDate->DateTime(), 45001.0);
    QVERIFY(f.Props->dtDate->Checked());
    QVERIFY(f.Props->isEnabled());
    QVERIFY(!AllData->GetModified()); // looking changes nothing
    PostEvent(TQVEvent(evItemSelected, nullptr));
    QVERIFY(!f.Props->isEnabled());
    QVERIFY(!f.Props->pnlNoteProps->isEnabled());
    QVERIFY(!f.Props->cbItalic->isChecked() && !f.Props->dtDate->Checked());
    QCOMPARE(f.Props->AdvColorSelector1->SelectedColor(), 0);
    QVERIFY(f.Props->lblCreateDate->text().isEmpty());
  }

  // However narrow the panel and long the language's captions, no style box is cut: they
  // stand one under the other where two side by side would not fit.
  void styleBoxesAreNeverCut_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("English, narrow") << "ENG" << 230 << true;
    QTest::newRow("German, narrow") << "DEU" << 230 << false;
    QTest::newRow("German, wide") << "DEU" << 420 << true;
  }
  void styleBoxesAreNeverCut() {
    QFETCH(QString, language);
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    TTreeFixture f(language.toLatin1().constData());
    f.Show();
    f.Host->resize(width, 600);
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Props->PagesNoteProps->setCurrentWidget(f.Props->TabProperties);
    QTRY_VERIFY(f.Props->gbFont->isVisible());
    // Laid out, with nothing left waiting to be placed: before that the boxes stand as first
    // placed, one under the other whatever the room, and a narrow row would pass unseen.
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(f.Props->cbItalic->y() == f.Props->cbBold->y(), sideBySide);
    const QRect room = f.Props->gbFont->contentsRect();
    for (QCheckBox* box :
         {f.Props->cbBold, f.Props->cbItalic, f.Props->cbUnderline, f.Props->cbStrikeOut}) {
      QVERIFY2(box->geometry().right() <= room.right(), qPrintable(box->text()));
      QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
    }
  }

  void taskFlagAndDateMoveTheNoteInTheTasksTree() {
    TTreeFixture f;
    f.Tasks->SetClock([] { return 45000.3; });
    TQVNotice* note = f.Add("N");
    f.Show();
    f.Notes->FocusNode(f.NodeOf(note));
    // Ticking makes a task without date; the date is not written.
    f.Props->dtDate->CheckBox()->setChecked(true);
    QVERIFY(note->IsTask());
    QVERIFY(note->FindParameter("TaskDT")->Value.empty());
    QCOMPARE(GroupText(f, 0), QStringLiteral("Tasks without date"));
    // Picking today's date moves it to today's group.
    f.Props->dtDate->Edit()->setDate(QDate(2023, 3, 15));
    QCOMPARE(note->GetParameter("TaskDT")->GetAsDateTime(), 45000.0);
    QCOMPARE(GroupText(f, 0), QStringLiteral("Tasks today"));
    QCOMPARE(f.Tasks->Model().RootNode()->ChildCount(), 1);
    // Reset: still a task, without date, and the picker says so.
    f.Props->btnResetDate->click();
    QVERIFY(note->IsTask());
    QCOMPARE(note->GetParameter("TaskDT")->GetAsDateTime(), 0.0);
    QCOMPARE(GroupText(f, 0), QStringLiteral("Tasks without date"));
    QCOMPARE(f.Props->dtDate->DisplayText(), QStringLiteral("No date selected"));
    // Unticking takes it out and leaves its date.
    f.Props->dtDate->SetDateTime(45002);
    f.Props->dtDate->CheckBox()->setChecked(false);
    QVERIFY(!note->IsTask());
    QVERIFY(!f.Tasks->FirstNode());
    QCOMPARE(note->GetParameter("TaskDT")->GetAsDateTime(), 45002.0);
    // The Delete key empties the date.
    QTest::keyClick(f.Props->dtDate->Edit(), Qt::Key_Delete);
    QVERIFY(f.Props->dtDate->Empty());
    QCOMPARE(note->GetParameter("TaskDT")->GetAsDateTime(), 0.0);
  }

  void layoutChangesAreWrittenAtOnceAndAreNoCommands() {
    TTreeFixture f;
    TQVNotice* note = f.Add("N");
    note->Layout.IconIndex = 99; // no such icon
    f.Show();
    AllData->SetModified(false);
    f.Notes->FocusNode(f.NodeOf(note));
    const std::size_t commands = Commander->UndoList.size();
    f.Main.Clear();
    f.Props->cbBold->setChecked(true);
    QVERIFY(note->Layout.Font.Style.Bold);
    QVERIFY(
        qvariant_cast<QFont>(f.Notes->Model().IndexOf(f.NodeOf(note)).data(Qt::FontRole)).bold());
    QVERIFY(AllData->GetModified());
    QCOMPARE(f.Main.Count(evRefreshTrees), 1);
    QCOMPARE(Commander->UndoList.size(), commands);
    // The grid showed no cell for the note: its unknown icon index is kept.
    QCOMPARE(note->Layout.IconIndex, 99);
    f.Props->AdvColorSelector1->ChooseColor(TmyColorSelector::Palette()[16]);
    QCOMPARE(note->Layout.Font.Color, TmyColorSelector::Palette()[16]);
    QCOMPARE(ToQColor(note->Layout.Font.Color), QColor(255, 0, 0));
    QVERIFY(note->Layout.Font.Style.Bold);
    // A click on an icon sets it.
    f.Host->show();
    f.Props->PagesNoteProps->setCurrentWidget(f.Props->TabIcons);
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Props->IconGrid->resize(226, 100);
    const QRect cell = f.Props->IconGrid->CellRect(4, 1);
    QTest::mouseClick(f.Props->IconGrid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(note->Layout.IconIndex, 14);
  }

  void theIconGridHasCellsOnlyForIcons() {
    TTreeFixture f;
    TQVIconGrid grid;
    grid.SetImages(&f.Images->ILTree);
    grid.show();
    QCOMPARE(grid.Images()->Count(), 23);
    const struct {
      int Width, Cols, Rows;
    } sizes[] = {{226, 10, 3}, {100, 4, 6}, {30, 1, 24}, {5, 1, 24}, {480, 23, 2}};
    for (const auto& s : sizes) {
      grid.resize(s.Width, 100);
      QCOMPARE(grid.ColCount(), s.Cols);
      QCOMPARE(grid.RowCount(), s.Rows);
    }
    grid.resize(226, 100);
    QVERIFY(grid.SelectCell(2, 2));  // index 22, the last icon
    QVERIFY(!grid.SelectCell(3, 2)); // beyond it: refused, the cell stays
    QCOMPARE(grid.SelectedIndex(), 22);
    grid.SelectIndex(40);
    QCOMPARE(grid.SelectedIndex(), 22);
    grid.SelectIndex(7);
    QCOMPARE(grid.SelectedIndex(), 7);
  }

  void thePickersOfferWhatTheyShould() {
    TTreeFixture f;
    const auto& palette = TmyColorSelector::Palette();
    QCOMPARE(ToQColor(palette.front()), QColor(0, 0, 0));
    QCOMPARE(ToQColor(palette[6]), QColor(51, 51, 53));
    QCOMPARE(ToQColor(palette.back()), QColor(255, 255, 255));
    QCOMPARE(f.Props->AdvColorSelector1->Panel()->findChildren<QToolButton*>().size(), 40);
    TmyDateTimePicker picker;
    QVERIFY(picker.Empty());
    picker.SetEmpty(false);
    QVERIFY(std::abs(picker.DateTime() - NowDateTime()) < 1.0 / 24);
    const TDateTime set = 45000.75;
    picker.SetDateTime(set);
    picker.SetDate(45010);
    QCOMPARE(picker.DateTime(), 45010.75); // the time of day stays
    picker.SetDate(0);
    QVERIFY(picker.Empty());
    // An arrow key in an empty date starts from today, then steps from there.
    QTest::keyClick(picker.Edit(), Qt::Key_Up);
    QCOMPARE(picker.DateTime(), std::floor(NowDateTime()));
    QTest::keyClick(picker.Edit(), Qt::Key_Up);
    QVERIFY(picker.DateTime() > std::floor(NowDateTime()));
  }
};

QTEST_MAIN(TstTreeProps)
#include "tst_tree_props.moc"
