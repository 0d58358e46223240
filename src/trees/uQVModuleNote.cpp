// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVModuleNote.h"

#include "commands/uQVCommandGroup.h"
#include "commands/uQVCommander.h"
#include "commands/uQVNoticeClipboard.h"
#include "commands/uQVTreeCommands.h"
#include "commands/uQVTreeDeleteNotesCmd.h"
#include "core/uGlobals.h"
#include "model/uController.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "model/uQVNoteLinks.h"
#include "model/uQVTrash.h"
#include "qtkit/uImages.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uWaitCursor.h"
#include "settings/uQVCountText.h"
#include "trees/uQVManyNotes.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeTasks.h"
#include "trees/uQVTreeTrash.h"
#include "trees/uQVTreeView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <unordered_set>

// Set at the end of the constructor. The destructor clears it only while it still points at that
// instance.
TffDMNote* ffDMNote = nullptr;

namespace {

// The clipboard format that marks notes as cut: it holds the token of the cut.
const QString CutFormat = QStringLiteral("application/x-quillery-cut");

// Handlers run from the event loop: a failure is shown, never let through.
template <typename THandler> void Guarded(THandler Handler) {
  // Only exceptions derived from std::exception are caught and shown. Any other exception passes
  // on.
  try {
    Handler();
  } catch (const std::exception& Error) {
    ShowError(QStr(Error.what()));
  }
}

// Sets a flag for a scope and clears it whatever happens.
class TFlagScope {
public:
  // Restores false on leaving, not the earlier value, so a nested scope on the same flag clears it
  // for the outer one too.
  explicit TFlagScope(bool& Flag) : FFlag(Flag) { FFlag = true; }
  ~TFlagScope() { FFlag = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

private:
  bool& FFlag;
};

TQVNode* FocusedNotesNode() {
  return ffTreeNotes ? ffTreeNotes->FocusedNode() : nullptr;
}

TQVBaseItem* FocusedNote() {
  return ffTreeNotes ? ffTreeNotes->FocusedItem() : nullptr;
}

bool PlaceExists(const TQVHistoryPlace& Place) {
  const TQVBaseData* item = AllData ? AllData->FindByID(Place.ID) : nullptr;
  // A history place counts only while its identifier still leads to a notice that is not a root.
  return item && item->IsNotice() && !(item->Kind & kfRoot);
}

// One hint text feeds both the short tool tip and the longer status-bar text.
void SetHint(QAction* Action, const std::string& Hint) {
  Action->setToolTip(QStr(GetShortHint(Hint)));
  Action->setStatusTip(QStr(GetLongHint(Hint)));
}

} // namespace

TffDMNote::TffDMNote(QObject* Parent) : QObject(Parent) {
  setObjectName(QStringLiteral("ffDMNote"));
  // Image -1 leaves an action without an icon.
  acNoteNewMain = MakeAction("acNoteNewMain", "NotesTree", -1, &TffDMNote::acNoteNewMainExecute);
  acNoteNewSub =
      MakeAction("acNoteNewSub", "NotesTree", tiNoteNewSub, &TffDMNote::acNoteNewSubExecute);
  acNoteDelete =
      MakeAction("acNoteDelete", "NotesTree", tiNoteDelete, &TffDMNote::acNoteDeleteExecute);
  acNoteMoveUp =
      MakeAction("acNoteMoveUp", "NotesTree", tiNoteMoveUp, &TffDMNote::acNoteMoveUpExecute);
  acNoteMoveDown =
      MakeAction("acNoteMoveDown", "NotesTree", tiNoteMoveDown, &TffDMNote::acNoteMoveDownExecute);
  acNoteMoveLeft =
      MakeAction("acNoteMoveLeft", "NotesTree", tiNoteMoveLeft, &TffDMNote::acNoteMoveLeftExecute);
  acNoteMoveRight = MakeAction("acNoteMoveRight", "NotesTree", tiNoteMoveRight,
                               &TffDMNote::acNoteMoveRightExecute);
  acNoteExpandALL =
      MakeAction("acNoteExpandALL", "NotesTree", -1, &TffDMNote::acNoteExpandALLExecute);
  acNoteCollapseAll =
      MakeAction("acNoteCollapseAll", "NotesTree", -1, &TffDMNote::acNoteCollapseAllExecute);
  acNoteCopy = MakeAction("acNoteCopy", "NotesTree", -1, &TffDMNote::acNoteCopyExecute);
  acNotePaste = MakeAction("acNotePaste", "NotesTree", -1, &TffDMNote::acNotePasteExecute);
  // No handler is given here, because the check mark needs the special handling of the lambda
  // below.
  acNoteShowProps = MakeAction("acNoteShowProps", "Note", -1, nullptr);
  acNoteShowProps->setCheckable(true);
  // Triggering a checkable action flips its check mark first; the handler asks for the
  // opposite of the mark as it was, and the mark follows the answer (evShowProps).
  connect(acNoteShowProps, &QAction::triggered, this, [this](bool Checked) {
    // Example: the mark is off and the user triggers the action. Qt turns it on and passes true,
    // the mark is put back off, and the handler asks for on. The evShowProps answer then sets the
    // mark.
    acNoteShowProps->setChecked(!Checked);
    Guarded([this] { acNoteShowPropsExecute(); });
  });
  acNoteUndo = MakeAction("acNoteUndo", "NotesTree", tiNoteUndo, &TffDMNote::acNoteUndoExecute);
  acNoteRedo = MakeAction("acNoteRedo", "NotesTree", tiNoteRedo, &TffDMNote::acNoteRedoExecute);
  acNoteSearch = MakeAction("acNoteSearch", "Note", -1, &TffDMNote::acNoteSearchExecute);
  acNoteDone = MakeAction("acNoteDone", "Note", -1, &TffDMNote::acNoteDoneExecute);
  acNoteGoto = MakeAction("acNoteGoto", "TasksTree", -1, &TffDMNote::acNoteGotoExecute);
  acNoteFindAll = MakeAction("acNoteFindAll", "Note", -1, &TffDMNote::acNoteFindAllExecute);
  // Never translated.
  acNoteGoto->setText(QString::fromUtf8("Gehe zu Notizen"));
  acNoteCopyLink = MakeAction("acNoteCopyLink", "NotesTree", -1, &TffDMNote::acNoteCopyLinkExecute);
  acNoteBack = MakeAction("acNoteBack", "Note", tiNoteBack, &TffDMNote::acNoteBackExecute);
  acNoteForward =
      MakeAction("acNoteForward", "Note", tiNoteForward, &TffDMNote::acNoteForwardExecute);
  acNoteCut = MakeAction("acNoteCut", "NotesTree", -1, &TffDMNote::acNoteCutExecute);
  acNoteBack->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
  acNoteForward->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));

  // Null entries in the lists below become separators.
  NotesTreePopup = new QMenu;
  NotesTreePopup->setObjectName(QStringLiteral("NotesTreePopup"));
  for (QAction* action :
       {acNoteNewMain, acNoteNewSub, acNoteDelete, static_cast<QAction*>(nullptr), acNoteCut,
        acNoteCopy, acNotePaste, acNoteCopyLink, static_cast<QAction*>(nullptr), acNoteExpandALL,
        acNoteCollapseAll, static_cast<QAction*>(nullptr), acNoteUndo, acNoteRedo,
        static_cast<QAction*>(nullptr), acNoteShowProps})
    if (action)
      NotesTreePopup->addAction(action);
    else
      NotesTreePopup->addSeparator();
  TaskTreePopup = new QMenu;
  TaskTreePopup->setObjectName(QStringLiteral("TaskTreePopup"));
  for (QAction* action : {acNoteDone, acNoteDelete, static_cast<QAction*>(nullptr), acNoteGoto,
                          static_cast<QAction*>(nullptr), acNoteUndo, acNoteRedo,
                          static_cast<QAction*>(nullptr), acNoteShowProps})
    if (action)
      TaskTreePopup->addAction(action);
    else
      TaskTreePopup->addSeparator();

  // An entry pressed through the accessibility interface triggers its action without the
  // menu's own closing, which a click or the keyboard does.
  for (QMenu* popup : {NotesTreePopup, TaskTreePopup})
    connect(popup, &QMenu::triggered, popup, &QWidget::close);

  // Called after the menus exist, because Localize sets their accessible names.
  Localize();
  // Nothing is focused and nothing can be undone yet: the states start from that, not from
  // everything enabled.
  UpdateActionStates();
  // Published last, once every action and menu exists.
  ffDMNote = this;
}

