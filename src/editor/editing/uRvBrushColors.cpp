// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editing/uRvBrushColors.h"

#include <QTextFormat>

QColor RvBrushColor(const QTextFormat& Format, int Property) {
  if (!Format.hasProperty(Property)) return QColor();
  const QBrush brush = Format.brushProperty(Property);
  // A format can hold an explicit Qt::NoBrush brush whose colour is still set; such a brush maps
  // to invalid, like a missing one.
  return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

QBrush RvColorBrush(const QColor& Color) {
  return Color.isValid() ? QBrush(Color) : QBrush(Qt::NoBrush);
}
