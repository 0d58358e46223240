// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/actions/uRvColorPopup.h"

#include "qtkit/myColorSelector.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uRvTexts.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QCursor>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// SwatchSize is the side of the coloured square and CellSize that of a grid entry, so a grid
// swatch keeps a margin of 3 pixels on each side ((20 - 14) / 2).
constexpr int SwatchSize = 14;
constexpr int CellSize = 20;

// A line of one pixel inside Box, made of filled rectangles so that it stays sharp when scaled.
void Frame(QPainter& Painter, const QRect& Box, const QColor& Color) {
  // QRect's bottom() and right() are inclusive, so these rows and columns fall on the box's last
  // pixels; the side columns skip the corner pixels that the top and bottom rows already cover.
  Painter.fillRect(QRect(Box.left(), Box.top(), Box.width(), 1), Color);
  Painter.fillRect(QRect(Box.left(), Box.bottom(), Box.width(), 1), Color);
  Painter.fillRect(QRect(Box.left(), Box.top() + 1, 1, Box.height() - 2), Color);
  Painter.fillRect(QRect(Box.right(), Box.top() + 1, 1, Box.height() - 2), Color);
}

// One entry of the popup: a swatch of the grid, or a row with a small swatch and a text.
class TRvColorItem : public QAbstractButton {
public:
  // Row picks the wide entry with a text over the square grid cell; with tab focus only, a click
  // does not take focus, so focus comes from the mouse entering or from the keyboard.
  TRvColorItem(const QColor& Color, bool Row, QWidget* Parent)
      : QAbstractButton(Parent), FColor(Color), FRow(Row) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
  }

  void SetColor(const QColor& Color) {
    FColor = Color;
    update();
  }
  void SetMarked(bool Marked) {
    FMarked = Marked;
    update();
  }
  bool Marked() const { return FMarked; }
  // The entry of "no fill": an empty, struck-out swatch.
  void SetNoFill(bool NoFill) { FNoFill = NoFill; }

  // A row is 6 pixels of margin, the swatch, 8 of gap, the text and 10 more; a text 60 pixels wide
  // gives a row 98 wide, at least 22 high.
  QSize sizeHint() const override {
    if (!FRow) return QSize(CellSize, CellSize);
    const QFontMetrics metrics(font());
    return QSize(6 + SwatchSize + 8 + metrics.horizontalAdvance(text()) + 10,
                 std::max(metrics.height() + 8, CellSize + 2));
  }

protected:
  void enterEvent(QEnterEvent* Event) override {
    // Like a menu: the entry under the mouse is the one that Enter picks.
    setFocus(Qt::MouseFocusReason);
    QAbstractButton::enterEvent(Event);
  }

  // The focused entry is the highlighted one; antialiasing is switched off again after the rounded
  // highlight so that the filled frame lines stay sharp.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QPalette& pal = palette();
    const bool hot = hasFocus();
    if (hot) {
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(pal.color(QPalette::Highlight));
      painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
    const QColor ink = pal.color(hot ? QPalette::HighlightedText : QPalette::WindowText);
    // In a row the swatch sits 6 pixels from the left; in a grid cell it is centred, 3 pixels in
    // from each side of a 20-pixel cell.
    const QRect swatch = FRow ? QRect(6, (height() - SwatchSize) / 2, SwatchSize, SwatchSize)
                              : QRect((width() - SwatchSize) / 2, (height() - SwatchSize) / 2,
                                      SwatchSize, SwatchSize);
    // The outline is the text colour at an alpha of 110 of 255, so it stays fainter than the
    // marking ring.
    QColor edge = pal.color(QPalette::WindowText);
    edge.setAlpha(110);
    // An invalid colour without the no-fill flag paints no swatch, no outline and no ring; "More
    // Colors..." shows no swatch until it holds a colour of its own.
    if (FNoFill) {
      painter.fillRect(swatch, pal.color(QPalette::Base));
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(QColor(220, 0, 0), 1.5));
      painter.drawLine(QPointF(swatch.left() + 1.5, swatch.bottom() - 0.5),
                       QPointF(swatch.right() - 0.5, swatch.top() + 1.5));
      painter.setRenderHint(QPainter::Antialiasing, false);
    } else if (FColor.isValid()) {
      painter.fillRect(swatch, FColor);
    }
    if (FNoFill || FColor.isValid()) Frame(painter, swatch, edge);
    // A ring around the swatch of the colour in use.
    if (FMarked && (FNoFill || FColor.isValid()))
      Frame(painter, swatch.adjusted(-2, -2, 2, 2), ink);
    if (FRow) {
      painter.setPen(ink);
      painter.setFont(font());
      // The text starts 9 pixels right of the swatch's last pixel: 6 + 14 + 8 = 28, the same gap
      // that sizeHint reserves.
      const QRect textBox = rect().adjusted(swatch.right() + 9, 0, -4, 0);
      painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
    }
  }

