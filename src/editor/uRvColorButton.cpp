/*
 * Provides a tool button that shows its colour as a swatch and drops down a menu holding one
 * panel. The panel has a "none" button, a grid of the palette's colours, and a button that opens
 * the standard colour dialog. Every choice in the panel goes through ChooseColor, which closes the
 * menu, stores the colour and emits ColorChanged. SetColor stores and shows a colour without
 * emitting. An invalid QColor stands for "none" throughout.
 */
#include "editor/uRvColorButton.h"

#include "app/uQVQt.h"
#include "trees/myCommons.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// A filled box, or for "none" an empty one crossed out.
QIcon Swatch(const QColor& Color, QSize Size) {
  QPixmap pixmap(Size);
  // "None" is drawn white, crossed by a line from the bottom-left corner to the top-right.
  pixmap.fill(Color.isValid() ? Color : QColor(Qt::white));
  QPainter painter(&pixmap);
  painter.setPen(QColor(128, 128, 128));
  // Width and height minus one keep the one-pixel border inside the pixmap.
  painter.drawRect(0, 0, Size.width() - 1, Size.height() - 1);
  if (!Color.isValid()) painter.drawLine(1, Size.height() - 2, Size.width() - 2, 1);
  return QIcon(pixmap);
}

} // namespace

TRvColorButton::TRvColorButton(QWidget* Parent) : QToolButton(Parent) {
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setIconSize(QSize(32, 14));
  FMenu = new QMenu(this);
  auto* panel = new QWidget(FMenu);
  panel->setObjectName("ColorPanel");
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(3);
  FNone = new QPushButton(panel);
  FNone->setObjectName("None");
  FNone->setFlat(true);
  FNone->setIcon(Swatch(QColor(), QSize(12, 12)));
  connect(FNone, &QPushButton::clicked, this, [this] { ChooseColor(QColor()); });
  layout->addWidget(FNone);
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  const auto& palette = TmyColorSelector::Palette();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const QColor color = ToQColor(palette[i]);
    auto* swatch = new QToolButton(panel);
    swatch->setObjectName(QStringLiteral("Color%1").arg(i));
    swatch->setAutoRaise(true);
    swatch->setIcon(Swatch(color, QSize(14, 14)));
    swatch->setIconSize(QSize(14, 14));
    swatch->setToolTip(ColorHint(palette[i]));
    connect(swatch, &QToolButton::clicked, this, [this, color] { ChooseColor(color); });
    // Swatches go eight to a row, so palette entry 13 lands in row 1, column 5.
    grid->addWidget(swatch, static_cast<int>(i / 8), static_cast<int>(i % 8));
  }
  layout->addLayout(grid);
  FMore = new QPushButton(panel);
  FMore->setObjectName("MoreColors");
  FMore->setFlat(true);
  connect(FMore, &QPushButton::clicked, this, &TRvColorButton::MoreColors);
  layout->addWidget(FMore);
  auto* action = new QWidgetAction(FMenu);
  action->setDefaultWidget(panel);
  FMenu->addAction(action);
  setMenu(FMenu);
  SetColor(QColor());
}

void TRvColorButton::SetColor(const QColor& Color) {
  // Going through rgb() keeps a valid colour as opaque RGB, dropping any alpha.
  FColor = Color.isValid() ? QColor(Color.rgb()) : QColor();
  setIcon(Swatch(FColor, iconSize()));
  // Until SetTexts runs, FNone has no text, so the "none" tooltip is empty.
  setToolTip(FColor.isValid() ? ColorHint(FromQColor(FColor)) : FNone->text());
}

void TRvColorButton::SetTexts(const QString& None, const QString& MoreColors) {
  FNone->setText(None);
  FMore->setText(MoreColors);
  if (!FColor.isValid()) setToolTip(None);
}

void TRvColorButton::ChooseColor(const QColor& Color) {
  FMenu->hide();
  SetColor(Color);
  emit ColorChanged(FColor);
}

void TRvColorButton::MoreColors() {
  FMenu->hide();
  // The dialog starts at white when there is no colour. A cancelled dialog returns an invalid
  // colour, and nothing changes.
  const QColor chosen = QColorDialog::getColor(FColor.isValid() ? FColor : QColor(Qt::white), this);
  if (chosen.isValid()) ChooseColor(chosen);
}
