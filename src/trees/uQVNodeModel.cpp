// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVNodeModel.h"

#include "model/uQVBaseData.h"

#include <QMimeData>
#include <QSet>
#include <iterator>
#include <unordered_set>

// ---------------------------------------------------------------------------------------------

TQVNode::TQVNode(std::unique_ptr<TQVTaskCaption> Caption) : FCaption(std::move(Caption)) {
  // The node keeps ownership of its caption and Data only points into it, so the pointer stays
  // valid exactly as long as the node; a node built this way is marked as a group.
  Data.TaskCaption = FCaption.get();
  Data.IsGroup = true;
}

// Tears the subtree down with an explicit stack instead of recursion: each node's children are
// moved into pending before the node itself is destroyed at the end of its loop pass, so a deep
// tree never nests destructor calls.
TQVNode::~TQVNode() {
  if (FChildren.empty()) return;
  std::vector<std::unique_ptr<TQVNode>> pending = std::move(FChildren);
  FChildren.clear();
  while (!pending.empty()) {
    std::unique_ptr<TQVNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->FChildren)
      pending.push_back(std::move(child));
    node->FChildren.clear();
  }
}

// Relies on FRow being current, which Renumber keeps after every insertion, removal and move.
TQVNode* TQVNode::NextSibling() const {
  if (!FParent || FRow + 1 >= FParent->ChildCount()) return nullptr;
  return FParent->Child(FRow + 1);
}

TQVNode* TQVNode::PrevSibling() const {
  if (!FParent || FRow == 0) return nullptr;
  return FParent->Child(FRow - 1);
}

// Starts at -1 so that the root is -1 and a top-level node, whose only ancestor is the root, is 0;
// a child of a top-level node counts two ancestors and gets 1.
int TQVNode::Level() const {
  int level = -1;
  for (const TQVNode* p = FParent; p; p = p->FParent)
    ++level;
  return level;
}

// Only links Child and sets its row: it neither tells the views nor puts the node into the item
// index, which InsertNode and InsertNodes do for the whole subtree once it enters the model.
TQVNode* TQVNode::AppendChild(std::unique_ptr<TQVNode> Child) {
  Child->FParent = this;
  Child->FRow = ChildCount();
  FChildren.push_back(std::move(Child));
  return FChildren.back().get();
}

// ---------------------------------------------------------------------------------------------

TQVNodeModel::TQVNodeModel(TSource& Source, QObject* Parent)
    : QAbstractItemModel(Parent), FSource(Source), FRoot(std::make_unique<TQVNode>()) {}

TQVNodeModel::~TQVNodeModel() = default;

// Batches nest: only the outermost call begins a model reset, and inner changes then skip their
// own row notifications. FChanging is held above zero while Qt is told.
void TQVNodeModel::BeginBatch() {
  if (FBatch++ > 0) return;
  ++FChanging;
  beginResetModel();
  --FChanging;
}

// An unmatched call does nothing, and only the call that brings FBatch back to zero ends the
// reset.
void TQVNodeModel::EndBatch() {
  if (FBatch <= 0 || --FBatch > 0) return;
  ++FChanging;
  endResetModel();
  --FChanging;
  // The reset let go of every old index: the nodes removed meanwhile can go now.
  FBatchGraveyard.clear();
}

// A Row outside 0..count appends: with 3 children, Row -1 or 7 both become 3. Returns the inserted
// subtree's top node.
TQVNode* TQVNodeModel::InsertNode(TQVNode* Parent, int Row, std::unique_ptr<TQVNode> Subtree) {
  TQVNode* parent = Parent ? Parent : FRoot.get();
  const int count = parent->ChildCount();
  if (Row < 0 || Row > count) Row = count;
  TQVNode* node = Subtree.get();
  const bool announce = FBatch == 0;
  if (announce) {
    // Qt looks at no persistent index for rows added at the end.
    if (Row < count) MendPersistentIndexes();
    ++FChanging;
    beginInsertRows(ParentIndex(parent), Row, Row);
  }
  node->FParent = parent;
  parent->FChildren.insert(parent->FChildren.begin() + Row, std::move(Subtree));
  // Shifts the rows of the later siblings, which parent(), IndexOf and the sibling walks read.
  Renumber(parent, Row);
  // Puts every node of the new subtree, not just its top, into the item index.
  Register(node);
  if (announce) {
    endInsertRows();
    --FChanging;
  }
  return node;
}

