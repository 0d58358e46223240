// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The node tree behind both tree views. Nodes are added, deleted and moved explicitly; each
// carries the record that names what it shows. An index from items to their nodes answers
// "which nodes show this item" without walking the tree.

#include "trees/uQVTaskCaption.h"

#include <QAbstractItemModel>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TQVBaseData;
class TQVBaseItem;

// The record every node carries.
struct TNodeData {
  // The note the node shows; not owned. None for the group nodes of the tasks tree.
  TQVBaseItem* Item = nullptr;
  // Only in group nodes of the tasks tree.
  TQVTaskCaption* TaskCaption = nullptr;
  bool IsGroup = false;
};

class TQVNode {
public:
  TQVNode() = default;
  explicit TQVNode(TQVBaseItem* Item) { Data.Item = Item; }
  // A group node that owns its caption.
  explicit TQVNode(std::unique_ptr<TQVTaskCaption> Caption);
  // Takes the subtree apart without recursion: a chain of nodes can be very deep.
  ~TQVNode();
  TQVNode(const TQVNode&) = delete;
  TQVNode& operator=(const TQVNode&) = delete;

  TNodeData Data;

  TQVNode* Parent() const { return FParent; }
  // Position among the siblings.
  int Row() const { return FRow; }
  int ChildCount() const { return static_cast<int>(FChildren.size()); }
  TQVNode* Child(int Row) const { return FChildren[static_cast<std::size_t>(Row)].get(); }
  TQVNode* FirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
  TQVNode* LastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
  TQVNode* NextSibling() const;
  TQVNode* PrevSibling() const;
  // Number of ancestors below the hidden root; 0 for a top-level node.
  int Level() const;

  // Builds a subtree before it is handed to the model: appends Child as the last child.
  TQVNode* AppendChild(std::unique_ptr<TQVNode> Child);

private:
  friend class TQVNodeModel;
  TQVNode* FParent = nullptr;
  int FRow = 0;
  std::vector<std::unique_ptr<TQVNode>> FChildren;
  std::unique_ptr<TQVTaskCaption> FCaption;
  // The other nodes of the same item, in no particular order.
  TQVNode* FNextOfItem = nullptr;
  TQVNode* FPrevOfItem = nullptr;
};

class TQVNodeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  // What the nodes look like is the tree window's affair.
  class TSource {
  public:
    virtual ~TSource() = default;
    virtual QVariant NodeData(const TQVNode& Node, int Role) const = 0;
    virtual Qt::ItemFlags NodeFlags(const TQVNode& Node) const = 0;
    // An in-place edit ended with Text; the model itself changes nothing.
    virtual bool NodeSetText(TQVNode& Node, const QString& Text) = 0;
  };

  // The format of the drags inside one tree; the drag carries no data, the dragged node is
  // the focused one.
  static constexpr const char* DragFormat = "application/x-quillery-tree-node";

  explicit TQVNodeModel(TSource& Source, QObject* Parent = nullptr);
  ~TQVNodeModel() override;

  // The hidden root: its children are the top-level nodes.
  TQVNode* RootNode() const { return FRoot.get(); }
  std::size_t NodeCount() const { return FCount; }

  // Inside a batch the views hear one reset at the end instead of every single change.
  void BeginBatch();
  void EndBatch();
  bool InBatch() const { return FBatch > 0; }
  // True while a change of the node structure is being announced to the views.
  bool Changing() const { return FChanging > 0 || FBatch > 0; }

  // One piece of work of a tree window on the model (its handling of one event). Before every
  // change the persistent indexes are brought in step with their nodes; inside a piece of work
  // once is enough, since nothing can make new ones before it ends (a view's own announcements
  // to screen readers lay its rows out first).
  class TWork {
  public:
    explicit TWork(TQVNodeModel& Model) : FModel(Model) { ++FModel.FWork; }
    ~TWork() {
      if (--FModel.FWork == 0) FModel.FMended = false;
    }
    TWork(const TWork&) = delete;
    TWork& operator=(const TWork&) = delete;

  private:
    TQVNodeModel& FModel;
  };

  // Inserts Subtree under Parent (nullptr: the hidden root) at Row (clamped; -1 appends).
  TQVNode* InsertNode(TQVNode* Parent, int Row, std::unique_ptr<TQVNode> Subtree);
  // Inserts Subtrees under Parent from Row on (clamped; -1 appends) as one change; returns the
  // first of them, or none when there are none.
  TQVNode* InsertNodes(TQVNode* Parent, int Row, std::vector<std::unique_ptr<TQVNode>> Subtrees);
  // Deletes Node with its subtree.
  void DeleteNode(TQVNode* Node);
  // Deletes the Count children of Parent from Row on, with their subtrees, as one change.
  void DeleteNodes(TQVNode* Parent, int Row, int Count);
  // Deletes the top-level Nodes with their subtrees, however far apart they lie, in two changes:
  // one reordering puts them behind the others, one removal takes them. Each change costs the
  // views a pass over all persistent indexes.
  void DeleteTopLevel(const std::vector<TQVNode*>& Nodes);
  // Moves Node (with its subtree) to be the child at Row of NewParent, Row counted after the
  // node left its old place (clamped; -1 appends).
  void MoveNode(TQVNode* Node, TQVNode* NewParent, int Row);
  void Clear();
  // Orders the top-level nodes; Less must be a strict weak order. Equal nodes keep their order.
  template <typename TLess> void SortTopLevel(TLess Less);
  // The same when the first Sorted top-level nodes are in order already: the others are put
  // in their places among them (after the equal ones), in one change whose cost grows with
  // the number of nodes, not with its logarithm on top.
  template <typename TLess> void MergeTopLevel(std::size_t Sorted, TLess Less);
  // Announces that the nodes of Item look different.
  void ItemChanged(const TQVBaseData* Item);

  // The first node of Item in tree order (parents before children, siblings in order).
  TQVNode* FirstNodeOf(const TQVBaseData* Item) const;
  std::vector<TQVNode*> NodesOf(const TQVBaseData* Item) const;
  bool HasNodes(const TQVBaseData* Item) const { return FIndex.count(Item) != 0; }
  QModelIndex IndexOf(const TQVNode* Node) const;
  TQVNode* NodeOf(const QModelIndex& Index) const;
  // Whether Node is Ancestor or lies in its subtree.
  static bool IsWithin(const TQVNode* Node, const TQVNode* Ancestor);
  // Whether A comes before B in tree order.
  static bool Precedes(const TQVNode* A, const TQVNode* B);
  // The node after Node in tree order (collapsed subtrees included); nullptr after the last.
  TQVNode* NextInTreeOrder(const TQVNode* Node) const;

  // QAbstractItemModel
  QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
  QModelIndex parent(const QModelIndex& Index) const override;
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  bool hasChildren(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& Indexes) const override;
  Qt::DropActions supportedDropActions() const override;
  bool dropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int Column,
                    const QModelIndex& Parent) override;

private:
  TSource& FSource;
  std::unique_ptr<TQVNode> FRoot;
  std::unordered_map<const TQVBaseData*, TQVNode*> FIndex;
  std::size_t FCount = 0;
  int FBatch = 0;
  // Nodes removed during a batch, kept until its end: the views' indexes may still point at them.
  std::vector<std::unique_ptr<TQVNode>> FBatchGraveyard;
  int FChanging = 0;
  int FWork = 0;
  bool FMended = false;

  // Brings every persistent index to its node's present row (see the source); before each
  // change that Qt follows by rows.
  void MendPersistentIndexes();
  void Register(TQVNode* Subtree);
  void Unregister(TQVNode* Subtree);
  void Link(TQVNode* Node);
  void Unlink(TQVNode* Node);
  static void Renumber(TQVNode* Parent, int From);
  // Reorders the top-level nodes by Reorder as one layout change that persistent indexes follow.
  template <typename TReorder> void ReorderTopLevel(TReorder Reorder);
  QModelIndex ParentIndex(const TQVNode* Parent) const;
};

