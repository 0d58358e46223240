// SPDX-License-Identifier: GPL-3.0-or-later
// The tasks tree: groups by due date in date order, their texts and colours against a fixed
// clock, following task flags, dates, removals and restorations, paths and hints.

#include "commands/uQVTreeCommands.h"
#include "helpers/uBoxAnswerer.h"
#include "model/uQVTrash.h"
#include "trees/myCommons.h"
#include "tst_tree_fixture.h"

#include <QtTest>

namespace {

constexpr TDateTime Today = 45000; // 15 March 2023

struct TGroupView {
  QString Text;
  QColor Fill;
  QStringList Tasks;
};

// The groups as shown, top to bottom, with the texts of their task nodes.
std::vector<TGroupView> Groups(const TffTreeTasks& Tree) {
  std::vector<TGroupView> out;
  const TQVNode* root = Tree.Model().RootNode();
  for (int i = 0; i < root->ChildCount(); ++i) {
    const TQVNode* group = root->Child(i);
    const QModelIndex index = Tree.Model().IndexOf(group);
    TGroupView view{
        index.data().toString(), qvariant_cast<QBrush>(index.data(Qt::BackgroundRole)).color(), {}};
    for (int j = 0; j < group->ChildCount(); ++j)
      view.Tasks << Tree.Model().IndexOf(group->Child(j)).data().toString();
    out.push_back(view);
  }
  return out;
}

const QColor Red(255, 221, 221), Cyan(221, 255, 255), Lavender(238, 238, 255);

} // namespace

class TstTreeTasks : public QObject {
  Q_OBJECT

private:
  static void UseClock(TTreeFixture& F, TDateTime Now) {
    F.Tasks->SetClock([Now] { return Now; });
  }

private slots:
  void groupsRunByDateWithTheirTextsAndColours() {
    TTreeFixture f;
    UseClock(f, Today + 0.4);
    const TDateTime afternoon = Today + 14.0 / 24;
    f.AddTask("none", 0);
    f.AddTask("tomorrow", Today + 1);
    f.AddTask("afternoon", afternoon);
    f.AddTask("today", Today);
    f.AddTask("yesterday", Today - 1);
    f.Show();
    const auto groups = Groups(*f.Tasks);
    QCOMPARE(groups.size(), std::size_t(5));
    const struct {
      QString Text;
      QColor Fill;
      QString Task;
    } expected[] = {
        {"Tasks on " + DateTimeText(Today - 1), Red, "/yesterday"},
        {"Tasks today", Cyan, "/today"},
        // Today with a time of day is neither overdue nor today's group.
        {"Tasks on " + DateTimeText(afternoon), Lavender, "/afternoon"},
        {"Tasks on " + DateTimeText(Today + 1), Lavender, "/tomorrow"},
        {"Tasks without date", Lavender, "/none"},
    };
    for (std::size_t i = 0; i < groups.size(); ++i) {
      QCOMPARE(groups[i].Text, expected[i].Text);
      QCOMPARE(groups[i].Fill, expected[i].Fill);
      QCOMPARE(groups[i].Tasks, QStringList{expected[i].Task});
    }
    QVERIFY(DateTimeText(afternoon) != DateTimeText(Today));
    // A day later, at the next paint, today's group is an overdue dated one.
    UseClock(f, Today + 1.2);
    QCOMPARE(Groups(*f.Tasks)[1].Text, "Tasks on " + DateTimeText(Today));
    QCOMPARE(Groups(*f.Tasks)[1].Fill, Red);
    QCOMPARE(Groups(*f.Tasks)[3].Text, QStringLiteral("Tasks today"));
    // German texts after a language change.
    Language->Code = "DEU";
    f.Tasks->Localize();
    QCOMPARE(Groups(*f.Tasks)[3].Text, QStringLiteral("Aufgaben heute"));
    QCOMPARE(Groups(*f.Tasks)[4].Text, QStringLiteral("Aufgaben ohne Datum"));
    QVERIFY(Groups(*f.Tasks)[0].Text.startsWith(QStringLiteral("Aufgaben am ")));
  }

