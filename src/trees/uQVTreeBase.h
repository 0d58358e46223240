// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The common base of the notes tree and the tasks tree: a borderless window whose only
// control, Tree, shows nodes that refer to document items. The tree keeps no texts of its own;
// it asks the item for caption, icon and font whenever it paints.

#include "model/uQVXML.h"
#include "trees/uQVNodeModel.h"

#include <QItemSelectionModel>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

class QMenu;
class TQVBaseItem;
class TQVNotice;
class TQVTreeDelegate;
class TQVTreeSelectionModel;
class TQVTreeView;

class TffTreeBase : public QWidget, protected TQVNodeModel::TSource {
  Q_OBJECT
public:
  explicit TffTreeBase(QWidget* Parent = nullptr);
  ~TffTreeBase() override;

  // The tree control, filling the window.
  TQVTreeView* Tree = nullptr;
  // The item whose children the tree shows; never owned.
  TQVBaseItem* Root = nullptr;

  TQVNodeModel& Model() const { return *FModel; }
  TQVTreeDelegate& Delegate() const { return *FDelegate; }

  // The node's item; none for none and for nodes without item.
  TQVBaseItem* ItemOfNode(const TQVNode* Node) const;
  TQVNode* FocusedNode() const { return FFocused; }
  TQVBaseItem* FocusedItem() const { return ItemOfNode(FFocused); }
  // The first node in tree order that shows Item.
  TQVNode* NodeOfItem(const TQVBaseData* Item) const;
  // Makes Node the focused node (the focus change is announced) and selects it.
  void FocusNode(TQVNode* Node);
  // The same; Select false leaves the selection empty.
  void SetFocusedNode(TQVNode* Node, bool Select);
  bool IsSelected(const TQVNode* Node) const;
  // The "Caption" of the node's item; empty without item.
  std::string NodeCaption(const TQVNode* Node) const;
  // Adds a node for Notice and all its descendants under ParentNode, or under the node of the
  // note's owner when ParentNode is none, at the note's place among its siblings.
  virtual TQVNode* CreateNode(TQVNotice* Notice, TQVNode* ParentNode);
  // Deletes every node of Item and of Item's descendants and moves the focus to a successor
  // chosen from the focused node. Called before the item leaves the document.
  void RemoveItemNodes(TQVBaseData* Item);
  // Adds nodes for the Count notes of Parent's list from First on, with their descendants,
  // under ParentNode (nullptr: the top level) as one change: at their places in the list, or
  // after the children there are under a group.
  TQVNode* CreateNodes(const TQVBaseItem& Parent, std::size_t First, std::size_t Count,
                       TQVNode* ParentNode);
  // Deletes every node of the Count items of Parent's list from First on and of their
  // descendants, neighbours as one change. The focus stays where it is when it survives, and
  // goes next to the nodes deleted when it was among them.
  void RemoveItemBlock(const TQVBaseItem& Parent, std::size_t First, std::size_t Count);
  // Moves the node of Notice one step towards the note's place in its list.
  void ReorderNode(TQVNotice* Notice);
  virtual void SetRoot(TQVBaseItem* NewRoot);
  // Sets both dates of every shown item to Time.
  void StampItemDates(TDateTime Time);
  // Registers the window with the dispatcher; only the descendants are listeners.
  void RegisterListener();
  // Empties the tree without announcing anything, before the document it shows goes away.
  void Detach();

  // Tree order, for the walks of the note actions and the search.
  TQVNode* FirstNode() const;
  TQVNode* NextNode(const TQVNode* Node) const;
  // Whether this tree's focus changes are announced.
  bool IsActive() const;
  // The row under Point (viewport coordinates; only the height counts).
  TQVNode* NodeAt(QPoint Point) const;
  // Expands the node's ancestors so that it can be shown.
  void MakeVisible(const TQVNode* Node);
  // The nodes shown above and below Node (expanded parents only).
  TQVNode* PrevVisible(const TQVNode* Node) const;
  TQVNode* NextVisible(const TQVNode* Node) const;

