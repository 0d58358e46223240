// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTreeBase.h"

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVNotData.h"
#include "qtkit/uImages.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVColorScheme.h"
#include "qtkit/uQVQt.h"
#include "trees/uQVNoticeWalk.h"
#include "trees/uQVPopupAccessible.h"
#include "trees/uQVTreeView.h"

#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

// The window is the model's source and hands itself to the view and to the selection model as
// well. The accessibility factory goes in first, before the view can be asked for an interface.
// The view gets this window's own selection model in place of Qt's standard one. Edit triggers are
// off, so in-place editing starts only when asked for explicitly.
TffTreeBase::TffTreeBase(QWidget* Parent) : QWidget(Parent) {
  InstallPopupAccessibility();
  FModel = new TQVNodeModel(*this, this);
  Tree = new TQVTreeView(*this, this);
  Tree->setObjectName(QStringLiteral("Tree"));
  Tree->setModel(FModel);
  // Qt does not delete the selection model that setSelectionModel replaces, so the standard one is
  // deleted here by hand.
  QItemSelectionModel* standard = Tree->selectionModel();
  FSelection = new TQVTreeSelectionModel(FModel, *this);
  Tree->setSelectionModel(FSelection);
  delete standard;
  FDelegate = new TQVTreeDelegate(Tree);
  Tree->setItemDelegate(FDelegate);

  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  Tree->setFont(font);
  Tree->setHeaderHidden(true);
  Tree->header()->setStretchLastSection(true);
  Tree->setUniformRowHeights(true);
  Tree->setSelectionMode(QAbstractItemView::SingleSelection);
  Tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tree->setAnimated(false);
  Tree->setAutoExpandDelay(700);
  Tree->setMouseTracking(true);
  // The selection keeps the highlight colour while the tree has no keyboard focus.
  QPalette palette = Tree->palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  Tree->setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Tree);
}

// FDestroying makes PassThrough true while the view is torn down. The selection model is deleted
// only after the view that uses it.
TffTreeBase::~TffTreeBase() {
  // The view goes first, while this window can still answer its selection model.
  FDestroying = true;
  delete Tree;
  Tree = nullptr;
  delete FSelection;
  FSelection = nullptr;
}

TQVBaseItem* TffTreeBase::ItemOfNode(const TQVNode* Node) const {
  return Node ? Node->Data.Item : nullptr;
}

// The node returned is the first of the item's nodes in tree order; a null item gives none.
TQVNode* TffTreeBase::NodeOfItem(const TQVBaseData* Item) const {
  return Item ? FModel->FirstNodeOf(Item) : nullptr;
}

void TffTreeBase::FocusNode(TQVNode* Node) {
  SetFocusedNode(Node, true);
}

// Focusing the node that already has focus only selects its row again. When TreeFocusChanging
// refuses, the view's current row is put back on the old focus. FFocused is set before MakeVisible
// and MirrorFocus, which read it.
void TffTreeBase::SetFocusedNode(TQVNode* Node, bool Select) {
  if (Node == FFocused) {
    if (Node && Select) MirrorFocus(true);
    return;
  }
  if (!TreeFocusChanging(FFocused, Node)) {
    MirrorFocus(FFocused != nullptr);
    return;
  }
  FFocused = Node;
  FFocusLost = false;
  MakeVisible(Node);
  MirrorFocus(Select);
  TreeFocusChanged(Node);
}

// A null or unknown node has no valid index and counts as not selected.
bool TffTreeBase::IsSelected(const TQVNode* Node) const {
  const QModelIndex index = FModel->IndexOf(Node);
  return index.isValid() && FSelection->isSelected(index);
}

// Gives an empty string for a group node, or for a note without a "Caption" parameter.
std::string TffTreeBase::NodeCaption(const TQVNode* Node) const {
  const TQVBaseItem* item = ItemOfNode(Node);
  if (!item) return {};
  const TQVParameter* caption = item->FindParameter("Caption");
  return caption ? caption->Value : std::string();
}

