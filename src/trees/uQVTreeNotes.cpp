// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTreeNotes.h"

#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVTrash.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVLanguage.h"
#include "trees/uQVManyNotes.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVNoticeWalk.h"
#include "trees/uQVTreeView.h"

#include <QAction>
#include <QPalette>
#include <algorithm>

// The notes tree of the application, set by the constructor and cleared by the destructor only
// while it still points to that instance, so an older tree's destructor cannot clear a newer one's
// pointer.
TffTreeNotes* ffTreeNotes = nullptr;

// Sets the tree up for renaming in place, extended selection and drag and drop inside itself, then
// announces itself through ffTreeNotes as its last step.
TffTreeNotes::TffTreeNotes(QWidget* Parent) : TffTreeBase(Parent) {
  setObjectName(QStringLiteral("ffTreeNotes"));
  Tree->setObjectName(QStringLiteral("NotesTree"));
  Tree->setDragEnabled(true);
  Tree->setAcceptDrops(true);
  Tree->viewport()->setAcceptDrops(true);
  Tree->setDragDropMode(QAbstractItemView::DragDrop);
  Tree->setDropIndicatorShown(false);
  Tree->SetDropStrip(6);
  // A rename starts by clicking a row that is already selected or by the platform's edit key, so a
  // click that only changes the selection never opens the editor.
  Tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  if (ffDMNote) Tree->SetPopupMenu(ffDMNote->NotesTreePopup);
  // Ctrl+click and Shift+click build a selection of many rows, which SelectedNodes reads back in
  // tree order.
  Tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Forwards every selection change as SelectionChanged; the note actions and the properties panel
  // follow the selection through this signal.
  connect(Tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { emit SelectionChanged(); });
  // Keys of the tree itself: the note actions' Cut, Copy and Paste (the editor has its own),
  // and Escape, which forgets a cut.
  const auto treeKey = [this](const QKeySequence& Key, const std::function<void()>& Handler) {
    // Parented to the tree, so it dies with it; with WidgetShortcut the key fires only while the
    // tree itself has focus, which leaves the editor's own Cut, Copy and Paste keys to the editor.
    auto* action = new QAction(Tree);
    action->setShortcut(Key);
    action->setShortcutContext(Qt::WidgetShortcut);
    connect(action, &QAction::triggered, this, Handler);
    Tree->addAction(action);
  };
  // The note action is triggered only while enabled, so its enabled state decides whether the key
  // does anything for the current selection.
  treeKey(QKeySequence::Cut, [] {
    if (ffDMNote && ffDMNote->acNoteCut->isEnabled()) ffDMNote->acNoteCut->trigger();
  });
  treeKey(QKeySequence::Copy, [] {
    if (ffDMNote && ffDMNote->acNoteCopy->isEnabled()) ffDMNote->acNoteCopy->trigger();
  });
  treeKey(QKeySequence::Paste, [] {
    if (ffDMNote && ffDMNote->acNotePaste->isEnabled()) ffDMNote->acNotePaste->trigger();
  });
  // An empty ID list makes SetCutNotes redraw the rows that were cut and emit CutChanged.
  treeKey(QKeySequence(Qt::Key_Escape), [this] { SetCutNotes({}); });
  // Without note actions there is nothing to update, so the connection is skipped.
  if (ffDMNote)
    connect(this, &TffTreeNotes::SelectionChanged, ffDMNote, &TffDMNote::UpdateActionStates);
  // Without a language document the default text set in the header stays.
  if (Language) CutDescription = QStr(Language->GetMenuText("ManyNotes", "N20"));
  ffTreeNotes = this;
}

TffTreeNotes::~TffTreeNotes() {
  if (ffTreeNotes == this) ffTreeNotes = nullptr;
}

TQVNoticeRoot* TffTreeNotes::NoticeRoot() const {
  // The Kind flag is tested before the downcast; a root without kfRoot gives nullptr, just as no
  // root does.
  return Root && (Root->Kind & kfRoot) ? static_cast<TQVNoticeRoot*>(Root) : nullptr;
}

