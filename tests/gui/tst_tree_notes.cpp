// SPDX-License-Identifier: GPL-3.0-or-later
// The notes tree over its base: filling, following the document, focus successors, the last
// selected note, announcements only from the active tree, renaming, drag and drop, painting.

#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "tst_tree_fixture.h"

#include <QLineEdit>
#include <QtTest>

// Each slot builds its own TTreeFixture, so no document, focus or undo list carries over from one
// slot to the next; the shared state they reach is Commander, AllData and the fixture's Main event
// recorder.
class TstTreeNotes : public QObject {
  Q_OBJECT

private:
  // A, B (B1, B2 (B21)), C below the template's Welcome note.
  struct TDoc {
    // Filled by Build; the struct only gathers the notes so a slot can name them.
    TQVNotice *A, *B, *B1, *B2, *B21, *C;
  };
  // The order of the Add calls is the document's order: A, B and C go to the top level after
  // Welcome, B1 and B2 become B's children in that order, and B21 goes under B2.
  static TDoc Build(TTreeFixture& F) {
    TDoc d;
    d.A = F.Add("A");
    d.B = F.Add("B");
    d.B1 = F.Add("B1", d.B);
    d.B2 = F.Add("B2", d.B);
    d.B21 = F.Add("B21", d.B2);
    d.C = F.Add("C");
    return d;
  }
  // Deletes through Commander by identifier, so each removal is one command that Undo can bring
  // back.
  static void Delete(TQVBaseData* Note) {
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(Note->ID));
  }
  // Makes the node shown and lays the tree out before asking for its rect, so the point is at a
  // row that is really on screen and a drag or click there hits that node.
  static QPoint Center(TffTreeBase& Tree, TQVNode* Node) {
    Tree.MakeVisible(Node);
    Tree.Tree->LayoutNow();
    return Tree.Tree->visualRect(Tree.Model().IndexOf(Node)).center();
  }