// Without a given parent, a note owned by another note goes under that owner's first node; a
// top-level note goes under the hidden root.
TQVNode* TffTreeBase::CreateNode(TQVNotice* Notice, TQVNode* ParentNode) {
  if (!Notice) return nullptr;
  TQVNode* parent = ParentNode;
  if (!parent && Notice->Owner && Notice->Owner->IsNotice()) parent = NodeOfItem(Notice->Owner);
  // Under a group the tasks stay in the order they came; elsewhere a node takes its note's
  // place in the list, so the tree shows the document's order also after undo re-inserted a
  // note in the middle.
  int row = -1;
  if (!parent || !parent->Data.IsGroup) {
    const std::ptrdiff_t index = Notice->IndexInList();
    // For a note third in its list the row is 2; InsertNode clamps it, and a negative index leaves
    // -1, which appends.
    if (index >= 0) row = static_cast<int>(index);
  }
  return FModel->InsertNode(parent, row, BuildSubtree(Notice));
}

// Built without recursion from a stack of (node, note) pairs. Each node gets all its child nodes
// appended in list order before any of them is expanded, so sibling order holds even though
// subtrees are taken last-first. Only notes with sub-notes are pushed.
std::unique_ptr<TQVNode> TffTreeBase::BuildSubtree(TQVNotice* Notice) {
  auto top = std::make_unique<TQVNode>(Notice);
  std::vector<std::pair<TQVNode*, const TQVBaseData*>> pending{{top.get(), Notice}};
  while (!pending.empty()) {
    auto [node, note] = pending.back();
    pending.pop_back();
    ForEachChildNotice(*note, [&](TQVNotice* child) {
      TQVNode* childNode = node->AppendChild(std::make_unique<TQVNode>(child));
      if (HasChildNotices(*child)) pending.emplace_back(childNode, child);
    });
  }
  return top;
}

void TffTreeBase::DeleteNode(TQVNode* Node) {
  if (!Node) return;
  // Whether the focused row was selected is read before the deletion, which may take the focused
  // node.
  const bool selected = FFocused && IsSelected(FFocused);
  // Focus inside the doomed subtree is dropped and marked as lost, so that WithSuccessor can tell
  // the loss from having had no focus at all. A successor inside it is dropped as well, which
  // keeps it from pointing at a deleted node.
  if (FFocused && TQVNodeModel::IsWithin(FFocused, Node)) {
    FFocused = nullptr;
    FFocusLost = true;
  }
  if (FSuccessor && TQVNodeModel::IsWithin(FSuccessor, Node)) FSuccessor = nullptr;
  FModel->DeleteNode(Node);
  // The view moved its current row on its own while the row went; put it back.
  MirrorFocus(selected);
}

void TffTreeBase::DeleteNodes(TQVNode* Parent, int Row, int Count) {
  TQVNode* parent = Parent ? Parent : FModel->RootNode();
  // A bad row or count does nothing, and the count is cut to what exists: Row 3 and Count 5 with 6
  // children deletes rows 3 to 5.
  if (Row < 0 || Count <= 0 || Row >= parent->ChildCount()) return;
  Count = std::min(Count, parent->ChildCount() - Row);
  const bool selected = FFocused && IsSelected(FFocused);
  // The child of Parent that holds a node, if any.
  const auto rowWithin = [&](const TQVNode* Node) {
    // Climbs from Node to the ancestor whose parent is the one the rows belong to; -1 when Node
    // lies elsewhere.
    for (const TQVNode* p = Node; p; p = p->Parent())
      if (p->Parent() == parent) return p->Row();
    return -1;
  };
  const auto inside = [&](const TQVNode* Node) {
    const int row = rowWithin(Node);
    return row >= Row && row < Row + Count;
  };
  if (FFocused && inside(FFocused)) {
    FFocused = nullptr;
    FFocusLost = true;
  }
  if (FSuccessor && inside(FSuccessor)) FSuccessor = nullptr;
  FModel->DeleteNodes(parent, Row, Count);
  MirrorFocus(selected);
}

