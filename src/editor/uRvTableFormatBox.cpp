/*
 * Edits a table's width and borders in an embeddable panel. The width group offers automatic,
 * fixed pixels or percent, each number in its own spin box; the borders group holds border width,
 * cell spacing and cell padding. Load copies a TRvTableSpec into the controls, Store copies them
 * back, and UpdateState enables only the spin box of the checked width choice. The constructor
 * builds the widgets, sets their texts, then loads a default spec, so the panel always holds
 * values.
 */
#include "editor/uRvTableFormatBox.h"

#include "editor/uRvTexts.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxFixedWidth = 10000;
constexpr double MaxBorder = 20;
constexpr double MaxSpacing = 50;

QString Text(const char* Key) {
  return RvText("TableDialog", Key);
}

// Lengths take one decimal, in half-pixel steps, from 0 to Maximum.
QDoubleSpinBox* LengthBox(const char* Name, double Maximum, QWidget* Parent) {
  auto* box = new QDoubleSpinBox(Parent);
  box->setObjectName(Name);
  box->setDecimals(1);
  box->setSingleStep(0.5);
  box->setRange(0, Maximum);
  return box;
}

// NaN and infinities become Fallback, so no spin box is given a non-finite value.
double Finite(double Value, double Fallback) {
  return std::isfinite(Value) ? Value : Fallback;
}

} // namespace

TRvTableFormatBox::TRvTableFormatBox(QWidget* Parent) : QWidget(Parent) {
  gbWidth = new QGroupBox(this);
  gbWidth->setObjectName("gbWidth");
  rbAutomatic = new QRadioButton(gbWidth);
  rbAutomatic->setObjectName("rbAutomatic");
  rbFixed = new QRadioButton(gbWidth);
  rbFixed->setObjectName("rbFixed");
  seFixed = new QSpinBox(gbWidth);
  seFixed->setObjectName("seFixed");
  seFixed->setRange(1, MaxFixedWidth);
  rbPercent = new QRadioButton(gbWidth);
  rbPercent->setObjectName("rbPercent");
  sePercent = new QSpinBox(gbWidth);
  sePercent->setObjectName("sePercent");
  sePercent->setRange(1, 100);
  auto* width = new QGridLayout(gbWidth);
  width->addWidget(rbAutomatic, 0, 0, 1, 2);
  width->addWidget(rbFixed, 1, 0);
  width->addWidget(seFixed, 1, 1);
  width->addWidget(rbPercent, 2, 0);
  width->addWidget(sePercent, 2, 1);
  width->setColumnStretch(0, 1);

  gbBorders = new QGroupBox(this);
  gbBorders->setObjectName("gbBorders");
  FBorderLabel = new QLabel(gbBorders);
  seBorder = LengthBox("seBorder", MaxBorder, gbBorders);
  FBorderLabel->setBuddy(seBorder);
  FSpacingLabel = new QLabel(gbBorders);
  seSpacing = LengthBox("seSpacing", MaxSpacing, gbBorders);
  FSpacingLabel->setBuddy(seSpacing);
  FPaddingLabel = new QLabel(gbBorders);
  sePadding = LengthBox("sePadding", MaxSpacing, gbBorders);
  FPaddingLabel->setBuddy(sePadding);
  auto* borders = new QGridLayout(gbBorders);
  borders->addWidget(FBorderLabel, 0, 0);
  borders->addWidget(seBorder, 0, 1);
  borders->addWidget(FSpacingLabel, 1, 0);
  borders->addWidget(seSpacing, 1, 1);
  borders->addWidget(FPaddingLabel, 2, 0);
  borders->addWidget(sePadding, 2, 1);
  borders->setColumnStretch(0, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(gbWidth);
  layout->addWidget(gbBorders);

  // Checking Automatic unchecks one of the other two buttons, so these two signals see every
  // change of width kind.
  connect(rbFixed, &QRadioButton::toggled, this, &TRvTableFormatBox::UpdateState);
  connect(rbPercent, &QRadioButton::toggled, this, &TRvTableFormatBox::UpdateState);
  Localize();
  Load(TRvTableSpec());
}

void TRvTableFormatBox::Localize() {
  gbWidth->setTitle(Text("N60"));
  rbAutomatic->setText(Text("N70"));
  rbFixed->setText(Text("N80"));
  rbPercent->setText(Text("N90"));
  gbBorders->setTitle(Text("N100"));
  FBorderLabel->setText(Text("N110"));
  FSpacingLabel->setText(Text("N120"));
  FPaddingLabel->setText(Text("N130"));
  const QString pixels = QLatin1Char(' ') + RvText("Units", "N50");
  seFixed->setSuffix(pixels);
  sePercent->setSuffix(QLatin1Char(' ') + RvText("Units", "N60"));
  seBorder->setSuffix(pixels);
  seSpacing->setSuffix(pixels);
  sePadding->setSuffix(pixels);
}

void TRvTableFormatBox::Load(const TRvTableSpec& Spec) {
  using TWidth = TRvTableSpec::TWidth;
  const double width = Finite(Spec.Width, 100);
  // A fixed width is rounded, then held by the spin box to 1..10000, so 12345.6 becomes 12346 and
  // shows as 10000. The other kinds show 500, so choosing Fixed starts from a usable width.
  seFixed->setValue(Spec.WidthKind == TWidth::Fixed
                        ? static_cast<int>(std::lround(std::clamp(width, 1.0, 1e6)))
                        : 500);
  // A percent width above 100 shows as 100. The other kinds show 100.
  sePercent->setValue(Spec.WidthKind == TWidth::Percent
                          ? static_cast<int>(std::lround(std::clamp(width, 1.0, 100.0)))
                          : 100);
  rbAutomatic->setChecked(Spec.WidthKind == TWidth::Automatic);
  rbFixed->setChecked(Spec.WidthKind == TWidth::Fixed);
  rbPercent->setChecked(Spec.WidthKind == TWidth::Percent);
  // The spin boxes clamp these values to their ranges and round them to one decimal.
  seBorder->setValue(Finite(Spec.BorderWidth, 0));
  seSpacing->setValue(Finite(Spec.CellSpacing, 0));
  sePadding->setValue(Finite(Spec.CellPadding, 0));
  // This is called directly as well, because checking a button that is already checked emits no
  // toggled.
  UpdateState();
}

void TRvTableFormatBox::Store(TRvTableSpec& Spec) const {
  using TWidth = TRvTableSpec::TWidth;
  if (rbFixed->isChecked()) {
    Spec.WidthKind = TWidth::Fixed;
    Spec.Width = seFixed->value();
  } else if (rbPercent->isChecked()) {
    Spec.WidthKind = TWidth::Percent;
    Spec.Width = sePercent->value();
  } else {
    Spec.WidthKind = TWidth::Automatic;
    // An automatic width is stored as 0.
    Spec.Width = 0;
  }
  // Only these fields of Spec are written; its other fields keep what they held.
  Spec.BorderWidth = seBorder->value();
  Spec.CellSpacing = seSpacing->value();
  Spec.CellPadding = sePadding->value();
}

void TRvTableFormatBox::UpdateState() {
  seFixed->setEnabled(rbFixed->isChecked());
  sePercent->setEnabled(rbPercent->isChecked());
}