private slots:
  // Both models run under QAbstractItemModelTester while tasks are added before and after showing,
  // notes are moved, a task date changes, and deletes are undone and redone. The final reload
  // checks that the notes model's node count is one less than CountNotices gives for the root.
  void bothModelsStayConsistentThroughEdits() {
    TTreeFixture f;
    QAbstractItemModelTester notes(&f.Notes->Model(),
                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester tasks(&f.Tasks->Model(),
                                   QAbstractItemModelTester::FailureReportingMode::QtTest);
    TDoc d = Build(f);
    f.AddTask("T1", 45000, d.B1);
    f.Show();
    TQVNotice* t2 = f.AddTask("T2", 45001, d.C);
    f.Add("B22", d.B2);
    Commander->Execute(std::make_unique<TQVTreeMoveUpDown>(d.B2, 0));
    Commander->Execute(std::make_unique<TQVTreeMoveCmd>(*d.B, *d.C));
    t2->GetParameter("TaskDT")->SetAsDateTime(45000);
    Delete(d.C);
    Commander->Undo();
    Commander->Undo();
    Commander->Redo();
    f.Tasks->LoadTasks(f.Root());
    f.Notes->SetRoot(f.Root());
    QCOMPARE(f.Notes->Model().NodeCount(), CountNotices(*f.Root()) - 1);
  }

  void followsAdditionsWithWholeSubtreesInListOrder() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    // A leading slash marks each level below the top: "/B1" is a child of B and "//B21" is a
    // grandchild.
    QCOMPARE(f.Shape(*f.Notes), QStringList({"Welcome", "A", "B", "/B1", "/B2", "//B21", "C"}));
    // An added note with two children and a grandchild: four nodes at once.
    TQVNotice* kept = f.Add("K", d.A);
    f.Add("K1", kept);
    f.Add("K2", kept);
    f.Add("K11", static_cast<TQVNotice*>(kept->GetChildList()->Children[0]));
    // Four nodes go: K with K1, K2 and K11, which sits under K1, the first child added to K.
    const std::size_t before = f.Notes->Model().NodeCount();
    Delete(kept);
    QCOMPARE(f.Notes->Model().NodeCount(), before - 4);
    Commander->Undo();
    QCOMPARE(f.Notes->Model().NodeCount(), before);
    QCOMPARE(f.Shape(*f.Notes).mid(1, 5), QStringList({"A", "/K", "//K1", "///K11", "//K2"}));
    // A note that comes back into the middle of its list (undo of a delete) is shown at its
    // place in the list, so the tree keeps the document's order.
    Delete(d.B1);
    // Index 6 is B, because Welcome, A, K, K1, K11 and K2 fill rows 0 to 5 of the shape.
    QCOMPARE(f.Shape(*f.Notes).mid(6, 3), QStringList({"B", "/B2", "//B21"}));
    Commander->Undo();
    QCOMPARE(f.Shape(*f.Notes).mid(6, 4), QStringList({"B", "/B1", "/B2", "//B21"}));
  }

  // Each row gives the focused note, the note removed and the caption expected to hold the focus
  // afterwards; an empty expected caption means no focused node.
  void removalMovesTheFocusToASuccessor_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("focused, next sibling") << "B1"
                                           << "B1"
                                           << "B2";
    QTest::newRow("focused last child: the node above") << "B2"
                                                        << "B2"
                                                        << "B1";
    QTest::newRow("focused last top-level: the node above") << "C"
                                                            << "C"
                                                            << "B";
    QTest::newRow("another note: the focused node's next sibling") << "B1"
                                                                   << "C"
                                                                   << "B2";
    // The successor (the parent shown above) goes with the subtree: no note keeps the focus.
    QTest::newRow("an ancestor of the focused note") << "B21"
                                                     << "B"
                                                     << "";
  }
  void removalMovesTheFocusToASuccessor() {
    QFETCH(QString, focused);
    QFETCH(QString, removed);
    QFETCH(QString, expected);
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    const auto byName = [&](const QString& Name) -> TQVNotice* {
      for (TQVNotice* n : {d.A, d.B, d.B1, d.B2, d.B21, d.C})
        if (QString::fromStdString(n->Caption()) == Name) return n;
      return nullptr;
    };
    f.Notes->FocusNode(f.NodeOf(byName(focused)));
    // Collapses the tree before the removal, except in the B21 row, which keeps the tree expanded
    // so the focus stays on a node inside the removed subtree.
    if (focused != "B21") f.Notes->Tree->collapseAll();
    // Clears the recorded events so the checks below see only what the removal announced.
    f.Main.Clear();
    Delete(byName(removed));
    QCOMPARE(QString::fromStdString(f.Notes->NodeCaption(f.Notes->FocusedNode())), expected);
    // Only a focused node can be selected, so selection is checked only when a caption is
    // expected.
    if (!expected.isEmpty()) QVERIFY(f.Notes->IsSelected(f.Notes->FocusedNode()));
    QVERIFY(f.Main.Count(evItemSelected) > 0);
    QCOMPARE(f.Main.Last(evItemSelected), f.Notes->FocusedItem());
  }

  // Welcome is the only note here; removing it empties the tree, and the last selection
  // announcement carries a null item.
  void removingTheOnlyNoteLeavesNoFocus() {
    TTreeFixture f;
    f.Show();
    Delete(f.Welcome());
    QVERIFY(!f.Notes->FirstNode());
    QVERIFY(!f.Notes->FocusedNode());
    QVERIFY(f.Main.Count(evItemSelected) > 0);
    QVERIFY(!f.Main.Last(evItemSelected));
  }

  void modelMovesReorderTheNodes() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    // A second argument of 0 moves B2 up above B1, and 1 moves A down below B, as the shapes that
    // follow show.
    Commander->Execute(std::make_unique<TQVTreeMoveUpDown>(d.B2, 0));
    QCOMPARE(f.Shape(*f.Notes).mid(3, 3), QStringList({"/B2", "//B21", "/B1"}));
    Commander->Execute(std::make_unique<TQVTreeMoveUpDown>(d.A, 1));
    QCOMPARE(f.Shape(*f.Notes).mid(0, 3), QStringList({"Welcome", "B", "/B2"}));
    Commander->Undo();
    Commander->Undo();
    QCOMPARE(f.Shape(*f.Notes), QStringList({"Welcome", "A", "B", "/B1", "/B2", "//B21", "C"}));
  }

  void fillingRestoresTheLastSelectedNote_data() {
    // In row 2 the ID lies 100 past C's, so the saved LastID is meant to name no note.
    QTest::addColumn<int>("last"); // 0 none, 1 B21, 2 a deleted note
    QTest::newRow("second-level note") << 1;
    QTest::newRow("no note") << 0;
    QTest::newRow("a note deleted before saving") << 2;
  }
  void fillingRestoresTheLastSelectedNote() {
    QFETCH(int, last);
    TTreeFixture f;
    TDoc d = Build(f);
    f.Root()->LastID = last == 1 ? d.B21->ID : last == 2 ? d.C->ID + 100 : 0;
    f.Show();
    TQVNode* focused = f.Notes->FocusedNode();
    // A found note is focused, selected and shown, so its parent B2 is expanded; otherwise the
    // focus falls back to Welcome without selecting it.
    if (last == 1) {
      QCOMPARE(f.Notes->FocusedItem(), d.B21);
      QVERIFY(f.Notes->IsSelected(focused));
      QVERIFY(f.Notes->Tree->isExpanded(f.Notes->Model().IndexOf(f.NodeOf(d.B2))));
    } else {
      QCOMPARE(f.Notes->FocusedItem(), f.Welcome());
      QVERIFY(!f.Notes->IsSelected(focused));
    }
    // Announced once more at the end, whatever the focus changes already said.
    QCOMPARE(f.Main.Events.back().Kind, evItemSelected);
    QCOMPARE(f.Main.Events.back().Data, f.Notes->FocusedItem());
    // The fill writes LastID back from the focus, so in the rows without a valid note it becomes
    // Welcome's ID.
    QCOMPARE(f.Root()->LastID, f.Notes->FocusedItem()->ID);
  }

  void selectionInEitherTreeWritesLastIDButOnlyTheActiveTreeAnnounces() {
    TTreeFixture f;
    TDoc d = Build(f);
    TQVNotice* task = f.AddTask("T", 0, d.A);
    f.Show();
    // Clears the modified flag so the check below proves that writing LastID on a focus change
    // does not mark the document modified.
    AllData->SetModified(false);
    f.Notes->FocusNode(f.NodeOf(d.B1));
    QCOMPARE(f.Root()->LastID, d.B1->ID);
    QVERIFY(!AllData->GetModified());
    // Page 1 makes the tasks tree the active one; from here on, the notes tree's focus changes
    // neither announce nor write LastID.
    f.Host->ShowPage(1);
    f.Main.Clear();
    // The hidden notes tree changes its focus silently.
    f.Notes->FocusNode(f.NodeOf(d.C));
    QCOMPARE(f.Main.Count(evItemLeaving), 0);
    QCOMPARE(f.Main.Count(evItemSelected), 0);
    QCOMPARE(f.Root()->LastID, d.B1->ID);
    // The active tasks tree announces one evItemLeaving, then selects the task and writes its ID
    // to LastID.
    f.Tasks->FocusNode(f.Tasks->TaskNodeOf(task));
    QCOMPARE(f.Main.Count(evItemLeaving), 1);
    QCOMPARE(f.Main.Last(evItemSelected), task);
    QCOMPARE(f.Root()->LastID, task->ID);
  }

  void renamingInPlaceIsOneUndoableCommand() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    const QModelIndex index = f.Notes->Model().IndexOf(f.NodeOf(d.A));
    QCOMPARE(index.data(Qt::EditRole).toString(), QStringLiteral("A"));
    QVERIFY(index.flags() & Qt::ItemIsEditable);
    const std::size_t commands = Commander->UndoList.size();
    // setData with the default edit role goes through the same path as an in-place edit and adds
    // exactly one undoable command.
    f.Notes->Model().setData(index, QStringLiteral("Änderung"));
    QCOMPARE(d.A->Caption(), std::string("Änderung"));
    QCOMPARE(index.data().toString(), QStringLiteral("Änderung"));
    QCOMPARE(Commander->UndoList.size(), commands + 1);
    // The same text again is no change and no command.
    f.Notes->Model().setData(index, QStringLiteral("Änderung"));
    QCOMPARE(Commander->UndoList.size(), commands + 1);
    Commander->Undo();
    QCOMPARE(d.A->Caption(), std::string("A"));
  }

  // TreeDragOver takes the drag's source object and a point in the viewport; only a drag that
  // comes from this tree and lands outside the focused note's subtree is accepted.
  void dragOverAcceptsOnlyMovesInsideTheTreeOutsideTheOwnSubtree() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Notes->FocusNode(f.NodeOf(d.B));
    f.Notes->Tree->expandAll();
    QObject* own = f.Notes->Tree;
    const struct {
      TQVNotice* Target;
      QObject* Source;
      bool Accepted;
    } cases[] = {
        {d.B, own, false},           // itself
        {d.B21, own, false},         // its own descendant
        {d.A, own, true},            // another note
        {d.A, f.Tasks->Tree, false}, // a drag from elsewhere
    };
    // Each case aims at the centre of its target row, which Center lays out first.
    for (const auto& c : cases)
      QCOMPARE(f.Notes->TreeDragOver(c.Source, Center(*f.Notes, f.NodeOf(c.Target))), c.Accepted);
    // Onto its own parent: accepted.
    f.Notes->FocusNode(f.NodeOf(d.B21));
    QVERIFY(f.Notes->TreeDragOver(own, Center(*f.Notes, f.NodeOf(d.B2))));
    // Below the last row and left of the rows: the top level, for any note.
    QVERIFY(f.Notes->TreeDragOver(own, QPoint(10, f.Notes->Tree->viewport()->height() - 2)));
    // A negative x is left of the viewport, inside the drop strip; DropTarget names the root
    // there, while the tasks tree's drag is still refused.
    QVERIFY(f.Notes->TreeDragOver(own, QPoint(-3, 5)));
    QCOMPARE(f.Notes->DropTarget(QPoint(-3, 5)), f.Root());
    QVERIFY(!f.Notes->TreeDragOver(f.Tasks->Tree, QPoint(-3, 5)));
  }

  // Resizing forces a relayout, and the viewport must still start the strip's 6 pixels right of
  // the frame, which is where the negative-x drops above land.
  void theTopLevelStripLeftOfTheRowsStaysWhenTheTreeIsLaidOut() {
    TTreeFixture f;
    Build(f);
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Host->resize(300, 500);
    QCoreApplication::processEvents();
    QTreeView* tree = f.Notes->Tree;
    QCOMPARE(tree->viewport()->geometry().left(), tree->frameWidth() + f.Notes->Tree->DropStrip());
    QCOMPARE(f.Notes->Tree->DropStrip(), 6);
  }

  void aShortDragBackOntoTheFocusedNoteDoesNotOpenItForRenaming() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Notes->FocusNode(f.NodeOf(d.A));
    QWidget* viewport = f.Notes->Tree->viewport();
    const auto editing = [&] {
      const QLineEdit* editor = viewport->findChild<QLineEdit*>();
      return editor && editor->isVisible();
    };
    const QPoint at = Center(*f.Notes, f.NodeOf(d.A));
    // Moving half the drag distance plus one stays under startDragDistance, so no drag begins and
    // the release counts as a click back on the focused note.
    const QPoint moved = at + QPoint(QApplication::startDragDistance() / 2 + 1, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseMove(viewport, moved);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, moved);
    QTest::qWait(QApplication::doubleClickInterval() + 100); // the edit delay of a click
    QVERIFY(!editing());
    // A click on the focused note still does.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTRY_VERIFY(editing());
    // Opening the editor commits nothing, so the undo list stays empty.
    QCOMPARE(Commander->UndoList.size(), std::size_t(0));
  }

  void dropMovesTheFocusedNoteUndoably() {
    TTreeFixture f;
    TDoc d = Build(f);
    f.Show();
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    // A move builds the note anew under its identifier: it is found again by that.
    const std::int32_t b2 = d.B2->ID, b21 = d.B21->ID;
    const auto byId = [](std::int32_t Id) { return AllData->FindByID(Id); };
    f.Notes->FocusNode(f.NodeOf(d.B2));
    // TreeDragDrop drops the focused note, B2, onto the row under the point, here A.
    f.Notes->TreeDragDrop(Center(*f.Notes, f.NodeOf(d.A)));
    QCOMPARE(byId(b2)->Owner, d.A);
    QCOMPARE(f.Notes->FocusedItem(), byId(b2));
    QCOMPARE(f.NodeOf(byId(b2))->Parent(), f.NodeOf(d.A));
    QCOMPARE(f.NodeOf(byId(b21))->Parent(), f.NodeOf(byId(b2)));
    Commander->Undo();
    QCOMPARE(byId(b2)->Owner, d.B);
    QCOMPARE(f.NodeOf(byId(b2))->Parent(), f.NodeOf(d.B));
    Commander->Redo();
    QCOMPARE(byId(b2)->Owner, d.A);
    // Left of the nodes: the note becomes a top-level note.
    f.Notes->TreeDragDrop(QPoint(-3, 5));
    QCOMPARE(byId(b2)->Owner, f.Root());
    QCOMPARE(f.NodeOf(byId(b2)), f.Notes->Model().RootNode()->LastChild());
    // So does a drop below the last row.
    Commander->Undo();
    QCOMPARE(byId(b2)->Owner, d.A);
    f.Notes->TreeDragDrop(QPoint(10, f.Notes->Tree->viewport()->height() - 2));
    QCOMPARE(byId(b2)->Owner, f.Root());
    QCOMPARE(f.Notes->FocusedItem(), byId(b2));
  }

  void captionsArePaintedInTheLayoutFontAndSelectionColour() {
    TTreeFixture f;
    TDoc d = Build(f);
    d.A->Layout.Font.Style.Bold = true;
    d.A->Layout.Font.Color = 0x0000FF; // red, in the low byte
    d.A->Layout.IconIndex = 3;
    f.Show();
    const QModelIndex index = f.Notes->Model().IndexOf(f.NodeOf(d.A));
    QVERIFY(qvariant_cast<QFont>(index.data(Qt::FontRole)).bold());
    QVERIFY(!qvariant_cast<QIcon>(index.data(Qt::DecorationRole)).isNull());
    // PaintOption gives the style option the delegate paints with: the layout colour when plain,
    // the tree's active HighlightedText when selected, and the layout's bold in both.
    const QStyleOptionViewItem plain =
        f.Notes->Delegate().PaintOption(index, QStyle::State_Enabled);
    QCOMPARE(plain.palette.color(QPalette::Text), QColor(Qt::red));
    QVERIFY(plain.font.bold());
    const QStyleOptionViewItem selected =
        f.Notes->Delegate().PaintOption(index, QStyle::State_Enabled | QStyle::State_Selected);
    QCOMPARE(selected.palette.color(QPalette::Text),
             f.Notes->Tree->palette().color(QPalette::Active, QPalette::HighlightedText));
    QVERIFY(selected.font.bold());
    // An icon index without an icon draws none.
    d.A->Layout.IconIndex = 99;
    // The index is read again without a refresh, so the model looks up the icon from the layout on
    // each data call.
    QVERIFY(qvariant_cast<QIcon>(index.data(Qt::DecorationRole)).isNull());
  }

  void stampingDatesReachesEveryShownNote() {
    TTreeFixture f;
    TDoc d = Build(f);
    // Before Show the tree has no nodes, so nothing is stamped.
    f.Notes->StampItemDates(40000); // empty tree: nothing to stamp
    QVERIFY(d.B21->CreateDate != 40000);
    f.Show();
    f.Notes->StampItemDates(40000);
    // The stamp reaches Welcome as well as every built note, and it sets both the creation and the
    // change date.
    for (TQVNotice* n : {f.Welcome(), d.A, d.B, d.B1, d.B2, d.B21, d.C}) {
      QCOMPARE(n->CreateDate, 40000.0);
      QCOMPARE(n->ChangeDate, 40000.0);
    }
  }

  // Each note is added under the previous one, giving a chain 100000 levels deep below Welcome.
  // Restoring LastID focuses the deepest note, the pages are switched away and back, and deleting
  // Welcome removes all 100001 nodes.
  void aVeryDeepDocumentIsShownAndDeleted() {
    TTreeFixture f;
    TQVBaseItem* parent = f.Welcome();
    TQVNotice* deepest = nullptr;
    for (int i = 0; i < 100000; ++i)
      parent = deepest = f.Add("D", parent);
    f.Root()->LastID = deepest->ID;
    f.Show();
    QCOMPARE(f.Notes->Model().NodeCount(), std::size_t(100001));
    QCOMPARE(f.Notes->FocusedItem(), deepest);
    f.Host->ShowPage(1);
    f.Host->ShowPage(0);
    f.Notes->FocusNode(f.NodeOf(f.Welcome()));
    Delete(f.Welcome());
    QCOMPARE(f.Notes->Model().NodeCount(), std::size_t(0));
  }
};

QTEST_MAIN(TstTreeNotes)
#include "tst_tree_notes.moc"