TQVNode* TffTreeBase::CreateNodes(const TQVBaseItem& Parent, std::size_t First, std::size_t Count,
                                  TQVNode* ParentNode) {
  // Entries of the list that are not notes are skipped, so fewer subtrees than Count may be
  // inserted. Their row is still First, and under a group they are appended.
  const TQVBaseData* list = ChildNoticeList(Parent);
  if (!list || First >= list->Children.Count()) return nullptr;
  Count = std::min(Count, list->Children.Count() - First);
  std::vector<std::unique_ptr<TQVNode>> subtrees;
  subtrees.reserve(Count);
  for (std::size_t i = First; i < First + Count; ++i)
    if (list->Children[i]->IsNotice())
      subtrees.push_back(BuildSubtree(static_cast<TQVNotice*>(list->Children[i])));
  const int row = ParentNode && ParentNode->Data.IsGroup ? -1 : static_cast<int>(First);
  // Gives the first inserted node, or none.
  return FModel->InsertNodes(ParentNode, row, std::move(subtrees));
}

// Collects every node of Item and every node of each descendant note, wherever in the tree it
// lies. The set merges nodes reached twice; HasNodes avoids asking for the empty node list of a
// note that has none.
void TffTreeBase::CollectNodes(const TQVBaseData& Item, std::unordered_set<TQVNode*>& Nodes) const {
  for (TQVNode* node : FModel->NodesOf(&Item))
    Nodes.insert(node);
  ForEachDescendantNotice(Item, [&](TQVNotice* Descendant) {
    if (FModel->HasNodes(Descendant))
      for (TQVNode* node : FModel->NodesOf(Descendant))
        Nodes.insert(node);
  });
}

// Gives the nearest of Node and its ancestors that is in Doomed, or nullptr when none is.
TQVNode* TffTreeBase::DoomedTop(const std::unordered_set<TQVNode*>& Doomed, const TQVNode* Node) {
  for (const TQVNode* p = Node; p; p = p->Parent())
    if (Doomed.count(const_cast<TQVNode*>(p))) return const_cast<TQVNode*>(p);
  return nullptr;
}

// By default the set is left as it is.
void TffTreeBase::NodesGoing(std::unordered_set<TQVNode*>&) {}

void TffTreeBase::DeleteNodeSet(std::unordered_set<TQVNode*> Doomed) {
  NodesGoing(Doomed);
  if (Doomed.empty()) return;
  // Only the outermost: the others go with them.
  std::vector<TQVNode*> tops;
  // A node is outermost when no ancestor of it is doomed. Deleting it takes its doomed descendants
  // too.
  for (TQVNode* node : Doomed)
    if (!node->Parent() || !DoomedTop(Doomed, node->Parent())) tops.push_back(node);
  // Sorting by parent pointer, then by row, puts the children of one parent next to each other in
  // row order, which the loops below need.
  std::sort(tops.begin(), tops.end(), [](const TQVNode* A, const TQVNode* B) {
    return A->Parent() != B->Parent() ? A->Parent() < B->Parent() : A->Row() < B->Row();
  });
  // Top-level nodes far apart (the emptied groups of the tasks tree) go in two changes, not in
  // one for each run of them.
  TQVNode* root = FModel->RootNode();
  const auto first = std::find_if(tops.begin(), tops.end(),
                                  [&](const TQVNode* Node) { return Node->Parent() == root; });
  auto last = first;
  int runs = 0;
  // Counts runs of neighbouring rows among the top-level nodes. Rows 1, 2, 5 and 9 make three
  // runs, so they go through DeleteTopLevel; two runs or fewer are left to the loop below.
  for (; last != tops.end() && (*last)->Parent() == root; ++last)
    if (last == first || (*(last - 1))->Row() + 1 != (*last)->Row()) ++runs;
  if (runs > 2) {
    DeleteTopLevel(std::vector<TQVNode*>(first, last));
    tops.erase(first, last);
  }
  // Runs of neighbours, from the last to the first, so that the rows before stay: each change
  // costs the views a pass over all their persistent indexes, however few rows it takes.
  std::size_t end = tops.size();
  // Under one parent, rows 1, 2 and 5 go as row 5 first and then rows 1 to 2. Deleting the later
  // run first keeps the rows held for the earlier nodes correct.
  while (end > 0) {
    std::size_t begin = end - 1;
    while (begin > 0 && tops[begin - 1]->Parent() == tops[begin]->Parent() &&
           tops[begin - 1]->Row() + 1 == tops[begin]->Row())
      --begin;
    DeleteNodes(tops[begin]->Parent(), tops[begin]->Row(), static_cast<int>(end - begin));
    end = begin;
  }
}