template <typename TReorder> void TQVNodeModel::ReorderTopLevel(TReorder Reorder) {
  if (FBatch > 0) {
    Reorder();
    Renumber(FRoot.get(), 0);
    return;
  }
  // Persistent indexes (the views' expanded nodes, the current node) follow their nodes, those
  // of rows out of date too (see MendPersistentIndexes), in the same pass: each pass costs as
  // much as the change. One that names a node another one names already is let go.
  ++FChanging;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<TQVNode*> nodes;
  nodes.reserve(static_cast<std::size_t>(before.size()));
  std::vector<std::size_t> stale;
  for (const QModelIndex& index : before) {
    nodes.push_back(NodeOf(index));
    if (index.row() != nodes.back()->FRow) stale.push_back(nodes.size() - 1);
  }
  if (!stale.empty()) {
    std::unordered_set<TQVNode*> named;
    for (std::size_t i = 0, next = 0; i < nodes.size(); ++i)
      if (next < stale.size() && stale[next] == i)
        ++next;
      else
        named.insert(nodes[i]);
    for (std::size_t i : stale)
      if (!named.insert(nodes[i]).second) nodes[i] = nullptr;
  }
  FMended = FWork > 0;
  Reorder();
  Renumber(FRoot.get(), 0);
  QModelIndexList after;
  after.reserve(before.size());
  for (TQVNode* node : nodes)
    after.push_back(IndexOf(node));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  --FChanging;
}

template <typename TLess> void TQVNodeModel::SortTopLevel(TLess Less) {
  auto& children = FRoot->FChildren;
  const auto compare = [&](const std::unique_ptr<TQVNode>& A, const std::unique_ptr<TQVNode>& B) {
    return Less(*A, *B);
  };
  if (std::is_sorted(children.begin(), children.end(), compare)) return;
  ReorderTopLevel([&] { std::stable_sort(children.begin(), children.end(), compare); });
}

template <typename TLess> void TQVNodeModel::MergeTopLevel(std::size_t Sorted, TLess Less) {
  auto& children = FRoot->FChildren;
  Sorted = std::min(Sorted, children.size());
  if (Sorted == children.size()) return;
  // The added nodes in their order (equal ones as they came), each with its place: after the
  // equal ones of the sorted part.
  std::vector<std::size_t> order(children.size() - Sorted);
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = Sorted + i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t A, std::size_t B) { return Less(*children[A], *children[B]); });
  std::vector<std::size_t> places;
  places.reserve(order.size());
  const auto middle = children.begin() + static_cast<std::ptrdiff_t>(Sorted);
  for (std::size_t added : order)
    places.push_back(static_cast<std::size_t>(
        std::upper_bound(children.begin(), middle, children[added],
                         [&](const std::unique_ptr<TQVNode>& A, const std::unique_ptr<TQVNode>& B) {
                           return Less(*A, *B);
                         }) -
        children.begin()));
  bool inPlace = places.front() == Sorted;
  for (std::size_t i = 0; inPlace && i < order.size(); ++i)
    inPlace = order[i] == Sorted + i;
  if (inPlace) return;
  ReorderTopLevel([&] {
    std::vector<std::unique_ptr<TQVNode>> merged;
    merged.reserve(children.size());
    std::size_t next = 0; // of the sorted part
    for (std::size_t i = 0; i < order.size(); ++i) {
      for (; next < places[i]; ++next)
        merged.push_back(std::move(children[next]));
      merged.push_back(std::move(children[order[i]]));
    }
    for (; next < Sorted; ++next)
      merged.push_back(std::move(children[next]));
    children = std::move(merged);
  });
}
