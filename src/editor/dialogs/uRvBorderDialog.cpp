// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvBorderDialog.h"

#include "editor/dialogs/uRvColorButton.h"
#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/editing/uRvBrushColors.h"
#include "editor/editing/uRvUnits.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"
#include "richtext/uRtfTextProperties.h"
#include "richtext/uRvDecorations.h"
#include "richtext/uRvParagraphBorders.h"
#include "rtf/uRtfFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Edits a paragraph's border box, padding and background, and reports only the parts the user
// changed. SetFormat fills the controls from a block format while FLoading is set, then clears
// FTouched. Each control's signal then marks its part through Touch, which also repaints the
// preview. ChangedFormat builds a format that holds only the touched parts, and ResultFormat
// merges it into the format SetFormat kept; the preview draws that result on each paint. Sizes are
// held in twips and shown in points, at 20 twips to the point.
constexpr double TwipsPerPoint = 20.0;
// A border the paragraph did not have yet: 3/4 point, one pixel on the screen.
constexpr int DefaultWidth = 15;

constexpr TQVTexts Text = EditorTexts("BorderDialog");

constexpr const char* KindKeys[] = {"N40", "N50", "N60", "N70", "N80"};
constexpr const char* SideKeys[] = {"N180", "N200", "N190", "N210"};  // top, left, bottom, right
constexpr const char* SpaceKeys[] = {"N140", "N130", "N160", "N150"}; // top, left, bottom, right
// The object names of the side check boxes and the padding spin boxes, in the same side order.
constexpr const char* SideNames[] = {"cbTop", "cbLeft", "cbBottom", "cbRight"};
constexpr const char* SpaceNames[] = {"seTop", "seLeft", "seBottom", "seRight"};

// The button of a border style, or -1 for styles that no kind of box draws (dotted, dashed).
int KindIndex(int Style) {
  // Only the five styles that have a radio button map to an index, and that index is the button's
  // id in FKinds.
  switch (static_cast<TRtfBorderStyle>(Style)) {
  case TRtfBorderStyle::None:
    return 0;
  case TRtfBorderStyle::Single:
    return 1;
  case TRtfBorderStyle::Double:
    return 2;
  case TRtfBorderStyle::ThinThick:
    return 3;
  case TRtfBorderStyle::ThickThin:
    return 4;
  default:
    return -1;
  }
}

// Example: 1.5 points become 30 twips; lround rounds half a twip away from zero, so 0.025 points
// give 1.
int Twips(const QDoubleSpinBox* Box) {
  return static_cast<int>(std::lround(Box->value() * TwipsPerPoint));
}

// A paragraph between two others, drawn as bars of grey, with the chosen box around it.
class TPreview : public QWidget {
public:
  // Source gives the format to draw and is called on each paint.
  TPreview(std::function<QTextBlockFormat()> Source, QWidget* Parent)
      : QWidget(Parent), FSource(std::move(Source)) {
    setObjectName("pnlPreview");
    setMinimumSize(190, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRectF page = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0xA0, 0xA0, 0xA0));
    painter.drawRect(page);
    const QTextBlockFormat format = FSource();
    const qreal margin = 14, line = 6, step = 11;
    // The room a side's border takes, in twips, turned into pixels at 15 twips a pixel (1440 twips
    // to the inch at 96 pixels to the inch).
    const auto room = [&](int Side) { return BorderRoomTwips(format, Side) / 15.0; };
    // Draws Count grey bars 11 apart, the last one 60% wide, and returns the bottom of the last
    // bar: with Top 14 and Count 2 that is 14 + 22 - 5 = 31, the second bar's bottom.
    const auto bars = [&](qreal Top, qreal Left, qreal Right, int Count, const QColor& Color) {
      for (int i = 0; i < Count; ++i) {
        const qreal right = i + 1 == Count ? Left + (Right - Left) * 0.6 : Right;
        painter.fillRect(
            QRectF(QPointF(Left, Top + i * step), QPointF(right, Top + i * step + line)), Color);
      }
      return Top + Count * step - (step - line);
    };
    const QColor light(0xD8, 0xD8, 0xD8), dark(0x90, 0x90, 0x90);
    const int lines = 6;
    // Six lines take 6 × 11 − 5 = 61 pixels, since the gap after the last bar is not counted.
    const qreal textHeight = lines * step - (step - line);
    // The three paragraphs in the middle of the page.
    const qreal height =
        2 * (2 * step - (step - line) + 14) + room(rsTop) + textHeight + 4 + room(rsBottom);
    // The group is centred, but on a widget too short for it, it starts at the margin.
    qreal y = std::max(margin, (this->height() - height) / 2);
    y = bars(y, margin, width() - margin, 2, light) + 14;
    // The sample paragraph: its text inside the room of its box.
    const qreal left = margin + room(rsLeft), right = width() - margin - room(rsRight);
    const qreal top = y + room(rsTop) + 2;
    const QRectF text(QPointF(left, top), QPointF(right, top + textHeight));
    // The box is grown 2 pixels above and below the text, matching the 2 added to top, before
    // BorderBox places the border around it.
    const QRectF box = BorderBox(text.adjusted(0, -2, 0, 2), format);
    // The background is painted only when the format sets a brush that fills, so an unset brush
    // leaves the page white.
    if (format.hasProperty(QTextFormat::BackgroundBrush) &&
        format.background().style() != Qt::NoBrush)
      painter.fillRect(box, format.background());
    // When the left and right room leave 4 pixels or less, the text bars are skipped and only the
    // box is drawn.
    if (text.width() > 4) bars(text.top(), text.left(), text.right(), lines, dark);
    PaintBorderBox(painter, box, format);
    y = box.bottom() + 14;
    bars(y, margin, width() - margin, 2, light);
  }

