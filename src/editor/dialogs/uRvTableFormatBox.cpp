// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvTableFormatBox.h"

#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/editing/uRvUnits.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"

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

// Edits the width and border part of a table description: radio buttons choose automatic, fixed or
// percentage width, and each numeric kind has its own spin box, enabled only while its button is
// checked. Load fills the controls from a description and Store writes them back, leaving its
// other fields as they are. UpdateState runs whenever the fixed or percent button toggles, and
// once at the end of Load.
constexpr int MaxFixedWidth = 10000;
constexpr double MaxBorder = 20;
constexpr double MaxSpacing = 50;

constexpr TQVTexts Text = EditorTexts("TableDialog");

QDoubleSpinBox* LengthBox(const char* Name, double Maximum, QWidget* Parent) {
  return RvNewDoubleSpinBox(Name, 1, 0, Maximum, 0.5, Parent);
}

} // namespace

TRvTableFormatBox::TRvTableFormatBox(QWidget* Parent) : QWidget(Parent) {
  gbWidth = RvNamed<QGroupBox>("gbWidth", this);
  rbAutomatic = RvNamed<QRadioButton>("rbAutomatic", gbWidth);
  rbFixed = RvNamed<QRadioButton>("rbFixed", gbWidth);
  // Fixed widths run from 1 to 10000 pixels, percentages from 1 to 100.
  seFixed = RvNewSpinBox("seFixed", 1, MaxFixedWidth, gbWidth);
  rbPercent = RvNamed<QRadioButton>("rbPercent", gbWidth);
  sePercent = RvNewSpinBox("sePercent", 1, 100, gbWidth);
  auto* width = new QGridLayout(gbWidth);
  width->addWidget(rbAutomatic, 0, 0, 1, 2);
  width->addWidget(rbFixed, 1, 0);
  width->addWidget(seFixed, 1, 1);
  width->addWidget(rbPercent, 2, 0);
  width->addWidget(sePercent, 2, 1);
  width->setColumnStretch(0, 1);

  gbBorders = RvNamed<QGroupBox>("gbBorders", this);
  seBorder = LengthBox("seBorder", MaxBorder, gbBorders);
  seSpacing = LengthBox("seSpacing", MaxSpacing, gbBorders);
  sePadding = LengthBox("sePadding", MaxSpacing, gbBorders);
  auto* borders = new QGridLayout(gbBorders);
  FBorderLabel = RvAddLabelledRow(borders, 0, seBorder);
  FSpacingLabel = RvAddLabelledRow(borders, 1, seSpacing);
  FPaddingLabel = RvAddLabelledRow(borders, 2, sePadding);
  borders->setColumnStretch(0, 1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(gbWidth);
  layout->addWidget(gbBorders);

  // rbAutomatic needs no connection: checking it unchecks one of the other two buttons, whose
  // toggled signal fires.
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
  const QString pixels = RvUnits::Suffix(RvUnits::TUnit::Pixels);
  seFixed->setSuffix(pixels);
  sePercent->setSuffix(RvUnits::Suffix(RvUnits::TUnit::Percent));
  seBorder->setSuffix(pixels);
  seSpacing->setSuffix(pixels);
  sePadding->setSuffix(pixels);
}

void TRvTableFormatBox::Load(const TRvTableSpec& Spec) {
  using TWidth = TRvTableSpec::TWidth;
  const double width = RvUnits::Finite(Spec.Width, 100);
  // The kind not in use gets a default, 500 pixels or 100 percent, so switching kinds starts from
  // a usable value; a fixed 333.6 is rounded to 334, and the clamp keeps lround within int range
  // before the spin box caps it.
  seFixed->setValue(Spec.WidthKind == TWidth::Fixed
                        ? static_cast<int>(std::lround(std::clamp(width, 1.0, 1e6)))
                        : 500);
  sePercent->setValue(Spec.WidthKind == TWidth::Percent
                          ? static_cast<int>(std::lround(std::clamp(width, 1.0, 100.0)))
                          : 100);
  // Exactly one button ends up checked, since the width kind is one of the three.
  rbAutomatic->setChecked(Spec.WidthKind == TWidth::Automatic);
  rbFixed->setChecked(Spec.WidthKind == TWidth::Fixed);
  rbPercent->setChecked(Spec.WidthKind == TWidth::Percent);
  seBorder->setValue(RvUnits::Finite(Spec.BorderWidth, 0));
  seSpacing->setValue(RvUnits::Finite(Spec.CellSpacing, 0));
  sePadding->setValue(RvUnits::Finite(Spec.CellPadding, 0));
  // toggled fires only on a change, so a reload that leaves the same button checked still needs
  // this call.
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
    // Automatic is stored with width 0, for which RvColumnWidths gives no column constraints.
    Spec.Width = 0;
  }
  // These are within the spin boxes' ranges: border 0 to 20, spacing and padding 0 to 50.
  Spec.BorderWidth = seBorder->value();
  Spec.CellSpacing = seSpacing->value();
  Spec.CellPadding = sePadding->value();
}

void TRvTableFormatBox::UpdateState() {
  seFixed->setEnabled(rbFixed->isChecked());
  sePercent->setEnabled(rbPercent->isChecked());
}
