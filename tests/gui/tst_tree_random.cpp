// SPDX-License-Identifier: GPL-3.0-or-later
// Random sequences of everything that changes the two trees (the tree commands through the
// note actions, renaming, drag and drop, undo and redo, task flags and due dates through the
// properties panel and by direct writes, page switches, copy and paste, imports of a block of
// notes with their undo and redo, expanding, reloading; many notes selected by Ctrl+click,
// Shift+click, Shift+arrows and Ctrl+A, which the actions, drags and the panel then act on; cut
// and paste, Escape; the trash: delete into it, restore, delete permanently, empty),
// against the real notes and tasks trees and the trash page. After every step both models must
// mirror the live notes of the document, the trash page its trash, the focus and the panel
// must name live notes, and the action states must be right.
//
// QUILLERY_RANDOM_SEED picks the first sequence's seed (each sequence's seed is printed on a
// failure and repeats it alone), QUILLERY_RANDOM_STEPS the number of steps in all.

#include "commands/uQVTreeCommands.h"
#include "convert/uQVImportCmd.h"
#include "convert/uQVImportTree.h"
#include "core/uGlobals.h"
#include "model/uFileQVX.h"
#include "model/uQVContentDigest.h"
#include "model/uQVDocumentKey.h"
#include "model/uQVTags.h"
#include "model/uQVTrash.h"
#include "trees/myCommons.h"
#include "trees/uQVNoticeWalk.h"
#include "trees/uQVTagsEdit.h"
#include "trees/uQVTreeTrash.h"
#include "tst_tree_fixture.h"
#include "uDialogAnswerer.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleHints>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// What a crash report says about the run: the seed, the step and the last operations. Kept
// in a fixed buffer so that a signal handler can write it.
char CrashNote[4096];

void WriteCrashNote() {
  const std::size_t length = strnlen(CrashNote, sizeof CrashNote);
  if (length > 0 && write(STDERR_FILENO, CrashNote, length) < 0) return;
}

struct sigaction PreviousSegv, PreviousAbort;

void OnFatalSignal(int Signal) {
  WriteCrashNote();
  sigaction(SIGSEGV, &PreviousSegv, nullptr);
  sigaction(SIGABRT, &PreviousAbort, nullptr);
  raise(Signal);
}

void InstallCrashNote() {
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &PreviousSegv);
  sigaction(SIGABRT, &action, &PreviousAbort);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(WriteCrashNote);
#endif
}

// Every sequence shows new windows; the offscreen platform says each time what it cannot do.
QtMessageHandler PreviousHandler = nullptr;
void QuietHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Text.contains(QLatin1String("does not support propagateSizeHints"))) return;
  PreviousHandler(Type, Context, Text);
}

std::uint64_t EnvNumber(const char* Name, std::uint64_t Default) {
  const QByteArray value = qgetenv(Name);
  bool ok = false;
  const qulonglong number = value.toULongLong(&ok);
  return ok ? number : Default;
}

// The due dates tasks get: none, three days, one of them also with a time of day.
constexpr TDateTime Dates[] = {0, 45000, 45001, 45001.5, 45003};

class TRandomRun {
public:
  TRandomRun(TTreeFixture& Fixture, std::uint64_t Seed) : F(Fixture), Rng(Seed), FSeed(Seed) {}

  // Runs Steps steps; an empty answer means every check held.
  QString Run(int Steps) {
    BuildDocument();
    for (int step = 0; step < Steps; ++step) {
      FStep = step;
      UpdateCrashNote();
      DoStep();
      QCoreApplication::processEvents();
      ReadAccessibly();
      if (QString fault = Check(); !fault.isEmpty()) return Report(fault);
      if (QTest::currentTestFailed()) return Report(QStringLiteral("the model tester failed"));
    }
    FStep = Steps;
    Log("the sequence ended; its windows go");
    UpdateCrashNote();
    return {};
  }

private:
  TTreeFixture& F;
  std::mt19937_64 Rng;
  std::uint64_t FSeed;
  int FStep = 0;
  int FNames = 0;
  std::deque<std::string> FLog;
  TDialogAnswerer<QMessageBox> FBoxes{[this](QMessageBox* Box) { AnswerBox(Box); },
                                      TDialogAnswerer<QMessageBox>::Every, 0};
  bool FAnswerYes = true;
  // Set while the tags page asks whether to remove a tag.
  bool FTagQuestion = false;
  QStringList FErrors;

  // -- chance -------------------------------------------------------------------------------