void TffTreeBase::DeleteTopLevel(const std::vector<TQVNode*>& Nodes) {
  const bool selected = FFocused && IsSelected(FFocused);
  const std::unordered_set<TQVNode*> going(Nodes.begin(), Nodes.end());
  // Bookkeeping as in DeleteNodes: focus on or under a doomed node is lost, a successor there is
  // dropped, and the selection state is read before the change.
  if (FFocused && DoomedTop(going, FFocused)) {
    FFocused = nullptr;
    FFocusLost = true;
  }
  if (FSuccessor && DoomedTop(going, FSuccessor)) FSuccessor = nullptr;
  FModel->DeleteTopLevel(Nodes);
  MirrorFocus(selected);
}

void TffTreeBase::RemoveItemBlock(const TQVBaseItem& Parent, std::size_t First, std::size_t Count) {
  const TQVBaseData* list = ChildNoticeList(Parent);
  // An out-of-range block does nothing; Count is cut to the end of the list.
  if (!list || First >= list->Children.Count()) return;
  Count = std::min(Count, list->Children.Count() - First);
  // Every node of the block's notes and of their descendants (tasks in their groups too).
  std::unordered_set<TQVNode*> doomed;
  for (std::size_t i = First; i < First + Count; ++i)
    CollectNodes(*list->Children[i], doomed);
  NodesGoing(doomed);
  if (doomed.empty()) return;
  // The focus stays where it is; when it goes, to the neighbour after the run it was in, else
  // before it, else to the run's parent.
  TQVNode* successor = FFocused;
  // The nearest doomed node at or above the focus decides. For doomed rows 1 and 2 with focus on
  // row 2, row 3 is tried first, then rows 1 and 0; the parent is taken only when it is neither
  // the hidden root nor doomed.
  if (TQVNode* top = FFocused ? DoomedTop(doomed, FFocused) : nullptr) {
    TQVNode* parent = top->Parent();
    successor = nullptr;
    for (int row = top->Row() + 1; !successor && row < parent->ChildCount(); ++row)
      if (!doomed.count(parent->Child(row))) successor = parent->Child(row);
    for (int row = top->Row() - 1; !successor && row >= 0; --row)
      if (!doomed.count(parent->Child(row))) successor = parent->Child(row);
    if (!successor && parent != FModel->RootNode() && !DoomedTop(doomed, parent))
      successor = parent;
  }
  // A successor that is itself deleted is dropped along the way, and focus then falls back as
  // WithSuccessor handles it.
  WithSuccessor(successor, [&] { DeleteNodeSet(std::move(doomed)); });
}

void TffTreeBase::RemoveItemNodes(TQVBaseData* Item) {
  if (!Item) return;
  // Descendants may have nodes of their own elsewhere (tasks in their groups): no node may
  // outlive its note.
  std::unordered_set<TQVNode*> doomed;
  CollectNodes(*Item, doomed);
  if (doomed.empty()) return;
  // Here the successor is chosen from the focus alone, before the deletion; see
  // WithFocusSuccessor.
  WithFocusSuccessor([&] { DeleteNodeSet(std::move(doomed)); });
}

