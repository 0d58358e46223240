// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTreeTrash.h"

#include "commands/uQVCommander.h"
#include "commands/uQVTrashCommands.h"
#include "commands/uQVTreeCommands.h"
#include "commands/uQVTreeDeleteNotesCmd.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVTrash.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVLocale.h"
#include "qtkit/uQVQt.h"
#include "rtf/uRtfPlainTextSink.h"
#include "settings/uQVLanguage.h"
#include "trees/uQVManyNotes.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVNoticeWalk.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

// Set by the constructor and cleared by the destructor only while it still points at that page.
TffTreeTrash* ffTreeTrash = nullptr;

namespace {

// On the note column, the row's note identifier, from which selection, current row and preview are
// found again after a rebuild.
constexpr int IdRole = Qt::UserRole;
// On the date column, the raw deletion time that the row sorts by, kept even when the shown text
// is empty.
constexpr int SortRole = Qt::UserRole + 1;

// A row that sorts its date column by the date, not by the text.
class TTrashRow : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Called by QTreeWidget while sorting. The date column compares the stored time values, so dates
  // sort in time order whatever the locale's date format. Every other column compares the shown
  // text by locale.
  bool operator<(const QTreeWidgetItem& Other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (column == TffTreeTrash::colDeleted)
      return data(column, SortRole).toDouble() < Other.data(column, SortRole).toDouble();
    return text(column).localeAwareCompare(Other.text(column)) < 0;
  }
};

// Looks up Key in the "Trash" section when a language is loaded, otherwise returns Default.
// Localize passes the current member as Default, so a text keeps its value when there is no
// language.
QString DialogText(const char* Key, const QString& Default) {
  return Language ? QStr(Language->GetDialogText("Trash", Key)) : Default;
}

void SetHint(QAction* Action, const std::string& Hint) {
  Action->setToolTip(QStr(GetShortHint(Hint)));
  Action->setStatusTip(QStr(GetLongHint(Hint)));
}

// Turns a std::exception escaping a slot into an error box instead of letting it unwind through
// Qt's event dispatch. Other exception types pass through.
template <typename THandler> void Guarded(THandler Handler) {
  try {
    Handler();
  } catch (const std::exception& Error) {
    ShowError(QStr(Error.what()));
  }
}

} // namespace

