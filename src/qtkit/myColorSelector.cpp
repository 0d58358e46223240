// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/myColorSelector.h"

#include "qtkit/uQVOwnerAccessible.h"
#include "qtkit/uQVQt.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// The one-pixel grey frame is drawn at width - 1 and height - 1 so that it stays inside the
// pixmap: a 14×14 swatch is framed from 0 to 13.
QIcon Swatch(std::int32_t Color, QSize Size) {
  QPixmap pixmap(Size);
  pixmap.fill(ToQColor(Color));
  QPainter painter(&pixmap);
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(0, 0, Size.width() - 1, Size.height() - 1);
  return QIcon(pixmap);
}

// Red goes in the low byte, green next and blue in the third, as Palette's entries are stored:
// Rgb(255, 102, 0) is 0x0066FF.
std::int32_t Rgb(int R, int G, int B) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(R) |
                                   (static_cast<std::uint32_t>(G) << 8) |
                                   (static_cast<std::uint32_t>(B) << 16));
}

// Its panel of colour buttons, also while the panel is closed, so that a colour can be pressed
// by name as a menu entry can.
class TQVColorSelectorAccessible : public TQVOwnerAccessible {
public:
  // The ButtonMenu role reports the selector to assistive tools as a button that opens a menu.
  explicit TQVColorSelectorAccessible(TmyColorSelector* Selector)
      : TQVOwnerAccessible(Selector, QAccessible::ButtonMenu) {}

  // Press and show-menu are added to whatever actions the owner class already lists.
  QStringList actionNames() const override {
    return TQVOwnerAccessible::actionNames() << pressAction() << showMenuAction();
  }
  // Both actions open the menu. The call is queued, so doAction returns before the popup opens; a
  // disabled selector ignores them.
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
  // The panel is added as an extra child, so its buttons can be reached even when the menu is
  // closed.
  QList<QWidget*> Extras() const override {
    return {static_cast<TmyColorSelector*>(widget())->Panel()};
  }
};

// Only this class name gets an interface; nullptr lets Qt fall back to its other factories for
// every other widget.
QAccessibleInterface* AccessibleFactory(const QString& ClassName, QObject* Object) {
  if (ClassName == QLatin1String("TmyColorSelector"))
    return new TQVColorSelectorAccessible(static_cast<TmyColorSelector*>(Object));
  return nullptr;
}

// Once, before the first selector is asked for its interface.
void InstallAccessibility() {
  // The lambda runs once per process, so the factory is never installed twice, however many
  // selectors are built.
  static const bool installed = [] {
    QAccessible::installFactory(AccessibleFactory);
    return true;
  }();
  (void)installed;
}

} // namespace

// The grid shows the 40 entries eight to a row, in five rows, in this order.
const std::array<std::int32_t, 40>& TmyColorSelector::Palette() {
  static const std::array<std::int32_t, 40> palette = {
      Rgb(0, 0, 0),       Rgb(153, 51, 0),    Rgb(51, 51, 0),     Rgb(0, 51, 0),
      Rgb(0, 51, 102),    Rgb(0, 0, 128),     Rgb(51, 51, 53),    Rgb(51, 51, 51),
      Rgb(128, 0, 0),     Rgb(255, 102, 0),   Rgb(128, 128, 0),   Rgb(0, 128, 0),
      Rgb(0, 128, 128),   Rgb(0, 0, 255),     Rgb(102, 102, 153), Rgb(128, 128, 128),
      Rgb(255, 0, 0),     Rgb(255, 153, 0),   Rgb(153, 204, 0),   Rgb(51, 153, 102),
      Rgb(51, 204, 204),  Rgb(51, 102, 255),  Rgb(128, 0, 128),   Rgb(153, 153, 153),
      Rgb(255, 0, 255),   Rgb(255, 204, 0),   Rgb(255, 255, 0),   Rgb(0, 255, 0),
      Rgb(0, 255, 255),   Rgb(0, 204, 255),   Rgb(153, 51, 102),  Rgb(192, 192, 192),
      Rgb(255, 153, 204), Rgb(255, 204, 153), Rgb(255, 255, 153), Rgb(204, 255, 204),
      Rgb(204, 255, 255), Rgb(153, 204, 255), Rgb(204, 153, 255), Rgb(255, 255, 255),
  };
  return palette;
}

