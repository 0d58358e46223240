// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTreeNotes.h"

#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVTrash.h"
#include "qtkit/uQVQt.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVNoticeWalk.h"
#include "trees/uQVTreeView.h"

TffTreeNotes* ffTreeNotes = nullptr;

TffTreeNotes::TffTreeNotes(QWidget* Parent) : TffTreeBase(Parent) {
  setObjectName(QStringLiteral("ffTreeNotes"));
  Tree->setObjectName(QStringLiteral("NotesTree"));
  Tree->setDragEnabled(true);
  Tree->setAcceptDrops(true);
  Tree->viewport()->setAcceptDrops(true);
  Tree->setDragDropMode(QAbstractItemView::DragDrop);
  Tree->setDropIndicatorShown(false);
  Tree->SetDropStrip(6);
  Tree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  if (ffDMNote) Tree->SetPopupMenu(ffDMNote->NotesTreePopup);
  ffTreeNotes = this;
}

TffTreeNotes::~TffTreeNotes() {
  if (ffTreeNotes == this) ffTreeNotes = nullptr;
}

TQVNoticeRoot* TffTreeNotes::NoticeRoot() const {
  return Root && (Root->Kind & kfRoot) ? static_cast<TQVNoticeRoot*>(Root) : nullptr;
}

void TffTreeNotes::SetRoot(TQVBaseItem* NewRoot) {
  TffTreeBase::SetRoot(NewRoot);
  Model().BeginBatch();
  ClearTree();
  if (Root) {
    std::vector<std::unique_ptr<TQVNode>> subtrees;
    // The trash has a page of its own (trees/uQVTreeTrash.h).
    ForEachChildNotice(*Root, [&](TQVNotice* Child) {
      if (!IsTrashNote(*Child)) subtrees.push_back(BuildSubtree(Child));
    });
    Model().InsertNodes(nullptr, 0, std::move(subtrees));
  }
  Model().EndBatch();
  if (TQVNoticeRoot* root = NoticeRoot()) {
    TQVBaseData* last = root->LastID ? root->FindByID(root->LastID) : nullptr;
    FocusNode(last && last->IsNotice() ? NodeOfItem(last) : nullptr);
  }
  if (!FocusedNode()) SetFocusedNode(FirstNode(), false);
  PostEvent(TQVEvent(evItemSelected, FocusedItem()));
}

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
  return QStr(NodeCaption(&Node));
}

Qt::ItemFlags TffTreeNotes::TreeNodeFlags(const TQVNode& Node) const {
  Qt::ItemFlags flags = TffTreeBase::TreeNodeFlags(Node);
  // A document open read-only is neither renamed in place nor rearranged by dragging.
  if (Node.Data.Item && !IsDocumentReadOnly())
    flags |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  return flags;
}

void TffTreeNotes::TreeNewText(TQVNode& Node, const QString& Text) {
  TQVBaseItem* item = Node.Data.Item;
  if (!item || !Commander) return;
  const std::string caption = StdStr(Text);
  if (caption == NodeCaption(&Node)) return; // nothing to undo
  Commander->Execute(std::make_unique<TQVParaCommand>(item, caption, "Caption"));
}

TQVBaseItem* TffTreeNotes::DropTarget(QPoint Point) const {
  TQVNode* node = Point.x() < 0 ? nullptr : NodeAt(Point);
  return node ? ItemOfNode(node) : NoticeRoot();
}

bool TffTreeNotes::TreeDragOver(const QObject* Source, QPoint Point) {
  TQVNode* focused = FocusedNode();
  if (Source != Tree || !focused || IsDocumentReadOnly()) return false;
  TQVBaseItem* target = DropTarget(Point);
  if (!target) return false;
  if (target == NoticeRoot()) return true;
  // Neither the note itself nor one of its own descendants.
  TQVNode* node = NodeOfItem(target);
  return node && !TQVNodeModel::IsWithin(node, focused);
}

void TffTreeNotes::TreeDragDrop(QPoint Point) {
  Guarded([&] {
    TQVBaseItem* target = DropTarget(Point);
    TQVBaseItem* focused = FocusedItem();
    if (!target || !focused || !Commander) return;
    Commander->Execute(std::make_unique<TQVTreeMoveCmd>(*focused, *target));
  });
}