// Tries, in this order, the focused node's next sibling, the row shown above it, the row shown
// below it, and the first top-level node.
void TffTreeBase::WithFocusSuccessor(const std::function<void()>& DeleteNodes) {
  TQVNode* focused = FFocused;
  TQVNode* successor = nullptr;
  if (focused) {
    successor = focused->NextSibling();
    if (!successor) successor = PrevVisible(focused);
    if (!successor) successor = NextVisible(focused);
  }
  if (!successor) successor = FirstNode();
  WithSuccessor(successor, DeleteNodes);
}

void TffTreeBase::WithSuccessor(TQVNode* Successor, const std::function<void()>& DeleteNodes) {
  TQVNode* successor = Successor;
  // FSuccessor is published for the length of the deletion, so the delete methods can clear it
  // when it goes. FFocusLost starts false, so only a loss during this deletion counts.
  FSuccessor = successor;
  FFocusLost = false;
  DeleteNodes();
  successor = FSuccessor;
  FSuccessor = nullptr;
  // A group node cannot take focus. Then, if the focus went and nothing took it, the loss is
  // announced.
  if (successor && !successor->Data.IsGroup)
    FocusNode(successor);
  else if (!FFocused && FFocusLost)
    AnnounceFocusLost();
  FFocusLost = false;
}

void TffTreeBase::ReorderNode(TQVNotice* Notice) {
  if (Notice) ReorderNodeTo(NodeOfItem(Notice), Notice->IndexInList());
}

// Moves Node by at most one row per call, toward Index. At row 3 with Index 1 it moves to row 2:
// since Row counts after the node has left, Row - 1 puts it before its previous sibling and Row +
// 1 after its next one.
void TffTreeBase::ReorderNodeTo(TQVNode* Node, std::ptrdiff_t Index) {
  if (!Node) return;
  if (Node->Row() > Index && Node->PrevSibling())
    FModel->MoveNode(Node, Node->Parent(), Node->Row() - 1);
  if (Node->Row() < Index && Node->NextSibling())
    FModel->MoveNode(Node, Node->Parent(), Node->Row() + 1);
}

void TffTreeBase::SetRoot(TQVBaseItem* NewRoot) {
  Root = NewRoot;
}

// Covers every node in tree order, collapsed ones included. An item with several nodes is stamped
// once for each, with the same time.
void TffTreeBase::StampItemDates(TDateTime Time) {
  for (TQVNode* node = FirstNode(); node; node = NextNode(node))
    if (TQVBaseItem* item = node->Data.Item) item->CreateDate = item->ChangeDate = Time;
}

void TffTreeBase::RegisterListener() {
  // Nothing is registered while there is no event queue.
  if (!EventFIFO) return;
  EventFIFO->Register(dynamic_cast<IEvent*>(this));
}

void TffTreeBase::Detach() {
  Root = nullptr;
  ClearTree();
}

void TffTreeBase::ClearTree() {
  // Focus is cleared before the model, so that MirrorFocus then finds no index and clears the
  // selection.
  FFocused = nullptr;
  FFocusLost = false;
  FModel->Clear();
  MirrorFocus(false);
}

TQVNode* TffTreeBase::FirstNode() const {
  return FModel->RootNode()->FirstChild();
}

TQVNode* TffTreeBase::NextNode(const TQVNode* Node) const {
  return Node ? FModel->NextInTreeOrder(Node) : nullptr;
}

bool TffTreeBase::IsActive() const {
  return Globals && Tree && Globals->ActiveTree == Tree;
}

TQVNode* TffTreeBase::NodeAt(QPoint Point) const {
  return FModel->NodeOf(Tree->RowAt(Point));
}