  int Pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(Rng); }
  bool Chance(int Percent) { return Pick(100) < Percent; }
  template <typename T> T PickOf(const std::vector<T>& Items) {
    return Items.empty() ? T()
                         : Items[static_cast<std::size_t>(Pick(static_cast<int>(Items.size())))];
  }
  TDateTime PickDate() { return Dates[Pick(std::size(Dates))]; }

  void Log(const std::string& Text) {
    FLog.push_back(std::to_string(FStep) + ": " + Text);
    if (FLog.size() > 25) FLog.pop_front();
  }
  void UpdateCrashNote() {
    std::string text = "\nrandom tree run: QUILLERY_RANDOM_SEED=" + std::to_string(FSeed) +
                       " step " + std::to_string(FStep) + "; the last steps:\n";
    for (const std::string& line : FLog)
      text += "  " + line + "\n";
    std::snprintf(CrashNote, sizeof CrashNote, "%s", text.c_str());
  }
  QString Report(const QString& Fault) const {
    QString text = QStringLiteral("seed %1 (QUILLERY_RANDOM_SEED=%1 repeats it), step %2: %3\n")
                       .arg(FSeed)
                       .arg(FStep)
                       .arg(Fault);
    for (const std::string& line : FLog)
      text += QStringLiteral("  ") + QString::fromStdString(line) + QLatin1Char('\n');
    return text;
  }

  // -- the document -------------------------------------------------------------------------

  std::string NewName() { return "N" + std::to_string(++FNames); }

  static std::string Name(const TQVBaseData* Note) {
    if (!Note) return "(none)";
    const TQVParameter* caption = Note->FindParameter("Caption");
    return (caption ? caption->Value : std::string()) + "#" + std::to_string(Note->ID);
  }

  // The live notes: the trash and what it holds are no part of either tree.
  std::vector<TQVNotice*> Notes() const {
    std::vector<TQVNotice*> out;
    ForEachLiveNotice(*F.Root(), [&](TQVNotice* Note) { out.push_back(Note); });
    return out;
  }

  void BuildDocument() {
    std::vector<TQVNotice*> made{F.Welcome()};
    const int count = 3 + Pick(12);
    for (int i = 0; i < count; ++i) {
      TQVNotice* parent = Chance(35) ? nullptr : PickOf(made);
      TQVNotice* note =
          Chance(30) ? F.AddTask(NewName(), PickDate(), parent) : F.Add(NewName(), parent);
      made.push_back(note);
    }
    F.Show();
    Log("document of " + std::to_string(made.size()) + " notes");
  }

  // -- message boxes ------------------------------------------------------------------------

  // The delete question gets the planned answer; any other box is an error, noted and closed.
  void AnswerBox(QMessageBox* Box) {
    const QString many = F.Note->DeleteNotesQuestion.left(F.Note->DeleteNotesQuestion.indexOf('%'));
    if (Box->text() == F.Note->DeleteNoteQuestion ||
        (!many.isEmpty() && Box->text().startsWith(many)) ||
        Box->text() == ffTreeTrash->DeleteQuestion ||
        Box->text() == ffTreeTrash->DeleteLiveQuestion ||
        Box->text() == ffTreeTrash->EmptyQuestion || FTagQuestion) {
      Box->button(FAnswerYes ? QMessageBox::Yes : QMessageBox::No)->click();
      return;
    }
    // A paste of cut notes into one of them is refused, and says so.
    if (Box->text() == F.Note->PasteIntoCutText) {
      Log("refused: paste into a cut note");
      Box->reject();
      return;
    }
    FErrors << Box->text();
    Box->reject();
  }

  // -- the steps ----------------------------------------------------------------------------

  // None on the trash page.
  TffTreeBase* ActiveTree() const {
    if (Globals->ActivePage == 2) return nullptr;
    return Globals->ActivePage == 1 ? static_cast<TffTreeBase*>(F.Tasks)
                                    : static_cast<TffTreeBase*>(F.Notes);
  }

  static std::vector<TQVNode*> ItemNodes(const TffTreeBase& Tree) {
    std::vector<TQVNode*> out;
    for (TQVNode* n = Tree.FirstNode(); n; n = Tree.NextNode(n))
      if (n->Data.Item) out.push_back(n);
    return out;
  }

  // The centre of Node's row, scrolled into view, in viewport coordinates.
  static QPoint Centre(TffTreeBase& Tree, TQVNode* Node) {
    Tree.MakeVisible(Node);
    const QModelIndex index = Tree.Model().IndexOf(Node);
    Tree.Tree->scrollTo(index);
    Tree.Tree->LayoutNow();
    return Tree.Tree->visualRect(index).center();
  }

  void Trigger(QAction* Action) {
    Log("action " + Action->objectName().toStdString() +
        (Action->isEnabled() ? "" : " (disabled)"));
    Action->trigger();
  }

  void Focus(TffTreeBase& Tree) {
    TQVNode* node = PickOf(ItemNodes(Tree));
    if (!node) return;
    const bool byMouse = Tree.isVisible() && Chance(40);
    Log(std::string("focus ") + (&Tree == F.Notes ? "notes " : "tasks ") + Name(node->Data.Item) +
        (byMouse ? " by a click" : ""));
    if (byMouse)
      QTest::mouseClick(Tree.Tree->viewport(), Qt::LeftButton, {}, Centre(Tree, node));
    else
      Tree.FocusNode(node);
  }

  QLineEdit* OpenEditor() const {
    for (QLineEdit* edit : F.Notes->Tree->viewport()->findChildren<QLineEdit*>())
      if (edit->isVisible()) return edit;
    return nullptr;
  }

  void Rename() {
    if (QLineEdit* editor = OpenEditor(); editor && Chance(70)) {
      const std::string name = NewName();
      const bool commit = Chance(80);
      Log("in-place editor: " + (commit ? "renamed to " + name : std::string("cancelled")));
      editor->setText(QString::fromStdString(name));
      QTest::keyClick(editor, commit ? Qt::Key_Return : Qt::Key_Escape);
      return;
    }
    TQVNode* node = PickOf(ItemNodes(*F.Notes));
    if (!node) return;
    const std::string name = Chance(10) ? F.Notes->NodeCaption(node) : NewName();
    Log("rename " + Name(node->Data.Item) + " to " + name);
    F.Notes->Model().setData(F.Notes->Model().IndexOf(node), QString::fromStdString(name));
  }

  void Drag() {
    TQVNode* focused = F.Notes->FocusedNode();
    if (!focused || !F.Notes->isVisible()) return;
    QPoint point;
    std::string where;
    const int kind = Pick(10);
    if (kind == 0) {
      point = QPoint(-3, Pick(F.Notes->Tree->viewport()->height()));
      where = "the strip left of the rows";
    } else if (kind == 1) {
      point = QPoint(20, F.Notes->Tree->viewport()->height() - 2);
      where = "the bottom of the tree";
    } else {
      TQVNode* target = PickOf(ItemNodes(*F.Notes));
      if (!target) return;
      point = Centre(*F.Notes, target);
      where = Name(target->Data.Item);
    }
    const bool accepted = F.Notes->TreeDragOver(F.Notes->Tree, point);
    Log("drag " + Name(focused->Data.Item) + " onto " + where + (accepted ? "" : " (refused)"));
    if (accepted) F.Notes->TreeDragDrop(point);
  }

  // Adds to the selection the way a user does: Ctrl+click, Shift+click, Shift+arrows, Ctrl+A.
  void SelectMany() {
    if (!F.Notes->isVisible() || Globals->ActivePage != 0) return;
    QWidget* viewport = F.Notes->Tree->viewport();
    switch (Pick(4)) {
    case 0:
    case 1: {
      TQVNode* node = PickOf(ItemNodes(*F.Notes));
      if (!node) return;
      const bool shift = Chance(30);
      Log(std::string(shift ? "shift" : "ctrl") + "+click " + Name(node->Data.Item));
      QTest::mouseClick(viewport, Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::ControlModifier,
                        Centre(*F.Notes, node));
      break;
    }
    case 2: {
      const bool down = Chance(50);
      Log(std::string("shift+") + (down ? "down" : "up"));
      F.Notes->Tree->setFocus();
      QTest::keyClick(F.Notes->Tree, down ? Qt::Key_Down : Qt::Key_Up, Qt::ShiftModifier);
      break;
    }
    default:
      Log("ctrl+a");
      F.Notes->Tree->setFocus();
      QTest::keyClick(F.Notes->Tree, Qt::Key_A, Qt::ControlModifier);
      break;
    }
  }

  // The panel's settings on every selected note.
  void StyleByPanel() {
    if (!F.Props->Item || !F.Props->isEnabled() || !F.Props->TabProperties->isEnabled()) return;
    QCheckBox* box = PickOf(std::vector<QCheckBox*>{F.Props->cbBold, F.Props->cbItalic});
    Log("panel: click " + box->objectName().toStdString() + " for " +
        std::to_string(F.Props->ManyNotes().size()) + " notes");
    box->click();
  }

  void TaskByPanel() {
    if (!F.Props->Item || !F.Props->isEnabled()) return;
    switch (Pick(3)) {
    case 0: {
      const bool tick = !F.Props->dtDate->CheckBox()->isChecked();
      Log(std::string("panel: task ") + (tick ? "ticked" : "unticked") + " on " +
          Name(F.Props->Item));
      F.Props->dtDate->CheckBox()->setChecked(tick);
      break;
    }
    case 1: {
      const TDateTime date = PickDate();
      Log("panel: due date " + std::to_string(date) + " on " + Name(F.Props->Item));
      F.Props->dtDate->SetDateTime(date);
      break;
    }
    default:
      Log("panel: date reset on " + Name(F.Props->Item));
      F.Props->btnResetDate->click();
      break;
    }
  }

  void TaskDirect() {
    TQVNotice* note = PickOf(Notes());
    if (!note) return;
    if (Chance(50)) {
      const bool task = Chance(60);
      Log("write Task=" + std::to_string(task) + " into " + Name(note));
      note->GetParameter("Task")->SetAsBoolean(task);
    } else {
      const TDateTime date = PickDate();
      Log("write TaskDT=" + std::to_string(date) + " into " + Name(note));
      note->GetParameter("TaskDT")->SetAsDateTime(date);
    }
  }

  // A few notes, some of them tasks, some below others, join the focused note or the top
  // level as one block, as File, Import inserts them.
  void ImportBlock() {
    TQVImportTree tree;
    const int count = 1 + Pick(6);
    for (int i = 0; i < count; ++i) {
      TQVImportNote note;
      note.Caption = NewName();
      if (Chance(35)) {
        note.Task = true;
        if (Chance(70)) note.Due = PickDate();
      }
      const std::size_t parent = tree.Notes.empty() || Chance(50)
                                     ? TQVImportNote::NoParent
                                     : static_cast<std::size_t>(Pick(int(tree.Notes.size())));
      tree.Add(parent, std::move(note));
    }
    TQVNode* focused = F.Notes->FocusedNode();
    TQVBaseItem* parent = focused && Chance(60) ? focused->Data.Item : F.Root();
    if (!parent) parent = F.Root();
    Log("import " + std::to_string(count) + " notes under " + Name(parent));
    Commander->Execute(std::make_unique<TQVImportCmd>(parent->ID, tree.ToXml()));
  }

  void Page() {
    const int page = Pick(4);
    if (Chance(50)) {
      Log("page " + std::to_string(page) + " by its tab");
      F.Host->Pager->setCurrentIndex(page);
    } else {
      Log("page " + std::to_string(page));
      F.Host->ShowPage(page);
    }
  }

  // -- tags ----------------------------------------------------------------------------------

  // Names that meet under one key, and one with blanks.
  std::string TagName() {
    static const char* const names[] = {"red",        "Red",   "blue",  "two words",
                                        "Two  Words", "äpfel", "ÄPFEL", "N1"};
    return names[Pick(8)];
  }

  // The focused note's tags typed into the panel's field and taken, as Enter does.
  void TagByPanel() {
    if (!F.Props->Item || !F.Props->edTags->isEnabled()) return;
    std::string value;
    for (int i = Pick(4); i > 0; --i)
      value += TagName() + (Chance(50) ? ", " : ",");
    Log("tags of " + Name(F.Props->Item) + " typed: " + value);
    F.Props->edTags->setText(QString::fromStdString(value));
    QTest::keyClick(F.Props->edTags, Qt::Key_Return);
  }

  // A tag of the page chosen and renamed, or removed after the question.
  void TagEverywhere() {
    F.Tags->UpdateView();
    std::vector<QString> tags;
    for (int i = 0; i < F.Tags->lwTags->count(); ++i)
      if (F.Tags->lwTags->item(i)->flags() & Qt::ItemIsEnabled)
        tags.push_back(F.Tags->lwTags->item(i)->data(Qt::UserRole).toString());
    if (tags.empty()) return;
    const QString tag = tags[static_cast<std::size_t>(Pick(static_cast<int>(tags.size())))];
    F.Tags->ChooseTag(tag);
    if (Chance(50)) {
      const std::string to = TagName();
      Log("rename the tag " + tag.toStdString() + " to " + to);
      F.Tags->RenameTag(tag, QString::fromStdString(to));
    } else {
      FAnswerYes = Chance(85);
      Log("remove the tag " + tag.toStdString() + (FAnswerYes ? ", Yes" : ", No"));
      FTagQuestion = true;
      F.Tags->AskRemoveTag();
      FTagQuestion = false;
    }
  }

  // Saved and opened again, as the main window opens a file.
  void Reload() {
    Log("save and open again");
    const std::string path =
        (F.Globals.ConfigFolder() + QStringLiteral("/again.xml")).toStdString();
    AllData->SaveToFile(path, false, false);
    F.Host->Detach();
    LoadDocument(path, false);
    F.Host->SetRoot(F.Root());
    if (Globals->ActivePage != 0) F.Host->PagerChange();
  }

  // A few rows of the trash page selected, by the list as a click or Shift+arrows would.
  void SelectTrashRows() {
    ffTreeTrash->Sync();
    QTreeWidget* list = ffTreeTrash->List;
    list->clearSelection();
    std::string names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (Chance(40)) {
        list->topLevelItem(i)->setSelected(true);
        names += " " + list->topLevelItem(i)->text(0).toStdString();
      }
    Log("trash rows selected:" + (names.empty() ? std::string(" none") : names));
  }

  // The trash page's actions, as its buttons and keys run them, and Shift+Delete in the notes
  // tree.
  void TrashStep() {
    switch (Pick(5)) {
    case 0:
    case 1:
      SelectTrashRows();
      Trigger(ffTreeTrash->acTrashRestore);
      break;
    case 2:
      SelectTrashRows();
      FAnswerYes = Chance(70);
      Log(FAnswerYes ? "delete permanently, Yes" : "delete permanently, No");
      Trigger(ffTreeTrash->acTrashDelete);
      break;
    case 3:
      FAnswerYes = Chance(60);
      Log(FAnswerYes ? "empty the trash, Yes" : "empty the trash, No");
      Trigger(ffTreeTrash->acTrashEmpty);
      break;
    default:
      FAnswerYes = Chance(70);
      Log(std::string("Shift+Delete on the focused note, ") + (FAnswerYes ? "Yes" : "No"));
      ffTreeTrash->DeleteNotesForGood();
      break;
    }
  }

  // Saved as a data file over the one saved before, as Ctrl+S does: what did not change is
  // copied from that file. It must read back as the notes in memory.
  void SaveData() {
    Log("save the data file");
    const std::string path =
        (F.Globals.ConfigFolder() + QStringLiteral("/notes.qvx")).toStdString();
    AllData->SaveToFile(path, true, false);
    if (AllData->Protection) {
      char head[16] = {};
      std::ifstream(path, std::ios::binary).read(head, sizeof head);
      if (!IsSealed(head, sizeof head)) FErrors << QStringLiteral("a protected file is in clear");
    }
    TQVXmlDocument written;
    TQVFileOperation::LoadCompressed(written, path);
    if (!(DigestOfXml(written.Dom.document_element()) == DigestOfDocument(*AllData)))
      FErrors << QStringLiteral("the saved file does not read back as the document");
  }

  // What a screen reader or a test script does between the user's steps: it reads every row
  // of both trees, the hidden one too.
  void ReadAccessibly() {
    for (TffTreeBase* tree :
         {static_cast<TffTreeBase*>(F.Notes), static_cast<TffTreeBase*>(F.Tasks)}) {
      QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree->Tree);
      if (!view) continue;
      for (int i = 0; i < view->childCount(); ++i)
        if (QAccessibleInterface* cell = view->child(i)) (void)cell->text(QAccessible::Name);
    }
  }

  void DoStep() {
    TffDMNote& n = *F.Note;
    switch (Pick(36)) {
    case 0:
    case 1:
      Focus(*F.Notes);
      break;
    case 2:
      Focus(*F.Tasks);
      break;
    case 3:
      Page();
      break;
    case 4:
      Trigger(Chance(50) ? n.acNoteNewMain : n.acNoteNewSub);
      break;
    case 5:
      FAnswerYes = Chance(85);
      Log(FAnswerYes ? "delete, Yes" : "delete, No");
      Trigger(n.acNoteDelete);
      break;
    case 6:
      Trigger(Chance(50) ? n.acNoteMoveUp : n.acNoteMoveDown);
      break;
    case 7:
      Trigger(Chance(50) ? n.acNoteMoveLeft : n.acNoteMoveRight);
      break;
    case 8:
    case 9:
      Drag();
      break;
    case 10:
      Rename();
      break;
    case 11:
      Trigger(n.acNoteCopy);
      break;
    case 12:
      Trigger(n.acNotePaste);
      break;
    case 13:
    case 14:
    case 15:
      Trigger(n.acNoteUndo);
      break;
    case 16:
    case 17:
      Trigger(n.acNoteRedo);
      break;
    case 18:
    case 19:
      TaskByPanel();
      break;
    case 20:
      TaskDirect();
      break;
    case 21:
      Trigger(Chance(50) ? n.acNoteExpandALL : n.acNoteCollapseAll);
      break;
    case 22:
      Trigger(n.acNoteGoto);
      break;
    case 23:
    case 24:
      ImportBlock();
      break;
    case 26:
    case 27:
      SelectMany();
      break;
    case 28:
      if (Chance(80)) {
        Trigger(n.acNoteCut);
      } else {
        Log("escape");
        QTest::keyClick(F.Notes->Tree, Qt::Key_Escape);
      }
      break;
    case 29:
      StyleByPanel();
      break;
    case 30:
    case 31:
    case 32:
      TrashStep();
      break;
    case 33:
    case 34:
      TagByPanel();
      break;
    case 35:
      TagEverywhere();
      break;
    default:
      if (Chance(15)) {
        Reload();
      } else if (Chance(40)) {
        SaveData();
      } else {
        Log("paint");
        F.Host->grab();
      }
      break;
    }
  }

  // -- the checks ---------------------------------------------------------------------------

  // Whether the subtree below Node shows exactly the sub-notes of Note, in list order.
  static QString Mirrors(const TQVNode* Node, const TQVBaseData& Note, std::size_t& Nodes) {
    std::vector<std::pair<const TQVNode*, const TQVBaseData*>> pending{{Node, &Note}};
    while (!pending.empty()) {
      auto [node, note] = pending.back();
      pending.pop_back();
      std::vector<TQVNotice*> children;
      ForEachChildNotice(*note, [&](TQVNotice* Child) {
        if (!IsTrashNote(*Child)) children.push_back(Child);
      });
      if (node->ChildCount() != static_cast<int>(children.size()))
        return QStringLiteral("%1 shows %2 sub-notes, the document has %3")
            .arg(QString::fromStdString(Name(note)))
            .arg(node->ChildCount())
            .arg(children.size());
      for (int i = 0; i < node->ChildCount(); ++i) {
        const TQVNode* child = node->Child(i);
        if (child->Parent() != node || child->Row() != i)
          return QStringLiteral("a node's parent or row is wrong below %1")
              .arg(QString::fromStdString(Name(note)));
        if (child->Data.Item != children[static_cast<std::size_t>(i)] || child->Data.IsGroup)
          return QStringLiteral("row %1 below %2 shows %3 instead of %4")
              .arg(i)
              .arg(QString::fromStdString(Name(note)))
              .arg(QString::fromStdString(Name(child->Data.Item)))
              .arg(QString::fromStdString(Name(children[static_cast<std::size_t>(i)])));
        ++Nodes;
        pending.emplace_back(child, children[static_cast<std::size_t>(i)]);
      }
    }
    return {};
  }

  QString CheckNotes() const {
    std::size_t nodes = 0;
    if (QString fault = Mirrors(F.Notes->Model().RootNode(), *F.Root(), nodes); !fault.isEmpty())
      return QStringLiteral("notes tree: ") + fault;
    if (nodes != F.Notes->Model().NodeCount())
      return QStringLiteral("notes tree: %1 nodes counted, %2 reachable")
          .arg(F.Notes->Model().NodeCount())
          .arg(nodes);
    for (TQVNotice* note : Notes())
      if (F.Notes->Model().NodesOf(note).size() != 1)
        return QStringLiteral("notes tree: %1 has %2 nodes")
            .arg(QString::fromStdString(Name(note)))
            .arg(F.Notes->Model().NodesOf(note).size());
    return {};
  }

  QString CheckTasks() const {
    std::map<const TQVBaseData*, TDateTime> tasks;
    for (TQVNotice* note : Notes())
      if (TffTreeTasks::IsTask(*note)) tasks[note] = TffTreeTasks::TaskDate(*note);
    const auto key = [](TDateTime Date) { return Date == 0 ? 1e300 : Date; };
    std::set<const TQVBaseData*> listed;
    std::size_t nodes = 0;
    const TQVNode* root = F.Tasks->Model().RootNode();
    for (int g = 0; g < root->ChildCount(); ++g) {
      const TQVNode* group = root->Child(g);
      ++nodes;
      if (!group->Data.IsGroup || !group->Data.TaskCaption || group->Data.Item)
        return QStringLiteral("tasks tree: top-level row %1 is no group").arg(g);
      const TDateTime date = group->Data.TaskCaption->Date;
      if (g > 0 && !(key(root->Child(g - 1)->Data.TaskCaption->Date) < key(date)))
        return QStringLiteral("tasks tree: the groups are not in date order at row %1").arg(g);
      if (group->ChildCount() == 0) return QStringLiteral("tasks tree: an empty group");
      for (int t = 0; t < group->ChildCount(); ++t) {
        const TQVNode* task = group->Child(t);
        const TQVBaseData* note = task->Data.Item;
        const auto found = tasks.find(note);
        if (found == tasks.end())
          return QStringLiteral("tasks tree: %1 is listed but no task of the document")
              .arg(QString::fromStdString(Name(note)));
        if (found->second != date)
          return QStringLiteral("tasks tree: %1 is in the group of another date")
              .arg(QString::fromStdString(Name(note)));
        if (!listed.insert(note).second)
          return QStringLiteral("tasks tree: %1 is listed twice")
              .arg(QString::fromStdString(Name(note)));
        if (task->Parent() != group || task->Row() != t)
          return QStringLiteral("tasks tree: a task node's parent or row is wrong");
        ++nodes;
        if (QString fault = Mirrors(task, *note, nodes); !fault.isEmpty())
          return QStringLiteral("tasks tree: ") + fault;
      }
    }
    if (listed.size() != tasks.size())
      return QStringLiteral("tasks tree: %1 tasks listed, the document has %2")
          .arg(listed.size())
          .arg(tasks.size());
    if (nodes != F.Tasks->Model().NodeCount())
      return QStringLiteral("tasks tree: %1 nodes counted, %2 reachable")
          .arg(F.Tasks->Model().NodeCount())
          .arg(nodes);
    return {};
  }

  // The trash page lists exactly the notes directly in the trash, each once, and its tab counts
  // them; the trash, when there is one, is the last top-level note.
  QString CheckTrash() const {
    const TQVNotice* trash = FindTrash(*F.Root());
    std::multiset<std::int32_t> inTrash, listed;
    if (trash) ForEachChildNotice(*trash, [&](TQVNotice* Note) { inTrash.insert(Note->ID); });
    const auto& top = F.Root()->GetChildList()->Children;
    if (trash && top[top.Count() - 1] != trash)
      return QStringLiteral("trash: it is not the last top-level note");
    for (std::size_t i = 0; i < top.Count(); ++i)
      if (top[i] != trash && IsTrashNote(*top[i]))
        return QStringLiteral("trash: a second trash at the top level");
    // What the user sees once the event loop ran: no Sync here.
    QTreeWidget* list = ffTreeTrash->List;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      listed.insert(list->topLevelItem(i)->data(TffTreeTrash::colNote, Qt::UserRole).toInt());
    if (listed != inTrash)
      return QStringLiteral("trash page: %1 rows, the trash holds %2 notes")
          .arg(listed.size())
          .arg(inTrash.size());
    const QString tab = F.Host->Pager->tabText(F.Host->Pager->indexOf(F.Host->TrashSheet));
    const bool counted = tab.contains(QStringLiteral("(%1)").arg(inTrash.size()));
    if (inTrash.empty() ? tab.contains(QLatin1Char('(')) : !counted)
      return QStringLiteral("trash page: the tab says \"%1\" for %2 notes")
          .arg(tab)
          .arg(inTrash.size());
    for (const TQVNotice* note : Notes())
      if (note->FindParameter(TrashDateParameter))
        return QStringLiteral("trash: the live note %1 keeps its trash marks")
            .arg(QString::fromStdString(Name(note)));
    return {};
  }

  // The focused node is a live node of the tree with a note, and the view's current row.
  static QString CheckFocus(const TffTreeBase& Tree, const char* Which) {
    const TQVNode* focused = Tree.FocusedNode();
    const TQVNode* current = Tree.Model().NodeOf(Tree.Tree->selectionModel()->currentIndex());
    if (focused != current)
      return QStringLiteral("%1 tree: the focused node is not the view's current row").arg(Which);
    if (!focused) return {};
    if (!focused->Data.Item) return QStringLiteral("%1 tree: a group has the focus").arg(Which);
    const TQVNode* top = focused;
    while (top->Parent())
      top = top->Parent();
    if (top != Tree.Model().RootNode())
      return QStringLiteral("%1 tree: the focused node is not in the tree").arg(Which);
    return {};
  }

  QString CheckActions() const {
    const TffDMNote& n = *F.Note;
    const TQVNode* focused = F.Notes->FocusedNode();
    const TQVNode* root = F.Notes->Model().RootNode();
    // The actions act on the selected notes, or on the focused one when none is selected.
    std::vector<const TQVNode*> acted;
    for (const TQVBaseItem* note : F.Notes->SelectedNotes())
      acted.push_back(F.Notes->NodeOfItem(note));
    if (acted.empty() && focused) acted.push_back(focused);
    if (!focused) acted.clear();
    const auto any = [&](auto Test) { return std::any_of(acted.begin(), acted.end(), Test); };
    const struct {
      QAction* Action;
      bool Enabled;
    } expected[] = {
        {n.acNoteUndo, Commander->CanUndo()},
        {n.acNoteRedo, Commander->CanRedo()},
        {n.acNoteDelete, focused && (root->ChildCount() >= 2 || acted.size() > 1 ||
                                     focused != F.Notes->FirstNode())},
        {n.acNoteMoveUp, any([](const TQVNode* N) { return N->PrevSibling() != nullptr; })},
        {n.acNoteMoveDown, any([](const TQVNode* N) { return N->NextSibling() != nullptr; })},
        {n.acNoteMoveLeft, any([&](const TQVNode* N) { return N->Parent() != root; })},
        {n.acNoteMoveRight, any([](const TQVNode* N) { return N->PrevSibling() != nullptr; })},
    };
    // The states that follow the notes tree's focus are recomputed when a selection is
    // announced; behind the tasks page the notes tree changes its focus silently.
    const bool notesShown = Globals->ActivePage == 0;
    for (const auto& e : expected)
      if ((notesShown || e.Action == n.acNoteUndo || e.Action == n.acNoteRedo) &&
          e.Action->isEnabled() != e.Enabled)
        return QStringLiteral("%1 is %2")
            .arg(e.Action->objectName(), e.Enabled ? "disabled" : "enabled");
    return {};
  }

  // The selected notes are live notes in tree order, none below another; the panel speaks for
  // live notes; the notes drawn as cut are those cut.
  QString CheckSelection() const {
    const std::vector<TQVBaseItem*> selected = F.Notes->SelectedNotes();
    const TQVNode* previous = nullptr;
    for (const TQVBaseItem* note : selected) {
      if (AllData->FindByID(note->ID) != note)
        return QStringLiteral("a selected note is not in the document");
      const TQVNode* node = F.Notes->NodeOfItem(note);
      if (previous && !TQVNodeModel::Precedes(previous, node))
        return QStringLiteral("the selected notes are not in tree order");
      for (const TQVBaseItem* other : selected)
        if (other != note && TQVNodeModel::IsWithin(node, F.Notes->NodeOfItem(other)))
          return QStringLiteral("a selected note below another is acted on twice");
      previous = node;
    }
    for (const TQVBaseItem* note : F.Props->ManyNotes())
      if (AllData->FindByID(note->ID) != note)
        return QStringLiteral("the panel speaks for a note that is gone");
    for (TQVNode* node : ItemNodes(*F.Notes)) {
      const QFont font =
          F.Notes->Model().data(F.Notes->Model().IndexOf(node), Qt::FontRole).value<QFont>();
      const bool cut = F.Notes->CutNotes().count(node->Data.Item->ID) != 0;
      if (cut && !font.italic())
        return QStringLiteral("cut note %1 is not drawn as cut")
            .arg(QString::fromStdString(Name(node->Data.Item)));
    }
    return {};
  }

  // The tags page against the document: every tag with the notes that have it, the chosen
  // tag's notes in tree order.
  QString CheckTags() const {
    std::map<std::string, std::vector<const TQVBaseData*>> expected;
    for (TQVNotice* note : Notes())
      for (const std::string& tag : NoteTags(*note))
        expected[TagKey(tag)].push_back(note);
    std::map<std::string, std::size_t> shown;
    for (int i = 0; i < F.Tags->lwTags->count(); ++i) {
      const QListWidgetItem* row = F.Tags->lwTags->item(i);
      if (!(row->flags() & Qt::ItemIsEnabled)) continue;
      const std::string name = row->data(Qt::UserRole).toString().toStdString();
      const std::string key = TagKey(name);
      const auto found = expected.find(key);
      if (found == expected.end())
        return QStringLiteral("the tags page shows %1, no note has it")
            .arg(QString::fromStdString(name));
      if (row->text() !=
          QStringLiteral("%1 (%2)").arg(QString::fromStdString(name)).arg(found->second.size()))
        return QStringLiteral("the tags page shows %1, %2 notes have the tag")
            .arg(row->text())
            .arg(found->second.size());
      shown[key] = found->second.size();
    }
    if (shown.size() != expected.size())
      return QStringLiteral("the tags page shows %1 tags, the notes have %2")
          .arg(shown.size())
          .arg(expected.size());
    const QString current = F.Tags->CurrentTag();
    const auto notes = current.isEmpty() ? std::vector<const TQVBaseData*>()
                                         : expected[TagKey(current.toStdString())];
    if (F.Tags->tvTagNotes->topLevelItemCount() != static_cast<int>(notes.size()))
      return QStringLiteral("the tag %1 lists %2 notes, %3 have it")
          .arg(current)
          .arg(F.Tags->tvTagNotes->topLevelItemCount())
          .arg(notes.size());
    for (int i = 0; i < static_cast<int>(notes.size()); ++i)
      if (F.Tags->tvTagNotes->topLevelItem(i)->data(0, Qt::UserRole).toInt() !=
          notes[static_cast<std::size_t>(i)]->ID)
        return QStringLiteral("row %1 of the tag %2 is not %3")
            .arg(i)
            .arg(current, QString::fromStdString(Name(notes[static_cast<std::size_t>(i)])));
    return {};
  }

  QString Check() {
    for (const QString& error : std::exchange(FErrors, {}))
      // Undo or redo of a move past the end of its list, after other changes, is refused.
      if (!error.startsWith(QStringLiteral("List index out of bounds")))
        return QStringLiteral("an error was shown: ") + error;
    for (QString fault :
         {CheckNotes(), CheckTasks(), CheckTrash(), CheckFocus(*F.Notes, "notes"),
          CheckFocus(*F.Tasks, "tasks"), CheckActions(), CheckSelection(), CheckTags()})
      if (!fault.isEmpty()) return fault;
    const TQVBaseItem* focused = ActiveTree() ? ActiveTree()->FocusedItem() : nullptr;
    if (F.Props->Item != focused)
      return QStringLiteral("the panel shows %1, the active page has %2 focused")
          .arg(QString::fromStdString(Name(F.Props->Item)), QString::fromStdString(Name(focused)));
    return {};
  }
};

} // namespace

