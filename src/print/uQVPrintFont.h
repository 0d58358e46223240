// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fonts and colours of the program's settings as they go onto paper.

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

class TXFont;

// The font with its name, size (kept within 1 to 1638 points, so a hand-edited size still
// prints) and style flags. The colour is separate: PrintColor.
QFont ToPrintFont(const TXFont& Font);
// The font's colour on paper: a system colour (the screen's text colour, which may be light on
// a dark desktop) prints black.
QColor PrintColor(std::int32_t Color);
// Takes name, size, style flags and colour from a chosen font and colour.
void AssignFont(TXFont& Target, const QFont& Font, const QColor& Color);
// "Arial, 10 pt" (PointUnit being "pt") for showing a font beside its button.
QString FontDescription(const TXFont& Font, const QString& PointUnit);