private:
  QColor FColor;
  bool FRow;
  bool FMarked = false;
  bool FNoFill = false;
};

// The cast holds because every entry of FItems is a TRvColorItem made in the constructor.
TRvColorItem* Item(QAbstractButton* Button) {
  return static_cast<TRvColorItem*>(Button);
}

// The colour dialog starts with a grey ramp from white to black as its custom colours.
void PresetCustomColors() {
  // Runs once per process, so custom colours that the user changes later in the dialog are not
  // overwritten.
  static bool done = false;
  if (done) return;
  done = true;
  const int count = QColorDialog::customCount();
  for (int i = 0; i < count; ++i) {
    // With 16 custom colours the ramp runs 255, 238, 221 and so on down to 0; with a single one it
    // is white.
    const int grey = count > 1 ? 255 - (255 * i) / (count - 1) : 255;
    QColorDialog::setCustomColor(i, QColor(grey, grey, grey));
  }
}

} // namespace

TRvColorPopup::TRvColorPopup(TRvColorDefault Kind, QWidget* Parent)
    : QFrame(Parent, Qt::Popup), FKind(Kind) {
  setObjectName(QStringLiteral("RvColorPopup"));
  setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  // The popup is a window of its own, so this makes it take the font and palette of its parent.
  setAttribute(Qt::WA_WindowPropagation);
  setBackgroundRole(QPalette::Window);
  setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(2);
  // For the automatic kind the first entry shows the palette's text colour; for the no-fill kind
  // it gets an invalid colour and the struck-out swatch.
  auto* automatic = new TRvColorItem(
      Kind == TRvColorDefault::Automatic ? palette().color(QPalette::Text) : QColor(), true, this);
  automatic->SetNoFill(Kind == TRvColorDefault::NoFill);
  automatic->setObjectName(QStringLiteral("ColorDefault"));
  layout->addWidget(automatic);
  FItems.append(automatic);

  auto* grid = new QGridLayout;
  grid->setSpacing(0);
  grid->setContentsMargins(0, 2, 0, 2);
  const auto& colors = TmyColorSelector::Palette();
  for (int i = 0; i < SwatchCount; ++i) {
    auto* swatch = new TRvColorItem(ToQColor(colors[std::size_t(i)]), false, this);
    swatch->setObjectName(QStringLiteral("Color%1").arg(i));
    swatch->setToolTip(ColorHint(colors[std::size_t(i)]));
    swatch->setAccessibleName(swatch->toolTip());
    // Swatch i goes to row i / 8 and column i % 8: swatch 19 sits in row 2, column 3.
    grid->addWidget(swatch, i / Columns, i % Columns);
    FItems.append(swatch);
  }
  layout->addLayout(grid);

  auto* more = new TRvColorItem(QColor(), true, this);
  more->setObjectName(QStringLiteral("ColorMore"));
  layout->addWidget(more);
  FItems.append(more);

  // Each click handler captures its entry's index in FItems, which matches the enum: 0, then 1 to
  // 40, then 41.
  for (int i = 0; i < FItems.size(); ++i)
    connect(FItems[i], &QAbstractButton::clicked, this, [this, i] { Choose(i); });
  Localize();
  SetCurrent(QColor());
}

std::optional<QColor> TRvColorPopup::Pick(QWidget* Anchor, const QColor& Current,
                                          TRvColorDefault Kind) {
  // The popup is a child of Anchor; if it is destroyed with its parent during the wait, the
  // pointer turns null and the delete does nothing.
  QPointer<TRvColorPopup> popup = new TRvColorPopup(Kind, Anchor);
  popup->SetCurrent(Current);
  const std::optional<QColor> result = popup->Exec(Anchor);
  delete popup.data();
  return result;
}

