// SPDX-License-Identifier: GPL-3.0-or-later
// The trash page: Delete in the notes tree moves the note into the trash, which the notes tree
// and the tasks tree never show; the page lists the trash with place and date, restores,
// deletes for good and empties after their questions, by buttons and keys.

#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVTrash.h"
#include "trees/uQVTreeTrash.h"
#include "tst_tree_fixture.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

class TstTreeTrash : public QObject {
  Q_OBJECT

private:
  // The captions of the trash list in its order, column by column joined by "|".
  static QStringList Rows(int Column = TffTreeTrash::colNote) {
    ffTreeTrash->Sync();
    QStringList out;
    for (int i = 0; i < ffTreeTrash->List->topLevelItemCount(); ++i)
      out << ffTreeTrash->List->topLevelItem(i)->text(Column);
    return out;
  }
  static void Focus(TTreeFixture& F, TQVBaseData* Note) { F.Notes->FocusNode(F.NodeOf(Note)); }
  // Shortcuts of a widget reach it only in the active window.
  static void Activate(TTreeFixture& F) {
    F.Host->show();
    F.Host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(F.Host.get()));
  }
  static void PressOnNotesTree(TTreeFixture& F, int Key, Qt::KeyboardModifiers Modifiers = {}) {
    Activate(F);
    F.Notes->Tree->setFocus();
    QTest::keyClick(F.Notes->Tree, static_cast<Qt::Key>(Key), Modifiers);
  }
  static void SelectRows(const QList<int>& IDs) {
    ffTreeTrash->Sync();
    ffTreeTrash->List->clearSelection();
    for (int i = 0; i < ffTreeTrash->List->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = ffTreeTrash->List->topLevelItem(i);
      if (IDs.contains(row->data(TffTreeTrash::colNote, Qt::UserRole).toInt()))
        row->setSelected(true);
    }
  }

