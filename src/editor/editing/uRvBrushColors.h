// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colours of text formats as the colour buttons show and give them: an invalid QColor stands
// for automatic text or no fill, which a format holds as no brush or a brush of Qt::NoBrush.

#include <QBrush>
#include <QColor>

class QTextFormat;

// The colour of Format's brush Property (QTextFormat::ForegroundBrush, BackgroundBrush);
// invalid when the format has no such brush or it is Qt::NoBrush.
QColor RvBrushColor(const QTextFormat& Format, int Property);
// The brush to put into a format for Color: Qt::NoBrush for an invalid colour.
QBrush RvColorBrush(const QColor& Color);