private:
  std::function<QTextBlockFormat()> FSource;
};

} // namespace

// Builds the settings column (box kind and sides, padding, background) beside the preview, then
// the dialog buttons, and ends on an empty format so nothing starts out touched.
TRvBorderDialog::TRvBorderDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvBorderDialog");
  auto* layout = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  auto* settings = new QVBoxLayout;

  gbBorder = RvNamed<QGroupBox>("gbBorder", this);
  auto* border = new QGridLayout(gbBorder);
  FKinds = new QButtonGroup(this);
  const char* kindNames[] = {"rbNone", "rbSingle", "rbDouble", "rbThickInside", "rbThickOutside"};
  auto* kinds = new QVBoxLayout;
  for (int i = 0; i < 5; ++i) {
    rbKinds[i] = RvNamed<QRadioButton>(kindNames[i], gbBorder);
    // Button ids 0 to 4 follow TBoxKind, so ChosenKind can cast the checked id.
    FKinds->addButton(rbKinds[i], i);
    kinds->addWidget(rbKinds[i]);
  }
  border->addLayout(kinds, 0, 0, 1, 2);
  FSidesLabel = new QLabel(gbBorder);
  border->addWidget(FSidesLabel, 1, 0, Qt::AlignTop);
  auto* sides = new QGridLayout;
  for (int side = 0; side < 4; ++side) {
    cbSides[side] = RvNamed<QCheckBox>(SideNames[side], gbBorder);
    // Ticking a side changes which sides get the style, so it counts as a change of style.
    connect(cbSides[side], &QCheckBox::clicked, this, [this] { Touch(ptStyle); });
  }
  // Top and bottom share the first column, left and right the second.
  sides->addWidget(cbSides[rsTop], 0, 0);
  sides->addWidget(cbSides[rsBottom], 1, 0);
  sides->addWidget(cbSides[rsLeft], 0, 1);
  sides->addWidget(cbSides[rsRight], 1, 1);
  border->addLayout(sides, 1, 1);
  seWidth = RvNewDoubleSpinBox("seWidth", 2, 0.25, 6, 0.25, gbBorder);
  FWidthLabel = RvAddLabelledRow(border, 2, seWidth);
  btnColor = RvNamed<TRvColorButton>("btnColor", TRvColorButton::TKind::Text, gbBorder);
  FColorLabel = RvAddLabelledRow(border, 3, btnColor);
  border->setColumnStretch(1, 1);
  settings->addWidget(gbBorder);
  connect(FKinds, &QButtonGroup::idClicked, this, [this] { KindChosen(); });
  connect(seWidth, &QDoubleSpinBox::valueChanged, this, [this] { Touch(ptWidth); });
  connect(btnColor, &TRvColorButton::ColorChosen, this, [this] { Touch(ptColor); });

  gbPadding = RvNamed<QGroupBox>("gbPadding", this);
  auto* padding = new QGridLayout(gbPadding);
  // Left and right in the first row, top and bottom in the second.
  const int places[4][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
  for (int side = 0; side < 4; ++side) {
    seSpaces[side] = RvNewDoubleSpinBox(SpaceNames[side], 2, 0, 31, 1, gbPadding);
    FSpaceLabels[side] =
        RvAddLabelledRow(padding, places[side][0], seSpaces[side], places[side][1] * 2);
    connect(seSpaces[side], &QDoubleSpinBox::valueChanged, this,
            [this, side] { Touch(static_cast<TPart>(ptSpaceTop + side)); });
  }
  padding->setColumnStretch(1, 1);
  padding->setColumnStretch(3, 1);
  settings->addWidget(gbPadding);

  gbBackground = RvNamed<QGroupBox>("gbBackground", this);
  auto* background = new QHBoxLayout(gbBackground);
  btnBackground =
      RvNamed<TRvColorButton>("btnBackground", TRvColorButton::TKind::Fill, gbBackground);
  FBackgroundLabel = RvNewBuddyLabel(btnBackground);
  background->addWidget(FBackgroundLabel);
  background->addWidget(btnBackground, 1);
  settings->addWidget(gbBackground);
  connect(btnBackground, &TRvColorButton::ColorChosen, this, [this] { Touch(ptBackground); });
  settings->addStretch(1);
  columns->addLayout(settings);

  auto* preview = new QVBoxLayout;
  FPreviewLabel = new QLabel(this);
  FPreview = new TPreview([this] { return ResultFormat(); }, this);
  preview->addWidget(FPreviewLabel);
  preview->addWidget(FPreview, 1);
  columns->addLayout(preview, 1);
  layout->addLayout(columns);

  FButtons = new TRvDialogButtons(this);
  layout->addWidget(FButtons);
  Localize();
  // Starting from an empty format also clears FTouched and sets the width to its default.
  SetFormat(QTextBlockFormat());
}