TffTreeTrash::TffTreeTrash(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("ffTreeTrash"));
  List = new QTreeWidget(this);
  List->setObjectName(QStringLiteral("TrashList"));
  List->setColumnCount(3);
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setSortingEnabled(true);
  // Newest deletions come first until the user clicks another header.
  List->sortByColumn(colDeleted, Qt::DescendingOrder);
  List->setContextMenuPolicy(Qt::CustomContextMenu);

  // Each action calls its member handler through Guarded, so a failing command shows an error and
  // leaves the page usable.
  const auto makeAction = [this](const char* Name, void (TffTreeTrash::*Handler)()) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(Name));
    connect(action, &QAction::triggered, this,
            [this, Handler] { Guarded([&] { (this->*Handler)(); }); });
    return action;
  };
  acTrashRestore = makeAction("acTrashRestore", &TffTreeTrash::RestoreSelected);
  acTrashDelete = makeAction("acTrashDelete", &TffTreeTrash::DeleteSelected);
  acTrashEmpty = makeAction("acTrashEmpty", &TffTreeTrash::EmptyTrash);
  // The keys work anywhere on the page, not in the rest of the window.
  acTrashRestore->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  // On the page both Delete and Shift+Delete delete permanently; the notes tree gets its own
  // Delete key in AttachNotesTree.
  acTrashDelete->setShortcuts(
      {QKeySequence(Qt::SHIFT | Qt::Key_Delete), QKeySequence(Qt::Key_Delete)});
  for (QAction* action : {acTrashRestore, acTrashDelete, acTrashEmpty}) {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }

  const auto makeButton = [this](const char* Name, QAction* Action) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setDefaultAction(Action);
    return button;
  };
  RestoreButton = makeButton("TrashRestoreButton", acTrashRestore);
  DeleteButton = makeButton("TrashDeleteButton", acTrashDelete);
  EmptyButton = makeButton("TrashEmptyButton", acTrashEmpty);

  Popup = new QMenu(this);
  Popup->setObjectName(QStringLiteral("TrashPopup"));
  Popup->addAction(acTrashRestore);
  Popup->addAction(acTrashDelete);
  Popup->addSeparator();
  Popup->addAction(acTrashEmpty);
  // The request gives the point in viewport coordinates, hence the mapping from the viewport
  // rather than from the list.
  connect(List, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& Point) { Popup->popup(List->viewport()->mapToGlobal(Point)); });
  connect(List, &QTreeWidget::itemSelectionChanged, this, &TffTreeTrash::UpdateActions);
  Preview = new QPlainTextEdit(this);
  Preview->setObjectName(QStringLiteral("TrashPreview"));
  Preview->setReadOnly(true);
  connect(List, &QTreeWidget::currentItemChanged, this, &TffTreeTrash::ShowPreview);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(2, 2, 2, 2);
  buttons->addWidget(RestoreButton);
  buttons->addWidget(DeleteButton);
  buttons->addStretch(1);
  buttons->addWidget(EmptyButton);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(List);
  split->addWidget(Preview);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  // The page asks for no room of its own: the host's size is what the notes page needs, and a
  // narrow or low host squeezes the list and the buttons rather than the window growing.
  setMinimumSize(1, 1);

  // A single-shot, zero-interval timer coalesces every MarkDirty until control returns to the
  // event loop. For example, a command raising several evItemsRemoved events causes one rebuild,
  // not several.
  FSyncTimer = new QTimer(this);
  FSyncTimer->setSingleShot(true);
  FSyncTimer->setInterval(0);
  connect(FSyncTimer, &QTimer::timeout, this, &TffTreeTrash::Sync);

  // Must follow the timer's creation: Localize calls MarkDirty, which only starts the timer once
  // it exists.
  Localize();
  UpdateActions();
  ffTreeTrash = this;
  // Registered last, so HandleEvent never sees a half-built page.
  if (EventFIFO) EventFIFO->Register(this);
}

TffTreeTrash::~TffTreeTrash() {
  if (EventFIFO) EventFIFO->Unregister(this);
  if (ffTreeTrash == this) ffTreeTrash = nullptr;
}

void TffTreeTrash::Localize() {
  List->setHeaderLabels({DialogText("N20", QStringLiteral("Note")),
                         DialogText("N21", QStringLiteral("Where it was")),
                         DialogText("N22", QStringLiteral("Deleted"))});
  Preview->setAccessibleName(DialogText("N26", QStringLiteral("Text of the deleted note")));
  const QString listName = DialogText("N25", QStringLiteral("Notes in the trash"));
  List->setAccessibleName(listName);
  Popup->setAccessibleName(listName);
  acTrashRestore->setText(DialogText("N30", QStringLiteral("Restore")));
  acTrashDelete->setText(DialogText("N40", QStringLiteral("Delete permanently")));
  acTrashEmpty->setText(DialogText("N50", QStringLiteral("Empty trash")));
  if (Language) {
    SetHint(acTrashRestore, Language->GetDialogText("Trash", "H30"));
    SetHint(acTrashDelete, Language->GetDialogText("Trash", "H40"));
    SetHint(acTrashEmpty, Language->GetDialogText("Trash", "H50"));
  }
  // Runs after the action texts are set, because each button's accessible name copies its action's
  // current text.
  for (QToolButton* button : {RestoreButton, DeleteButton, EmptyButton})
    button->setAccessibleName(button->defaultAction()->text());
  DeleteQuestion = DialogText("N70", DeleteQuestion);
  DeleteLiveQuestion = DialogText("N71", DeleteLiveQuestion);
  EmptyQuestion = DialogText("N80", EmptyQuestion);
  TrashCaption = DialogText("N10", TrashCaption);
  InTrashText = DialogText("N95", InTrashText);
  RestoreLinkQuestion = DialogText("N90", RestoreLinkQuestion);
  // Rows contain localized texts ("(top level)", the no-caption text and the date format), so the
  // list is rebuilt.
  MarkDirty();
}