TffDMNote::~TffDMNote() {
  if (ffDMNote == this) ffDMNote = nullptr;
  // Menus have no parent (a module is no widget); the trees hold them through guarded
  // pointers.
  delete NotesTreePopup;
  delete TaskTreePopup;
}

QAction* TffDMNote::MakeAction(const char* Name, const char* Category, int Image,
                               void (TffDMNote::*Handler)()) {
  // Actions are children of this module and die with it. Category is kept as a dynamic property.
  auto* action = new QAction(this);
  action->setObjectName(QString::fromLatin1(Name));
  action->setProperty("Category", QString::fromLatin1(Category));
  if (Image >= 0) action->setIcon(TffDMMain::LoadToolImage(Image));
  if (Handler)
    connect(action, &QAction::triggered, this,
            [this, Handler] { Guarded([&] { (this->*Handler)(); }); });
  return action;
}

QList<QAction*> TffDMNote::Actions() const {
  return {acNoteNewMain,  acNoteNewSub,    acNoteDelete,    acNoteMoveUp,      acNoteMoveDown,
          acNoteMoveLeft, acNoteMoveRight, acNoteExpandALL, acNoteCollapseAll, acNoteCopy,
          acNotePaste,    acNoteShowProps, acNoteUndo,      acNoteRedo,        acNoteSearch,
          acNoteDone,     acNoteGoto,      acNoteCopyLink,  acNoteBack,        acNoteForward,
          acNoteFindAll,  acNoteCut};
}