// Returns the first of the inserted nodes, or nullptr when Subtrees is empty; inserting 3 subtrees
// at Row 1 announces rows 1 to 3.
TQVNode* TQVNodeModel::InsertNodes(TQVNode* Parent, int Row,
                                   std::vector<std::unique_ptr<TQVNode>> Subtrees) {
  if (Subtrees.empty()) return nullptr;
  TQVNode* parent = Parent ? Parent : FRoot.get();
  const int count = parent->ChildCount();
  if (Row < 0 || Row > count) Row = count;
  const int added = static_cast<int>(Subtrees.size());
  const bool announce = FBatch == 0;
  if (announce) {
    if (Row < count) MendPersistentIndexes();
    ++FChanging;
    beginInsertRows(ParentIndex(parent), Row, Row + added - 1);
  }
  for (auto& subtree : Subtrees)
    subtree->FParent = parent;
  parent->FChildren.insert(parent->FChildren.begin() + Row,
                           std::make_move_iterator(Subtrees.begin()),
                           std::make_move_iterator(Subtrees.end()));
  Renumber(parent, Row);
  for (int i = Row; i < Row + added; ++i)
    Register(parent->Child(i));
  if (announce) {
    endInsertRows();
    --FChanging;
  }
  return parent->Child(Row);
}

// Count is clipped to the children there are: of 5 children, Row 3 with Count 10 removes rows 3
// and 4. A Row outside the children, or a Count of zero or less, changes nothing.
void TQVNodeModel::DeleteNodes(TQVNode* Parent, int Row, int Count) {
  TQVNode* parent = Parent ? Parent : FRoot.get();
  if (Row < 0 || Row >= parent->ChildCount()) return;
  Count = std::min(Count, parent->ChildCount() - Row);
  if (Count <= 0) return;
  const bool announce = FBatch == 0;
  if (announce) {
    MendPersistentIndexes();
    ++FChanging;
    beginRemoveRows(ParentIndex(parent), Row, Row + Count - 1);
  }
  const auto begin = parent->FChildren.begin() + Row;
  const auto end = begin + Count;
  // Unregistered while the nodes are still in place, the whole subtree of each one leaves the item
  // index.
  for (auto it = begin; it != end; ++it)
    Unregister(it->get());
  // owned keeps the nodes alive past the erase: with notifications they are destroyed when the
  // method returns, after endRemoveRows; inside a batch they go to the graveyard.
  std::vector<std::unique_ptr<TQVNode>> owned(std::make_move_iterator(begin),
                                              std::make_move_iterator(end));
  parent->FChildren.erase(begin, end);
  Renumber(parent, Row);
  if (announce) {
    endRemoveRows();
    --FChanging;
  } else {
    for (auto& node : owned)
      FBatchGraveyard.push_back(std::move(node));
  }
}

// Null pointers and nodes that are not top-level are ignored, and duplicates count once. The
// leaving nodes are first moved together to the end, keeping both groups' order, then removed as
// one block: of A B C D, deleting A and C gives B D A C and removes rows 2 and 3.
void TQVNodeModel::DeleteTopLevel(const std::vector<TQVNode*>& Nodes) {
  std::unordered_set<const TQVNode*> going;
  for (const TQVNode* node : Nodes)
    if (node && node->FParent == FRoot.get()) going.insert(node);
  if (going.empty()) return;
  auto& children = FRoot->FChildren;
  const auto stays = [&](const std::unique_ptr<TQVNode>& Node) { return !going.count(Node.get()); };
  if (!std::is_partitioned(children.begin(), children.end(), stays))
    ReorderTopLevel([&] { std::stable_partition(children.begin(), children.end(), stays); });
  const int count = static_cast<int>(going.size());
  DeleteNodes(FRoot.get(), FRoot->ChildCount() - count, count);
}

// The root and a node without a parent are ignored.
void TQVNodeModel::DeleteNode(TQVNode* Node) {
  if (!Node || Node == FRoot.get() || !Node->FParent) return;
  TQVNode* parent = Node->FParent;
  const int row = Node->FRow;
  const bool announce = FBatch == 0;
  if (announce) {
    MendPersistentIndexes();
    ++FChanging;
    beginRemoveRows(ParentIndex(parent), row, row);
  }
  Unregister(Node);
  std::unique_ptr<TQVNode> owned = std::move(parent->FChildren[static_cast<std::size_t>(row)]);
  parent->FChildren.erase(parent->FChildren.begin() + row);
  Renumber(parent, row);
  if (announce) {
    endRemoveRows();
    --FChanging;
  } else {
    // Inside a batch the views still hold indexes of the old nodes until the batch ends.
    FBatchGraveyard.push_back(std::move(owned));
  }
  // owned, and with it the subtree, goes only now: the views have let go of it.
}