  void tasksFollowTheirFlagAndDate() {
    TTreeFixture f;
    UseClock(f, Today);
    TQVNotice* first = f.AddTask("first", Today + 3);
    f.Show();
    TQVNotice* second = f.AddTask("second", Today + 3);
    // The same date shares one group, in the order the tasks came.
    QCOMPARE(Groups(*f.Tasks).size(), std::size_t(1));
    QCOMPARE(Groups(*f.Tasks)[0].Tasks, QStringList({"/first", "/second"}));
    // A new date: a new group, in date order; the old group keeps the other task.
    first->GetParameter("TaskDT")->SetAsDateTime(Today + 1);
    QCOMPARE(Groups(*f.Tasks).size(), std::size_t(2));
    QCOMPARE(Groups(*f.Tasks)[0].Tasks, QStringList{"/first"});
    QCOMPARE(Groups(*f.Tasks)[1].Tasks, QStringList{"/second"});
    // Moving the last task of a group away deletes the group.
    second->GetParameter("TaskDT")->SetAsDateTime(Today + 1);
    QCOMPARE(Groups(*f.Tasks).size(), std::size_t(1));
    QCOMPARE(Groups(*f.Tasks)[0].Tasks, QStringList({"/first", "/second"}));
    // No longer a task: out of the tree, and the group goes with its last task.
    first->GetParameter("Task")->SetAsBoolean(false);
    second->GetParameter("Task")->SetAsBoolean(false);
    QVERIFY(!f.Tasks->FirstNode());
    // Back again: one node in the group of its date, however often it is set.
    first->GetParameter("Task")->SetAsBoolean(true);
    first->GetParameter("Task")->SetAsBoolean(true);
    QCOMPARE(Groups(*f.Tasks).size(), std::size_t(1));
    QCOMPARE(Groups(*f.Tasks)[0].Tasks, QStringList{"/first"});
    // Only notes of the shown document count; other parameters change nothing.
    first->SetParameter("Note", "{\\rtf1 x}");
    QCOMPARE(f.Tasks->Model().NodeCount(), std::size_t(2));
  }

  void subNotesShowTheirPathsAndHints() {
    TTreeFixture f;
    TQVNotice* projects = f.AddTask("Projects", Today);
    TQVNotice* work = f.Add("Work", projects);
    TQVNotice* report = f.Add("Report", work);
    f.Show();
    TQVNode* task = f.Tasks->TaskNodeOf(projects);
    QVERIFY(task);
    const auto text = [&](const TQVNode* Node) {
      return f.Tasks->Model().IndexOf(Node).data().toString();
    };
    QCOMPARE(text(task), QStringLiteral("/Projects"));
    QCOMPARE(text(task->Child(0)), QStringLiteral("Projects/Work"));
    QCOMPARE(text(task->Child(0)->Child(0)), QStringLiteral("Projects/Work/Report"));
    // One caption per line, indented three blanks per level.
    const QModelIndex deepest = f.Tasks->Model().IndexOf(f.Tasks->NodeOfItem(report));
    QCOMPARE(deepest.data(Qt::ToolTipRole).toString(),
             QStringLiteral("Projects\n   Work\n      Report"));
    QVERIFY(!f.Tasks->Model().IndexOf(f.Tasks->FirstNode()).data(Qt::ToolTipRole).isValid());
  }

  // The hint of a very deep note keeps its first and last levels around an ellipsis: the full
  // path would be thousands of lines, indented by as many blanks as the depth squared.
  void aDeepPathsHintStaysShort() {
    TTreeFixture f;
    TQVNotice* note = f.AddTask("L0", Today);
    for (int level = 1; level < 2000; ++level)
      note = f.Add("L" + std::to_string(level), note);
    f.Show();
    const QStringList lines = f.Tasks->Model()
                                  .IndexOf(f.Tasks->NodeOfItem(note))
                                  .data(Qt::ToolTipRole)
                                  .toString()
                                  .split('\n');
    QCOMPARE(lines.size(), 31);
    QCOMPARE(lines.first(), QStringLiteral("L0"));
    QCOMPARE(lines[9].trimmed(), QStringLiteral("L9"));
    QCOMPARE(lines[10].trimmed(), QString(QChar(0x2026)));
    QCOMPARE(lines[11].trimmed(), QStringLiteral("L1980"));
    QCOMPARE(lines.last().trimmed(), QStringLiteral("L1999"));
    for (const QString& line : lines)
      QVERIFY(line.size() <= 100);
  }