void TffDMNote::SetTreeHost(TffTreeMain* Host) {
  FTreeHost = Host;
}

void TffDMNote::Localize() {
  // Without a language nothing changes and the built-in texts remain. A null hint leaves that
  // action's tips as they were.
  if (!Language) return;
  struct {
    QAction* Action;
    const char* Caption;
    const char* Hint;
  } const texts[] = {
      {acNoteNewMain, "N20", nullptr},   {acNoteNewSub, "N21", "H20"},
      {acNoteDelete, "N30", "H30"},      {acNoteMoveUp, "N40", "H40"},
      {acNoteMoveDown, "N50", "H50"},    {acNoteMoveLeft, "N60", "H60"},
      {acNoteMoveRight, "N70", "H70"},   {acNoteExpandALL, "N80", "H80"},
      {acNoteCollapseAll, "N90", "H90"}, {acNoteCopy, "N100", "H100"},
      {acNotePaste, "N110", "H110"},     {acNoteShowProps, "N120", "H120"},
      {acNoteUndo, "N130", "H130"},      {acNoteRedo, "N140", "H140"},
      {acNoteSearch, "N150", "H150"},    {acNoteDone, "N160", nullptr},
  };
  for (const auto& t : texts) {
    t.Action->setText(QStr(Language->GetMenuText("Note", t.Caption)));
    if (t.Hint) SetHint(t.Action, Language->GetMenuText("Note", t.Hint));
  }
  NotesTreePopup->setAccessibleName(QStr(Language->GetDialogText("TreeSite", "N40")));
  TaskTreePopup->setAccessibleName(QStr(Language->GetDialogText("TreeSite", "N45")));
  acNoteFindAll->setText(QStr(Language->GetDialogText("FindAll", "N10")));
  SetHint(acNoteFindAll, Language->GetDialogText("FindAll", "H10"));
  // The question and info texts are stored here for later use by the delete question and the
  // search.
  DeleteNoteQuestion = QStr(Language->GetMessageText("Note", "N10"));
  acNoteCopyLink->setText(QStr(Language->GetMenuText("NoteLinks", "N10")));
  SetHint(acNoteCopyLink, Language->GetMenuText("NoteLinks", "H10"));
  acNoteBack->setText(QStr(Language->GetMenuText("NoteLinks", "N20")));
  SetHint(acNoteBack, Language->GetMenuText("NoteLinks", "H20"));
  acNoteForward->setText(QStr(Language->GetMenuText("NoteLinks", "N30")));
  SetHint(acNoteForward, Language->GetMenuText("NoteLinks", "H30"));
  NoMoreItemsText = QStr(Language->GetDialogText("TreeSite", "N20"));
  acNoteCut->setText(QStr(Language->GetMenuText("ManyNotes", "N10")));
  SetHint(acNoteCut, Language->GetMenuText("ManyNotes", "H10"));
  DeleteNotesQuestion = QStr(Language->GetMessageText("ManyNotes", "N10"));
  PasteIntoCutText = QStr(Language->GetMessageText("ManyNotes", "N20"));
  // The tree's cut description is set only when the notes tree already exists.
  if (ffTreeNotes) ffTreeNotes->CutDescription = QStr(Language->GetMenuText("ManyNotes", "N20"));
}