void TRvColorPopup::Localize() {
  // The first entry's text depends on the kind; after new texts the entries' size hints change, so
  // geometry is redone and the popup resized.
  FItems[DefaultItem]->setText(
      RvText("ColorPicker", FKind == TRvColorDefault::Automatic ? "N10" : "N30"));
  FItems[MoreItem]->setText(RvText("ColorPicker", "N20"));
  for (QAbstractButton* item : FItems)
    item->updateGeometry();
  adjustSize();
}

void TRvColorPopup::SetCurrent(const QColor& Color) {
  // rgb() drops alpha, so a half-transparent colour is compared and marked as its opaque colour.
  FCurrent = Color.isValid() ? QColor(Color.rgb()) : QColor();
  int marked = MoreItem;
  if (!FCurrent.isValid()) {
    marked = DefaultItem;
  } else {
    const auto& colors = TmyColorSelector::Palette();
    for (int i = 0; i < SwatchCount; ++i)
      if (ToQColor(colors[std::size_t(i)]).rgb() == FCurrent.rgb()) {
        marked = FirstSwatch + i;
        break;
      }
  }
  for (int i = 0; i < FItems.size(); ++i)
    Item(FItems[i])->SetMarked(i == marked);
  // "More Colors..." shows a colour of its own that the palette lacks.
  Item(FItems[MoreItem])->SetColor(marked == MoreItem ? FCurrent : QColor());
}

// While a popup is open, a second call returns nullopt at once.
std::optional<QColor> TRvColorPopup::Exec(QWidget* Anchor) {
  if (FOpen) return std::nullopt;
  FOpen = true;
  FResult.reset();
  FMoreColors = false;
  FAnchor = Anchor;
  QPointer<TRvColorPopup> self(this);
  QPointer<QAbstractButton> button = qobject_cast<QAbstractButton*>(Anchor);
  if (button) button->setDown(true);
  emit Opened();

  // The loop ends when the popup is hidden (hideEvent) or destroyed.
  QEventLoop loop;
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  FLoop = &loop;
  PlaceBelow(Anchor);
  show();
  // Showing can fail or close the popup at once; only a visible popup waits, with focus on the
  // marked entry.
  if (self && isVisible()) {
    int start = DefaultItem;
    for (int i = 0; i < FItems.size(); ++i)
      if (Item(FItems[i])->Marked()) start = i;
    FocusItem(start);
    loop.exec();
  }
  // After destruction no member may be touched; only the guarded button is released.
  if (!self) {
    if (button) button->setDown(false);
    return std::nullopt;
  }
  FLoop = nullptr;

  // The colour dialog runs after the popup has closed; with no current colour it starts at black
  // for text and at white for backgrounds.
  if (FMoreColors) {
    PresetCustomColors();
    QColor start = FCurrent;
    if (!start.isValid())
      start = FKind == TRvColorDefault::Automatic ? QColor(Qt::black) : QColor(Qt::white);
    const QColor chosen = QColorDialog::getColor(start, Anchor ? Anchor->window() : nullptr,
                                                 RvText("ColorPicker", "N50"));
    if (!self) {
      if (button) button->setDown(false);
      return std::nullopt;
    }
    // A cancelled dialog leaves the result empty, so the call returns nullopt.
    if (chosen.isValid()) FResult = QColor(chosen.rgb());
  }
  if (button) button->setDown(false);
  FOpen = false;
  emit Closed();
  return FResult;
}

void TRvColorPopup::PlaceBelow(QWidget* Anchor) {
  adjustSize();
  const QSize size = sizeHint().expandedTo(minimumSizeHint());
  // Without a room problem the popup's top left corner lands on the anchor's bottom left corner.
  QPoint pos = Anchor ? Anchor->mapToGlobal(QPoint(0, Anchor->height())) : QCursor::pos();
  QScreen* screen = Anchor ? Anchor->screen() : QGuiApplication::screenAt(pos);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect free = screen->availableGeometry();
    // Above the anchor when there is no room below it.
    if (Anchor && pos.y() + size.height() > free.bottom() + 1)
      pos.setY(Anchor->mapToGlobal(QPoint(0, 0)).y() - size.height());
    // Clamped into the screen: with right edge 1919 and width 180, an x of 1850 becomes 1740.
    pos.setX(std::max(free.left(), std::min(pos.x(), free.right() + 1 - size.width())));
    pos.setY(std::max(free.top(), std::min(pos.y(), free.bottom() + 1 - size.height())));
  }
  move(pos);
  resize(size);
}