// Rebuilds at once rather than on the timer. With nullptr the list empties, since no trash is
// found.
void TffTreeTrash::SetRoot(TQVBaseItem* Root) {
  FRoot = Root;
  MarkDirty();
  Sync();
}

// The two actions are owned by the notes tree widget and, with WidgetShortcut, fire only while
// that tree itself has the focus. Delete only triggers the note module's delete action when that
// action is enabled.
void TffTreeTrash::AttachNotesTree(TffTreeNotes* Notes) {
  if (!Notes) return;
  auto* trashKey = new QAction(Notes->Tree);
  trashKey->setObjectName(QStringLiteral("acNotesTreeDeleteKey"));
  trashKey->setShortcut(QKeySequence(Qt::Key_Delete));
  trashKey->setShortcutContext(Qt::WidgetShortcut);
  connect(trashKey, &QAction::triggered, this, [] {
    if (ffDMNote && ffDMNote->acNoteDelete->isEnabled()) ffDMNote->acNoteDelete->trigger();
  });
  auto* forGoodKey = new QAction(Notes->Tree);
  forGoodKey->setObjectName(QStringLiteral("acNotesTreeDeleteForGoodKey"));
  forGoodKey->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
  forGoodKey->setShortcutContext(Qt::WidgetShortcut);
  connect(forGoodKey, &QAction::triggered, this,
          [this] { Guarded([this] { DeleteNotesForGood(); }); });
  Notes->Tree->addAction(trashKey);
  Notes->Tree->addAction(forGoodKey);
}

// Structural changes and refreshes always mark the list dirty. A parameter change does so only for
// a non-list parameter named "Caption"; other parameter changes leave the list alone.
void TffTreeTrash::HandleEvent(TQVEvent& Event) {
  switch (Event.Kind) {
  case evItemAdded:
  case evItemRemoved:
  case evItemsAdded:
  case evItemsRemoved:
  case evItemMoved:
  case evRefreshTrees:
    MarkDirty();
    break;
  case evParameterChanged:
    // A caption in the list or in a place it names.
    if (Event.Data && Event.Data->IsParameterLike() && !Event.Data->IsList() &&
        static_cast<TQVParameter*>(Event.Data)->Name == "Caption")
      MarkDirty();
    break;
  default:
    break;
  }
}

void TffTreeTrash::MarkDirty() {
  FDirty = true;
  // An already running timer is not restarted, so a steady stream of events cannot keep postponing
  // the rebuild.
  if (FSyncTimer && !FSyncTimer->isActive()) FSyncTimer->start();
}