void TffDMNote::RegisterListener() {
  if (EventFIFO) EventFIFO->Register(this);
  // The trees announced the start document's selection before this module listened.
  if (const TQVBaseItem* note = FocusedNote(); note && Globals)
    History.Visit({note->ID, Globals->ActivePage});
  UpdateActionStates();
}

void TffDMNote::HandleEvent(TQVEvent& Event) {
  switch (Event.Kind) {
  case evItemSelected:
    // FGoing is set while GoTo runs, so a selection caused by Back or Forward is not recorded as a
    // new visit.
    if (!FGoing && Event.Data && Globals) History.Visit({Event.Data->ID, Globals->ActivePage});
    UpdateActionStates();
    break;
  case evCommandsChanged: // also for commands run by the trees (rename, drag and drop)
    UpdateActionStates();
    break;
  case evSearchNext:
    Guarded([this] { SearchNext(); });
    break;
  case evShowProps:
    // evShowProps must be posted as a TQVEventBool; the cast relies on it.
    acNoteShowProps->setChecked(static_cast<TQVEventBool&>(Event).Value);
    break;
  default:
    break;
  }
}

void TffDMNote::UpdateActionStates() {
  acNoteUndo->setEnabled(Commander && Commander->CanUndo());
  acNoteRedo->setEnabled(Commander && Commander->CanRedo());
  // A document open read-only offers every look at it, but no change.
  const bool writable = !IsDocumentReadOnly();
  for (QAction* action : {acNoteNewMain, acNoteNewSub, acNotePaste, acNoteDone})
    action->setEnabled(writable);
  // In a read-only document focused stays null. This disables delete, the moves, cut and copy-link
  // along with it.
  const TQVNode* focused = writable ? FocusedNotesNode() : nullptr;
  const TQVNode* root = ffTreeNotes ? ffTreeNotes->Model().RootNode() : nullptr;
  // What the actions act on: the selected notes, or the focused one.
  std::vector<const TQVNode*> acted;
  if (focused)
    for (const TQVBaseItem* note : ActedNotes(*ffTreeNotes))
      if (const TQVNode* node = ffTreeNotes->NodeOfItem(note)) acted.push_back(node);
  const auto any = [&](auto Test) { return std::any_of(acted.begin(), acted.end(), Test); };
  // The last top-level note cannot go: a document keeps at least one note.
  acNoteDelete->setEnabled(focused && (root->ChildCount() >= 2 || acted.size() > 1 ||
                                       focused != ffTreeNotes->FirstNode()));
  // Each move is offered when at least one acted note can make it. Right needs a previous sibling,
  // because a note goes under the one before it.
  acNoteMoveUp->setEnabled(any([](const TQVNode* N) { return N->PrevSibling() != nullptr; }));
  acNoteMoveDown->setEnabled(any([](const TQVNode* N) { return N->NextSibling() != nullptr; }));
  acNoteMoveLeft->setEnabled(any([&](const TQVNode* N) { return N->Parent() != root; }));
  acNoteMoveRight->setEnabled(any([](const TQVNode* N) { return N->PrevSibling() != nullptr; }));
  acNoteCut->setEnabled(focused != nullptr);
  acNoteCopyLink->setEnabled(focused != nullptr);
  // Back and forward count only places that still exist.
  acNoteBack->setEnabled(History.CanBack(PlaceExists));
  acNoteForward->setEnabled(History.CanForward(PlaceExists));
}

void TffDMNote::CreateNote(int ParentID) {
  if (!Commander || !Globals) return;
  {
    // Creating is true only while the create command runs, and false again before the action
    // states are updated.
    TFlagScope creating(Globals->Creating);
    Commander->Execute(std::make_unique<TQVTreeCreateCmd>(ParentID));
  }
  UpdateActionStates();
}

void TffDMNote::acNoteNewMainExecute() {
  if (ffTreeNotes && ffTreeNotes->Root) CreateNote(ffTreeNotes->Root->ID);
}

void TffDMNote::acNoteNewSubExecute() {
  if (TQVBaseItem* parent = FocusedNote()) CreateNote(parent->ID);
}

void TffDMNote::acNoteDeleteExecute() {
  // On the trash page, Delete is the page's own: the selected notes go for good.
  if (Globals && Globals->ActivePage == 2 && ffTreeTrash) return ffTreeTrash->DeleteSelected();
  TffTreeBase* tree = Globals && Globals->ActivePage == 1 ? static_cast<TffTreeBase*>(ffTreeTasks)
                                                          : static_cast<TffTreeBase*>(ffTreeNotes);
  if (!tree || !Commander) return;
  TQVBaseItem* item = tree->FocusedItem();
  if (!item) return;
  const std::vector<TQVBaseItem*> notes =
      tree == ffTreeNotes ? ActedNotes(*ffTreeNotes) : std::vector<TQVBaseItem*>{item};
  if (notes.empty() ||
      !AskYesNo(notes.size() == 1 ? DeleteQuestion(*notes.front()) : DeleteQuestion(notes)))
    return;
  // The question may have let events through: the notes are found again by their identifiers.
  DeleteNotes(IDsOf(notes));
  UpdateActionStates();
}

