// SPDX-License-Identifier: GPL-3.0-or-later
// Many notes at once in the notes tree: how the selection is made (Ctrl+click, Shift+click,
// Shift+arrows, Ctrl+A) and which notes it names, every note action on the selected notes as
// one step of undo, Cut and paste, and the properties panel showing what the notes share.

#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVNoteLinks.h"
#include "trees/myCommons.h"
#include "trees/uQVIconGrid.h"
#include "tst_tree_fixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QMimeData>
#include <QtTest>
#include <functional>

namespace {

// W (W1, W2 (W21)), X, Y, Z; the template's note is renamed W.
struct TDoc {
  TQVNotice *W, *W1, *W2, *W21, *X, *Y, *Z;
};
TDoc Build(TTreeFixture& F) {
  TDoc d;
  d.W = F.Welcome();
  d.W->SetParameter("Caption", "W");
  d.W1 = F.Add("W1", d.W);
  d.W2 = F.Add("W2", d.W);
  d.W21 = F.Add("W21", d.W2);
  d.X = F.Add("X");
  d.Y = F.Add("Y");
  d.Z = F.Add("Z");
  return d;
}

QStringList Captions(const std::vector<TQVBaseItem*>& Notes) {
  QStringList out;
  for (const TQVBaseItem* note : Notes)
    out << QString::fromStdString(static_cast<const TQVNotice*>(note)->Caption());
  return out;
}

QPoint Centre(TTreeFixture& F, const TQVBaseData* Note) {
  TQVNode* node = F.NodeOf(Note);
  F.Notes->MakeVisible(node);
  F.Notes->Tree->LayoutNow();
  return F.Notes->Tree->visualRect(F.Notes->Model().IndexOf(node)).center();
}

void Click(TTreeFixture& F, const TQVBaseData* Note, Qt::KeyboardModifiers Keys = {}) {
  QTest::mouseClick(F.Notes->Tree->viewport(), Qt::LeftButton, Keys, Centre(F, Note));
}

// With QUILLERY_SHOTS_DIR set, the trees and the panel as they are now, for the manual.
void Shot(TTreeFixture& F, const char* Name) {
  const QString folder = qEnvironmentVariable("QUILLERY_SHOTS_DIR");
  if (!folder.isEmpty()) F.Host->grab().save(folder + QLatin1Char('/') + Name + ".png");
}

// Shows the trees in a window, the notes tree expanded, W focused.
void ShowAll(TTreeFixture& F, const TDoc& D) {
  F.Show();
  F.Host->show();
  QVERIFY(QTest::qWaitForWindowExposed(F.Host.get()));
  F.Notes->Tree->expandAll();
  F.Notes->FocusNode(F.NodeOf(D.W));
}

} // namespace

