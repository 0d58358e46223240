// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notes tree: the document's notes as a hierarchy. It fills itself from the document root,
// restores the last selected note, follows the model's events, renames in place and moves
// notes by drag and drop, both as undoable commands.

#include "core/uQVEventFIFO.h"
#include "trees/uQVTreeBase.h"

class TQVNoticeRoot;

class TffTreeNotes : public TffTreeBase, public IEvent {
  Q_OBJECT
public:
  explicit TffTreeNotes(QWidget* Parent = nullptr);
  ~TffTreeNotes() override;

  // Clears the tree, shows NewRoot's notes and restores the focus of LastID.
  void SetRoot(TQVBaseItem* NewRoot) override;
  // Adds the node (with subtree) of a note just added and applies the focus flags.
  TQVNode* CreateNoteNode(TQVNotice* Notice);
  void HandleEvent(TQVEvent& Event) override;
  // The root as the document's notice root, or nullptr.
  TQVNoticeRoot* NoticeRoot() const;

  bool TreeDragOver(const QObject* Source, QPoint Point) override;
  void TreeDragDrop(QPoint Point) override;
  // The new parent a drop at Point gives the focused note: the note under Point, or the notice
  // root left of the rows (negative x) and below the last row. Point in viewport coordinates.
  TQVBaseItem* DropTarget(QPoint Point) const;

protected:
  QString TreeGetHint(const TQVNode& Node) const override;
  Qt::ItemFlags TreeNodeFlags(const TQVNode& Node) const override;
  void TreeNewText(TQVNode& Node, const QString& Text) override;
};

// The application's notes tree; nullptr while there is none.
extern TffTreeNotes* ffTreeNotes;