// The cut is dropped first, the base class takes the root, the rows are rebuilt, then the
// remembered focus is restored and the selection announced; the announcement must come last so
// that listeners see the rebuilt tree.
void TffTreeNotes::SetRoot(TQVBaseItem* NewRoot) {
  // A cut belongs to the document it was made in.
  if (!FCut.empty()) {
    FCut.clear();
    emit CutChanged();
  }
  TffTreeBase::SetRoot(NewRoot);
  Model().BeginBatch();
  ClearTree();
  if (Root) {
    // Each top-level note's subtree is built outside the model and handed over in one insertion at
    // row 0 below the invisible root.
    std::vector<std::unique_ptr<TQVNode>> subtrees;
    // The trash has a page of its own (trees/uQVTreeTrash.h).
    ForEachChildNotice(*Root, [&](TQVNotice* Child) {
      if (!IsTrashNote(*Child)) subtrees.push_back(BuildSubtree(Child));
    });
    Model().InsertNodes(nullptr, 0, std::move(subtrees));
  }
  Model().EndBatch();
  if (TQVNoticeRoot* root = NoticeRoot()) {
    // A LastID of 0 means nothing was remembered; an ID that now names no note, or a non-note,
    // leaves the focus empty and the fallback below applies.
    TQVBaseData* last = root->LastID ? root->FindByID(root->LastID) : nullptr;
    FocusNode(last && last->IsNotice() ? NodeOfItem(last) : nullptr);
  }
  if (!FocusedNode()) SetFocusedNode(FirstNode(), false);
  // FocusedItem may be nullptr for an empty document; listeners then show no note.
  PostEvent(TQVEvent(evItemSelected, FocusedItem()));
}

// Reads three global flags: Creating focuses the new node and opens its rename editor; Pasting and
// MovingItemID each focus it and are reset here, so only the first matching node takes the focus.
TQVNode* TffTreeNotes::CreateNoteNode(TQVNotice* Notice) {
  TQVNode* node = CreateNode(Notice, nullptr);
  if (!node || !Globals) return node;
  if (Globals->Creating) {
    FocusNode(node);
    Tree->edit(Model().IndexOf(node));
  }
  if (Globals->Pasting) {
    FocusNode(node);
    Globals->Pasting = false;
  }
  if (Globals->MovingItemID != 0 && node->Data.Item->ID == Globals->MovingItemID) {
    FocusNode(node);
    Globals->MovingItemID = 0;
  }
  return node;
}

void TffTreeNotes::HandleEvent(TQVEvent& Event) {
  const TQVNodeModel::TWork work(Model());
  TQVBaseData* data = Event.Data;
  switch (Event.Kind) {
  case evItemAdded:
    // Only notes of the shown document: their parent is the root or has a node.
    if (data && data->IsNotice() && Root && (data->Owner == Root || NodeOfItem(data->Owner)) &&
        !IsTrashNote(*data))
      CreateNoteNode(static_cast<TQVNotice*>(data));
    break;
  case evItemRemoved:
    if (data && data->IsNotice()) RemoveItemNodes(data);
    break;
  case evItemsAdded:
  case evItemsRemoved: {
    // A block below the root or a shown note: one change of the tree, however large.
    TQVNode* parentNode = data && data != Root ? NodeOfItem(data) : nullptr;
    if (!data || !data->IsItem() || !Root || (data != Root && !parentNode)) break;
    const auto& block = static_cast<const TQVEventBlock&>(Event);
    const auto& parent = *static_cast<TQVBaseItem*>(data);
    if (Event.Kind == evItemsAdded)
      CreateNodes(parent, block.First, block.Count, parentNode);
    else
      RemoveItemBlock(parent, block.First, block.Count);
    break;
  }
  case evItemMoved:
    if (data && data->IsNotice()) ReorderNode(static_cast<TQVNotice*>(data));
    break;
  case evItemSelected:
    // Not a change of the document: the root is not marked modified.
    if (data && NoticeRoot()) NoticeRoot()->LastID = data->ID;
    break;
  case evRefreshTrees:
    // Only a repaint: the rows read their font, colour and icon again from the layout that
    // ApplyLayout has changed directly.
    Tree->viewport()->update();
    break;
  case evParameterChanged:
    // A renamed note shows its new caption at once.
    if (data && data->Owner && data->IsParameterLike() && !data->IsList() &&
        static_cast<TQVParameter*>(data)->Name == "Caption")
      Model().ItemChanged(data->Owner);
    break;
  default:
    break;
  }
}