// Refuses to move a node into itself or into one of its own descendants.
void TQVNodeModel::MoveNode(TQVNode* Node, TQVNode* NewParent, int Row) {
  if (!Node || Node == FRoot.get() || !Node->FParent) return;
  TQVNode* newParent = NewParent ? NewParent : FRoot.get();
  if (IsWithin(newParent, Node)) return;
  TQVNode* oldParent = Node->FParent;
  const int oldRow = Node->FRow;
  const int count = newParent->ChildCount() - (newParent == oldParent ? 1 : 0);
  // Row is the node's row after the move; under the same parent its own place is not counted, so
  // among 4 children the last possible row is 3, and any Row outside the range means the end.
  if (Row < 0 || Row > count) Row = count;
  if (newParent == oldParent && Row == oldRow) return;
  const bool announce = FBatch == 0;
  if (announce) {
    MendPersistentIndexes();
    // The views count the destination before the node leaves its place.
    const int destination = (newParent == oldParent && Row > oldRow) ? Row + 1 : Row;
    // Same parent, node at row 1 going to row 3: Qt is given destination 4, the row it takes while
    // the node still counts at row 1.
    ++FChanging;
    // When Qt refuses the move nothing changes and FChanging is put back.
    if (!beginMoveRows(ParentIndex(oldParent), oldRow, oldRow, ParentIndex(newParent),
                       destination)) {
      --FChanging;
      return;
    }
  }
  // The node object itself is only handed from one vector to the other, so its pointer and its
  // place in the item index stay as they are.
  std::unique_ptr<TQVNode> owned =
      std::move(oldParent->FChildren[static_cast<std::size_t>(oldRow)]);
  oldParent->FChildren.erase(oldParent->FChildren.begin() + oldRow);
  Renumber(oldParent, oldRow);
  Node->FParent = newParent;
  newParent->FChildren.insert(newParent->FChildren.begin() + Row, std::move(owned));
  Renumber(newParent, Row);
  if (announce) {
    endMoveRows();
    --FChanging;
  }
}

// The old root is taken out first: with notifications it is destroyed when the method returns,
// after the reset; inside a batch it waits in the graveyard.
void TQVNodeModel::Clear() {
  std::unique_ptr<TQVNode> old = std::move(FRoot);
  const bool announce = FBatch == 0;
  if (announce) {
    ++FChanging;
    beginResetModel();
  }
  FRoot = std::make_unique<TQVNode>();
  FIndex.clear();
  FCount = 0;
  if (announce) {
    endResetModel();
    --FChanging;
  } else {
    FBatchGraveyard.push_back(std::move(old));
  }
}

// Inside a batch nothing is sent, as the reset at its end redraws everything; otherwise every node
// that shows Item is reported.
void TQVNodeModel::ItemChanged(const TQVBaseData* Item) {
  if (FBatch > 0) return;
  for (TQVNode* node : NodesOf(Item)) {
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
  }
}

// An item can sit in several nodes, chained through FNextOfItem; returns the one earliest in tree
// order, or nullptr when no node shows it.
TQVNode* TQVNodeModel::FirstNodeOf(const TQVBaseData* Item) const {
  const auto found = FIndex.find(Item);
  if (found == FIndex.end()) return nullptr;
  TQVNode* best = found->second;
  for (TQVNode* node = best->FNextOfItem; node; node = node->FNextOfItem)
    if (Precedes(node, best)) best = node;
  return best;
}

// The nodes come in chain order, which is the newest linked first, not tree order.
std::vector<TQVNode*> TQVNodeModel::NodesOf(const TQVBaseData* Item) const {
  std::vector<TQVNode*> nodes;
  const auto found = FIndex.find(Item);
  if (found != FIndex.end())
    for (TQVNode* node = found->second; node; node = node->FNextOfItem)
      nodes.push_back(node);
  return nodes;
}

// The root and a node without a parent have no index of their own.
QModelIndex TQVNodeModel::IndexOf(const TQVNode* Node) const {
  if (!Node || !Node->FParent) return {};
  return createIndex(Node->FRow, 0, const_cast<TQVNode*>(Node));
}

// Indexes of another model give nullptr rather than a foreign pointer.
TQVNode* TQVNodeModel::NodeOf(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.model() != this) return nullptr;
  return static_cast<TQVNode*>(Index.internalPointer());
}