// Each channel is shown as a decimal number, for example "255, 102, 0".
QString ColorHint(std::int32_t Color) {
  const QColor color = ToQColor(Color);
  return QStringLiteral("%1, %2, %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

// The factory is installed first, so it is in place before any accessibility query about this
// button.
TmyColorSelector::TmyColorSelector(QWidget* Parent) : QToolButton(Parent) {
  InstallAccessibility();
  // With InstantPopup, a click anywhere on the button opens the menu; there is no separate arrow.
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(32, 14));
  FMenu = new QMenu(this);
  // The panel is a child of the menu, which is a child of the button, so the button's deletion
  // frees them all.
  FPanel = new QWidget(FMenu);
  FPanel->setObjectName(QStringLiteral("ColorPanel"));
  auto* layout = new QVBoxLayout(FPanel);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);
  FAutomatic = new QPushButton(FPanel);
  FAutomatic->setObjectName(QStringLiteral("Automatic"));
  FAutomatic->setFlat(true);
  FAutomatic->setIcon(Swatch(AutomaticColor, QSize(12, 12)));
  connect(FAutomatic, &QPushButton::clicked, this, [this] { ChooseColor(AutomaticColor); });
  layout->addWidget(FAutomatic);
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  const auto& palette = Palette();
  // An index is placed at row i / 8 and column i % 8: index 13 lands in row 1, column 5.
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::int32_t color = palette[i];
    auto* swatch = new QToolButton(FPanel);
    swatch->setObjectName(QStringLiteral("Color%1").arg(i));
    swatch->setAutoRaise(true);
    swatch->setIcon(Swatch(color, QSize(14, 14)));
    swatch->setIconSize(QSize(14, 14));
    swatch->setToolTip(ColorHint(color));
    swatch->setAccessibleName(ColorHint(color));
    // Each button captures its own colour by value, so it still has the right colour after the
    // loop has moved on.
    connect(swatch, &QToolButton::clicked, this, [this, color] { ChooseColor(color); });
    grid->addWidget(swatch, static_cast<int>(i / 8), static_cast<int>(i % 8));
  }
  layout->addLayout(grid);
  FMore = new QPushButton(FPanel);
  FMore->setObjectName(QStringLiteral("MoreColors"));
  FMore->setFlat(true);
  connect(FMore, &QPushButton::clicked, this, [this] { MoreColors(); });
  layout->addWidget(FMore);
  // A QWidgetAction puts the whole panel into the menu as its only entry.
  auto* action = new QWidgetAction(FMenu);
  action->setDefaultWidget(FPanel);
  FMenu->addAction(action);
  setMenu(FMenu);
  // English texts stay until the owner calls SetTexts.
  SetTexts(QStringLiteral("Automatic"), QStringLiteral("More Colors..."));
  // The selector starts on Automatic; SetSelectedColor emits nothing, so building a selector
  // reports no choice.
  SetSelectedColor(AutomaticColor);
}

void TmyColorSelector::SetSelectedColor(std::int32_t Color) {
  FColor = Color;
  // The icon follows the button's own icon size, 32×14 as set in the constructor.
  setIcon(Swatch(Color, iconSize()));
  setToolTip(ColorHint(Color));
}

void TmyColorSelector::SetTexts(const QString& Automatic, const QString& MoreColors) {
  FAutomatic->setText(Automatic);
  FMore->setText(MoreColors);
}

// Select is emitted even when Color equals the colour already shown.
void TmyColorSelector::ChooseColor(std::int32_t Color) {
  FMenu->hide();
  SetSelectedColor(Color);
  emit Select(Color);
}

void TmyColorSelector::MoreColors() {
  FMenu->hide();
  // The menu is closed before the modal dialog opens, and the dialog starts from the current
  // colour. A cancelled dialog returns an invalid colour, so nothing changes and no signal is
  // sent.
  const QColor chosen = QColorDialog::getColor(ToQColor(FColor), this);
  if (chosen.isValid()) ChooseColor(FromQColor(chosen));
}