private slots:
  void deleteMovesTheNoteIntoTheTrashPageAndOutOfBothTrees() {
    TTreeFixture f;
    TQVNotice* a = f.Add("A");
    TQVNotice* task = f.AddTask("T", 45000, a);
    f.Add("B");
    f.Show();
    QCOMPARE(f.Host->Pager->count(), 4);
    QCOMPARE(f.Host->Pager->tabText(f.Host->Pager->indexOf(f.Host->TrashSheet)), QString("Trash"));
    QVERIFY(f.Tasks->TaskNodeOf(task));
    Focus(f, a);
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Yes);
    f.Note->acNoteDelete->trigger();
    QCOMPARE(boxes.Texts().size(), 1);
    const TQVNotice* trash = FindTrash(*AllData);
    QVERIFY(trash);
    QVERIFY(IsInTrash(*AllData->FindByID(a->ID)));
    // Neither the trash note nor what is in it shows in the notes tree or the tasks tree.
    QCOMPARE(f.Shape(*f.Notes), QStringList({"Welcome", "B"}));
    QVERIFY(!f.Tasks->FirstNode());
    QCOMPARE(Rows(), QStringList{"A"});
    QCOMPARE(Rows(TffTreeTrash::colWhere), QStringList{"(top level)"});
    QVERIFY(!Rows(TffTreeTrash::colDeleted).front().isEmpty());
    QCOMPARE(f.Host->Pager->tabText(f.Host->Pager->indexOf(f.Host->TrashSheet)),
             QString("Trash (1)"));
    // A reload shows the same: the trees filled from the document leave the trash out.
    f.Show();
    QCOMPARE(f.Shape(*f.Notes), QStringList({"Welcome", "B"}));
    QVERIFY(!f.Tasks->FirstNode());
    QCOMPARE(Rows(), QStringList{"A"});
    // A new top-level note shows at the end of the tree, and goes before the trash.
    Commander->Execute(std::make_unique<TQVTreeCreateCmd>(f.Root()->ID));
    QCOMPARE(f.Shape(*f.Notes).size(), 3);
    QVERIFY(IsTrashNote(*f.Root()->GetChildList()->Children[3]));
    // The undo of the delete brings the note and its task back into both trees.
    Commander->Undo(); // the new note
    Commander->Undo(); // the delete
    QCOMPARE(f.Shape(*f.Notes), QStringList({"Welcome", "A", "/T", "B"}));
    QVERIFY(f.Tasks->TaskNodeOf(task));
    QCOMPARE(Rows(), QStringList{});
    QCOMPARE(f.Host->Pager->tabText(f.Host->Pager->indexOf(f.Host->TrashSheet)), QString("Trash"));
  }

  void theDeleteKeysOfTheNotesTree() {
    TTreeFixture f;
    TQVNotice* a = f.Add("A");
    TQVNotice* b = f.Add("B");
    const std::int32_t aID = a->ID, bID = b->ID;
    f.Show();
    TBoxAnswerer boxes;
    // Delete: into the trash, after the delete question.
    Focus(f, a);
    boxes.Expect(QMessageBox::Yes);
    PressOnNotesTree(f, Qt::Key_Delete);
    QCOMPARE(boxes.Texts().size(), 1);
    QCOMPARE(boxes.Texts().back(), f.Note->DeleteNoteQuestion);
    QVERIFY(IsInTrash(*AllData->FindByID(aID)));
    // Shift+Delete: for good, after its own question; No keeps the note.
    Focus(f, b);
    boxes.Expect(QMessageBox::No);
    PressOnNotesTree(f, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(boxes.Texts().size(), 2);
    QCOMPARE(boxes.Texts().back(), ffTreeTrash->DeleteLiveQuestion);
    QVERIFY(AllData->FindByID(bID));
    boxes.Expect(QMessageBox::Yes);
    PressOnNotesTree(f, Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(!AllData->FindByID(bID));
    QCOMPARE(Rows(), QStringList{"A"});
    Commander->Undo();
    QVERIFY(AllData->FindByID(bID) && !IsInTrash(*AllData->FindByID(bID)));
    // Shift+Delete takes every selected note, in one step of undo.
    TQVNotice* c = f.Add("C");
    const std::int32_t cID = c->ID;
    f.Notes->SelectNotes({static_cast<TQVBaseItem*>(AllData->FindByID(bID)), c});
    boxes.Expect(QMessageBox::Yes);
    PressOnNotesTree(f, Qt::Key_Delete, Qt::ShiftModifier);
    QVERIFY(!AllData->FindByID(bID) && !AllData->FindByID(cID));
    Commander->Undo();
    QVERIFY(AllData->FindByID(bID) && AllData->FindByID(cID));
  }

  void restoreDeleteAndEmptyFromThePageAskWhereTheyShould() {
    TTreeFixture f;
    TQVNotice* p = f.Add("P");
    TQVNotice* a = f.Add("A", p);
    TQVNotice* b = f.Add("B", p);
    TQVNotice* c = f.Add("C", p);
    const std::int32_t aID = a->ID, bID = b->ID, cID = c->ID;
    f.Show();
    TffTreeTrash::TrashNotes({aID});
    TffTreeTrash::TrashNotes({bID, cID});
    QCOMPARE(Rows().size(), 3);
    QCOMPARE(Rows(TffTreeTrash::colWhere), QStringList({"P", "P", "P"}));
    f.Host->ShowPage(3);
    QCOMPARE(Globals->ActivePage, 2);
    TBoxAnswerer boxes;
    // Nothing selected: the row actions are off, emptying is on.
    SelectRows({});
    QVERIFY(!ffTreeTrash->acTrashRestore->isEnabled());
    QVERIFY(ffTreeTrash->acTrashEmpty->isEnabled());
    // Restore asks nothing and puts A and C back in their order; B stays.
    SelectRows({aID, cID});
    ffTreeTrash->RestoreButton->click();
    QCOMPARE(boxes.Texts().size(), 0);
    QCOMPARE(f.Shape(*f.Notes), QStringList({"Welcome", "P", "/A", "/C"}));
    QCOMPARE(Rows(), QStringList{"B"});
    // Delete permanently asks; No keeps it, Yes removes it for good.
    SelectRows({bID});
    boxes.Expect(QMessageBox::No);
    ffTreeTrash->DeleteButton->click();
    QCOMPARE(boxes.Texts(), QStringList{ffTreeTrash->DeleteQuestion});
    QCOMPARE(Rows(), QStringList{"B"});
    boxes.Expect(QMessageBox::Yes);
    ffTreeTrash->DeleteButton->click();
    QCOMPARE(Rows(), QStringList{});
    QVERIFY(!AllData->FindByID(bID));
    Commander->Undo();
    QCOMPARE(Rows(), QStringList{"B"});
    // Empty asks too, and takes the trash with it; the undo brings it back whole.
    boxes.Expect(QMessageBox::No);
    ffTreeTrash->EmptyButton->click();
    QCOMPARE(Rows(), QStringList{"B"});
    boxes.Expect(QMessageBox::Yes);
    ffTreeTrash->EmptyButton->click();
    QCOMPARE(boxes.Texts().back(), ffTreeTrash->EmptyQuestion);
    QCOMPARE(Rows(), QStringList{});
    QVERIFY(!FindTrash(*AllData));
    QVERIFY(!ffTreeTrash->acTrashEmpty->isEnabled());
    Commander->Undo();
    QCOMPARE(Rows(), QStringList{"B"});
    // The page's keys: Ctrl+R restores the selected row.
    Activate(f);
    SelectRows({bID});
    ffTreeTrash->List->setFocus();
    QTest::keyClick(ffTreeTrash->List, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(f.Shape(*f.Notes), QStringList({"Welcome", "P", "/A", "/B", "/C"}));
  }

  // The Note menu's Delete on the trash page is the page's: the selected rows go for good
  // after the page's question; the notes tree's focused note stays.
  void theNoteMenusDeleteOnTheTrashPageDeletesTheSelectedRows() {
    TTreeFixture f;
    TQVNotice* a = f.Add("A");
    TQVNotice* b = f.Add("B");
    const std::int32_t aID = a->ID, bID = b->ID;
    f.Show();
    TffTreeTrash::TrashNotes({aID});
    f.Notes->FocusNode(f.NodeOf(b));
    f.Host->ShowPage(3);
    SelectRows({aID});
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Yes);
    f.Note->acNoteDelete->trigger();
    QCOMPARE(boxes.Texts(), QStringList{ffTreeTrash->DeleteQuestion});
    QVERIFY(!AllData->FindByID(aID));
    QVERIFY(AllData->FindByID(bID) && !IsInTrash(*AllData->FindByID(bID)));
  }

  void theListSortsByPlaceAndDateAndNamesAGonePlace() {
    TTreeFixture f;
    TQVNotice* x = f.Add("X");
    TQVNotice* y = f.Add("Y");
    TQVNotice* y1 = f.Add("Y1", y);
    const std::int32_t xID = x->ID, y1ID = y1->ID;
    f.Show();
    TffTreeTrash::TrashNotes({y1ID});
    TffTreeTrash::TrashNotes({xID});
    // Dates a day apart, the later one first in the list by date.
    AllData->FindByID(y1ID)->SetParameter(TrashDateParameter, "2024-01-02T10:00:00.000Z");
    AllData->FindByID(xID)->SetParameter(TrashDateParameter, "2024-01-01T10:00:00.000Z");
    ffTreeTrash->List->sortByColumn(TffTreeTrash::colDeleted, Qt::DescendingOrder);
    QCOMPARE(Rows(), QStringList({"Y1", "X"}));
    ffTreeTrash->List->sortByColumn(TffTreeTrash::colDeleted, Qt::AscendingOrder);
    QCOMPARE(Rows(), QStringList({"X", "Y1"}));
    ffTreeTrash->List->sortByColumn(TffTreeTrash::colWhere, Qt::AscendingOrder);
    QCOMPARE(Rows(TffTreeTrash::colWhere), QStringList({"(top level)", "Y"}));
    // Y goes for good: Y1's place is no longer there, and its restore goes to the top level.
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(y->ID));
    QCOMPARE(Rows(TffTreeTrash::colWhere), QStringList({"(no longer there)", "(top level)"}));
    // The current row's text shows read-only below the list.
    AllData->FindByID(y1ID)->SetParameter("Note", R"({\rtf1 climbing {\b beans}\par})");
    QVERIFY(ffTreeTrash->SelectNote(y1ID));
    QCOMPARE(ffTreeTrash->Preview->toPlainText().trimmed(), QString("climbing beans"));
    QVERIFY(ffTreeTrash->Preview->isReadOnly());
    SelectRows({y1ID});
    ffTreeTrash->RestoreSelected();
    QCOMPARE(f.Shape(*f.Notes), QStringList({"Welcome", "Y1"}));
  }

  void theTextsAreGerman() {
    TTreeFixture f("DEU");
    f.Show();
    QCOMPARE(f.Host->Pager->tabText(f.Host->Pager->indexOf(f.Host->TrashSheet)),
             QString("Papierkorb"));
    QCOMPARE(ffTreeTrash->acTrashRestore->text(), QString("Wiederherstellen"));
    QCOMPARE(ffTreeTrash->List->accessibleName(), QString("Notizen im Papierkorb"));
    TQVNotice* a = f.Add("A");
    TffTreeTrash::TrashNotes({a->ID});
    QCOMPARE(FindTrash(*AllData)->Caption(), std::string("Papierkorb"));
    QCOMPARE(Rows(TffTreeTrash::colWhere), QStringList{"(oberste Ebene)"});
    QCOMPARE(f.Host->Pager->tabText(f.Host->Pager->indexOf(f.Host->TrashSheet)),
             QString("Papierkorb (1)"));
  }
};

QTEST_MAIN(TstTreeTrash)
#include "tst_tree_trash.moc"