void TffTreeBase::MakeVisible(const TQVNode* Node) {
  // Nodes deeper than MaxExpandedLevel are not expanded into view. A top-level node has no
  // ancestor to expand.
  if (!Node || Node->Level() > MaxExpandedLevel) return;
  // From the bottom up: the view only lays rows out once an expanded chain reaches the top.
  for (const TQVNode* p = Node->Parent(); p && p != FModel->RootNode(); p = p->Parent()) {
    const QModelIndex index = FModel->IndexOf(p);
    if (!Tree->isExpanded(index)) Tree->expand(index);
  }
}

TQVNode* TffTreeBase::PrevVisible(const TQVNode* Node) const {
  if (!Node) return nullptr;
  // The row above a node is its previous sibling's last shown descendant, reached through expanded
  // nodes only. Without a previous sibling it is the parent, and for the first top-level node
  // there is none.
  if (TQVNode* previous = Node->PrevSibling()) {
    while (previous->ChildCount() > 0 && Tree->isExpanded(FModel->IndexOf(previous)))
      previous = previous->LastChild();
    return previous;
  }
  TQVNode* parent = Node->Parent();
  return parent == FModel->RootNode() ? nullptr : parent;
}

TQVNode* TffTreeBase::NextVisible(const TQVNode* Node) const {
  if (!Node) return nullptr;
  // An expanded node with children is followed by its first child. Otherwise the next sibling of
  // the node or of the nearest ancestor that has one follows.
  if (Node->ChildCount() > 0 && Tree->isExpanded(FModel->IndexOf(Node))) return Node->FirstChild();
  for (const TQVNode* p = Node; p && p != FModel->RootNode(); p = p->Parent())
    if (TQVNode* next = p->NextSibling()) return next;
  return nullptr;
}

// By default nothing is accepted as a drop.
bool TffTreeBase::TreeDragOver(const QObject*, QPoint) {
  return false;
}

void TffTreeBase::TreeDragDrop(QPoint) {}

QString TffTreeBase::TreeGetText(const TQVNode& Node) const {
  return QStr(NodeCaption(&Node));
}

QString TffTreeBase::TreeGetHint(const TQVNode&) const {
  return {};
}

QVariant TffTreeBase::TreeBeforeCellPaint(const TQVNode&) const {
  return {};
}

Qt::ItemFlags TffTreeBase::TreeNodeFlags(const TQVNode& Node) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled;
  if (Node.Data.Item) flags |= Qt::ItemIsSelectable;
  return flags;
}

void TffTreeBase::TreeNewText(TQVNode&, const QString&) {}

bool TffTreeBase::TreeFocusChanging(TQVNode*, TQVNode* New) {
  // Only a node with an item can take focus: a group node or none is refused.
  const bool allowed = New && New->Data.Item;
  // The editor's text goes into the note that is being left, whether or not the move is
  // allowed.
  if (IsActive()) PostEvent(TQVEvent(evItemLeaving, nullptr));
  return allowed;
}

void TffTreeBase::TreeFocusChanged(TQVNode* New) {
  if (IsActive()) PostEvent(TQVEvent(evItemSelected, ItemOfNode(New)));
}

void TffTreeBase::Guarded(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (const std::exception& Error) {
    ShowError(QStr(Error.what()));
  }
}