QString TffTreeNotes::TreeGetHint(const TQVNode& Node) const {
  // The tooltip of a row is the same caption the row shows.
  return QStr(NodeCaption(&Node));
}

Qt::ItemFlags TffTreeNotes::TreeNodeFlags(const TQVNode& Node) const {
  Qt::ItemFlags flags = TffTreeBase::TreeNodeFlags(Node);
  // A document open read-only is neither renamed in place nor rearranged by dragging.
  if (Node.Data.Item && !IsDocumentReadOnly())
    flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  return flags;
}

// Renaming goes through the Commander as a parameter command, so it can be undone; a caption that
// did not change returns early and leaves no empty undo step.
void TffTreeNotes::TreeNewText(TQVNode& Node, const QString& Text) {
  TQVBaseItem* item = Node.Data.Item;
  if (!item || !Commander) return;
  const std::string caption = StdStr(Text);
  if (caption == NodeCaption(&Node)) return; // nothing to undo
  Commander->Execute(std::make_unique<TQVParaCommand>(item, caption, "Caption"));
}

TQVBaseItem* TffTreeNotes::DropTarget(QPoint Point) const {
  // Negative x is the strip left of the rows; NodeAt giving nullptr (below the last row) also
  // falls back to the notice root.
  TQVNode* node = Point.x() < 0 ? nullptr : NodeAt(Point);
  return node ? ItemOfNode(node) : NoticeRoot();
}

// Only drags started in this tree are accepted, and none at all while the document is read-only or
// nothing is focused.
bool TffTreeNotes::TreeDragOver(const QObject* Source, QPoint Point) {
  TQVNode* focused = FocusedNode();
  if (Source != Tree || !focused || IsDocumentReadOnly()) return false;
  TQVBaseItem* target = DropTarget(Point);
  if (!target) return false;
  if (target == NoticeRoot()) return true;
  // Neither a dragged note itself nor one of its own descendants.
  TQVNode* node = NodeOfItem(target);
  if (!node) return false;
  // Example: dragging note A onto its child B finds B within A's subtree, so the drop is refused;
  // this would otherwise move a note below itself.
  for (const TQVBaseItem* note : ActedNotes(*this))
    if (TQVNodeModel::IsWithin(node, NodeOfItem(note))) return false;
  return true;
}

void TffTreeNotes::TreeDragDrop(QPoint Point) {
  Guarded([&] {
    TQVBaseItem* target = DropTarget(Point);
    TQVBaseItem* focused = FocusedItem();
    if (!target || !focused || !Commander) return;
    // With zero or one acted note the focused note moves alone as one command; several go through
    // MoveNotesUnder.
    const std::vector<TQVBaseItem*> dragged = ActedNotes(*this);
    if (dragged.size() <= 1) {
      Commander->Execute(std::make_unique<TQVTreeMoveCmd>(*focused, *target));
      return;
    }
    MoveNotesUnder(*this, dragged, *target);
  });
}