void TRvBorderDialog::Localize() {
  setWindowTitle(Text("N10"));
  RvUnits::LocalizeNumbers(this);
  gbBorder->setTitle(Text("N20"));
  for (int i = 0; i < 5; ++i)
    rbKinds[i]->setText(Text(KindKeys[i]));
  FSidesLabel->setText(Text("N170"));
  for (int side = 0; side < 4; ++side) {
    cbSides[side]->setText(Text(SideKeys[side]));
    FSpaceLabels[side]->setText(Text(SpaceKeys[side]));
  }
  FWidthLabel->setText(Text("N90"));
  FColorLabel->setText(Text("N100"));
  gbPadding->setTitle(Text("N110"));
  gbBackground->setTitle(Text("N30"));
  FBackgroundLabel->setText(Text("N100"));
  FPreviewLabel->setText(RvText("Buttons", "N60"));
  const QString points = RvUnits::Suffix(RvUnits::TUnit::Points);
  seWidth->setSuffix(points);
  for (QDoubleSpinBox* box : seSpaces)
    box->setSuffix(points);
  btnColor->Localize();
  btnBackground->Localize();
  FButtons->Localize();
}

// None, and any kind not listed, gives 0, meaning no border.
int TRvBorderDialog::StyleOf(TBoxKind Kind) {
  switch (Kind) {
  case TBoxKind::Single:
    return static_cast<int>(TRtfBorderStyle::Single);
  case TBoxKind::Double:
    return static_cast<int>(TRtfBorderStyle::Double);
  case TBoxKind::ThickInside:
    return static_cast<int>(TRtfBorderStyle::ThinThick);
  case TBoxKind::ThickOutside:
    return static_cast<int>(TRtfBorderStyle::ThickThin);
  default:
    return 0;
  }
}

