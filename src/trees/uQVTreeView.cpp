// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTreeView.h"

#include "model/uXFont.h"
#include "trees/uQVTreeBase.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

QFont LayoutFont(const TXFont& Font, const QFont& Base) {
  QFont font(Base);
  if (!Font.Name.empty()) font.setFamily(QString::fromStdString(Font.Name));
  // Hand-edited sizes are kept within what a tree row can show.
  if (Font.Size > 0) font.setPointSize(std::clamp(Font.Size, 1, 72));
  font.setBold(Font.Style.Bold);
  font.setItalic(Font.Style.Italic);
  font.setUnderline(Font.Style.Underline);
  font.setStrikeOut(Font.Style.Strikeout);
  return font;
}

TQVTreeView::TQVTreeView(TffTreeBase& Owner, QWidget* Parent) : QTreeView(Parent), FOwner(Owner) {}

void TQVTreeView::SetPopupMenu(QMenu* Menu) {
  FPopup = Menu;
}

QMenu* TQVTreeView::PopupMenu() const {
  return qobject_cast<QMenu*>(FPopup.data());
}

void TQVTreeView::ShowPopup() {
  QMenu* popup = PopupMenu();
  if (!popup || popup->isVisible()) return;
  const QRect row = visualRect(currentIndex());
  popup->exec(row.isValid() ? viewport()->mapToGlobal(row.bottomLeft())
                            : viewport()->mapToGlobal(QPoint(0, 0)));
}

QWidget* TQVTreeView::OpenEditor() const {
  auto* delegate = qobject_cast<TQVTreeDelegate*>(itemDelegate());
  return delegate ? delegate->Editor() : nullptr;
}

void TQVTreeView::SetDropStrip(int Width) {
  FDropStrip = std::max(Width, 0);
  updateGeometries();
}

void TQVTreeView::updateGeometries() {
  // QTreeView sets all viewport margins here (the header's height at the top, nothing at the
  // left); the strip is put back after it.
  QTreeView::updateGeometries();
  const QMargins margins = viewportMargins();
  if (margins.left() != FDropStrip)
    setViewportMargins(FDropStrip, margins.top(), margins.right(), margins.bottom());
}

void TQVTreeView::mousePressEvent(QMouseEvent* Event) {
  FPressAt = Event->position().toPoint();
  FPressMoved = false;
  const QModelIndex pressed = indexAt(FPressAt);
  FPressedWithCtrl = Event->modifiers() & Qt::ControlModifier;
  FPressedSelected = selectionMode() == ExtendedSelection && Event->button() == Qt::LeftButton &&
                             !(Event->modifiers() & Qt::ShiftModifier) && pressed.isValid() &&
                             selectionModel()->isSelected(pressed)
                         ? QPersistentModelIndex(pressed)
                         : QPersistentModelIndex();
  QTreeView::mousePressEvent(Event);
}

void TQVTreeView::mouseMoveEvent(QMouseEvent* Event) {
  if ((Event->buttons() & Qt::LeftButton) &&
      (Event->position().toPoint() - FPressAt).manhattanLength() > ClickTolerance)
    FPressMoved = true;
  QTreeView::mouseMoveEvent(Event);
}