void TffDMNote::DeleteNotes(const std::vector<std::int32_t>& IDs) {
  if (!Commander) return;
  // When the filter leaves nothing, nothing is trashed.
  const std::vector<std::int32_t> ids = DeletableNotes(IDs);
  if (ids.empty()) return;
  // They go into the trash, from where they can be restored.
  TffTreeTrash::TrashNotes(ids);
}

std::vector<std::int32_t> TffDMNote::DeletableNotes(const std::vector<std::int32_t>& IDs) const {
  if (!AllData) return {};
  std::vector<std::int32_t> ids = IDs;
  if (const TQVBaseItem* root = AllData->GetNoticeRoot(); root && root->ChildList) {
    const std::unordered_set<std::int32_t> going(ids.begin(), ids.end());
    const auto& tops = root->ChildList->Children;
    // The trash is no note of the tree: it neither counts nor stays.
    const bool all = !tops.Empty() && std::all_of(tops.begin(), tops.end(), [&](const auto& Top) {
      return going.count(Top->ID) != 0 || IsTrashNote(*Top);
    });
    // std::erase drops every occurrence of the first top-level identifier.
    if (all) std::erase(ids, tops[0]->ID);
  }
  return ids;
}

QString TffDMNote::DeleteQuestion(const std::vector<TQVBaseItem*>& Notes) const {
  QString question = DeleteNotesQuestion;
  // %1 becomes the note count. The linking count below covers notes that link to any of them.
  question.replace(QStringLiteral("%1"), QString::number(Notes.size()));
  if (!AllData) return question;
  TWaitCursor wait;
  PostEvent(TQVEvent(evStoreNote, nullptr));
  std::vector<const TQVBaseData*> targets(Notes.begin(), Notes.end());
  const std::size_t linking = FindBacklinksToAny(*AllData, targets).size();
  // The linking count is added as a second paragraph only when it is above zero and a language is
  // loaded.
  if (linking == 0 || !Language) return question;
  return question + QStringLiteral("\n\n") +
         QStr(FillText(CountText(*Language, LinkedNotesCountText, linking),
                       {std::to_string(linking)}));
}

QString TffDMNote::DeleteQuestion(const TQVBaseItem& Item) const {
  if (!AllData) return DeleteNoteQuestion;
  TWaitCursor wait;
  // The text being edited may hold links as well.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  // Same shape as the several-notes question, counted for one note.
  const std::size_t linking = FindBacklinks(*AllData, Item).size();
  if (linking == 0 || !Language) return DeleteNoteQuestion;
  return DeleteNoteQuestion + QStringLiteral("\n\n") +
         QStr(FillText(CountText(*Language, LinkedNotesCountText, linking),
                       {std::to_string(linking)}));
}