class TstTreeMany : public QObject {
  Q_OBJECT

private slots:
  // The selection is made as in every desktop tree; the focused note (the one the editor
  // shows) is the last one clicked; a note below a selected one is not named a second time.
  void theSelectionIsMadeWithTheUsualKeysAndNamesEachSubtreeOnce() {
    TTreeFixture f;
    TDoc d = Build(f);
    ShowAll(f, d);
    Click(f, d.X);
    Click(f, d.W21, Qt::ControlModifier);
    QCOMPARE(Captions(f.Notes->SelectedNotes()), QStringList({"W21", "X"})); // tree order
    QCOMPARE(f.Notes->FocusedItem(), d.W21);
    QCOMPARE(f.Main.Last(evItemSelected), d.W21);
    Click(f, d.W2, Qt::ControlModifier);
    // W21 lies below W2: acted on once, with it.
    QCOMPARE(Captions(f.Notes->SelectedNotes()), QStringList({"W2", "X"}));
    QCOMPARE(Captions(f.Notes->AllSelectedNotes()), QStringList({"W2", "W21", "X"}));
    Click(f, d.X, Qt::ControlModifier); // off again
    QCOMPARE(Captions(f.Notes->SelectedNotes()), QStringList({"W2"}));
    Click(f, d.W1);
    Click(f, d.X, Qt::ShiftModifier);
    QCOMPARE(Captions(f.Notes->AllSelectedNotes()), QStringList({"W1", "W2", "W21", "X"}));
    QCOMPARE(Captions(f.Notes->SelectedNotes()), QStringList({"W1", "W2", "X"}));
    QTest::keyClick(f.Notes->Tree, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(Captions(f.Notes->SelectedNotes()), QStringList({"W1", "W2", "X", "Y"}));
    QCOMPARE(f.Notes->FocusedItem(), d.Y);
    QTest::keyClick(f.Notes->Tree, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(Captions(f.Notes->SelectedNotes()), QStringList({"W", "X", "Y", "Z"}));
    QCOMPARE(f.Notes->FocusedItem(), d.Y);
    // A plain click starts again with one note.
    Click(f, d.Z);
    QCOMPARE(Captions(f.Notes->SelectedNotes()), QStringList({"Z"}));
    // The tasks tree keeps its single selection.
    QCOMPARE(f.Tasks->Tree->selectionMode(), QAbstractItemView::SingleSelection);
  }

  void everyActionActsOnTheSelectedNotesAsOneStep_data() {
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("shape");
    const QStringList before{"W", "/W1", "/W2", "//W21", "X", "Y", "Z"};
    QTest::newRow("delete") << QStringList{"W1", "W21", "Y"} << "acNoteDelete"
                            << QStringList{"W", "/W2", "X", "Z"};
    QTest::newRow("delete a note with its selected sub-note")
        << QStringList{"W2", "W21", "Z"} << "acNoteDelete" << QStringList{"W", "/W1", "X", "Y"};
    QTest::newRow("delete every top-level note: the first stays")
        << QStringList{"W", "X", "Y", "Z"} << "acNoteDelete"
        << QStringList{"W", "/W1", "/W2", "//W21"};
    QTest::newRow("move up: neighbours as a block, the first one holds")
        << QStringList{"W", "Y", "Z"} << "acNoteMoveUp"
        << QStringList{"W", "/W1", "/W2", "//W21", "Y", "Z", "X"};
    QTest::newRow("move down") << QStringList{"W1", "X", "Y"} << "acNoteMoveDown"
                               << QStringList{"W", "/W2", "//W21", "/W1", "Z", "X", "Y"};
    QTest::newRow("move right: under the sibling before that stays")
        << QStringList{"Y", "Z"} << "acNoteMoveRight"
        << QStringList{"W", "/W1", "/W2", "//W21", "X", "/Y", "/Z"};
    QTest::newRow("move left") << QStringList{"W1", "W21"} << "acNoteMoveLeft"
                               << QStringList{"W", "/W2", "/W21", "X", "Y", "Z", "W1"};
    QTest::newRow("copy and paste onto the focused note")
        << QStringList{"W21", "Y"} << "copy-paste"
        << QStringList{"W", "/W1", "/W2", "//W21", "X", "Y", "Z", "/W21", "/Y"};
    QTest::newRow("drag under another note")
        << QStringList{"W1", "Y"} << "drag"
        << QStringList{"W", "/W2", "//W21", "X", "/W1", "/Y", "Z"};
  }
  void everyActionActsOnTheSelectedNotesAsOneStep() {
    QFETCH(QStringList, selected);
    QFETCH(QString, action);
    QFETCH(QStringList, shape);
    TTreeFixture f;
    TDoc d = Build(f);
    ShowAll(f, d);
    std::map<QString, TQVNotice*> byName{{"W", d.W}, {"W1", d.W1}, {"W2", d.W2}, {"W21", d.W21},
                                         {"X", d.X}, {"Y", d.Y},   {"Z", d.Z}};
    Click(f, byName[selected.front()]);
    for (const QString& name : selected.mid(1))
      Click(f, byName[name], Qt::ControlModifier);
    const QStringList before = f.Shape(*f.Notes);
    const std::size_t steps = Commander->UndoList.size();
    TBoxAnswerer boxes;
    if (action == "acNoteDelete") {
      boxes.Expect(QMessageBox::Yes);
      f.Note->acNoteDelete->trigger();
      QCOMPARE(boxes.Texts().size(), 1);
      QVERIFY2(boxes.Texts().front().contains(QString::number(
                   selected.size() -
                   (action == "acNoteDelete" && selected.contains("W21") && selected.contains("W2")
                        ? 1
                        : 0))),
               qPrintable(boxes.Texts().front()));
    } else if (action == "copy-paste") {
      f.Note->acNoteCopy->trigger();
      f.Notes->FocusNode(f.NodeOf(d.Z));
      f.Note->acNotePaste->trigger();
    } else if (action == "drag") {
      const QPoint target = Centre(f, d.X);
      QVERIFY(f.Notes->TreeDragOver(f.Notes->Tree, target));
      f.Notes->TreeDragDrop(target);
    } else {
      QAction* act = f.Note->findChild<QAction*>(action);
      QVERIFY(act && act->isEnabled());
      act->trigger();
    }
    QCOMPARE(f.Shape(*f.Notes), shape);
    QCOMPARE(Commander->UndoList.size(), steps + 1);
    Commander->Undo();
    QCOMPARE(f.Shape(*f.Notes), before);
    Commander->Redo();
    QCOMPARE(f.Shape(*f.Notes), shape);
  }

  // A drag of several notes is refused over any of them and over what lies below them.
  void aDragOfManyIsRefusedIntoAnyOfThemselves() {
    TTreeFixture f;
    TDoc d = Build(f);
    ShowAll(f, d);
    Click(f, d.W2);
    Click(f, d.Y, Qt::ControlModifier);
    for (const TQVBaseData* inside : {d.W2, d.W21, d.Y})
      QVERIFY(!f.Notes->TreeDragOver(f.Notes->Tree, Centre(f, inside)));
    for (const TQVBaseData* outside : {d.W, d.W1, d.X, d.Z})
      QVERIFY(f.Notes->TreeDragOver(f.Notes->Tree, Centre(f, outside)));
  }

  // Cut and paste moves the notes themselves: their identifiers stay, so a link to one still
  // finds it, and the move is one step of undo. Until then they are drawn as cut.
  void cutAndPasteMovesTheNotesAndLinksKeepWorking() {
    TTreeFixture f;
    TDoc d = Build(f);
    d.Z->SetParameter("Note", "{\\rtf1 see {\\field{\\*\\fldinst{HYPERLINK \"" +
                                  NoteLinkTarget(d.W21->ID) + "\"}}{\\fldrslt{W21}}}}");
    ShowAll(f, d);
    Click(f, d.W21);
    Click(f, d.X, Qt::ControlModifier);
    Click(f, d.Y, Qt::ControlModifier);
    Shot(f, "many-notes-selected");
    Click(f, d.X, Qt::ControlModifier);
    QTest::keyClick(f.Notes->Tree, Qt::Key_X, Qt::ControlModifier);
    // Drawn as cut, and described so for screen readers.
    const QModelIndex cut = f.Notes->Model().IndexOf(f.NodeOf(d.W21));
    QVERIFY(cut.data(Qt::FontRole).value<QFont>().italic());
    QCOMPARE(cut.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("cut"));
    QVERIFY(!f.Notes->Model().IndexOf(f.NodeOf(d.X)).data(Qt::FontRole).value<QFont>().italic());
    QCOMPARE(f.Shape(*f.Notes), QStringList({"W", "/W1", "/W2", "//W21", "X", "Y", "Z"}));
    const std::size_t steps = Commander->UndoList.size();
    f.Notes->FocusNode(f.NodeOf(d.X));
    Shot(f, "many-notes-cut");
    f.Note->acNotePaste->trigger();
    QCOMPARE(f.Shape(*f.Notes), QStringList({"W", "/W1", "/W2", "X", "/W21", "/Y", "Z"}));
    QCOMPARE(Commander->UndoList.size(), steps + 1);
    // The same notes, found by the link's identifier.
    QCOMPARE(AllData->FindByID(d.W21->ID), d.W21);
    QCOMPARE(d.W21->Owner, d.X);
    QCOMPARE(FindBacklinks(*AllData, *d.W21).size(), std::size_t(1));
    QVERIFY(f.Notes->CutNotes().empty());
    QVERIFY(!f.Notes->Model().IndexOf(f.NodeOf(d.W21)).data(Qt::FontRole).value<QFont>().italic());
    // Pasted once; again, the clipboard's notes come as copies with new identifiers.
    f.Notes->FocusNode(f.NodeOf(d.Z));
    f.Note->acNotePaste->trigger();
    QCOMPARE(f.Shape(*f.Notes).mid(6), QStringList({"Z", "/W21", "/Y"}));
    QVERIFY(f.Notes->FocusedItem() != d.W21 && f.Notes->FocusedItem()->ID != d.W21->ID);
    Commander->Undo();
    Commander->Undo();
    QCOMPARE(f.Shape(*f.Notes), QStringList({"W", "/W1", "/W2", "//W21", "X", "Y", "Z"}));
  }

  void aCutIsForgottenByEscapeANewCopyOrAnotherDocument_data() {
    QTest::addColumn<QString>("forget");
    QTest::newRow("Escape") << "escape";
    QTest::newRow("a new copy") << "copy";
    QTest::newRow("another document") << "document";
  }
  void aCutIsForgottenByEscapeANewCopyOrAnotherDocument() {
    QFETCH(QString, forget);
    TTreeFixture f;
    TDoc d = Build(f);
    ShowAll(f, d);
    Click(f, d.Y);
    f.Note->acNoteCut->trigger();
    QCOMPARE(f.Notes->CutNotes().size(), std::size_t(1));
    if (forget == "escape") {
      QTest::keyClick(f.Notes->Tree, Qt::Key_Escape);
    } else if (forget == "copy") {
      f.Note->acNoteCopy->trigger();
    } else {
      // As a load shows the next document.
      f.Show();
      f.Notes->Tree->expandAll();
    }
    QVERIFY(f.Notes->CutNotes().empty());
    QVERIFY(!f.Notes->Model().IndexOf(f.NodeOf(d.Y)).data(Qt::FontRole).value<QFont>().italic());
    // The paste copies what the clipboard holds: the cut note stays where it was.
    f.Notes->FocusNode(f.NodeOf(d.X));
    f.Note->acNotePaste->trigger();
    QCOMPARE(d.Y->Owner, f.Root());
    QCOMPARE(f.Shape(*f.Notes).mid(4, 2), QStringList({"X", "/Y"}));
    QVERIFY(f.Notes->FocusedItem()->ID != d.Y->ID);
  }

  void cutNotesAreNotPastedIntoThemselves() {
    TTreeFixture f;
    TDoc d = Build(f);
    ShowAll(f, d);
    Click(f, d.W2);
    Click(f, d.Y, Qt::ControlModifier);
    f.Note->acNoteCut->trigger();
    TBoxAnswerer boxes;
    for (TQVNotice* into : {d.W21, d.Y}) {
      f.Notes->FocusNode(f.NodeOf(into));
      f.Note->acNotePaste->trigger();
    }
    QCOMPARE(boxes.Texts(), QStringList({f.Note->PasteIntoCutText, f.Note->PasteIntoCutText}));
    QCOMPARE(f.Shape(*f.Notes), QStringList({"W", "/W1", "/W2", "//W21", "X", "Y", "Z"}));
    QCOMPARE(f.Notes->CutNotes().size(), std::size_t(2)); // still cut, to be pasted elsewhere
  }

  // The panel shows what the selected notes share and a change sets it on all of them, one
  // step of undo that gives each note back its own value.
  void thePanelShowsWhatTheSelectedNotesShare() {
    TTreeFixture f;
    TDoc d = Build(f);
    d.X->Layout.Font.Style.Bold = true;
    d.X->Layout.Font.Style.Italic = true;
    d.Y->Layout.Font.Style.Italic = true;
    d.X->Layout.IconIndex = 3;
    d.Y->Layout.IconIndex = 4;
    d.X->GetParameter("Task")->SetAsBoolean(true);
    d.X->GetParameter("TaskDT")->SetAsDateTime(45000);
    d.Y->GetParameter("TaskDT")->SetAsDateTime(45000);
    ShowAll(f, d);
    Click(f, d.X);
    Click(f, d.Y, Qt::ControlModifier);
    QCoreApplication::processEvents(); // the panel takes the selection once it has settled
    QCOMPARE(f.Props->ManyNotes().size(), std::size_t(2));
    const struct {
      QCheckBox* Box;
      Qt::CheckState State;
    } shown[] = {{f.Props->cbBold, Qt::PartiallyChecked},
                 {f.Props->cbItalic, Qt::Checked},
                 {f.Props->cbUnderline, Qt::Unchecked},
                 {f.Props->dtDate->CheckBox(), Qt::PartiallyChecked}};
    for (const auto& s : shown)
      QCOMPARE(s.Box->checkState(), s.State);
    QCOMPARE(f.Props->IconGrid->SelectedIndex(), -1); // mixed icons: none chosen
    QCOMPARE(f.Props->dtDate->DateTime(), 45000.0);   // the date they share

    const std::size_t steps = Commander->UndoList.size();
    f.Props->cbBold->click(); // partly checked becomes checked: bold for both
    QVERIFY(d.X->Layout.Font.Style.Bold && d.Y->Layout.Font.Style.Bold);
    QCOMPARE(f.Props->cbBold->checkState(), Qt::Checked);
    QVERIFY(d.X->Layout.Font.Style.Italic && d.Y->Layout.Font.Style.Italic); // untouched
    f.Props->dtDate->CheckBox()->click();                                    // all become tasks
    QVERIFY(d.X->IsTask() && d.Y->IsTask());
    QVERIFY(f.Tasks->NodeOfItem(d.Y));
    QCOMPARE(Commander->UndoList.size(), steps + 2);
    Commander->Undo();
    QVERIFY(d.X->IsTask() && !d.Y->IsTask());
    Commander->Undo();
    QVERIFY(d.X->Layout.Font.Style.Bold && !d.Y->Layout.Font.Style.Bold);

    // Different dates show as an empty field; one note alone shows its own values again.
    d.Y->GetParameter("TaskDT")->SetAsDateTime(45001);
    f.Props->RefreshPanel();
    QCOMPARE(f.Props->dtDate->DateTime(), 0.0);
    Click(f, d.Y);
    QCoreApplication::processEvents();
    QVERIFY(f.Props->ManyNotes().empty());
    QCOMPARE(f.Props->cbBold->checkState(), Qt::Unchecked);
    QCOMPARE(f.Props->IconGrid->SelectedIndex(), 4);
  }
};

QTEST_MAIN(TstTreeMany)
#include "tst_tree_many.moc"
