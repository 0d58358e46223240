// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uLinkText.h"

#include "qtkit/uQVColorScheme.h"

#include <QMouseEvent>
#include <QPainter>

// Delegates to the text constructor, so an empty label gets the same starting colour set up there.
TLinkText::TLinkText(QWidget* Parent) : TLinkText(QString(), Parent) {}

TLinkText::TLinkText(const QString& Text, QWidget* Parent) : QLabel(Text, Parent) {
  // Gives the label the Link colour from the start; without this it would draw in the palette's
  // usual text colour until the mouse first passed over it.
  SetHot(false);
}

void TLinkText::SetLinkEnabled(bool Value) {
  FLinkEnabled = Value;
  QFont f = font();
  f.setUnderline(Value);
  setFont(f);
  if (Value)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
  update();
}

// The colour follows the state alone, whatever colour the label was given before.
void TLinkText::SetHot(bool Value) {
  FHot = Value;
  QPalette p = palette();
  p.setColor(QPalette::WindowText,
             SchemeColor(Value ? TQVSchemeColor::HotLink : TQVSchemeColor::Link));
  setPalette(p);
  update();
}

void TLinkText::enterEvent(QEnterEvent* Event) {
  QLabel::enterEvent(Event);
  if (FLinkEnabled) SetHot(true);
}

void TLinkText::leaveEvent(QEvent* Event) {
  QLabel::leaveEvent(Event);
  if (FLinkEnabled) SetHot(false);
}

void TLinkText::mousePressEvent(QMouseEvent* Event) {
  QLabel::mousePressEvent(Event);
  if (FLinkEnabled && Event->button() == Qt::LeftButton) {
    FPressed = true;
    update();
  }
}

void TLinkText::mouseReleaseEvent(QMouseEvent* Event) {
  // Read before FPressed is cleared, so the click test below still sees the press that began it.
  const bool wasPressed = FPressed;
  if (FLinkEnabled) {
    FPressed = false;
    update();
  }
  QLabel::mouseReleaseEvent(Event);
  // Releasing outside the label is no click, as with any button.
  if (wasPressed && Event->button() == Qt::LeftButton &&
      rect().contains(Event->position().toPoint()))
    emit clicked();
}

// Draws the text itself rather than through QLabel so that it can shift by one pixel while
// pressed; the text is drawn as plain text in the label's font and WindowText colour.
void TLinkText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect r = contentsRect();
  if (FLinkEnabled && FPressed) r.translate(1, 1);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  int flags = static_cast<int>(alignment());
  // Adds wrapping to the alignment flags only when the label wraps, so the drawn text breaks where
  // QLabel would.
  if (wordWrap()) flags |= Qt::TextWordWrap;
  painter.drawText(r, flags, text());
}
