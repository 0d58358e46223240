// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvObjectDialog.h"

#include "editor/dialogs/uRvColorButton.h"
#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/editing/uRvUnits.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"
#include "richtext/uRtfTextProperties.h"
#include "rtf/uRtfFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextLength>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Largest picture side in pixels, shared by the spin boxes and Side.
constexpr int MaxSide = 10000;
constexpr double MaxLineWidth = 20;
// The bottom border carries a horizontal line's thickness and colour.
constexpr int LineSide = 2;

constexpr TQVTexts Text = EditorTexts("ObjectDialog");

constexpr const char* VAlignKeys[] = {"N70", "N80", "N90"};

// Rounds to a whole side between 1 and MaxSide, e.g. 0.4 gives 1 and 12.5 gives 13; NaN and
// infinity give 1.
int Side(double Value) {
  if (!std::isfinite(Value)) return 1;
  return static_cast<int>(std::lround(std::clamp(Value, 1.0, double(MaxSide))));
}

// Maps to the combo order: 0 for any other alignment, 1 middle, 2 top; ChangedFormat maps back the
// same way.
int VAlignIndex(const QTextCharFormat& Format) {
  switch (Format.verticalAlignment()) {
  case QTextCharFormat::AlignMiddle:
    return 1;
  case QTextCharFormat::AlignTop:
    return 2;
  default:
    return 0;
  }
}

} // namespace

// Both group boxes are built; ShowKind shows only the one for the loaded kind. The final SetImage
// leaves a valid empty state.
TRvObjectDialog::TRvObjectDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvObjectDialog");

  gbPicture = RvNamed<QGroupBox>("gbPicture", this);
  seWidth = RvNewSpinBox("seWidth", 1, MaxSide, gbPicture);
  seHeight = RvNewSpinBox("seHeight", 1, MaxSide, gbPicture);
  cbKeepProportions = RvNamed<QCheckBox>("cbKeepProportions", gbPicture);
  cbKeepProportions->setChecked(true);
  btnOriginalSize = RvNamed<QPushButton>("btnOriginalSize", gbPicture);
  cmbVAlign = RvNewComboBox("cmbVAlign", 3, gbPicture);
  auto* picture = new QGridLayout(gbPicture);
  FWidthLabel = RvAddLabelledRow(picture, 0, seWidth);
  picture->addWidget(btnOriginalSize, 0, 2);
  FHeightLabel = RvAddLabelledRow(picture, 1, seHeight);
  picture->addWidget(cbKeepProportions, 2, 1, 1, 2);
  FVAlignLabel = RvNewBuddyLabel(cmbVAlign);
  picture->addWidget(FVAlignLabel, 3, 0);
  picture->addWidget(cmbVAlign, 3, 1, 1, 2);
  picture->setColumnStretch(2, 1);

  gbLine = RvNamed<QGroupBox>("gbLine", this);
  seLineWidth = RvNewDoubleSpinBox("seLineWidth", 1, 0.5, MaxLineWidth, 0.5, gbLine);
  btnLineColor = RvNamed<TRvColorButton>("btnLineColor", TRvColorButton::TKind::Text, gbLine);
  auto* line = new QGridLayout(gbLine);
  FLineWidthLabel = RvAddLabelledRow(line, 0, seLineWidth);
  FLineColorLabel = RvAddLabelledRow(line, 1, btnLineColor, 0, Qt::AlignLeft);
  line->setColumnStretch(1, 1);

  FButtons = new TRvDialogButtons(this);
  btnOK = FButtons->btnOK;
  btnCancel = FButtons->btnCancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gbPicture);
  layout->addWidget(gbLine);
  layout->addWidget(FButtons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(seWidth, &QSpinBox::valueChanged, this, &TRvObjectDialog::WidthChanged);
  connect(seHeight, &QSpinBox::valueChanged, this, &TRvObjectDialog::HeightChanged);
  connect(btnOriginalSize, &QPushButton::clicked, this, &TRvObjectDialog::OriginalSize);
  Localize();
  SetImage(QTextImageFormat(), QSize());
}

void TRvObjectDialog::Localize() {
  setWindowTitle(Text("N10"));
  gbPicture->setTitle(Text("N20"));
  FWidthLabel->setText(Text("N30"));
  FHeightLabel->setText(Text("N40"));
  btnOriginalSize->setText(Text("N50"));
  FVAlignLabel->setText(Text("N60"));
  for (int i = 0; i < 3; ++i)
    cmbVAlign->setItemText(i, Text(VAlignKeys[i]));
  cbKeepProportions->setText(Text("N120"));
  const QString pixels = RvUnits::Suffix(RvUnits::TUnit::Pixels);
  seWidth->setSuffix(pixels);
  seHeight->setSuffix(pixels);
  gbLine->setTitle(Text("N100"));
  FLineWidthLabel->setText(Text("N110"));
  seLineWidth->setSuffix(pixels);
  FLineColorLabel->setText(Text("N140"));
  btnLineColor->Localize();
  FButtons->Localize();
}

void TRvObjectDialog::ShowKind() {
  gbPicture->setVisible(!FIsLine);
  gbLine->setVisible(FIsLine);
}