// Does nothing unless marked dirty. Otherwise it stops a pending timer so the rebuild does not run
// twice.
void TffTreeTrash::Sync() {
  if (!FDirty) return;
  FDirty = false;
  FSyncTimer->stop();
  // clear() deletes the rows, so the selection and the current row are remembered by note
  // identifier and restored afterwards.
  const std::vector<std::int32_t> selected = SelectedIDs();
  const int current = List->currentItem() ? List->currentItem()->data(colNote, IdRole).toInt() : 0;
  // No root or no trash note gives an empty list.
  const TQVNotice* trash = FRoot ? FindTrash(*FRoot) : nullptr;
  const std::string noCaption =
      Language ? GetNoCaptionText(*Language) : std::string("(no caption)");
  const QString topLevel = DialogText("N60", QStringLiteral("(top level)"));
  const QString gone = DialogText("N61", QStringLiteral("(no longer there)"));
  const QLocale locale = ProgramLocale();
  const QString dateFormat = ShortDateFormat(locale) + QLatin1Char(' ') + LongTimeFormat(locale);
  List->setUpdatesEnabled(false);
  // Sorting stays off while the rows are filled and is switched back on after the rows are added,
  // so the rows are sorted once.
  List->setSortingEnabled(false);
  List->clear();
  QList<QTreeWidgetItem*> rows;
  if (trash)
    ForEachChildNotice(*trash, [&](TQVNotice* Note) {
      auto* row = new TTrashRow;
      std::string caption;
      AppendShownCaption(caption, Note->Caption(), noCaption);
      row->setText(colNote, QStr(caption));
      row->setData(colNote, IdRole, Note->ID);
      const TQVTrashPlace place = ReadTrashPlace(*Note);
      // FRoot is non-null here, because a trash was found through it. A ParentID of 0 gives no
      // parent.
      const TQVBaseData* parent = place.ParentID == FRoot->ID ? FRoot
                                  : place.ParentID            ? FRoot->FindByID(place.ParentID)
                                                              : nullptr;
      // "No longer there" covers a parent that is missing, is not a note, or is itself in the
      // trash. Only the root and a live note give a place.
      QString where = gone;
      if (parent == FRoot)
        where = topLevel;
      else if (parent && parent->IsNotice() && !IsInTrash(*parent))
        where = QStr(GetShownPath(*parent, noCaption));
      row->setText(colWhere, where);
      row->setText(colDeleted,
                   place.Deleted > 0 ? ToQDateTime(place.Deleted).toString(dateFormat) : QString());
      row->setData(colDeleted, SortRole, place.Deleted);
      rows.append(row);
    });
  List->addTopLevelItems(rows);
  List->setSortingEnabled(true);
  for (QTreeWidgetItem* row : rows) {
    const int id = row->data(colNote, IdRole).toInt();
    // NoUpdate makes the row current without touching the selection restored on the next line.
    if (id == current) List->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    if (std::find(selected.begin(), selected.end(), id) != selected.end()) row->setSelected(true);
  }
  List->setUpdatesEnabled(true);
  ShowPreview();
  UpdateActions();
  // Emitted on every rebuild, even when the count is unchanged.
  emit CountChanged(static_cast<int>(rows.size()));
}

int TffTreeTrash::Count() const {
  // Brings a pending rebuild forward so the count includes changes not yet synced.
  const_cast<TffTreeTrash*>(this)->Sync();
  return List->topLevelItemCount();
}

// The identifiers come in the list's current sort order.
std::vector<std::int32_t> TffTreeTrash::SelectedIDs() const {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* row = List->topLevelItem(i); row->isSelected())
      ids.push_back(row->data(colNote, IdRole).toInt());
  return ids;
}

bool TffTreeTrash::SelectNote(std::int32_t ID) {
  // Syncs first, so a note trashed a moment ago already has its row.
  Sync();
  for (int i = 0; i < List->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* row = List->topLevelItem(i); row->data(colNote, IdRole).toInt() == ID) {
      List->setCurrentItem(row);
      return true;
    }
  return false;
}

// The current row's note is found by identifier. Its "Note" parameter is converted from RTF to
// plain text; with no row, root, note or text, the preview is empty.
void TffTreeTrash::ShowPreview() {
  const QTreeWidgetItem* row = List->currentItem();
  const TQVBaseData* note =
      row && FRoot ? FRoot->FindByID(row->data(colNote, IdRole).toInt()) : nullptr;
  const TQVParameter* text = note ? note->FindParameter("Note") : nullptr;
  Preview->setPlainText(text ? QStr(RtfToPlainText(text->Value)) : QString());
}

// A read-only document disables all three actions. Empty trash needs only a row, not a selection.
void TffTreeTrash::UpdateActions() {
  const bool writable = !IsDocumentReadOnly();
  const bool any = !SelectedIDs().empty();
  acTrashRestore->setEnabled(writable && any);
  acTrashDelete->setEnabled(writable && any);
  acTrashEmpty->setEnabled(writable && List->topLevelItemCount() > 0);
}

// Syncing before reads identifiers that match the document. Syncing after shows the result at once
// instead of on the next timer tick. Restoring asks no question.
void TffTreeTrash::RestoreSelected() {
  Sync();
  const std::vector<std::int32_t> ids = SelectedIDs();
  if (ids.empty() || !Commander) return;
  Commander->Execute(std::make_unique<TQVTrashRestoreCmd>(ids));
  Sync();
}

