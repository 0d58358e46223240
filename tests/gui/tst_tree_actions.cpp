// SPDX-License-Identifier: GPL-3.0-or-later
// The note actions and the tree host: enabled states, the tree commands, copy and paste,
// expand and collapse, go to, the find box and the search walk, pages, menus and texts.

#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "helpers/uBoxAnswerer.h"
#include "qtkit/myColorSelector.h"
#include "trees/myCommons.h"
#include "tst_tree_fixture.h"
#include "uDialogAnswerer.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>
#include <set>

namespace {

// W (W1, W2 (W21)), X: a document with two top-level notes; the template's note is renamed W.
struct TDoc {
  // These pointers point into the fixture's document. A move rebuilds the moved note, so after a
  // move the tests look notes up again by ID instead of using these fields.
  TQVNotice *W, *W1, *W2, *W21, *X;
};
// Takes the fixture's welcome note, renames it W, and adds W1 and W2 under it, W21 under W2, and X
// at the top level after W.
TDoc Build(TTreeFixture& F) {
  TDoc d;
  d.W = F.Welcome();
  d.W->SetParameter("Caption", "W");
  d.W1 = F.Add("W1", d.W);
  d.W2 = F.Add("W2", d.W);
  d.W21 = F.Add("W21", d.W2);
  d.X = F.Add("X");
  return d;
}

// Places the block only under the application's own note format, so paste treats it as a copied
// note. The clipboard takes ownership of the QMimeData.
void PutOnClipboard(const QByteArray& Block) {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(QuilleryNoticeFormat), Block);
  QApplication::clipboard()->setMimeData(data);
}

// Walks depth-first with an explicit stack and collects the ID of every notice in Object's
// subtree, Object included. Non-notice objects are walked but not collected. For W2 this gives
// {W2's ID, W21's ID}.
std::set<std::int32_t> IdsBelow(const TQVBaseData& Object) {
  std::set<std::int32_t> ids;
  std::vector<const TQVBaseData*> pending{&Object};
  while (!pending.empty()) {
    const TQVBaseData* o = pending.back();
    pending.pop_back();
    if (o->IsNotice()) ids.insert(o->ID);
    for (const auto& c : o->Children)
      pending.push_back(c.get());
  }
  return ids;
}

} // namespace

