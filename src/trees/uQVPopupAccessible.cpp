// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVPopupAccessible.h"

#include "qtkit/uQVOwnerAccessible.h"
#include "trees/uQVTreeBase.h"
#include "trees/uQVTreeView.h"

#include <QMenu>

namespace {

// A tree window: its tree, the context menu while it is open, the in-place editor while it is
// open; "ShowMenu" opens the context menu at the focused row.
class TQVTreeWindowAccessible : public TQVOwnerAccessible {
public:
  explicit TQVTreeWindowAccessible(TffTreeBase* Window) : TQVOwnerAccessible(Window) {}

  QStringList actionNames() const override {
    QStringList names = TQVOwnerAccessible::actionNames();
    if (View() && View()->PopupMenu()) names << showMenuAction();
    return names;
  }
  void doAction(const QString& Name) override {
    if (Name != showMenuAction() || !View()) {
      TQVOwnerAccessible::doAction(Name);
      return;
    }
    // The menu runs its own event loop; the caller gets its answer first.
    QMetaObject::invokeMethod(View(), &TQVTreeView::ShowPopup, Qt::QueuedConnection);
  }

protected:
  QList<QWidget*> Extras() const override {
    QList<QWidget*> extras;
    if (!View()) return extras;
    if (QMenu* popup = View()->PopupMenu(); popup && popup->isVisible()) extras << popup;
    if (QWidget* editor = View()->OpenEditor()) extras << editor;
    return extras;
  }

private:
  TQVTreeView* View() const { return static_cast<TffTreeBase*>(widget())->Tree; }
};

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object) {
  // Asked for every class of an object's chain: these names are met only by their own kind.
  if (ClassName == QLatin1String("TffTreeBase"))
    return new TQVTreeWindowAccessible(static_cast<TffTreeBase*>(Object));
  return nullptr;
}

} // namespace

void InstallPopupAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}
