// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvColorButton.h"

#include "qtkit/uRvTexts.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// Eight columns, dark to light, as office programs lay them out.
constexpr QRgb Palette[40] = {0x000000, 0x993300, 0x333300, 0x003300, 0x003366, 0x000080, 0x333399,
                              0x333333, 0x800000, 0xFF6600, 0x808000, 0x008000, 0x008080, 0x0000FF,
                              0x666699, 0x808080, 0xFF0000, 0xFF9900, 0x99CC00, 0x339966, 0x33CCCC,
                              0x3366FF, 0x800080, 0x999999, 0xFF00FF, 0xFFCC00, 0xFFFF00, 0x00FF00,
                              0x00FFFF, 0x00CCFF, 0x993366, 0xC0C0C0, 0xFF99CC, 0xFFCC99, 0xFFFF99,
                              0xCCFFCC, 0xCCFFFF, 0x99CCFF, 0xCC99FF, 0xFFFFFF};
// Provides a tool button that shows a colour, or none, and opens a menu holding a single panel: a
// no-colour button, a 40-colour palette, and a button for the full colour dialog. Every choice
// from the panel closes the menu and goes through ChooseColor, which stores the colour made opaque
// and emits ColorChosen. SetColor stores a colour without emitting, so setting a value from code
// sends no signal. ShowColor redraws the icon, text and tooltip from FColor.
constexpr int PaletteColumns = 8;
constexpr int CellSize = 18;

QIcon Swatch(const QColor& Color, QSize Size) {
  QPixmap pixmap(Size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // One pixel smaller than the pixmap, so the outline drawn by drawRect stays inside it.
  const QRect box(0, 0, Size.width() - 1, Size.height() - 1);
  if (Color.isValid()) {
    painter.fillRect(box, Color);
  } else {
    // No colour: an empty box with a diagonal.
    painter.fillRect(box, Qt::white);
    painter.setPen(QColor(0xC0, 0x40, 0x40));
    painter.drawLine(box.bottomLeft(), box.topRight());
  }
  painter.setPen(QColor(0x80, 0x80, 0x80));
  painter.drawRect(box);
  return QIcon(pixmap);
}

} // namespace

TRvColorButton::TRvColorButton(TKind Kind, QWidget* Parent) : QToolButton(Parent), FKind(Kind) {
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setIconSize(QSize(40, 14));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

  FMenu = new QMenu(this);
  auto* panel = new QWidget(FMenu);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  FNone = new QPushButton(panel);
  FNone->setObjectName("btnNoColor");
  FNone->setFlat(true);
  FNone->setIcon(Swatch(QColor(), QSize(14, 14)));
  layout->addWidget(FNone);
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  // Cell i goes to row i / 8 and column i % 8, which gives five rows; each cell's click captures
  // its own colour.
  for (int i = 0; i < 40; ++i) {
    const QColor color(Palette[i]);
    auto* cell = new QToolButton(panel);
    cell->setObjectName(QStringLiteral("btnColor%1").arg(i));
    cell->setAutoRaise(true);
    cell->setIconSize(QSize(CellSize - 4, CellSize - 4));
    cell->setIcon(Swatch(color, QSize(CellSize - 4, CellSize - 4)));
    cell->setToolTip(color.name().toUpper());
    grid->addWidget(cell, i / PaletteColumns, i % PaletteColumns);
    connect(cell, &QToolButton::clicked, this, [this, color] {
      FMenu->close();
      ChooseColor(color);
    });
  }
  layout->addLayout(grid);
  FMore = new QPushButton(panel);
  FMore->setObjectName("btnMoreColors");
  FMore->setFlat(true);
  layout->addWidget(FMore);
  auto* action = new QWidgetAction(FMenu);
  action->setDefaultWidget(panel);
  FMenu->addAction(action);
  setMenu(FMenu);

  connect(FNone, &QPushButton::clicked, this, [this] {
    FMenu->close();
    ChooseColor(QColor());
  });
  connect(FMore, &QPushButton::clicked, this, [this] {
    // The menu is closed before the modal colour dialog opens, so it does not stay open beneath
    // it.
    FMenu->close();
    MoreColors();
  });
  Localize();
}

void TRvColorButton::SetColor(const QColor& Color) {
  // Colours in documents are opaque; an alpha would not survive saving.
  FColor = Color.isValid() ? QColor(Color.rgb() | 0xFF000000) : QColor();
  ShowColor();
}

void TRvColorButton::ChooseColor(const QColor& Color) {
  SetColor(Color);
  // Emits the stored, opaque colour rather than the one passed in.
  emit ColorChosen(FColor);
}

void TRvColorButton::Localize() {
  // The no-colour caption depends on the kind, one text for Text buttons and another for the rest;
  // ShowColor then runs again because it reuses that caption.
  FNone->setText(RvText("ColorPicker", FKind == TKind::Text ? "N10" : "N30"));
  FMore->setText(RvText("ColorPicker", "N20"));
  ShowColor();
}

void TRvColorButton::ShowColor() {
  setIcon(Swatch(FColor, iconSize()));
  // Text shows only when there is no colour, borrowing the no-colour button's caption; a colour
  // shows only as the swatch, with its hex name as the tooltip.
  setText(FColor.isValid() ? QString() : FNone->text());
  setToolTip(FColor.isValid() ? FColor.name().toUpper() : FNone->text());
}

void TRvColorButton::MoreColors() {
  // The dialog opens on the current colour, or on black when there is none.
  const QColor start = FColor.isValid() ? FColor : QColor(Qt::black);
  const QColor color =
      QColorDialog::getColor(start, this, RvText("ColorPicker", "N20").remove("..."));
  // A cancelled dialog gives an invalid colour, which changes nothing, so cancelling never clears
  // the colour.
  if (color.isValid()) ChooseColor(color);
}