class TstTreeActions : public QObject {
  Q_OBJECT

private slots:
  // Each position of the enabled string is the action's letter when that action is enabled and '-'
  // otherwise. For W2 the string is "D^-L>": it can be deleted, moved up past W1, not moved down
  // because it is the last child, moved left out of W, and moved right under W1.
  void enabledStatesFollowTheFocusedNote_data() {
    QTest::addColumn<int>("which");       // 0 W, 1 W1, 2 W2, 3 W21, 4 X, 5 W without X
    QTest::addColumn<QString>("enabled"); // delete, up, down, left, right
    QTest::newRow("first top-level, another exists") << 0 << "D-v--";
    QTest::newRow("first child with a next sibling") << 1 << "D-vL-";
    QTest::newRow("second child") << 2 << "D^-L>";
    QTest::newRow("only grandchild") << 3 << "D--L-";
    QTest::newRow("last top-level") << 4 << "D^-->";
    // With X deleted, W is the only top-level note, and the test expects every one of the five
    // actions disabled, delete included.
    QTest::newRow("the only top-level note") << 5 << "-----";
  }
  void enabledStatesFollowTheFocusedNote() {
    QFETCH(int, which);
    QFETCH(QString, enabled);
    TTreeFixture f;
    TDoc d = Build(f);
    // X is deleted through the command processor, so that row starts with one undoable step. The
    // focus then goes to W.
    if (which == 5) {
      Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(d.X->ID));
      which = 0;
    }
    f.Show();
    f.Notes->FocusNode(f.NodeOf(std::vector<TQVNotice*>{d.W, d.W1, d.W2, d.W21, d.X}[which]));
    const QList<QAction*> actions = {f.Note->acNoteDelete, f.Note->acNoteMoveUp,
                                     f.Note->acNoteMoveDown, f.Note->acNoteMoveLeft,
                                     f.Note->acNoteMoveRight};
    QString shown;
    for (int i = 0; i < actions.size(); ++i)
      shown += actions[i]->isEnabled() ? QString("D^vL>")[i] : QChar('-');
    QCOMPARE(shown, enabled);
    // Undo and redo follow the command processor.
    QCOMPARE(f.Note->acNoteUndo->isEnabled(), Commander->CanUndo());
    QVERIFY(!f.Note->acNoteRedo->isEnabled());
  }

  void statesAreRightAtStartAndAfterEveryCommand() {
    TTreeFixture f; // the tree host announced its page before the actions listened
    // Before any document is built, all seven note actions must already be disabled.
    for (QAction* action :
         {f.Note->acNoteUndo, f.Note->acNoteRedo, f.Note->acNoteDelete, f.Note->acNoteMoveUp,
          f.Note->acNoteMoveDown, f.Note->acNoteMoveLeft, f.Note->acNoteMoveRight})
      QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    TDoc d = Build(f);
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Notes->FocusNode(f.NodeOf(d.X));
    QVERIFY(!f.Note->acNoteUndo->isEnabled());
    // Commands the notes tree runs itself, with no selection change after them.
    f.Notes->Model().setData(f.Notes->Model().IndexOf(f.NodeOf(d.X)), QStringLiteral("X2"));
    QVERIFY(f.Note->acNoteUndo->isEnabled());
    f.Note->acNoteUndo->trigger();
    QVERIFY(!f.Note->acNoteUndo->isEnabled());
    QVERIFY(f.Note->acNoteRedo->isEnabled());
    // The ID is kept because the move rebuilds W21, and the pointer d.W21 may no longer name it
    // afterwards.
    const std::int32_t moved = d.W21->ID; // a move builds the note anew
    f.Notes->FocusNode(f.NodeOf(d.W21));
    const QModelIndex target = f.Notes->Model().IndexOf(f.NodeOf(d.W1));
    // Lays the tree out at once, so visualRect returns W1's real place for the drop.
    f.Notes->Tree->LayoutNow();
    // Dropping W21 on W1 makes W21 a child of W1.
    f.Notes->TreeDragDrop(f.Notes->Tree->visualRect(target).center());
    QCOMPARE(AllData->FindByID(moved)->Owner, d.W1);
    QVERIFY(f.Note->acNoteUndo->isEnabled());
    // A new document: nothing to undo or redo any more.
    Commander->Clear();
    QVERIFY(!f.Note->acNoteUndo->isEnabled() && !f.Note->acNoteRedo->isEnabled());
  }

  void moveCommandsChangeTheDocumentAndTheTree() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    // A move builds the note anew under its identifier: it is found again by that.
    const std::int32_t w2 = d.W2->ID, x = d.X->ID;
    const auto byId = [](std::int32_t Id) { return AllData->FindByID(Id); };
    f.Notes->FocusNode(f.NodeOf(d.W2));
    f.Note->acNoteMoveLeft->trigger(); // a sibling of its parent, the last top-level note
    QCOMPARE(byId(w2)->Owner, f.Root());
    // Shape lists the captions in tree order, with one leading slash for each level of depth.
    QCOMPARE(f.Shape(*f.Notes), QStringList({"W", "/W1", "X", "W2", "/W21"}));
    QCOMPARE(f.Notes->FocusedItem(), byId(w2));
    QVERIFY(f.Note->acNoteRedo->isEnabled() == false && f.Note->acNoteUndo->isEnabled());
    f.Note->acNoteMoveRight->trigger(); // under its previous sibling X
    QCOMPARE(f.Shape(*f.Notes), QStringList({"W", "/W1", "X", "/W2", "//W21"}));
    f.Note->acNoteMoveUp->trigger(); // first among its siblings: nothing
    f.Notes->FocusNode(f.NodeOf(byId(x)));
    f.Note->acNoteMoveUp->trigger();
    // X moves above W and takes its subtree (W2, W21) with it.
    QCOMPARE(f.Shape(*f.Notes), QStringList({"X", "/W2", "//W21", "W", "/W1"}));
    f.Note->acNoteUndo->trigger();
    f.Note->acNoteUndo->trigger();
    // The three undos reverse the up, right and left moves in reverse order, restoring the
    // original shape. The first redo then reapplies the left move.
    f.Note->acNoteUndo->trigger();
    QCOMPARE(f.Shape(*f.Notes), QStringList({"W", "/W1", "/W2", "//W21", "X"}));
    QVERIFY(f.Note->acNoteRedo->isEnabled());
    f.Note->acNoteRedo->trigger();
    QCOMPARE(byId(w2)->Owner, f.Root());
  }

  void newNotesAreFocusedAndOpenedForRenaming() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Notes->FocusNode(f.NodeOf(d.W1));
    f.Note->acNoteNewSub->trigger();
    TQVBaseItem* created = f.Notes->FocusedItem();
    QCOMPARE(created->Owner, d.W1);
    // A new note starts with the caption "New Notice" and gets the focus.
    QCOMPARE(f.Notes->NodeCaption(f.Notes->FocusedNode()), std::string("New Notice"));
    // The creating flag must be cleared once the new note exists.
    QVERIFY(!Globals->Creating);
    // The in-place caption editor is a QLineEdit child of the tree, already open and visible.
    auto* editor = f.Notes->Tree->findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->text(), QStringLiteral("New Notice"));
    editor->setText(QStringLiteral("Renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY is used because the caption may change only after the editor's commit has been
    // processed.
    QTRY_COMPARE(f.Notes->NodeCaption(f.Notes->FocusedNode()), std::string("Renamed"));
    f.Note->acNoteUndo->trigger(); // the rename
    QCOMPARE(f.Notes->NodeCaption(f.Notes->FocusedNode()), std::string("New Notice"));
    f.Note->acNoteNewMain->trigger();
    QCOMPARE(f.Notes->FocusedItem()->Owner, f.Root());
    // A new main note goes last among the top-level notes.
    QCOMPARE(f.NodeOf(f.Notes->FocusedItem()), f.Notes->Model().RootNode()->LastChild());
  }

  void copyAndPasteMakeANewSubtreeWithFreshIdentifiers() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    f.Notes->FocusNode(f.NodeOf(d.W2));
    // The recorded events are cleared so that front() is the first event the copy posts.
    f.Main.Clear();
    f.Note->acNoteCopy->trigger();
    QCOMPARE(f.Main.Events.front().Kind, evStoreNote);
    const QByteArray block =
        QApplication::clipboard()->mimeData()->data(QString::fromLatin1(QuilleryNoticeFormat));
    // The copied block ends with a null byte.
    QVERIFY(block.endsWith('\0'));
    // The block names the copied notes as they are, so that a paste can point the links
    // between them at the copies; the paste itself draws fresh identifiers (below).
    QVERIFY(block.contains("ID=\"" + QByteArray::number(d.W2->ID) + "\""));
    f.Notes->FocusNode(f.NodeOf(d.X));
    f.Note->acNotePaste->trigger();
    // mid(4) skips W, /W1, /W2 and //W21. The pasted copy of W2, with its child, appears under X.
    QCOMPARE(f.Shape(*f.Notes).mid(4), QStringList({"X", "/W2", "//W21"}));
    TQVBaseItem* copy = f.Notes->FocusedItem();
    QCOMPARE(copy->Owner, d.X);
    QVERIFY(!Globals->Pasting);
    const std::set<std::int32_t> old = IdsBelow(*d.W2), fresh = IdsBelow(*copy);
    // The copy holds two notices, and neither of their IDs is an old one or zero.
    QCOMPARE(fresh.size(), std::size_t(2));
    for (std::int32_t id : fresh)
      QVERIFY(!old.count(id) && id != 0);
    // Identifiers a clipboard text brings along are not taken over.
    PutOnClipboard(QByteArray("<Quillery><Notice ID=\"") + QByteArray::number(d.W->ID) +
                   "\"><ParameterList><Parameter Name=\"Caption\" Value=\"Foreign\"/>"
                   "</ParameterList></Notice></Quillery>");
    f.Note->acNotePaste->trigger();
    QCOMPARE(f.Notes->NodeCaption(f.Notes->FocusedNode()), std::string("Foreign"));
    QVERIFY(f.Notes->FocusedItem()->ID != d.W->ID);
    QCOMPARE(AllData->FindByID(d.W->ID), d.W);
  }

  // own chooses whether the block goes under the application's note format or onto the clipboard
  // as plain text.
  void pasteIgnoresWhatIsNotACopiedNote_data() {
    QTest::addColumn<bool>("own");
    QTest::addColumn<QByteArray>("block");
    QTest::newRow("plain text") << false << QByteArray("hello");
    QTest::newRow("broken XML") << true << QByteArray("<Quillery><Notice>");
    QTest::newRow("not a note") << true << QByteArray("<Quillery><NoticeRoot/></Quillery>");
    QTest::newRow("empty") << true << QByteArray();
  }
  void pasteIgnoresWhatIsNotACopiedNote() {
    QFETCH(bool, own);
    QFETCH(QByteArray, block);
    TTreeFixture f;
    f.Show();
    if (own)
      PutOnClipboard(block);
    else
      QApplication::clipboard()->setText(QString::fromLatin1(block));
    f.Note->acNotePaste->trigger();
    // Whatever the clipboard held, the node count stays at one, no undo step is recorded, and the
    // pasting flag is cleared again.
    QCOMPARE(f.Notes->Model().NodeCount(), std::size_t(1));
    QVERIFY(!Commander->CanUndo());
    QVERIFY(!Globals->Pasting);
  }

  void collapseAllKeepsTheTopLevelAncestorFocused() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    // Expand all opens every level, W2 included.
    f.Note->acNoteExpandALL->trigger();
    QVERIFY(f.Notes->Tree->isExpanded(f.Notes->Model().IndexOf(f.NodeOf(d.W2))));
    f.Notes->FocusNode(f.NodeOf(d.W21));
    // Collapsing all hides W21, so the focus moves to its top-level ancestor W, and W is selected.
    f.Note->acNoteCollapseAll->trigger();
    QVERIFY(!f.Notes->Tree->isExpanded(f.Notes->Model().IndexOf(f.NodeOf(d.W))));
    QCOMPARE(f.Notes->FocusedItem(), d.W);
    QVERIFY(f.Notes->IsSelected(f.NodeOf(d.W)));
  }

  void goToShowsTheTaskInTheNotesTree() {
    TTreeFixture f;
    TDoc d = Build(f);
    // Marking W21 as a task puts it on the tasks page.
    d.W21->GetParameter("Task")->SetAsBoolean(true);
    f.Show();
    f.Host->ShowPage(1);
    f.Main.Clear();
    // With no task focused, Goto posts no events at all.
    f.Note->acNoteGoto->trigger(); // no task focused
    QVERIFY(f.Main.Events.empty());
    f.Tasks->FocusNode(f.Tasks->TaskNodeOf(d.W21));
    f.Main.Clear();
    f.Note->acNoteGoto->trigger();
    // The current note is stored first, and then the go-to event follows.
    QCOMPARE(f.Main.Events[0].Kind, evStoreNote);
    QCOMPARE(f.Main.Events[1].Kind, evGotoItem);
    QCOMPARE(f.Host->Pager->currentWidget(), f.Host->NotesSheet);
    // Page 0 is the notes page; the active tree becomes the notes tree.
    QCOMPARE(Globals->ActivePage, std::uint8_t(0));
    QCOMPARE(Globals->ActiveTree, static_cast<const void*>(f.Notes->Tree));
    QCOMPARE(f.Notes->FocusedItem(), d.W21);
    QVERIFY(f.Notes->IsSelected(f.NodeOf(d.W21)));
    QCOMPARE(f.Main.Last(evItemSelected), d.W21);
  }

  void pagesAnnounceTheirSelection() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    f.Notes->FocusNode(f.NodeOf(d.W1));
    f.Main.Clear();
    // setCurrentWidget raises the same change a user's click on the tab does.
    f.Host->Pager->setCurrentWidget(f.Host->TaskSheet); // as the user's click does
    QCOMPARE(f.Main.Events.size(), std::size_t(2));
    QCOMPARE(f.Main.Events[0].Kind, evStoreNote);
    QCOMPARE(f.Main.Events[1].Kind, evItemSelected);
    // The tasks page has nothing focused, so the selection event carries no data and the
    // properties panel is disabled.
    QVERIFY(!f.Main.Events[1].Data);
    QCOMPARE(Globals->ActivePage, std::uint8_t(1));
    QVERIFY(!f.Props->isEnabled());
    f.Host->Pager->setCurrentWidget(f.Host->NotesSheet);
    // Returning to the notes page announces W1 again and re-enables the properties panel.
    QCOMPARE(f.Main.Last(evItemSelected), d.W1);
    QVERIFY(f.Props->isEnabled());
  }

  void theFindBoxStartsTheSearch() {
    TTreeFixture f;
    TDoc d = Build(f);
    // "needle" sits inside a bold group, so the text test has to read across a format change.
    d.X->SetParameter("Note", "{\\rtf1\\ansi The {\\b needle} is here.\\par}");
    f.Show();
    f.Notes->FocusNode(f.NodeOf(d.W));
    f.Main.Clear();
    // Return in an empty find box posts nothing.
    QTest::keyClick(f.Host->Edit1, Qt::Key_Return); // empty: nothing
    QVERIFY(f.Main.Events.empty());
    f.Host->Edit1->setText(QStringLiteral("w2"));
    QTest::keyClick(f.Host->Edit1, Qt::Key_Return);
    // The lower-case "w2" starts one text search; the caption hit on W2 comes from the next-step
    // event below.
    QCOMPARE(f.Main.Count(evSearchText), 1);
    // The main window answers evSearchText with evSearchNext when the editor has no hit.
    PostEvent(TQVEvent(evSearchNext, nullptr));
    QCOMPARE(f.Notes->FocusedItem(), d.W2); // a caption hit
    f.Host->Edit1->setText(QStringLiteral("NEEDLE"));
    f.Main.Clear();
    f.Host->Button1->click();
    QCOMPARE(f.Main.Count(evSearchText), 1);
    PostEvent(TQVEvent(evSearchNext, nullptr));
    // A hit in a note's text focuses that note and posts a second evSearchText for the editor.
    QCOMPARE(f.Notes->FocusedItem(), d.X); // a text hit, announced for the editor
    QCOMPARE(f.Main.Count(evSearchText), 2);
    // Nothing further: the walk comes back to the start and says so.
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    PostEvent(TQVEvent(evSearchNext, nullptr));
    QCOMPARE(boxes.Texts().size(), 1);
    QCOMPARE(f.Notes->FocusedItem(), d.X);
    QCOMPARE(f.Main.Count(evSearchText), 2);
    QVERIFY(!QApplication::overrideCursor());
  }

  void menusTheEditorAndTheColoursAreReachableForScreenReaders() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Notes->FocusNode(f.NodeOf(d.W));
    // The first child of Parent with the role and the name, looked for depth first.
    const std::function<QAccessibleInterface*(QAccessibleInterface*, QAccessible::Role,
                                              const QString&)>
        find = [&](QAccessibleInterface* Parent, QAccessible::Role Role, const QString& Name) {
          // A null Parent ends the loop at once. Each child is tested before its own subtree is
          // searched.
          for (int i = 0; Parent && i < Parent->childCount(); ++i) {
            QAccessibleInterface* child = Parent->child(i);
            if (!child) continue;
            if (child->role() == Role && child->text(QAccessible::Name) == Name) return child;
            if (QAccessibleInterface* found = find(child, Role, Name)) return found;
          }
          // The cast gives this return the same type as the others in the lambda.
          return static_cast<QAccessibleInterface*>(nullptr);
        };

    // The notes tree's window opens its context menu and shows it, with its entries.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(f.Notes);
    QVERIFY(window->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
    QStringList entries;
    // Showing the menu may not return until the menu closes. So a timer polls every 10 ms for the
    // open popup, reads its entries, and presses "Expand all" while the menu is up.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
      QAccessibleInterface* menu = find(window, QAccessible::PopupMenu, "Notes tree menu");
      if (!menu) return;
      watch.stop();
      for (int i = 0; i < menu->childCount(); ++i)
        entries << menu->child(i)->text(QAccessible::Name);
      if (QAccessibleInterface* expand = find(menu, QAccessible::MenuItem, "Expand all"))
        expand->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    watch.start();
    window->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    // The entries are filled in by the timer while the menu is open.
    QTRY_VERIFY(!entries.isEmpty());
    QVERIFY(entries.contains("Collapse all"));
    QTRY_VERIFY(!f.Note->NotesTreePopup->isVisible()); // closed by the entry, as by a click
    QVERIFY(f.Notes->Tree->isExpanded(f.Notes->Model().IndexOf(f.NodeOf(d.W2))));

    // The keyboard's menu key opens the menu under the focused row.
    QPoint opened;
    QMenu* shown = nullptr;
    // The answerer records which menu opened and at what position, then closes it.
    TDialogAnswerer<QMenu> menu([&](QMenu* Menu) {
      shown = Menu;
      opened = Menu->pos();
      Menu->close();
    });
    // A keyboard context-menu event has no mouse position. The tree must open the menu at the
    // bottom-left corner of the focused row.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(f.Notes->Tree->viewport(), &key);
    QCOMPARE(shown, f.Note->NotesTreePopup);
    const QRect row = f.Notes->Tree->visualRect(f.Notes->Model().IndexOf(f.NodeOf(d.W)));
    QCOMPARE(opened, f.Notes->Tree->viewport()->mapToGlobal(row.bottomLeft()));

    // The in-place editor of a new note is a named text field of the window.
    f.Note->acNoteNewSub->trigger();
    // Creating a sub-note opens the in-place editor, which is exposed under the name "Note
    // caption".
    QAccessibleInterface* editor = find(window, QAccessible::EditableText, "Note caption");
    QVERIFY(editor);
    editor->editableTextInterface()->replaceText(0, editor->textInterface()->characterCount(),
                                                 "Planted");
    // Return on the open editor commits the caption typed through the accessible interface.
    QTest::keyClick(f.Notes->Tree->OpenEditor(), Qt::Key_Return);
    QTRY_COMPARE(f.Notes->NodeCaption(f.Notes->FocusedNode()), std::string("Planted"));

    // The colour buttons of the colour selector, pressed by name.
    QAccessibleInterface* colours =
        QAccessible::queryAccessibleInterface(f.Props->AdvColorSelector1);
    // Palette entry 16 is pure red. Its hint "255, 0, 0" is also the accessible name of its
    // button.
    const std::int32_t red = TmyColorSelector::Palette()[16];
    QCOMPARE(ColorHint(red), QStringLiteral("255, 0, 0"));
    QAccessibleInterface* button = find(colours, QAccessible::Button, ColorHint(red));
    QVERIFY(button);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Pressing the button applies the colour to the focused note's font.
    QTRY_COMPARE(f.Notes->FocusedItem()->Layout.Font.Color, red);
  }

  void showPropertiesTogglesThePanelPages() {
    TTreeFixture f;
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    QVERIFY(!f.Note->acNoteShowProps->isChecked());
    QVERIFY(f.Props->PagesNoteProps->isVisible());
    f.Note->acNoteShowProps->trigger(); // asks for the pages shown: only the mark changes
    QVERIFY(f.Note->acNoteShowProps->isChecked());
    QVERIFY(f.Props->PagesNoteProps->isVisible());
    f.Note->acNoteShowProps->trigger();
    QVERIFY(!f.Note->acNoteShowProps->isChecked());
    QVERIFY(!f.Props->PagesNoteProps->isVisible());
    // A click on the panel shows its pages again and checks the action to match.
    QTest::mouseClick(f.Props->pnlNoteProps, Qt::LeftButton);
    QVERIFY(f.Props->PagesNoteProps->isVisible());
    QVERIFY(f.Note->acNoteShowProps->isChecked());
  }

  void menusAndTextsFollowTheLanguage() {
    TTreeFixture f;
    QStringList names;
    for (QAction* a : f.Host->mmNote->actions())
      names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    QCOMPARE(names, QStringList({"acNoteNewMain",
                                 "acNoteNewSub",
                                 "acNoteDelete",
                                 "-",
                                 "acNoteCut",
                                 "acNoteCopy",
                                 "acNotePaste",
                                 "acNoteCopyLink",
                                 "-",
                                 "acNoteMoveUp",
                                 "acNoteMoveDown",
                                 "acNoteMoveLeft",
                                 "acNoteMoveRight",
                                 "-",
                                 "acNoteUndo",
                                 "acNoteRedo",
                                 "-",
                                 "acNoteBack",
                                 "acNoteForward",
                                 "-",
                                 "acNoteShowProps"}));
    QMenu target;
    target.addAction(QStringLiteral("old"));
    // The copy replaces the target's old entry, so its entry count equals the note menu's own
    // count.
    f.Host->CopyNoteMenu(&target);
    QCOMPARE(target.actions().size(), names.size());
    QCOMPARE(target.actions()[0]->text(), QStringLiteral("New Mainnote"));
    QCOMPARE(f.Host->Pager->tabText(1), QStringLiteral("Tasks"));
    QCOMPARE(f.Note->acNoteGoto->text(), QString::fromUtf8("Gehe zu Notizen"));
    // After the language code changes, Localize on the note actions and the host updates their
    // texts. The copied menu's first entry changes with them, so the copy follows the actions'
    // texts.
    Language->Code = "DEU";
    f.Note->Localize();
    f.Host->Localize();
    QCOMPARE(target.actions()[0]->text(), QStringLiteral("Neue Hauptnotiz"));
    QCOMPARE(f.Host->Pager->tabText(0), QStringLiteral("Notizen"));
    QCOMPARE(f.Host->Edit1->toolTip(), QStringLiteral("Globale Schnellsuche"));
    QCOMPARE(f.Note->acNoteDelete->toolTip(), QString::fromUtf8("Notiz löschen"));
    QCOMPARE(f.Note->acNoteDelete->statusTip(),
             QString::fromUtf8("Löscht die ausgewählte Notiz mit Untereinträgen"));
    QCOMPARE(f.Note->DeleteNoteQuestion,
             QStringLiteral("Wollen Sie diese Notiz wirklich löschen?"));
    QCOMPARE(f.Note->acNoteGoto->text(), QString::fromUtf8("Gehe zu Notizen"));
    QCOMPARE(f.Host->Button1->text(), QStringLiteral("Suchen"));
    QCOMPARE(f.Note->acNoteCut->text(), QStringLiteral("Ausschneiden"));
    QCOMPARE(f.Note->DeleteNotesQuestion, QStringLiteral("Möchten Sie diese %1 Notizen löschen?"));
  }
};

QTEST_MAIN(TstTreeActions)
#include "tst_tree_actions.moc"
