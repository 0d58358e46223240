// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notes tree: the document's notes as a hierarchy. It fills itself from the document root,
// restores the last selected note, follows the model's events, renames in place and moves
// notes by drag and drop, both as undoable commands.

#include "core/uQVEventFIFO.h"
#include "trees/uQVTreeBase.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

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

  // Many notes at once (Ctrl+click, Shift+click, Shift+arrows, Ctrl+A); the focused note is
  // the one the editor shows. The selected notes in tree order, a note whose ancestor is
  // selected too left out: what acts on the notes acts once on each subtree.
  std::vector<TQVBaseItem*> SelectedNotes() const;
  // Every selected note in tree order, descendants of selected notes too (what the properties
  // panel sets for each).
  std::vector<TQVBaseItem*> AllSelectedNotes() const;
  // Selects the shown ones of Items besides the focused note, which stays focused.
  void SelectNotes(const std::vector<TQVBaseItem*>& Items);
  // The notes cut and not pasted yet, drawn as cut (greyed, in italics) and described so;
  // empty forgets the cut. A new document forgets it too, as does Escape in the tree.
  void SetCutNotes(const std::vector<std::int32_t>& IDs);
  const std::unordered_set<std::int32_t>& CutNotes() const { return FCut; }
  bool IsCut(const TQVBaseData* Item) const;
  // What a cut note's accessible description says (the language document's text).
  QString CutDescription = QStringLiteral("cut");

  bool TreeDragOver(const QObject* Source, QPoint Point) override;
  void TreeDragDrop(QPoint Point) override;
  // The new parent a drop at Point gives the focused note: the note under Point, or the notice
  // root left of the rows (negative x) and below the last row. Point in viewport coordinates.
  TQVBaseItem* DropTarget(QPoint Point) const;

signals:
  // The set of selected notes changed (the focus may have stayed).
  void SelectionChanged();
  // The cut was forgotten or made.
  void CutChanged();

protected:
  QVariant NodeData(const TQVNode& Node, int Role) const override;
  QString TreeGetHint(const TQVNode& Node) const override;
  Qt::ItemFlags TreeNodeFlags(const TQVNode& Node) const override;
  void TreeNewText(TQVNode& Node, const QString& Text) override;

private:
  std::unordered_set<std::int32_t> FCut;
  // The selected nodes in tree order; with Outermost, those below a selected node left out.
  std::vector<TQVNode*> SelectedNodes(bool Outermost) const;
};

// The application's notes tree; nullptr while there is none.
extern TffTreeNotes* ffTreeNotes;