// A node counts as within itself.
bool TQVNodeModel::IsWithin(const TQVNode* Node, const TQVNode* Ancestor) {
  for (const TQVNode* p = Node; p; p = p->FParent)
    if (p == Ancestor) return true;
  return false;
}

// Compares the rows from the top down: a node at rows [0,2] precedes its child at [0,2,1], and
// [0,5] precedes [1].
bool TQVNodeModel::Precedes(const TQVNode* A, const TQVNode* B) {
  if (A == B) return false;
  const auto path = [](const TQVNode* Node) {
    std::vector<int> rows;
    for (const TQVNode* p = Node; p && p->FParent; p = p->FParent)
      rows.push_back(p->FRow);
    return std::vector<int>(rows.rbegin(), rows.rend());
  };
  // An ancestor's path is a prefix of its descendant's, and a prefix compares smaller.
  return path(A) < path(B);
}

// Walks in preorder: children first, then the next sibling of the node or of the nearest ancestor
// that has one. A null Node gives the first top-level node, and the last node in the tree gives
// nullptr.
TQVNode* TQVNodeModel::NextInTreeOrder(const TQVNode* Node) const {
  if (!Node) return FRoot->FirstChild();
  if (TQVNode* child = Node->FirstChild()) return child;
  for (const TQVNode* p = Node; p && p != FRoot.get(); p = p->FParent)
    if (TQVNode* next = p->NextSibling()) return next;
  return nullptr;
}

void TQVNodeModel::MendPersistentIndexes() {
  // Qt's accessible tree makes persistent indexes of the rows a view laid out last, which are
  // out of date after a change until the view lays them out again (a hidden view only once it
  // is shown). Such an index names its node at an old row, and Qt finds the persistent indexes
  // a change concerns by their rows: it would miss the deletion of the node, and the freed node
  // would be read at the next change. Each one is brought to its node's row, or let go where
  // another one names the node there already (two of one index confuse Qt's bookkeeping).
  if (FMended) return;
  // FMended is set only while FWork is above zero; then later calls return at once as long as it
  // stays set.
  FMended = FWork > 0;
  const QModelIndexList persistent = persistentIndexList();
  std::vector<QModelIndex> stale;
  for (const QModelIndex& index : persistent)
    if (index.row() != NodeOf(index)->FRow) stale.push_back(index);
  if (stale.empty()) return;
  // named holds every persistent index, so of two stale indexes naming the same node the first is
  // moved to its row and the second is let go.
  QSet<QModelIndex> named(persistent.begin(), persistent.end());
  for (const QModelIndex& index : stale) {
    const QModelIndex present = IndexOf(NodeOf(index));
    if (named.contains(present)) {
      changePersistentIndex(index, QModelIndex());
    } else {
      changePersistentIndex(index, present);
      named.insert(present);
    }
  }
}

// Collects the subtree breadth first into nodes, growing the vector while it is walked, so that
// the count is known before the index is touched.
void TQVNodeModel::Register(TQVNode* Subtree) {
  // Counted first, so that the index grows once: a whole document's tree rehashed step by step
  // costs a good part of its filling.
  std::vector<TQVNode*> nodes{Subtree};
  for (std::size_t i = 0; i < nodes.size(); ++i)
    for (auto& child : nodes[i]->FChildren)
      nodes.push_back(child.get());
  // Only by doubling: a reserve of a little more each time would rehash every time.
  const std::size_t wanted = FIndex.size() + nodes.size();
  // With 1000 entries and 8 new nodes, wanted is 1008; only if that passes the load limit does the
  // index reserve max(1008, 2000), that is 2000.
  if (static_cast<float>(wanted) >
      static_cast<float>(FIndex.bucket_count()) * FIndex.max_load_factor())
    FIndex.reserve(std::max(wanted, 2 * FIndex.size()));
  for (TQVNode* node : nodes)
    Link(node);
  // Counts every node of the subtree, also those without an item, which Link leaves out of the
  // index.
  FCount += nodes.size();
}

void TQVNodeModel::Unregister(TQVNode* Subtree) {
  std::vector<TQVNode*> pending{Subtree};
  while (!pending.empty()) {
    TQVNode* node = pending.back();
    pending.pop_back();
    Unlink(node);
    --FCount;
    for (auto& child : node->FChildren)
      pending.push_back(child.get());
  }
}