void TQVTreeView::mouseReleaseEvent(QMouseEvent* Event) {
  if (!FPressMoved) {
    QTreeView::mouseReleaseEvent(Event);
    const QPersistentModelIndex clicked = std::exchange(FPressedSelected, {});
    if (clicked.isValid() && clicked == indexAt(Event->position().toPoint()) &&
        selectionModel()->isSelected(clicked)) {
      if (FPressedWithCtrl)
        selectionModel()->select(clicked,
                                 QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
      else if (selectionModel()->selectedRows().size() > 1)
        selectionModel()->select(clicked,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    return;
  }
  FPressedSelected = QPersistentModelIndex();
  // A drag that ended where it began is no second click on the focused note: it does not open
  // the note for renaming.
  const EditTriggers triggers = editTriggers();
  setEditTriggers(triggers & ~SelectedClicked);
  QTreeView::mouseReleaseEvent(Event);
  setEditTriggers(triggers);
  FPressMoved = false;
}

QModelIndex TQVTreeView::RowAt(QPoint Point) const {
  const int width = std::max(viewport()->width(), 1);
  return indexAt(QPoint(std::clamp(Point.x(), 0, width - 1), Point.y()));
}

QModelIndex TQVTreeView::moveCursor(CursorAction Action, Qt::KeyboardModifiers Modifiers) {
  const QModelIndex next = QTreeView::moveCursor(Action, Modifiers);
  if (!next.isValid() || FOwner.CanFocus(next)) return next;
  // Nodes that never take the focus (the groups of the tasks tree) are stepped over rather
  // than trapping the keyboard between them.
  bool down;
  switch (Action) {
  case MoveDown:
  case MoveNext:
  case MovePageDown:
  case MoveHome:
    down = true;
    break;
  case MoveUp:
  case MovePrevious:
  case MovePageUp:
  case MoveEnd:
    down = false;
    break;
  default:
    return currentIndex();
  }
  for (QModelIndex i = next; i.isValid(); i = down ? indexBelow(i) : indexAbove(i))
    if (FOwner.CanFocus(i)) return i;
  return currentIndex();
}

void TQVTreeView::focusInEvent(QFocusEvent* Event) {
  // Taking the keyboard focus does not focus a node: only the user or the program does.
  QAbstractScrollArea::focusInEvent(Event);
  viewport()->update();
}

void TQVTreeView::contextMenuEvent(QContextMenuEvent* Event) {
  QMenu* popup = PopupMenu();
  if (!popup) return;
  Event->accept();
  if (Event->reason() == QContextMenuEvent::Keyboard)
    ShowPopup();
  else
    popup->exec(Event->globalPos());
}

void TQVTreeView::startDrag(Qt::DropActions) {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(model()->mimeData({current}));
  const QIcon icon = qvariant_cast<QIcon>(current.data(Qt::DecorationRole));
  if (!icon.isNull()) drag->setPixmap(icon.pixmap(16, 16));
  drag->exec(Qt::MoveAction, Qt::MoveAction);
  EndDrag();
}

void TQVTreeView::dragEnterEvent(QDragEnterEvent* Event) {
  QTreeView::dragEnterEvent(Event);
  if (Event->source() != this) Event->ignore();
}

void TQVTreeView::dragMoveEvent(QDragMoveEvent* Event) {
  QTreeView::dragMoveEvent(Event); // expands the node under the mouse after a while, scrolls
  JudgeDrag(Event, Event->position().toPoint());
}

void TQVTreeView::dragLeaveEvent(QDragLeaveEvent* Event) {
  QTreeView::dragLeaveEvent(Event);
  EndDrag();
}

void TQVTreeView::dropEvent(QDropEvent* Event) {
  const QPoint point = Event->position().toPoint();
  const bool accepted = JudgeDrag(Event, point);
  EndDrag();
  if (accepted) FOwner.TreeDragDrop(point);
}

bool TQVTreeView::event(QEvent* Event) {
  // Drags over the strip left of the viewport arrive here, not at the viewport.
  switch (Event->type()) {
  case QEvent::DragEnter: {
    auto* drag = static_cast<QDragEnterEvent*>(Event);
    if (drag->source() == this && FDropStrip > 0)
      drag->acceptProposedAction();
    else
      drag->ignore();
    return true;
  }
  case QEvent::DragMove: {
    auto* drag = static_cast<QDragMoveEvent*>(Event);
    JudgeDrag(drag, drag->position().toPoint() - viewport()->geometry().topLeft());
    return true;
  }
  case QEvent::Drop: {
    auto* drop = static_cast<QDropEvent*>(Event);
    const QPoint point = drop->position().toPoint() - viewport()->geometry().topLeft();
    const bool accepted = JudgeDrag(drop, point);
    EndDrag();
    if (accepted) FOwner.TreeDragDrop(point);
    return true;
  }
  case QEvent::DragLeave:
    EndDrag();
    return true;
  default:
    return QTreeView::event(Event);
  }
}

bool TQVTreeView::JudgeDrag(QDropEvent* Event, QPoint Point) {
  const bool accepted = FOwner.TreeDragOver(Event->source(), Point);
  const QModelIndex target = accepted ? RowAt(Point) : QModelIndex();
  if (accepted) {
    Event->setDropAction(Qt::MoveAction);
    Event->accept();
  } else {
    Event->ignore();
  }
  if (target != FDropTarget) {
    FDropTarget = target;
    viewport()->update();
  }
  return accepted;
}

void TQVTreeView::EndDrag() {
  FDropTarget = QModelIndex();
  stopAutoScroll();
  setState(NoState);
  viewport()->update();
}

void TQVTreeView::paintEvent(QPaintEvent* Event) {
  QTreeView::paintEvent(Event);
  if (!FDropTarget.isValid()) return;
  // The drop mark: the whole row of the node that becomes the new parent.
  QRect row = visualRect(FDropTarget);
  row.setLeft(0);
  row.setRight(viewport()->width() - 1);
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::Highlight));
  painter.drawRect(row.adjusted(0, 0, 0, -1));
}

// ---------------------------------------------------------------------------------------------

TQVTreeSelectionModel::TQVTreeSelectionModel(QAbstractItemModel* Model, TffTreeBase& Owner)
    : QItemSelectionModel(Model), FOwner(Owner) {}

bool TQVTreeSelectionModel::PassThrough() const {
  return Quiet > 0 || FOwner.PassThrough();
}

void TQVTreeSelectionModel::setCurrentIndex(const QModelIndex& Index,
                                            QItemSelectionModel::SelectionFlags Command) {
  if (PassThrough() || Index == currentIndex()) {
    QItemSelectionModel::setCurrentIndex(Index, Command);
    return;
  }
  FOwner.UserFocusRequest(Index, Command);
}

void TQVTreeSelectionModel::select(const QItemSelection& Selection,
                                   QItemSelectionModel::SelectionFlags Command) {
  // A row is one cell: a range is its whole rows already. Widened "to rows", the ranges would be
  // merged one by one, at a cost that grows with the square of their number (Ctrl+A in a large
  // expanded tree).
  if (model() && model()->columnCount() == 1) Command &= ~QItemSelectionModel::Rows;
  if (PassThrough()) {
    QItemSelectionModel::select(Selection, Command);
    return;
  }
  // The selection follows the focus: what cannot take the focus is not selected either, and
  // an attempt to select only such nodes keeps the selection as it is.
  // Ranges stay whole where every row may be selected: a selection of many single rows costs
  // the selection model time that grows with the square of their number.
  QItemSelection allowed;
  for (const QItemSelectionRange& range : Selection) {
    bool whole = true;
    for (int row = range.top(); whole && row <= range.bottom(); ++row)
      whole = FOwner.CanFocus(range.model()->index(row, range.left(), range.parent()));
    if (whole) {
      allowed.append(range);
      continue;
    }
    for (const QModelIndex& index : range.indexes())
      if (FOwner.CanFocus(index)) allowed.select(index, index);
  }
  if (allowed.isEmpty() && !Selection.isEmpty()) return;
  QItemSelectionModel::select(allowed, Command);
}

// ---------------------------------------------------------------------------------------------

QSize TQVTreeDelegate::sizeHint(const QStyleOptionViewItem& Option,
                                const QModelIndex& Index) const {
  QSize size = QStyledItemDelegate::sizeHint(Option, Index);
  size.setHeight(NodeHeight);
  return size;
}

QWidget* TQVTreeDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                                       const QModelIndex& Index) const {
  QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
  if (editor) editor->setAccessibleName(EditorName);
  FEditor = editor;
  return editor;
}

QWidget* TQVTreeDelegate::Editor() const {
  return FEditor && FEditor->isVisible() ? FEditor.data() : nullptr;
}

QStyleOptionViewItem TQVTreeDelegate::PaintOption(const QModelIndex& Index,
                                                  QStyle::State State) const {
  QStyleOptionViewItem option;
  if (auto* view = qobject_cast<QWidget*>(parent())) {
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = view->fontMetrics();
  }
  option.state = State;
  initStyleOption(&option, Index);
  return option;
}

void TQVTreeDelegate::initStyleOption(QStyleOptionViewItem* Option,
                                      const QModelIndex& Index) const {
  QStyledItemDelegate::initStyleOption(Option, Index);
  if (Option->state & QStyle::State_Selected) {
    // A selected caption is drawn in the highlight-text colour, whatever its own colour.
    const QColor text = Option->palette.color(QPalette::Active, QPalette::HighlightedText);
    Option->palette.setColor(QPalette::Text, text);
    Option->palette.setColor(QPalette::HighlightedText, text);
  }
  Option->state &= ~QStyle::State_HasFocus; // no focus rectangle
}