void TffDMNote::acNoteCopyLinkExecute() {
  const TQVBaseItem* note = FocusedNote();
  // Only a notice has a caption to link with. Other focused items copy nothing.
  if (!note || !note->IsNotice()) return;
  const std::string caption = static_cast<const TQVNotice*>(note)->Caption();
  const QString target = QString::fromStdString(NoteLinkTarget(note->ID));
  auto* data = new QMimeData;
  const std::string rtf = NoteLinkRtf(note->ID, caption);
  // One link in three forms: RTF, an HTML anchor with the caption escaped, and the bare target as
  // plain text. The clipboard takes ownership of the mime data.
  data->setData(QStringLiteral("text/rtf"),
                QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
  data->setHtml(QStringLiteral("<a href=\"%1\">%2</a>").arg(target, QStr(caption).toHtmlEscaped()));
  data->setText(target);
  QApplication::clipboard()->setMimeData(data);
}

void TffDMNote::GoTo(const TQVHistoryPlace& Place) {
  TQVBaseData* item = AllData ? AllData->FindByID(Place.ID) : nullptr;
  if (!item || !FTreeHost) return;
  // FGoing holds only for this call, covering the focus change and the posted event.
  TFlagScope going(FGoing);
  // A note that is no task any more is found in the notes tree.
  TQVNode* task = Place.Page == 1 && ffTreeTasks ? ffTreeTasks->NodeOfItem(item) : nullptr;
  if (task) {
    FTreeHost->ShowPage(1);
    ffTreeTasks->FocusNode(task);
  } else {
    PostEvent(TQVEvent(evGotoItem, item));
  }
}

void TffDMNote::acNoteBackExecute() {
  // Back and Forward skip places that no longer exist. The states are updated even when nothing
  // was found.
  if (const std::optional<TQVHistoryPlace> place = History.Back(PlaceExists)) GoTo(*place);
  UpdateActionStates();
}

void TffDMNote::acNoteForwardExecute() {
  if (const std::optional<TQVHistoryPlace> place = History.Forward(PlaceExists)) GoTo(*place);
  UpdateActionStates();
}

void TffDMNote::MoveUpDown(int Direction) {
  TQVNode* focused = FocusedNotesNode();
  if (!focused || !Commander) return;
  // Several acted notes move as one undo step with the selection kept. A null group, when none can
  // move, runs nothing.
  if (const std::vector<TQVBaseItem*> notes = ActedNotes(*ffTreeNotes); notes.size() > 1) {
    ExecuteKeepingSelection(*ffTreeNotes, MoveUpDownSteps(notes, Direction));
    UpdateActionStates();
    return;
  }
  // A move past either end of the list is no command.
  if (!(Direction == 1 ? focused->NextSibling() : focused->PrevSibling())) return;
  // A single note moves without restoring the selection.
  Commander->Execute(std::make_unique<TQVTreeMoveUpDown>(focused->Data.Item, Direction));
  UpdateActionStates();
}

void TffDMNote::acNoteMoveUpExecute() {
  MoveUpDown(0);
}

void TffDMNote::acNoteMoveDownExecute() {
  MoveUpDown(1);
}

void TffDMNote::acNoteMoveLeftExecute() {
  TQVNode* focused = FocusedNotesNode();
  if (!focused || !Commander) return;
  if (const std::vector<TQVBaseItem*> notes = ActedNotes(*ffTreeNotes); notes.size() > 1) {
    if (TQVBaseItem* root = ffTreeNotes->NoticeRoot())
      ExecuteKeepingSelection(*ffTreeNotes, MoveLeftSteps(notes, *root));
    UpdateActionStates();
    return;
  }
  const TQVNode* root = ffTreeNotes->Model().RootNode();
  TQVNode* parent = focused->Parent();
  // A top-level note cannot move left.
  if (!parent || parent == root) return;
  TQVNode* grand = parent->Parent();
  TQVBaseItem* newParent =
      grand == root ? static_cast<TQVBaseItem*>(ffTreeNotes->NoticeRoot()) : grand->Data.Item;
  if (!newParent) return;
  Commander->Execute(std::make_unique<TQVTreeMoveCmd>(*focused->Data.Item, *newParent));
  UpdateActionStates();
}

void TffDMNote::acNoteMoveRightExecute() {
  TQVNode* focused = FocusedNotesNode();
  if (!focused || !Commander) return;
  if (const std::vector<TQVBaseItem*> notes = ActedNotes(*ffTreeNotes); notes.size() > 1) {
    ExecuteKeepingSelection(*ffTreeNotes, MoveRightSteps(notes));
    UpdateActionStates();
    return;
  }
  TQVNode* previous = focused->PrevSibling();
  // The first child of a list has no sibling to go under.
  if (!previous || !previous->Data.Item) return;
  Commander->Execute(std::make_unique<TQVTreeMoveCmd>(*focused->Data.Item, *previous->Data.Item));
  UpdateActionStates();
}

void TffDMNote::acNoteExpandALLExecute() {
  if (!ffTreeNotes) return;
  TQVTreeView* tree = ffTreeNotes->Tree;
  // Bounded: the view lays out expanded rows recursively.
  tree->expandRecursively(QModelIndex(), TffTreeBase::MaxExpandedLevel);
  if (TQVNode* focused = FocusedNotesNode()) {
    // The horizontal position is saved and put back, so that centring the focused row moves the
    // view only vertically.
    const int horizontal = tree->horizontalScrollBar()->value();
    tree->scrollTo(ffTreeNotes->Model().IndexOf(focused), QAbstractItemView::PositionAtCenter);
    tree->horizontalScrollBar()->setValue(horizontal);
  }
}

void TffDMNote::acNoteCollapseAllExecute() {
  if (!ffTreeNotes) return;
  ffTreeNotes->Tree->collapseAll();
  TQVNode* node = FocusedNotesNode();
  if (!node) {
    UpdateActionStates();
    return;
  }
  // After the full collapse the only node of the path that can be shown is the top-level one.
  const TQVNode* root = ffTreeNotes->Model().RootNode();
  // Climbs to the top-level ancestor. A focused top-level node stays as it is.
  while (node->Parent() != root)
    node = node->Parent();
  ffTreeNotes->FocusNode(node);
}

void TffDMNote::acNoteCopyExecute() {
  // Unlike cut, copy is not refused in a read-only document.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  if (!FocusedNote() || !Globals) return;
  PutOnClipboard(ActedNotes(*ffTreeNotes), false);
  UpdateActionStates();
}

void TffDMNote::acNoteCutExecute() {
  PostEvent(TQVEvent(evStoreNote, nullptr));
  if (!FocusedNote() || !Globals || IsDocumentReadOnly()) return;
  PutOnClipboard(ActedNotes(*ffTreeNotes), true);
  UpdateActionStates();
}

void TffDMNote::PutOnClipboard(const std::vector<TQVBaseItem*>& Notes, bool Cut) {
  if (Notes.empty()) return;
  // With their identifiers: a paste draws new ones and points the links between the copied
  // notes at the copies.
  const std::string text =
      Notes.size() == 1 ? Notes.front()->SaveToXmlString() : NoticesBlock(Notes);
  QByteArray block(text.data(), static_cast<qsizetype>(text.size()));
  block.append('\0');
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(QuilleryNoticeFormat), block);
  // A new copy or cut forgets the cut before.
  FCutOrder.clear();
  FCutToken.clear();
  if (Cut) {
    // A random 64-bit token in hex, kept both here and on the clipboard. A later paste moves the
    // notes only while the clipboard still holds the same token, so anything copied since turns
    // the paste into an ordinary one.
    FCutToken = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    data->setData(CutFormat, FCutToken);
    FCutOrder = IDsOf(Notes);
  }
  QApplication::clipboard()->setMimeData(data);
  // The cut identifiers, or an empty list after a copy, mark the cut notes in the tree.
  if (ffTreeNotes) ffTreeNotes->SetCutNotes(FCutOrder);
}

