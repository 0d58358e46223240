// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tree control of both tree windows: a QTreeView whose focus moves are put to the tree
// window first (it may refuse them), which drags only inside itself and which paints the nodes
// at one fixed height.

#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

class QMenu;
class TffTreeBase;
class TXFont;

// The font a note's caption is drawn in: Base with every property of the layout font.
QFont LayoutFont(const TXFont& Font, const QFont& Base);

class TQVTreeView : public QTreeView {
  Q_OBJECT
public:
  TQVTreeView(TffTreeBase& Owner, QWidget* Parent = nullptr);

  // The context menu; not owned.
  void SetPopupMenu(QMenu* Menu);
  QMenu* PopupMenu() const;
  // Opens the context menu under the focused row (at the top left without one), as the
  // keyboard's menu key does.
  void ShowPopup();
  // The in-place editor while it is open, else nullptr.
  QWidget* OpenEditor() const;
  // A strip of this width left of the nodes takes drops that make a note a top-level note.
  void SetDropStrip(int Width);
  int DropStrip() const { return FDropStrip; }
  // Lays the visible rows out now rather than at the next paint.
  void LayoutNow() { executeDelayedItemsLayout(); }
  // The row at the height of Point (the horizontal position plays no part), in viewport
  // coordinates.
  QModelIndex RowAt(QPoint Point) const;
  QModelIndex DropTarget() const { return FDropTarget; }

  // How far the mouse may wander between press and release for a click: farther, the press
  // began a drag, even one too short to start.
  static constexpr int ClickTolerance = 2;

protected:
  QModelIndex moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) override;
  void updateGeometries() override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void focusInEvent(QFocusEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  void startDrag(Qt::DropActions SupportedActions) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dragLeaveEvent(QDragLeaveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  bool event(QEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

private:
  TffTreeBase& FOwner;
  // A QObject pointer keeps QMenu out of this header.
  QPointer<QObject> FPopup;
  QPersistentModelIndex FDropTarget;
  int FDropStrip = 0;
  QPoint FPressAt;
  bool FPressMoved = false;
  // A press on a selected row of several: the view leaves the selection as it is in case a
  // drag starts; a click without a drag takes the row out of it (with Ctrl) or makes it the
  // only row selected (without) at the release.
  QPersistentModelIndex FPressedSelected;
  bool FPressedWithCtrl = false;

  // Point in viewport coordinates; answers whether the drop is accepted there.
  bool JudgeDrag(QDropEvent* Event, QPoint Point);
  void EndDrag();
};

// Routes focus moves the user makes to the tree window, which may refuse them; the window's
// own changes pass unexamined.
class TQVTreeSelectionModel : public QItemSelectionModel {
  Q_OBJECT
public:
  TQVTreeSelectionModel(QAbstractItemModel* Model, TffTreeBase& Owner);
  void setCurrentIndex(const QModelIndex& Index,
                       QItemSelectionModel::SelectionFlags Command) override;
  void select(const QItemSelection& Selection,
              QItemSelectionModel::SelectionFlags Command) override;
  using QItemSelectionModel::select;
  // Set while the tree window mirrors its own focus into the view.
  int Quiet = 0;

private:
  TffTreeBase& FOwner;
  bool PassThrough() const;
};

// Paints a node's caption in the font and colour its data names (the highlight-text colour
// when selected), with its icon, at the fixed node height.
class TQVTreeDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  static constexpr int NodeHeight = 18;
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                        const QModelIndex& Index) const override;
  // The name screen readers hear for the in-place editor.
  QString EditorName;
  // The in-place editor while it is shown, else nullptr.
  QWidget* Editor() const;
  // The option a node is painted with, for a view in the given state.
  QStyleOptionViewItem PaintOption(const QModelIndex& Index, QStyle::State State) const;

protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

private:
  mutable QPointer<QWidget> FEditor;
};