// -1 when no entry has focus.
int TRvColorPopup::FocusedItem() const {
  for (int i = 0; i < FItems.size(); ++i)
    if (FItems[i]->hasFocus()) return i;
  return -1;
}

void TRvColorPopup::FocusItem(int Index) {
  if (Index < 0 || Index >= FItems.size()) return;
  // Only swatches update the remembered column, so leaving the grid for an end entry keeps it.
  if (Index >= FirstSwatch && Index < FirstSwatch + SwatchCount)
    FColumn = (Index - FirstSwatch) % Columns;
  FItems[Index]->setFocus(Qt::OtherFocusReason);
}

// Any entry closes the popup, which ends the loop through hideEvent; "More Colors..." only sets a
// flag, and Exec opens the dialog afterwards.
void TRvColorPopup::Choose(int Index) {
  if (Index == DefaultItem) {
    FResult = QColor();
  } else if (Index == MoreItem) {
    FMoreColors = true;
  } else {
    FResult = ToQColor(TmyColorSelector::Palette()[std::size_t(Index - FirstSwatch)]);
  }
  close();
}

void TRvColorPopup::keyPressEvent(QKeyEvent* Event) {
  // The index of the first swatch of the last row: 1 + 40 - 8 = 33, so swatches 33 to 40.
  const int lastRow = FirstSwatch + SwatchCount - Columns;
  int i = FocusedItem();
  if (i < 0) i = DefaultItem;
  const bool swatch = i >= FirstSwatch && i < FirstSwatch + SwatchCount;
  switch (Event->key()) {
  case Qt::Key_Escape:
    // A cleared result makes Exec return nullopt.
    FResult.reset();
    close();
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Space:
    Choose(i);
    break;
  case Qt::Key_Left:
    // Left and right walk all 42 entries in list order and stop at both ends.
    FocusItem(std::max(0, i - 1));
    break;
  case Qt::Key_Right:
    FocusItem(std::min(int(MoreItem), i + 1));
    break;
  case Qt::Key_Up:
    // Up wraps from the first entry to "More Colors...", goes from there to the last row in the
    // remembered column (column 3 gives 36), and from the first row to the first entry.
    if (i == DefaultItem)
      FocusItem(MoreItem);
    else if (i == MoreItem)
      FocusItem(lastRow + FColumn);
    else if (i < FirstSwatch + Columns)
      FocusItem(DefaultItem);
    else
      FocusItem(i - Columns);
    break;
  case Qt::Key_Down:
    // Down mirrors up: column 3 from the first entry gives swatch 4, and the last row leads to
    // "More Colors...".
    if (i == DefaultItem)
      FocusItem(FirstSwatch + FColumn);
    else if (i == MoreItem)
      FocusItem(DefaultItem);
    else if (swatch && i >= lastRow)
      FocusItem(MoreItem);
    else
      FocusItem(i + Columns);
    break;
  case Qt::Key_Home:
    FocusItem(DefaultItem);
    break;
  case Qt::Key_End:
    FocusItem(MoreItem);
    break;
  default:
    QFrame::keyPressEvent(Event);
    break;
  }
}

bool TRvColorPopup::focusNextPrevChild(bool Next) {
  const int count = int(FItems.size());
  const int i = FocusedItem();
  // Tab wraps around all entries: forward from 41 gives (41 + 1 + 42) % 42 = 0; returning true
  // keeps focus inside the popup.
  FocusItem(((i < 0 ? 0 : i) + (Next ? 1 : -1) + count) % count);
  return true;
}

void TRvColorPopup::mousePressEvent(QMouseEvent* Event) {
  // A popup receives mouse presses outside its own rectangle too; any of these dismisses it with
  // no result.
  if (!rect().contains(Event->position().toPoint())) {
    // A click on the anchor only closes the popup; it must not open it again at once.
    if (FAnchor && QRect(FAnchor->mapToGlobal(QPoint(0, 0)), FAnchor->size())
                       .contains(Event->globalPosition().toPoint()))
      setAttribute(Qt::WA_NoMouseReplay);
    FResult.reset();
    close();
    return;
  }
  QFrame::mousePressEvent(Event);
}

// Every close, whether from a choice, Escape or a click outside, hides the popup and so ends
// Exec's loop.
void TRvColorPopup::hideEvent(QHideEvent* Event) {
  QFrame::hideEvent(Event);
  if (FLoop) FLoop->quit();
}
