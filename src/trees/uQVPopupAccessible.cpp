#include "trees/uQVPopupAccessible.h"

#include "trees/myCommons.h"
#include "trees/uQVTreeBase.h"
#include "trees/uQVTreeView.h"

#include <QAccessibleWidget>
#include <QMenu>

namespace {

// A widget's own child widgets first, then the parts Extras() names.
class TQVOwnerAccessible : public QAccessibleWidget {
public:
  using QAccessibleWidget::QAccessibleWidget;

  int childCount() const override {
    return QAccessibleWidget::childCount() + static_cast<int>(Extras().size());
  }
  QAccessibleInterface* child(int Index) const override {
    const int own = QAccessibleWidget::childCount();
    if (Index < own) return QAccessibleWidget::child(Index);
    const QList<QWidget*> extras = Extras();
    return Index - own < extras.size() ? QAccessible::queryAccessibleInterface(extras[Index - own])
                                       : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* Child) const override {
    const int own = QAccessibleWidget::indexOfChild(Child);
    if (own >= 0 || !Child) return own;
    const int extra = Extras().indexOf(qobject_cast<QWidget*>(Child->object()));
    return extra < 0 ? -1 : QAccessibleWidget::childCount() + extra;
  }

protected:
  virtual QList<QWidget*> Extras() const = 0;
};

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

// The colour selector: its panel of colour buttons, also while the panel is closed, so that a
// colour can be pressed by name as a menu entry can.
class TQVColorSelectorAccessible : public TQVOwnerAccessible {
public:
  explicit TQVColorSelectorAccessible(TmyColorSelector* Selector)
      : TQVOwnerAccessible(Selector, QAccessible::ButtonMenu) {}

  QStringList actionNames() const override {
    return TQVOwnerAccessible::actionNames() << pressAction() << showMenuAction();
  }
  void doAction(const QString& Name) override {
    if (Name != pressAction() && Name != showMenuAction()) {
      TQVOwnerAccessible::doAction(Name);
      return;
    }
    auto* selector = static_cast<TmyColorSelector*>(widget());
    if (selector->isEnabled())
      QMetaObject::invokeMethod(selector, &QToolButton::showMenu, Qt::QueuedConnection);
  }

protected:
  QList<QWidget*> Extras() const override {
    return {static_cast<TmyColorSelector*>(widget())->Panel()};
  }
};

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object) {
  // Asked for every class of an object's chain: these names are met only by their own kind.
  if (ClassName == QLatin1String("TffTreeBase"))
    return new TQVTreeWindowAccessible(static_cast<TffTreeBase*>(Object));
  if (ClassName == QLatin1String("TmyColorSelector"))
    return new TQVColorSelectorAccessible(static_cast<TmyColorSelector*>(Object));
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
