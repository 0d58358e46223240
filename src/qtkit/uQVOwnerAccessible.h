// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screen readers and test scripts find the parts of a window by walking down from it, and Qt
// leaves popups out of that walk: a context menu is no child of any window, and a panel inside
// a menu entry has no children. An owner's interface lists such parts after its own children.

#include <QAccessibleWidget>
#include <QList>

class TQVOwnerAccessible : public QAccessibleWidget {
public:
  using QAccessibleWidget::QAccessibleWidget;

  int childCount() const override;
  QAccessibleInterface* child(int Index) const override;
  int indexOfChild(const QAccessibleInterface* Child) const override;

protected:
  // The parts shown as children after the widget's own, in this order.
  virtual QList<QWidget*> Extras() const = 0;
};