  void groupsNeverTakeTheFocus() {
    TTreeFixture f;
    TQVNotice* a = f.AddTask("a", Today);
    TQVNotice* b = f.AddTask("b", 0);
    f.Show();
    f.Host->ShowPage(1);
    f.Tasks->FocusNode(f.Tasks->TaskNodeOf(a));
    f.Main.Clear();
    f.Tasks->FocusNode(f.Tasks->FirstNode()); // a group
    QCOMPARE(f.Tasks->FocusedItem(), a);
    QVERIFY(f.Tasks->IsSelected(f.Tasks->TaskNodeOf(a)));
    // The editor's text is stored whether or not the move was allowed.
    QCOMPARE(f.Main.Count(evItemLeaving), 1);
    QCOMPARE(f.Main.Count(evItemSelected), 0);
    // The keyboard steps over the group between the two tasks.
    f.Host->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
    f.Tasks->Tree->setFocus();
    QTest::keyClick(f.Tasks->Tree, Qt::Key_Down);
    QCOMPARE(f.Tasks->FocusedItem(), b);
    QCOMPARE(f.Main.Last(evItemSelected), b);
  }

  void removedNotesTakeAllTheirNodesAndEmptiedGroups() {
    TTreeFixture f;
    UseClock(f, Today);
    TQVNotice* parent = f.AddTask("parent", Today);
    TQVNotice* child = f.AddTask("child", Today + 5, parent);
    f.Add("leaf", child);
    TQVNotice* other = f.AddTask("other", Today + 5);
    f.Show();
    QCOMPARE(Groups(*f.Tasks).size(), std::size_t(2));
    f.Host->ShowPage(1);
    f.Tasks->FocusNode(f.Tasks->TaskNodeOf(child));
    // The deleted note is gone; undo brings it back under its identifier.
    const std::int32_t parentId = parent->ID;
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(parentId));
    // The descendant task's own entry went too; its group keeps the other task.
    QCOMPARE(Groups(*f.Tasks).size(), std::size_t(1));
    QCOMPARE(Groups(*f.Tasks)[0].Tasks, QStringList{"/other"});
    QCOMPARE(f.Tasks->Model().NodeCount(), std::size_t(2));
    QCOMPARE(f.Tasks->FocusedItem(), other);
    // Undo brings the tasks back, each in the group of its date.
    Commander->Undo();
    const auto groups = Groups(*f.Tasks);
    QCOMPARE(groups.size(), std::size_t(2));
    QCOMPARE(groups[0].Tasks, QStringList{"/parent"});
    QCOMPARE(groups[1].Tasks, QStringList({"/other", "parent/child"}));
    // The restored task's subtree is under its task node, once.
    TQVNotice* restored = static_cast<TQVNotice*>(AllData->FindByID(parentId));
    QCOMPARE(f.Tasks->TaskNodeOf(restored)->ChildCount(), 1);
    QCOMPARE(f.Tasks->TaskNodeOf(restored)->Child(0)->ChildCount(), 1);
  }

  // Every change of the rows costs the views a pass over all their persistent indexes (one for
  // each group shown), however few rows it takes: a note's tasks come and go as one change for
  // each group, and a group that empties goes with its tasks.
  void aNotesTasksComeAndGoOnceForEachGroup() {
    TTreeFixture f;
    UseClock(f, Today);
    f.AddTask("before", Today - 1);
    TQVNotice* kept = f.AddTask("kept", Today + 1);
    f.AddTask("after", Today + 9);
    f.AddTask("latest", Today + 20);
    TQVNotice* big = f.Add("big");
    for (int i = 0; i < 3; ++i) {
      TQVNotice* branch = f.Add("branch", big);
      f.AddTask("t" + std::to_string(i), Today + 1, branch); // into the group of "kept"
      f.AddTask("u" + std::to_string(i), Today + 5, branch); // groups of their own
      f.AddTask("v" + std::to_string(i), Today + 7, branch);
    }
    f.AddTask("w", Today - 2, big);  // first of all
    f.AddTask("x", Today + 10, big); // between "after" and "latest"
    f.Show();
    f.Host->ShowPage(1);
    QCOMPARE(Groups(*f.Tasks).size(), std::size_t(8));
    int removals = 0, insertions = 0;
    QObject::connect(&f.Tasks->Model(), &QAbstractItemModel::rowsAboutToBeRemoved,
                     [&] { ++removals; });
    QObject::connect(&f.Tasks->Model(), &QAbstractItemModel::rowsAboutToBeInserted,
                     [&] { ++insertions; });
    int reorderings = 0;
    QObject::connect(&f.Tasks->Model(), &QAbstractItemModel::layoutChanged, [&] { ++reorderings; });
    const std::int32_t id = big->ID;
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(id));
    // The three tasks of the shared group in one run; the emptied groups, in three runs far
    // apart, go behind the others in one reordering and then in one run.
    QCOMPARE(removals, 2);
    QCOMPARE(reorderings, 1);
    const auto left = Groups(*f.Tasks);
    QCOMPARE(left.size(), std::size_t(4));
    QCOMPARE(left[0].Tasks, QStringList{"/before"});
    QCOMPARE(left[1].Tasks, QStringList{"/kept"});
    QCOMPARE(left[2].Tasks, QStringList{"/after"});
    QCOMPARE(left[3].Tasks, QStringList{"/latest"});
    QCOMPARE(f.Tasks->Model().NodeCount(), std::size_t(8));
    // Undo: the tasks join the shared group at once, the new groups come with their tasks and
    // take their places in one reordering.
    insertions = reorderings = 0;
    Commander->Undo();
    QCOMPARE(insertions, 2);
    QCOMPARE(reorderings, 1);
    const auto back = Groups(*f.Tasks);
    QCOMPARE(back.size(), std::size_t(8));
    QCOMPARE(back[0].Tasks, QStringList{"big/w"});
    QCOMPARE(back[2].Tasks,
             QStringList({"/kept", "big/branch/t0", "big/branch/t1", "big/branch/t2"}));
    QCOMPARE(back[3].Tasks, QStringList({"big/branch/u0", "big/branch/u1", "big/branch/u2"}));
    QCOMPARE(back[4].Tasks, QStringList({"big/branch/v0", "big/branch/v1", "big/branch/v2"}));
    QCOMPARE(back[5].Tasks, QStringList{"/after"});
    QCOMPARE(back[6].Tasks, QStringList{"big/x"});
    for (TQVNode* group = f.Tasks->FirstNode(); group; group = group->NextSibling())
      QVERIFY(f.Tasks->Tree->isExpanded(f.Tasks->Model().IndexOf(group)));
    QCOMPARE(f.Tasks->TaskNodeOf(kept)->Parent(), f.Tasks->Model().RootNode()->Child(2));
  }

  void deletingOnTheTasksPageAsksAndDeletesTheFocusedTask() {
    TTreeFixture f;
    TQVNotice* task = f.AddTask("task", Today);
    f.Show();
    f.Host->ShowPage(1);
    f.Tasks->FocusNode(f.Tasks->TaskNodeOf(task));
    const std::int32_t id = task->ID;
    TBoxAnswerer boxes;
    boxes.Expect(QMessageBox::No);
    f.Note->acNoteDelete->trigger();
    QVERIFY(AllData->FindByID(id));
    boxes.Expect(QMessageBox::Yes);
    f.Note->acNoteDelete->trigger();
    QCOMPARE(boxes.Texts().size(), 2);
    // Into the trash: out of both trees, restorable.
    QVERIFY(IsInTrash(*AllData->FindByID(id)));
    QVERIFY(!f.Tasks->FirstNode());
    QCOMPARE(f.Notes->Model().NodeCount(), std::size_t(1));
  }
};

QTEST_MAIN(TstTreeTasks)
#include "tst_tree_tasks.moc"
