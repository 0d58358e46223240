// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uQVOwnerAccessible.h"

#include <QWidget>

// The widget's own accessible children come first and the widgets from Extras follow, so index own
// + k is Extras()[k]; child and indexOfChild count in the same order.
int TQVOwnerAccessible::childCount() const {
  return QAccessibleWidget::childCount() + static_cast<int>(Extras().size());
}

QAccessibleInterface* TQVOwnerAccessible::child(int Index) const {
  const int own = QAccessibleWidget::childCount();
  if (Index < own) return QAccessibleWidget::child(Index);
  const QList<QWidget*> extras = Extras();
  // An index past the last extra gives null.
  return Index - own < extras.size() ? QAccessible::queryAccessibleInterface(extras[Index - own])
                                     : nullptr;
}

int TQVOwnerAccessible::indexOfChild(const QAccessibleInterface* Child) const {
  const int own = QAccessibleWidget::indexOfChild(Child);
  if (own >= 0 || !Child) return own;
  // Extras is searched only when the base class doesn't know the child; a child whose object is no
  // QWidget gives -1.
  const int extra = Extras().indexOf(qobject_cast<QWidget*>(Child->object()));
  return extra < 0 ? -1 : QAccessibleWidget::childCount() + extra;
}