// Nodes without an item are not indexed. A further node of an item becomes the head of its chain,
// and the index then points to it.
void TQVNodeModel::Link(TQVNode* Node) {
  if (!Node->Data.Item) return;
  auto [entry, inserted] = FIndex.try_emplace(Node->Data.Item, Node);
  if (inserted) return;
  Node->FNextOfItem = entry->second;
  entry->second->FPrevOfItem = Node;
  entry->second = Node;
}

// A node in the middle or at the end of a chain is unhooked through its neighbours; the head moves
// the index entry to the next node, or erases it when the node was the only one.
void TQVNodeModel::Unlink(TQVNode* Node) {
  if (!Node->Data.Item) return;
  if (Node->FPrevOfItem) {
    Node->FPrevOfItem->FNextOfItem = Node->FNextOfItem;
  } else {
    const auto entry = FIndex.find(Node->Data.Item);
    if (entry != FIndex.end() && entry->second == Node) {
      if (Node->FNextOfItem)
        entry->second = Node->FNextOfItem;
      else
        FIndex.erase(entry);
    }
  }
  if (Node->FNextOfItem) Node->FNextOfItem->FPrevOfItem = Node->FPrevOfItem;
  Node->FNextOfItem = Node->FPrevOfItem = nullptr;
}

// A negative From is taken as 0.
void TQVNodeModel::Renumber(TQVNode* Parent, int From) {
  for (int i = std::max(From, 0); i < Parent->ChildCount(); ++i)
    Parent->FChildren[static_cast<std::size_t>(i)]->FRow = i;
}

// Top-level nodes take the invalid index as parent, as Qt expects.
QModelIndex TQVNodeModel::ParentIndex(const TQVNode* Parent) const {
  return Parent == FRoot.get() ? QModelIndex() : IndexOf(Parent);
}

// ---------------------------------------------------------------------------------------------

QModelIndex TQVNodeModel::index(int Row, int Column, const QModelIndex& Parent) const {
  // Only column 0 exists; the index carries the node pointer that NodeOf reads back.
  if (Row < 0 || Column != 0 || (Parent.isValid() && Parent.column() != 0)) return {};
  const TQVNode* parent = Parent.isValid() ? NodeOf(Parent) : FRoot.get();
  if (!parent || Row >= parent->ChildCount()) return {};
  return createIndex(Row, 0, parent->Child(Row));
}

// Top-level nodes and invalid indexes have no parent index.
QModelIndex TQVNodeModel::parent(const QModelIndex& Index) const {
  const TQVNode* node = NodeOf(Index);
  if (!node || !node->FParent || node->FParent == FRoot.get()) return {};
  return IndexOf(node->FParent);
}

int TQVNodeModel::rowCount(const QModelIndex& Parent) const {
  // Only column 0 has children.
  if (Parent.column() > 0) return 0;
  const TQVNode* parent = Parent.isValid() ? NodeOf(Parent) : FRoot.get();
  return parent ? parent->ChildCount() : 0;
}

int TQVNodeModel::columnCount(const QModelIndex&) const {
  return 1;
}

bool TQVNodeModel::hasChildren(const QModelIndex& Parent) const {
  return rowCount(Parent) > 0;
}

// Texts, icons and the rest of the roles come from the source for the node.
QVariant TQVNodeModel::data(const QModelIndex& Index, int Role) const {
  const TQVNode* node = NodeOf(Index);
  return node ? FSource.NodeData(*node, Role) : QVariant();
}

Qt::ItemFlags TQVNodeModel::flags(const QModelIndex& Index) const {
  const TQVNode* node = NodeOf(Index);
  return node ? FSource.NodeFlags(*node) : Qt::NoItemFlags;
}

// Only edits are taken, as text; the source decides whether they succeed.
bool TQVNodeModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  TQVNode* node = NodeOf(Index);
  if (!node || Role != Qt::EditRole) return false;
  return FSource.NodeSetText(*node, Value.toString());
}

QStringList TQVNodeModel::mimeTypes() const {
  return {QString::fromLatin1(DragFormat)};
}

// Carries only the drag format with an empty payload; the dragged indexes are not written into it.
QMimeData* TQVNodeModel::mimeData(const QModelIndexList&) const {
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(DragFormat), {});
  return data;
}

// Drags within the trees offer a move and nothing else.
Qt::DropActions TQVNodeModel::supportedDropActions() const {
  return Qt::MoveAction;
}

bool TQVNodeModel::dropMimeData(const QMimeData*, Qt::DropAction, int, int, const QModelIndex&) {
  // Drops are carried out by the tree window as commands, never by the model.
  return false;
}