class TstTreeRandom : public QObject {
  Q_OBJECT

private slots:
  void randomSequencesKeepBothTreesTrue() {
    const std::uint64_t seed = EnvNumber("QUILLERY_RANDOM_SEED", 1);
    const std::uint64_t total = EnvNumber("QUILLERY_RANDOM_STEPS", 3000);
    InstallCrashNote();
    PreviousHandler = qInstallMessageHandler(QuietHandler);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(PreviousHandler); });
    // As on a desktop with a screen reader or under the test scripts.
    QAccessible::setActive(true);
    // No wall clock: the edit delay after a click on the focused note runs out at the next
    // look at the event queue, so that a seed always does the same.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
    std::uint64_t done = 0;
    for (std::uint64_t sequence = 0; done < total; ++sequence) {
      // A sequence's length comes from its own seed, so that its seed alone repeats it.
      const std::uint64_t length = 30 + std::mt19937_64(seed + sequence)() % 270;
      const int steps = static_cast<int>(std::min<std::uint64_t>(total - done, length));
      TTreeFixture f;
      QAbstractItemModelTester notes(&f.Notes->Model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest);
      QAbstractItemModelTester tasks(&f.Tasks->Model(),
                                     QAbstractItemModelTester::FailureReportingMode::QtTest);
      f.Host->show();
      QVERIFY(QTest::qWaitForWindowExposed(f.Host.get()));
      QApplication::clipboard()->clear(); // nothing copied in an earlier sequence
      // The first sequence edits a protected document: its saves are sealed and read back
      // through the key.
      std::shared_ptr<const TQVDocumentKey> key;
      if (sequence == 0) {
        SetFastDerivationForTests(true);
        key = MakeDocumentKey(TQVPassword("random"));
        RememberKey(key);
        AllData->Protection = key;
      }
      TRandomRun run(f, seed + sequence);
      const QString fault = run.Run(steps);
      if (!fault.isEmpty()) QFAIL(qPrintable(fault));
      done += static_cast<std::uint64_t>(steps);
    }
    std::printf("random tree run: %llu steps from seed %llu\n",
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(seed));
  }
};

QTEST_MAIN(TstTreeRandom)
#include "tst_tree_random.moc"