void TRvBorderDialog::SetFormat(const QTextBlockFormat& Format) {
  // Value changes made during loading still reach Touch, but it returns early while FLoading is
  // set, so loading marks nothing as changed.
  FLoading = true;
  FFormat = Format;
  TRvBorderSide sides[4];
  int style = 0, first = -1;
  bool mixed = false;
  // Finds the style of the first side that has a border, and whether any other bordered side
  // differs; sides without a border never make the box mixed. Example: top and bottom Single with
  // no left or right border gives Single, while top Single with bottom Double is mixed.
  for (int side = 0; side < 4; ++side) {
    sides[side] = BorderSide(Format, side);
    if (!sides[side].Style) continue;
    if (first < 0) {
      first = side;
      style = sides[side].Style;
    } else if (sides[side].Style != style) {
      mixed = true;
    }
  }
  // Sides of different styles, or a style no button stands for: no kind is chosen.
  const int kind = mixed ? -1 : KindIndex(style);
  // An exclusive group keeps one button checked, so exclusivity is turned off while all five are
  // cleared for a mixed or unknown style.
  FKinds->setExclusive(false);
  for (int i = 0; i < 5; ++i)
    rbKinds[i]->setChecked(i == kind);
  FKinds->setExclusive(true);
  for (int side = 0; side < 4; ++side) {
    cbSides[side]->setChecked(sides[side].Style != 0);
    // Sides can be ticked only under a real kind of box; None, mixed or unknown styles leave them
    // disabled.
    cbSides[side]->setEnabled(kind > 0);
    seSpaces[side]->setValue(sides[side].Space / TwipsPerPoint);
  }
  const TRvBorderSide shown = first >= 0 ? sides[first] : TRvBorderSide{};
  // Width and colour come from the first bordered side; with no border the width shows the default
  // of 15 twips, that is 0.75 points.
  seWidth->setValue((shown.Width > 0 ? shown.Width : DefaultWidth) / TwipsPerPoint);
  btnColor->SetColor(shown.Color);
  btnBackground->SetColor(RvBrushColor(Format, QTextFormat::BackgroundBrush));
  // Clearing after the widgets are set leaves nothing counted as changed.
  FTouched.reset();
  FLoading = false;
  FPreview->update();
}

TRvBorderDialog::TBoxKind TRvBorderDialog::ChosenKind() const {
  const int id = FKinds->checkedId();
  // No checked button, as after a mixed format, reads as None.
  return id < 0 ? TBoxKind::None : static_cast<TBoxKind>(id);
}

void TRvBorderDialog::KindChosen() {
  const bool border = ChosenKind() != TBoxKind::None;
  // A box for a paragraph without one goes round all of it.
  bool any = false;
  // Sides that are already ticked are kept; only when none is ticked does a new box turn on all
  // four.
  for (QCheckBox* side : cbSides)
    any = any || side->isChecked();
  for (QCheckBox* side : cbSides) {
    // With None chosen, the sides are disabled but keep their ticks.
    side->setEnabled(border);
    if (border && !any) side->setChecked(true);
  }
  Touch(ptStyle);
}

void TRvBorderDialog::Touch(TPart Part) {
  // Signals fired while SetFormat fills the controls are ignored.
  if (FLoading) return;
  FTouched.set(Part);
  FPreview->update();
}

QTextBlockFormat TRvBorderDialog::ChangedFormat() const {
  QTextBlockFormat format;
  const int width = Twips(seWidth);
  const QColor color = btnColor->Color();
  // A touched style with no button checked writes no style at all, so the paragraph's sides stay
  // as they were.
  if (FTouched[ptStyle] && FKinds->checkedId() >= 0) {
    const int style = StyleOf(ChosenKind());
    for (int side = 0; side < 4; ++side) {
      // With None (style 0), or for an unticked side, the side's style is written as 0, and the
      // side gets no width or colour from the kind.
      const bool on = style && cbSides[side]->isChecked();
      format.setProperty(RtfText::ParagraphBorderStyle(side), on ? style : 0);
      if (!on) continue;
      format.setProperty(RtfText::ParagraphBorderWidth(side), width);
      format.setProperty(RtfText::ParagraphBorderColor(side), color);
    }
  }
  // A touched width or colour goes to all four sides, whether they have a border or not; padding
  // is written side by side.
  for (int side = 0; side < 4; ++side) {
    if (FTouched[ptWidth]) format.setProperty(RtfText::ParagraphBorderWidth(side), width);
    if (FTouched[ptColor]) format.setProperty(RtfText::ParagraphBorderColor(side), color);
    if (FTouched[ptSpaceTop + side])
      format.setProperty(RtfText::ParagraphBorderSpace(side), Twips(seSpaces[side]));
  }
  if (FTouched[ptBackground]) format.setBackground(RvColorBrush(btnBackground->Color()));
  return format;
}

QTextBlockFormat TRvBorderDialog::ResultFormat() const {
  // The preview's format: the loaded format with the touched parts laid over it by
  // MergeBorderFormat.
  return MergeBorderFormat(FFormat, ChangedFormat());
}
