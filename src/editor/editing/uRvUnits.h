// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lengths in the editor's dialogs: the document counts pixels at 96 dpi, people read
// centimetres and points. Also the spin boxes that show them, in the editor's language.

#include <QString>
#include <QtGlobal>
#include <cmath>

class QDoubleSpinBox;
class QWidget;

namespace RvUnits {

inline constexpr double PixelsPerInch = 96.0;
inline constexpr double CmPerInch = 2.54;
inline constexpr double PointsPerInch = 72.0;

inline double PixelsToCm(qreal Pixels) {
  return Pixels * CmPerInch / PixelsPerInch;
}
inline qreal CmToPixels(double Cm) {
  return Cm * PixelsPerInch / CmPerInch;
}
inline double PixelsToPoints(qreal Pixels) {
  return Pixels * PointsPerInch / PixelsPerInch;
}
inline qreal PointsToPixels(double Points) {
  return Points * PixelsPerInch / PointsPerInch;
}
// Value, or Fallback for NaN and infinities, which no spin box can show.
inline double Finite(double Value, double Fallback = 0) {
  return std::isfinite(Value) ? Value : Fallback;
}

// The units the dialogs show numbers in.
enum class TUnit { Cm, Points, Pixels, Percent };
// What follows a number of Unit in a spin box (" cm"), in the editor's language.
QString Suffix(TUnit Unit);

// A spin box of centimetres (two decimals) between Min and Max, named Name.
QDoubleSpinBox* NewCmBox(const char* Name, double Min, double Max, QWidget* Parent);
// Puts Value (pixels) into Box, clamped to its range; NaN and infinities show as 0.
void SetPixels(QDoubleSpinBox* Box, qreal Pixels);
// The box's value in pixels; while it shows what SetPixels put there, exactly those pixels.
qreal Pixels(const QDoubleSpinBox* Box);
// Number formats of Widget and its children follow the editor's language (decimal comma in
// German); the centimetre suffix of the boxes made by NewCmBox is refreshed too.
void LocalizeNumbers(QWidget* Widget);

} // namespace RvUnits