// A natural size counts only when both its sides are positive.
void TRvObjectDialog::SetImage(const QTextImageFormat& Format, const QSize& Natural) {
  FIsLine = false;
  FImage = Format;
  FNatural = Natural.isValid() && Natural.width() > 0 && Natural.height() > 0 ? Natural : QSize();
  // A missing side follows from the other one and the natural proportions.
  double width = Format.width() > 0 ? Format.width() : 0;
  double height = Format.height() > 0 ? Format.height() : 0;
  const double naturalRatio = FNatural.isValid() ? double(FNatural.width()) / FNatural.height() : 0;
  // E.g. width 200, no height and natural 400 by 300 give height 150; without a natural size the
  // missing side copies the other, and with no sides at all both go through Side and become 1.
  if (width <= 0 && height <= 0 && FNatural.isValid()) {
    width = FNatural.width();
    height = FNatural.height();
  } else if (width <= 0 && height > 0) {
    width = naturalRatio > 0 ? height * naturalRatio : height;
  } else if (height <= 0 && width > 0) {
    height = naturalRatio > 0 ? width / naturalRatio : width;
  }
  // FUpdating stops WidthChanged and HeightChanged from rescaling one loaded side from the other.
  ++FUpdating;
  seWidth->setValue(Side(width));
  seHeight->setValue(Side(height));
  --FUpdating;
  // The loaded size is read back after Side clamps it, so ChangedFormat compares against what was
  // shown.
  FLoadedSize = QSize(seWidth->value(), seHeight->value());
  // The ratio falls back to the shown sides; Side keeps both at least 1, so there is no division
  // by zero.
  FRatio = naturalRatio > 0 ? naturalRatio : double(seWidth->value()) / seHeight->value();
  FLoadedVAlign = VAlignIndex(Format);
  cmbVAlign->setCurrentIndex(FLoadedVAlign);
  btnOriginalSize->setEnabled(FNatural.isValid());
  ShowKind();
}

// Starts from the loaded format and writes only what changed; both sides are written together when
// either differs.
QTextImageFormat TRvObjectDialog::ChangedFormat() const {
  QTextImageFormat format = FImage;
  const QSize size(seWidth->value(), seHeight->value());
  if (size != FLoadedSize) {
    format.setWidth(size.width());
    format.setHeight(size.height());
  }
  const int valign = cmbVAlign->currentIndex();
  if (valign != FLoadedVAlign) {
    // Index 0 clears the property instead of writing a default alignment.
    if (valign == 0)
      format.clearProperty(QTextFormat::TextVerticalAlignment);
    else
      format.setVerticalAlignment(valign == 1 ? QTextCharFormat::AlignMiddle
                                              : QTextCharFormat::AlignTop);
  }
  return format;
}

// With proportions kept, e.g. ratio 4/3 and width 200 set height 150; FUpdating keeps
// HeightChanged from answering back.
void TRvObjectDialog::WidthChanged(int Width) {
  if (FUpdating || !cbKeepProportions->isChecked() || FRatio <= 0) return;
  ++FUpdating;
  seHeight->setValue(Side(Width / FRatio));
  --FUpdating;
}

void TRvObjectDialog::HeightChanged(int Height) {
  if (FUpdating || !cbKeepProportions->isChecked() || FRatio <= 0) return;
  ++FUpdating;
  seWidth->setValue(Side(Height * FRatio));
  --FUpdating;
}

// Both sides are set directly, so the proportion handlers do not rescale them.
void TRvObjectDialog::OriginalSize() {
  if (!FNatural.isValid()) return;
  ++FUpdating;
  seWidth->setValue(Side(FNatural.width()));
  seHeight->setValue(Side(FNatural.height()));
  --FUpdating;
}

// The line's thickness is read from the bottom border in twips and shown in pixels; a missing or
// None border shows 1, a missing colour an invalid QColor.
void TRvObjectDialog::SetLine(const QTextBlockFormat& Format) {
  FIsLine = true;
  FLine = Format;
  const int side = LineSide;
  const bool bordered =
      Format.hasProperty(RtfText::ParagraphBorderStyle(side)) &&
      Format.intProperty(RtfText::ParagraphBorderStyle(side)) != int(TRtfBorderStyle::None);
  const double twips = bordered ? Format.intProperty(RtfText::ParagraphBorderWidth(side)) : 0;
  seLineWidth->setValue(twips > 0 ? twips / RtfText::TwipsPerPixel : 1);
  btnLineColor->SetColor(Format.hasProperty(RtfText::ParagraphBorderColor(side))
                             ? Format.colorProperty(RtfText::ParagraphBorderColor(side))
                             : QColor());
  ShowKind();
}

// Adds a full-width trailing ruler only when the format has none, then always writes a single
// bottom border with the width rounded to whole twips.
QTextBlockFormat TRvObjectDialog::ChangedLineFormat() const {
  QTextBlockFormat format = FLine;
  if (!format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
    format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                       QTextLength(QTextLength::PercentageLength, 100));
  const int side = LineSide;
  format.setProperty(RtfText::ParagraphBorderStyle(side), int(TRtfBorderStyle::Single));
  format.setProperty(RtfText::ParagraphBorderWidth(side),
                     static_cast<int>(std::lround(seLineWidth->value() * RtfText::TwipsPerPixel)));
  const QColor color = btnLineColor->Color();
  // An invalid colour clears the property, leaving the colour to whatever the format falls back
  // to.
  if (color.isValid())
    format.setProperty(RtfText::ParagraphBorderColor(side), color);
  else
    format.clearProperty(RtfText::ParagraphBorderColor(side));
  return format;
}
