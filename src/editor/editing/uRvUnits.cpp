// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editing/uRvUnits.h"

#include "qtkit/uRvTexts.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace RvUnits {

namespace {
// Marks the spin boxes that show centimetres, so a language switch finds them.
constexpr const char* CmBoxProperty = "rvCmBox";
// The pixels last put into a box and the value it showed for them: a box that still shows
// that value gives those pixels back exactly, not the rounded centimetres.
constexpr const char* PixelsProperty = "rvPixels";
constexpr const char* ShownProperty = "rvShown";
} // namespace

QString Suffix(TUnit Unit) {
  // In the order of TUnit.
  constexpr const char* Keys[] = {"N20", "N40", "N50", "N60"};
  return QLatin1Char(' ') + RvText("Units", Keys[static_cast<int>(Unit)]);
}

QDoubleSpinBox* NewCmBox(const char* Name, double Min, double Max, QWidget* Parent) {
  auto* box = new QDoubleSpinBox(Parent);
  box->setObjectName(Name);
  box->setDecimals(2);
  box->setRange(Min, Max);
  box->setSingleStep(0.1);
  box->setAccelerated(true);
  box->setProperty(CmBoxProperty, true);
  box->setSuffix(Suffix(TUnit::Cm));
  return box;
}

void SetPixels(QDoubleSpinBox* Box, qreal Pixels) {
  const double cm = std::isfinite(Pixels) ? PixelsToCm(Pixels) : 0.0;
  const double shown = std::clamp(cm, Box->minimum(), Box->maximum());
  Box->setValue(shown);
  if (shown == cm) {
    Box->setProperty(PixelsProperty, Pixels);
    Box->setProperty(ShownProperty, Box->value());
  } else {
    Box->setProperty(PixelsProperty, QVariant());
  }
}

qreal Pixels(const QDoubleSpinBox* Box) {
  const QVariant pixels = Box->property(PixelsProperty);
  if (pixels.isValid() && Box->property(ShownProperty).toDouble() == Box->value())
    return pixels.toDouble();
  return CmToPixels(Box->value());
}

void LocalizeNumbers(QWidget* Widget) {
  QLocale locale = RvLanguageCode() == "DEU" ? QLocale(QLocale::German, QLocale::Germany)
                                             : QLocale(QLocale::English, QLocale::UnitedStates);
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  Widget->setLocale(locale);
  const QString cm = Suffix(TUnit::Cm);
  for (QDoubleSpinBox* box : Widget->findChildren<QDoubleSpinBox*>()) {
    // A child that was given a locale of its own does not inherit the new one.
    box->setLocale(locale);
    if (box->property(CmBoxProperty).toBool()) box->setSuffix(cm);
  }
}

} // namespace RvUnits