bool TffDMNote::PasteCut(TQVBaseItem& Parent) {
  // True means handled, by a move or by a refusal. False sends the caller on to an ordinary paste
  // of what the clipboard holds.
  if (FCutToken.isEmpty() || !ffTreeNotes || ffTreeNotes->CutNotes().empty()) return false;
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || data->data(CutFormat) != FCutToken) return false;
  std::vector<TQVBaseItem*> notes;
  for (const std::int32_t id : FCutOrder) {
    TQVBaseData* item = AllData ? AllData->FindByID(id) : nullptr;
    // Only cut notes that still exist as non-root notices and are shown in the notes tree are
    // moved, in the order of the cut.
    if (item && item->IsNotice() && !(item->Kind & kfRoot) && ffTreeNotes->NodeOfItem(item))
      notes.push_back(static_cast<TQVBaseItem*>(item));
  }
  // Cut notes deleted since are pasted as copies of what the clipboard holds.
  if (notes.empty()) return false;
  for (const TQVBaseItem* note : notes)
    for (const TQVBaseData* p = &Parent; p; p = p->Owner)
      if (p == note) {
        // Pasting into a cut note or below one is refused. True still comes back, so no copy is
        // pasted either.
        ShowError(PasteIntoCutText);
        return true;
      }
  MoveNotesUnder(*ffTreeNotes, notes, Parent);
  // Pasted once: the clipboard still holds the notes, and a paste again copies them.
  FCutOrder.clear();
  FCutToken.clear();
  ffTreeNotes->SetCutNotes({});
  return true;
}

std::string TffDMNote::CleanClipboardNote(const QByteArray& Data) {
  return CleanPastedNotice(
      std::string_view(Data.constData(), static_cast<std::size_t>(Data.size())),
      Controller ? &Controller->Generator : nullptr);
}