void TffTreeTrash::DeleteSelected() {
  Sync();
  const std::vector<std::int32_t> ids = SelectedIDs();
  if (ids.empty() || !Commander || !AskYesNo(DeleteQuestion)) return;
  Commander->Execute(std::make_unique<TQVTrashDeleteCmd>(ids));
  Sync();
}

void TffTreeTrash::EmptyTrash() {
  Sync();
  // The emptiness check follows the Sync, so the trash's current content decides whether the
  // question is asked.
  if (!Commander || List->topLevelItemCount() == 0 || !AskYesNo(EmptyQuestion)) return;
  Commander->Execute(std::make_unique<TQVTrashEmptyCmd>());
  Sync();
}

namespace {

// The note directly in the trash that holds Note (Note itself, or its ancestor); nullptr when
// Note is not in the trash or is the trash itself.
const TQVBaseData* DeletedHolder(const TQVBaseData& Note) {
  // Walks up the owners and returns the node whose owner is the trash note. For trash > A > B with
  // Note B, it checks B (owner A, not the trash), then A (owner the trash), and returns A. For the
  // trash itself no owner on the way up is the trash, so the result is nullptr.
  for (const TQVBaseData* p = &Note; p && p->Owner; p = p->Owner)
    if (p->Owner->IsNotice() && IsTrashNote(*p->Owner)) return p;
  return nullptr;
}

} // namespace

bool TffTreeTrash::ShowNote(const TQVBaseData& Note) {
  if (!IsInTrash(Note)) return false;
  if (ffTreeMain) ffTreeMain->ShowPage(3);
  // Without a holder, the page still comes to the front but no row is selected, and the result is
  // still true.
  if (const TQVBaseData* holder = DeletedHolder(Note)) {
    SelectNote(holder->ID);
    List->setFocus();
  }
  return true;
}

bool TffTreeTrash::OfferRestore(std::int32_t ID) {
  const TQVBaseData* note = AllData ? AllData->FindByID(ID) : nullptr;
  if (!note || !IsInTrash(*note)) return false;
  const TQVBaseData* holder = DeletedHolder(*note);
  // Without a holder, on a read-only document or without a commander, the note is only shown.
  if (!holder || IsDocumentReadOnly() || !Commander) return ShowNote(*note);
  // Only the identifier is used after the question, which may let events run.
  const std::int32_t holderID = holder->ID;
  if (!AskYesNo(RestoreLinkQuestion)) return true;
  Commander->Execute(std::make_unique<TQVTrashRestoreCmd>(std::vector<std::int32_t>{holderID}));
  // Restored, the note is another object under the same identifier.
  note = AllData->FindByID(ID);
  if (note && note->IsNotice() && !IsInTrash(*note))
    PostEvent(TQVEvent(evGotoItem, const_cast<TQVBaseData*>(note)));
  return true;
}

void TffTreeTrash::DeleteNotesForGood() {
  // Does nothing unless the note module's delete action is enabled, the same condition as the
  // plain Delete key.
  if (!ffTreeNotes || !ffDMNote || !Commander || !ffDMNote->acNoteDelete->isEnabled()) return;
  std::vector<std::int32_t> ids = IDsOf(ActedNotes(*ffTreeNotes));
  // With no acted notes, the focused note is the one deleted.
  if (ids.empty())
    if (const TQVBaseItem* note = ffTreeNotes->FocusedItem()) ids.push_back(note->ID);
  if (ids.empty() || !AskYesNo(DeleteLiveQuestion)) return;
  // The question may have let events through: the notes are found again by their identifiers.
  ids = ffDMNote->DeletableNotes(ids);
  if (!ids.empty()) Commander->Execute(std::make_unique<TQVTreeDeleteNotesCmd>(std::move(ids)));
}

void TffTreeTrash::TrashNotes(const std::vector<std::int32_t>& IDs) {
  if (!Commander) return;
  auto command = std::make_unique<TQVTreeTrashCmd>(IDs);
  // Static, so it can work without a page. When there is no page, the command's TrashCaption is
  // left as it is.
  if (ffTreeTrash) command->TrashCaption = StdStr(ffTreeTrash->TrashCaption);
  Commander->Execute(std::move(command));
}