// Collects the selected nodes from the selection ranges, deduplicating through a set, since ranges
// can overlap.
std::vector<TQVNode*> TffTreeNotes::SelectedNodes(bool Outermost) const {
  std::vector<TQVNode*> nodes;
  std::unordered_set<const TQVNode*> selected;
  for (const QItemSelectionRange& range : Tree->selectionModel()->selection()) {
    const QModelIndex parent = range.parent();
    for (int row = range.top(); row <= range.bottom(); ++row) {
      TQVNode* node = Model().NodeOf(Model().index(row, 0, parent));
      // Nodes without an item are never returned.
      if (node && node->Data.Item && selected.insert(node).second) nodes.push_back(node);
    }
  }
  // Drops every node that has any selected ancestor, however many levels up.
  if (Outermost)
    std::erase_if(nodes, [&](const TQVNode* Node) {
      for (const TQVNode* p = Node->Parent(); p; p = p->Parent())
        if (selected.count(p)) return true;
      return false;
    });
  // Tree order: by the rows from the top down. Ranges come in the order they were selected.
  std::vector<std::pair<std::vector<int>, TQVNode*>> keyed;
  keyed.reserve(nodes.size());
  for (TQVNode* node : nodes) {
    // Each node's key is its list of row numbers from the top down; lexicographic order of these
    // lists puts a parent before its children. Example: [1], [0, 2] and [0] sort to [0], [0, 2],
    // [1].
    std::vector<int> path;
    for (const TQVNode* p = node; p && p->Parent(); p = p->Parent())
      path.push_back(p->Row());
    std::reverse(path.begin(), path.end());
    keyed.emplace_back(std::move(path), node);
  }
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& A, const auto& B) { return A.first < B.first; });
  // keyed has exactly as many entries as nodes, so the sorted nodes are written back in place.
  for (std::size_t i = 0; i < keyed.size(); ++i)
    nodes[i] = keyed[i].second;
  return nodes;
}

std::vector<TQVBaseItem*> TffTreeNotes::SelectedNotes() const {
  std::vector<TQVBaseItem*> notes;
  for (TQVNode* node : SelectedNodes(true))
    notes.push_back(node->Data.Item);
  return notes;
}

std::vector<TQVBaseItem*> TffTreeNotes::AllSelectedNotes() const {
  std::vector<TQVBaseItem*> notes;
  for (TQVNode* node : SelectedNodes(false))
    notes.push_back(node->Data.Item);
  return notes;
}

// MakeVisible expands a node's ancestors first, since a hidden row cannot be selected; Select adds
// to the current selection instead of replacing it, so the focused note stays focused; an empty
// selection returns without touching the tree.
void TffTreeNotes::SelectNotes(const std::vector<TQVBaseItem*>& Items) {
  QItemSelection selection;
  for (const TQVBaseItem* item : Items)
    if (TQVNode* node = NodeOfItem(item)) {
      MakeVisible(node);
      const QModelIndex index = Model().IndexOf(node);
      selection.select(index, index);
    }
  if (selection.isEmpty()) return;
  Tree->selectionModel()->select(selection,
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Equal sets return at once, with no redraw and no signal.
void TffTreeNotes::SetCutNotes(const std::vector<std::int32_t>& IDs) {
  std::unordered_set<std::int32_t> cut(IDs.begin(), IDs.end());
  if (cut == FCut) return;
  // After the swap, cut holds the old set, so both the old and the new cut notes are redrawn.
  std::swap(cut, FCut);
  // Drawn again: those that were cut and those that are.
  for (const auto* ids : {&cut, &FCut})
    for (const std::int32_t id : *ids)
      if (const TQVBaseData* item = AllData ? AllData->FindByID(id) : nullptr)
        Model().ItemChanged(item);
  emit CutChanged();
}

bool TffTreeNotes::IsCut(const TQVBaseData* Item) const {
  // A null item is never cut.
  return Item && !FCut.empty() && FCut.count(Item->ID) != 0;
}

// Rows that are not cut get the base class data unchanged; for cut rows only font, text colour and
// accessible description differ.
QVariant TffTreeNotes::NodeData(const TQVNode& Node, int Role) const {
  QVariant value = TffTreeBase::NodeData(Node, Role);
  if (!IsCut(Node.Data.Item)) return value;
  // Drawn as file managers draw cut files: faded, here in italics too.
  switch (Role) {
  case Qt::FontRole: {
    QFont font = value.value<QFont>();
    font.setItalic(true);
    return font;
  }
  case Qt::ForegroundRole:
    // The disabled text colour of the tree's palette gives the faded look.
    return QBrush(Tree->palette().color(QPalette::Disabled, QPalette::Text));
  case Qt::AccessibleDescriptionRole:
    return CutDescription;
  default:
    return value;
  }
}