void TffDMNote::acNotePasteExecute() {
  TQVBaseItem* parent = FocusedNote();
  if (!parent || !Commander || !Globals) return;
  if (PasteCut(*parent)) {
    UpdateActionStates();
    return;
  }
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const QString format = QString::fromLatin1(QuilleryNoticeFormat);
  if (data && data->hasFormat(format)) {
    const std::string text = CleanClipboardNote(data->data(format));
    // An empty cleaned text gives no blocks, and nothing is added.
    const std::vector<std::string> blocks =
        text.empty() ? std::vector<std::string>() : SplitNotices(text);
    // Cleared here too: a paste that failed would otherwise focus the next note added.
    TFlagScope pasting(Globals->Pasting);
    if (blocks.size() == 1) {
      // A single block adds the whole text. Several blocks become one grouped command and so one
      // undo step.
      Commander->Execute(std::make_unique<TQVTreeAddXmlCmd>(parent->ID, text));
    } else if (blocks.size() > 1) {
      auto group = std::make_unique<TQVCommandGroup>("Tree-PasteNotes");
      for (const std::string& block : blocks)
        group->Add(std::make_unique<TQVTreeAddXmlCmd>(parent->ID, block));
      Commander->Execute(std::move(group));
    }
  }
  UpdateActionStates();
}

void TffDMNote::acNoteShowPropsExecute() {
  // Asks for the opposite of the current mark. The answer arrives as evShowProps.
  PostEvent(TQVEventBool(evShowProps, !acNoteShowProps->isChecked()));
}

void TffDMNote::acNoteUndoExecute() {
  if (Commander) Commander->Undo();
  UpdateActionStates();
}

void TffDMNote::acNoteRedoExecute() {
  if (Commander) Commander->Redo();
  UpdateActionStates();
}

QString TffDMNote::FindText() const {
  // Empty without a tree host, which stops both kinds of search.
  return FTreeHost ? FTreeHost->Edit1->text() : QString();
}

void TffDMNote::acNoteSearchExecute() {
  const QString text = FindText();
  if (text.isEmpty()) return;
  PostEvent(TQVEventSearch(evSearchText, StdStr(text)));
}

void TffDMNote::acNoteFindAllExecute() {
  const QString text = FindText();
  // Find-all also ignores a text of blanks only, while Search stops only on an empty one.
  if (text.trimmed().isEmpty()) return;
  // The editor's text is part of what is looked through.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  emit FindAllRequested(text);
}

void TffDMNote::SearchNext() {
  // A text hit asks the editor to select it. With the tasks page shown the note is not loaded
  // there, so the editor misses and asks for the next walk, from inside this one: walking on
  // would never end with two hits. The press ends at the hit instead.
  if (!ffTreeNotes || FSearching) return;
  FSearching = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FSearching};
  const TWaitCursor busy;
  TQVNode* start = ffTreeNotes->FocusedNode();
  const auto after = [&](const TQVNode* Node) {
    TQVNode* next = Node ? ffTreeNotes->NextNode(Node) : nullptr;
    // Wraps from the last node to the first. Without a focused node, the walk starts at the first
    // node.
    return next ? next : ffTreeNotes->FirstNode();
  };
  // Every note is tested at most once, whatever is focused: the walk always ends.
  std::size_t left = ffTreeNotes->Model().NodeCount();
  // Stops on reaching the start node, which is itself not tested. With nodes 1 to 3 and node 2
  // focused, it tests 3, then 1, then shows the info.
  for (TQVNode* node = after(start); node && node != start && left > 0;
       node = after(node), --left) {
    // Read again at every note: the find box is the only memory of the search.
    const QString text = FindText();
    if (text.isEmpty()) return;
    const std::string find = StdStr(text);
    const TQVBaseItem* item = node->Data.Item;
    if (!item) continue;
    // Captions are compared with the std::string form of the text, and bodies with the QString
    // form.
    if (CaptionContains && CaptionContains(ffTreeNotes->NodeCaption(node), find)) {
      ffTreeNotes->FocusNode(node);
      return;
    }
    const TQVParameter* body = item->FindParameter("Note");
    if (body && TextContains && TextContains(body->Value, text)) {
      ffTreeNotes->FocusNode(node);
      // A body hit focuses the note and asks the editor to select the text in it. A caption hit
      // only focuses.
      PostEvent(TQVEventSearch(evSearchText, find));
      return;
    }
  }
  ShowInfo(NoMoreItemsText);
}

void TffDMNote::acNoteGotoExecute() {
  TQVBaseItem* item = ffTreeTasks ? ffTreeTasks->FocusedItem() : nullptr;
  if (!item) return;
  // The editor's text is stored before the jump to the task's note.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  PostEvent(TQVEvent(evGotoItem, item));
}

void TffDMNote::acNoteDoneExecute() {
  // Marking done is left to the tree host.
  if (FTreeHost) FTreeHost->NoteDone();
}