  // Drag and drop inside the tree, by default refused.
  virtual bool TreeDragOver(const QObject* Source, QPoint Point);
  virtual void TreeDragDrop(QPoint Point);

  // Deeper nodes are not expanded into view: the view lays its rows out recursively.
  static constexpr int MaxExpandedLevel = 1000;

protected:
  // What a node shows; a descendant may replace any of them.
  virtual QString TreeGetText(const TQVNode& Node) const;
  virtual QString TreeGetHint(const TQVNode& Node) const;
  // A fill for the cell before it is painted; none by default.
  virtual QVariant TreeBeforeCellPaint(const TQVNode& Node) const;
  virtual Qt::ItemFlags TreeNodeFlags(const TQVNode& Node) const;
  // An in-place edit ended with a new text.
  virtual void TreeNewText(TQVNode& Node, const QString& Text);
  // Focus changes: the change to New is allowed exactly when New has an item.
  bool TreeFocusChanging(TQVNode* Old, TQVNode* New);
  void TreeFocusChanged(TQVNode* New);

  // Builds the nodes of Notice's subtree, detached.
  static std::unique_ptr<TQVNode> BuildSubtree(TQVNotice* Notice);
  // Chooses the successor of the focused node, runs DeleteNodes (which deletes through
  // DeleteNode), then focuses the successor when it survived and is no group; when the focused
  // node itself went and nothing takes its place, the loss of the focus is announced.
  void WithFocusSuccessor(const std::function<void()>& DeleteNodes);
  // The same with the successor given (none: the focus is lost when it goes).
  void WithSuccessor(TQVNode* Successor, const std::function<void()>& DeleteNodes);
  // Moves Node one step towards Index among its siblings.
  void ReorderNodeTo(TQVNode* Node, std::ptrdiff_t Index);
  // Deletes every node and drops the focus, silently.
  void ClearTree();
  // Deletes Node with its subtree; the focus is dropped silently when it was inside.
  void DeleteNode(TQVNode* Node);
  // Deletes the Count children of Parent from Row on in the same way, as one change.
  void DeleteNodes(TQVNode* Parent, int Row, int Count);
  // Deletes the top-level Nodes in the same way, however far apart they lie (see the model).
  void DeleteTopLevel(const std::vector<TQVNode*>& Nodes);
  // Adds to Nodes every node of Item and of its descendants.
  void CollectNodes(const TQVBaseData& Item, std::unordered_set<TQVNode*>& Nodes) const;
  // The outermost of Doomed that holds Node (Node itself included), or none.
  static TQVNode* DoomedTop(const std::unordered_set<TQVNode*>& Doomed, const TQVNode* Node);
  // Nodes that go with Doomed (before anything goes); by default none.
  virtual void NodesGoing(std::unordered_set<TQVNode*>& Doomed);
  // Deletes Doomed with what goes with them, neighbours as one change.
  void DeleteNodeSet(std::unordered_set<TQVNode*> Doomed);
  // Runs a handler that must not let an exception into the event loop.
  static void Guarded(const std::function<void()>& Handler);
  // Lets the view show what the focus is now, without announcing anything.
  void MirrorFocus(bool Select);
  // Announces that the focus went to none because the focused node was deleted.
  void AnnounceFocusLost();

  // TQVNodeModel::TSource
  QVariant NodeData(const TQVNode& Node, int Role) const override;
  Qt::ItemFlags NodeFlags(const TQVNode& Node) const override;
  bool NodeSetText(TQVNode& Node, const QString& Text) override;

private:
  friend class TQVTreeView;
  friend class TQVTreeSelectionModel;
  TQVNodeModel* FModel = nullptr;
  TQVTreeSelectionModel* FSelection = nullptr;
  TQVTreeDelegate* FDelegate = nullptr;
  TQVNode* FFocused = nullptr;
  TQVNode* FSuccessor = nullptr;
  bool FFocusLost = false;
  bool FDestroying = false;

  // A focus move the user made in the view.
  void UserFocusRequest(const QModelIndex& Index, QItemSelectionModel::SelectionFlags Command);
  bool CanFocus(const QModelIndex& Index) const;
  bool PassThrough() const;
};