// The view's current row and selection are made to follow FFocused, with the selection model's
// Quiet count raised for the whole change. Without a focused node the selection is cleared. With
// Select false the current row moves but nothing is selected.
void TffTreeBase::MirrorFocus(bool Select) {
  if (!FSelection) return;
  ++FSelection->Quiet;
  const QModelIndex index = FModel->IndexOf(FFocused);
  if (!index.isValid()) {
    FSelection->clear();
  } else {
    // A node too deep to be expanded into view is focused without scrolling to it.
    const bool scroll = Tree->hasAutoScroll() && FFocused->Level() <= MaxExpandedLevel;
    // Auto-scroll is turned off only for this call and restored afterwards.
    const bool autoScroll = Tree->hasAutoScroll();
    Tree->setAutoScroll(scroll);
    if (Select) {
      FSelection->setCurrentIndex(index,
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
      FSelection->clearSelection();
      FSelection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    Tree->setAutoScroll(autoScroll);
  }
  --FSelection->Quiet;
}

void TffTreeBase::AnnounceFocusLost() {
  if (!IsActive()) return;
  PostEvent(TQVEvent(evItemLeaving, nullptr));
  PostEvent(TQVEvent(evItemSelected, nullptr));
}

QVariant TffTreeBase::NodeData(const TQVNode& Node, int Role) const {
  const TQVBaseItem* item = Node.Data.Item;
  switch (Role) {
  case Qt::DisplayRole:
  case Qt::AccessibleTextRole:
    return TreeGetText(Node);
  case Qt::EditRole:
    return QStr(NodeCaption(&Node));
  case Qt::DecorationRole:
    // Without an item or the image list, a node shows no icon.
    if (item && ffDMMain) {
      const QIcon icon = ffDMMain->ILTree.Icon(item->Layout.IconIndex);
      if (!icon.isNull()) return icon;
    }
    return {};
  case Qt::FontRole:
    if (item) return LayoutFont(item->Layout.Font, Tree->font());
    return {};
  case Qt::ForegroundRole:
    // A caption colour chosen on a light ground may vanish on a dark one.
    if (item)
      return QBrush(IsDarkScheme() ? ReadableOn(ToQColor(item->Layout.Font.Color),
                                                Tree->palette().color(QPalette::Base))
                                   : ToQColor(item->Layout.Font.Color));
    return {};
  case Qt::BackgroundRole:
    return TreeBeforeCellPaint(Node);
  case Qt::ToolTipRole: {
    QString hint = TreeGetHint(Node);
    // Carriage returns become line feeds, so "a\rb" shows on two lines; an empty hint gives no
    // tooltip.
    hint.replace(QChar(13), QChar(10));
    return hint.isEmpty() ? QVariant() : QVariant(hint);
  }
  default:
    return {};
  }
}

Qt::ItemFlags TffTreeBase::NodeFlags(const TQVNode& Node) const {
  return TreeNodeFlags(Node);
}

bool TffTreeBase::NodeSetText(TQVNode& Node, const QString& Text) {
  // An exception from TreeNewText is shown as an error. The edit is still reported as taken.
  Guarded([&] { TreeNewText(Node, Text); });
  return true;
}

// The view asks here before it moves the current row on its own. The same node only gets the
// view's selection command. A move refused by TreeFocusChanging is undone by MirrorFocus.
// Otherwise focus is taken and announced after the view's change.
void TffTreeBase::UserFocusRequest(const QModelIndex& Index,
                                   QItemSelectionModel::SelectionFlags Command) {
  TQVNode* node = FModel->NodeOf(Index);
  if (node == FFocused) {
    ++FSelection->Quiet;
    FSelection->setCurrentIndex(Index, Command);
    --FSelection->Quiet;
    return;
  }
  if (!TreeFocusChanging(FFocused, node)) {
    MirrorFocus(FFocused != nullptr);
    return;
  }
  FFocused = node;
  FFocusLost = false;
  ++FSelection->Quiet;
  FSelection->setCurrentIndex(Index, Command);
  --FSelection->Quiet;
  TreeFocusChanged(node);
}

bool TffTreeBase::CanFocus(const QModelIndex& Index) const {
  const TQVNode* node = FModel->NodeOf(Index);
  // Group nodes, and indexes with no node, cannot take focus.
  return node && node->Data.Item;
}

// True while this window is being destroyed, and while the model announces a change of structure
// or is inside a batch.
bool TffTreeBase::PassThrough() const {
  return FDestroying || FModel->Changing();
}
