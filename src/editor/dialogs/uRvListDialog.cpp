// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvListDialog.h"

#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/editing/uRvUnits.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Upper bound, in centimetres, of the text position spin box.
constexpr double MaxPositionCm = 55.88;
// Prefix and suffix are short marks, not paragraphs.
constexpr int MaxAffixLength = 16;

// Looks up captions in the ListDialog section of the editor's texts.
constexpr TQVTexts Text = EditorTexts("ListDialog");

// The order of Bullets and Numbers is the order of the combo items, which IndexOf and Choice rely
// on.
struct TStyleEntry {
  QTextListFormat::Style Style;
  const char* Shown;
};
// The looks are shown by example, which needs no words in any language.
constexpr TStyleEntry Bullets[] = {{QTextListFormat::ListDisc, "\u25CF"},
                                   {QTextListFormat::ListCircle, "\u25CB"},
                                   {QTextListFormat::ListSquare, "\u25A0"}};
constexpr TStyleEntry Numbers[] = {{QTextListFormat::ListDecimal, "1, 2, 3"},
                                   {QTextListFormat::ListLowerAlpha, "a, b, c"},
                                   {QTextListFormat::ListUpperAlpha, "A, B, C"},
                                   {QTextListFormat::ListLowerRoman, "i, ii, iii"},
                                   {QTextListFormat::ListUpperRoman, "I, II, III"}};

// Gives the index of Style in Entries, or 0 when it is absent, so a bullet style looked up in
// Numbers selects "1, 2, 3".
template <std::size_t N>
int IndexOf(const TStyleEntry (&Entries)[N], QTextListFormat::Style Style) {
  for (std::size_t i = 0; i < N; ++i)
    if (Entries[i].Style == Style) return static_cast<int>(i);
  return 0;
}

} // namespace

// Three paragraphs of grey bars with the chosen list applied, as the editor would show them.
class TRvListSample : public QFrame {
public:
  explicit TRvListSample(QWidget* Parent) : QFrame(Parent) {
    setObjectName("pnSample");
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(200, 150);
  }
  // Only stores the choice and schedules a repaint; paintEvent rebuilds the whole preview each
  // time.
  void Show(const TRvListChoice& Choice, qreal IndentWidth) {
    FChoice = Choice;
    FIndentWidth = IndentWidth;
    update();
  }

protected:
  // Builds a throwaway document each paint and runs the editor's ApplyListChoice on it, so the
  // preview follows the same list code, with the target document's indent width.
  void paintEvent(QPaintEvent* Event) override {
    QFrame::paintEvent(Event);
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(6, 6, -6, -6);
    // White fills the frame's inside 1 pixel in; drawing is clipped to an area 6 pixels in from
    // the frame.
    painter.fillRect(contentsRect().adjusted(1, 1, -1, -1), Qt::white);
    painter.setClipRect(area);
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setIndentWidth(FIndentWidth);
    QFont font = this->font();
    font.setPointSize(9);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    QTextCharFormat bar;
    bar.setBackground(QColor(0xC8, 0xC8, 0xC8));
    QTextBlockFormat spaced;
    spaced.setBottomMargin(6);
    const int lengths[] = {28, 22, 25};
    for (int i = 0; i < 3; ++i) {
      // A new document already holds one block, so the first paragraph only gets its format and
      // the next two are inserted.
      if (i)
        cursor.insertBlock(spaced);
      else
        cursor.setBlockFormat(spaced);
      // Non-breaking spaces with a grey background draw a bar of 28, 22 or 25 characters that
      // offers no break point.
      cursor.insertText(QString(lengths[i], QChar(0x00A0)), bar);
    }
    // Selecting the whole document makes ApplyListChoice act on all three paragraphs.
    cursor.setPosition(0);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    ApplyListChoice(cursor, FChoice);
    // The width is set after the list is applied, so layout wraps to the clipped area.
    document.setTextWidth(area.width());
    painter.translate(area.topLeft());
    document.drawContents(&painter);
  }

private:
  TRvListChoice FChoice;
  qreal FIndentWidth = 40;
};

TRvListDialog::TRvListDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvListDialog");
  auto* layout = new QVBoxLayout(this);
  auto* kinds = new QHBoxLayout;
  rbNone = RvNamed<QRadioButton>("rbNone", this);
  rbBulleted = RvNamed<QRadioButton>("rbBulleted", this);
  rbNumbered = RvNamed<QRadioButton>("rbNumbered", this);
  // Two sets of choices share the dialog: each needs its own group.
  auto* kindGroup = new QButtonGroup(this);
  // Switching kind toggles two buttons, so UpdateControls runs twice; it only sets state and
  // repaints, so that does no harm.
  for (QRadioButton* button : {rbNone, rbBulleted, rbNumbered}) {
    kindGroup->addButton(button);
    kinds->addWidget(button);
    connect(button, &QRadioButton::toggled, this, [this] { UpdateControls(); });
  }
  kinds->addStretch(1);
  layout->addLayout(kinds);

  auto* body = new QHBoxLayout;
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  FBulletLabel = new QLabel(this);
  cmbBullet = RvNamed<QComboBox>("cmbBullet", this);
  for (const TStyleEntry& entry : Bullets)
    cmbBullet->addItem(QString::fromUtf8(entry.Shown), static_cast<int>(entry.Style));
  form->addRow(FBulletLabel, cmbBullet);
  FNumberLabel = new QLabel(this);
  cmbNumber = RvNamed<QComboBox>("cmbNumber", this);
  for (const TStyleEntry& entry : Numbers)
    cmbNumber->addItem(QString::fromUtf8(entry.Shown), static_cast<int>(entry.Style));
  form->addRow(FNumberLabel, cmbNumber);
  // The bullet combo takes the width of the wider numbering combo so both fields line up.
  cmbBullet->setMinimumWidth(cmbNumber->sizeHint().width());
  FPrefixLabel = new QLabel(this);
  edPrefix = RvNamed<QLineEdit>("edPrefix", this);
  edPrefix->setMaxLength(MaxAffixLength);
  edPrefix->setFixedWidth(80);
  form->addRow(FPrefixLabel, edPrefix);
  FSuffixLabel = new QLabel(this);
  edSuffix = RvNamed<QLineEdit>("edSuffix", this);
  edSuffix->setMaxLength(MaxAffixLength);
  edSuffix->setFixedWidth(80);
  form->addRow(FSuffixLabel, edSuffix);
  rbContinue = RvNamed<QRadioButton>("rbContinue", this);
  rbRestart = RvNamed<QRadioButton>("rbRestart", this);
  auto* numberingGroup = new QButtonGroup(this);
  numberingGroup->addButton(rbContinue);
  numberingGroup->addButton(rbRestart);
  auto* numbering = new QVBoxLayout;
  numbering->addWidget(rbContinue);
  numbering->addWidget(rbRestart);
  // The restart choice has no label of its own; its two buttons sit in the field column.
  form->addRow(static_cast<QWidget*>(nullptr), numbering);
  FLevelLabel = new QLabel(this);
  // Levels 1 to 9, the same range SetChoice clamps to.
  seLevel = RvNewSpinBox("seLevel", 1, 9, this);
  form->addRow(FLevelLabel, seLevel);
  FPositionLabel = new QLabel(this);
  sePosition = RvUnits::NewCmBox("sePosition", 0, MaxPositionCm, this);
  form->addRow(FPositionLabel, sePosition);
  body->addLayout(form);
  FSample = new TRvListSample(this);
  body->addWidget(FSample, 1);
  layout->addLayout(body);

  FButtons = new TRvDialogButtons(this);
  layout->addWidget(FButtons);

  // Level has its own handler because changing it also moves the text position.
  auto update = [this] { UpdateControls(); };
  connect(cmbBullet, &QComboBox::currentIndexChanged, this, update);
  connect(cmbNumber, &QComboBox::currentIndexChanged, this, update);
  connect(edPrefix, &QLineEdit::textChanged, this, update);
  connect(edSuffix, &QLineEdit::textChanged, this, update);
  connect(rbContinue, &QRadioButton::toggled, this, update);
  connect(sePosition, &QDoubleSpinBox::valueChanged, this, update);
  connect(seLevel, &QSpinBox::valueChanged, this, &TRvListDialog::LevelChanged);

  Localize();
  SetChoice(TRvListChoice());
}

void TRvListDialog::Localize() {
  setWindowTitle(Text("N10"));
  RvUnits::LocalizeNumbers(this);
  rbNone->setText(Text("N40"));
  rbBulleted->setText(Text("N20"));
  rbNumbered->setText(Text("N30"));
  FBulletLabel->setText(Text("N100"));
  FNumberLabel->setText(Text("N110"));
  FPrefixLabel->setText(Text("N130"));
  FSuffixLabel->setText(Text("N140"));
  rbContinue->setText(Text("N60"));
  rbRestart->setText(Text("N70"));
  FLevelLabel->setText(Text("N80"));
  FPositionLabel->setText(Text("N120"));
  FButtons->Localize();
}

// The indent width of the cursor's document is taken first, since SetChoice derives the least
// position from it; 40 is used when that width is not positive, and a null cursor keeps the width
// held before.
void TRvListDialog::SetCursor(const QTextCursor& Cursor) {
  if (const QTextDocument* document = Cursor.isNull() ? nullptr : Cursor.document())
    FIndentWidth = document->indentWidth() > 0 ? document->indentWidth() : 40;
  SetChoice(ReadListChoice(Cursor));
}

void TRvListDialog::SetChoice(const TRvListChoice& Choice) {
  // FLoading makes UpdateControls and LevelChanged return at once while the many setters below
  // fire their signals; one UpdateControls runs at the end.
  FLoading = true;
  rbNone->setChecked(Choice.Kind == TRvListChoice::TKind::None);
  rbBulleted->setChecked(Choice.Kind == TRvListChoice::TKind::Bulleted);
  rbNumbered->setChecked(Choice.Kind == TRvListChoice::TKind::Numbered);
  // The other kind keeps its first look, ready when the user switches.
  cmbBullet->setCurrentIndex(IndexOf(Bullets, Choice.Style));
  cmbNumber->setCurrentIndex(IndexOf(Numbers, Choice.Style));
  // Prefix and suffix are kept only for numbered lists; other kinds get an empty prefix and "." as
  // suffix, ready for a switch to numbers.
  edPrefix->setText(Choice.Kind == TRvListChoice::TKind::Numbered ? Choice.Prefix : QString());
  edSuffix->setText(Choice.Kind == TRvListChoice::TKind::Numbered ? Choice.Suffix
                                                                  : QStringLiteral("."));
  rbRestart->setChecked(Choice.Restart);
  rbContinue->setChecked(!Choice.Restart);
  seLevel->setValue(std::clamp(Choice.Level, 1, 9));
  FLevel = seLevel->value();
  // The level gives the least position, e.g. level 2 with indent 40 gives 80 pixels; a negative
  // TextPosition means none and shows 80, and 60 is raised to 80.
  const qreal least = FLevel * FIndentWidth;
  SetLeast(least);
  RvUnits::SetPixels(sePosition,
                     Choice.TextPosition >= 0 ? std::max(Choice.TextPosition, least) : least);
  FLoading = false;
  UpdateControls();
}

// Moves the position along with the level, e.g. indent 40, level 1 and position 100 give extra 60;
// going to level 3 gives 120 + 60 = 180.
void TRvListDialog::LevelChanged(int Level) {
  if (FLoading) return;
  // The text keeps its distance beyond what the level gives.
  const qreal extra = std::max<qreal>(0, RvUnits::Pixels(sePosition) - FLevel * FIndentWidth);
  FLevel = Level;
  const qreal least = Level * FIndentWidth;
  // Setting the position emits valueChanged; FLoading keeps that from reaching UpdateControls
  // until the final call.
  FLoading = true;
  SetLeast(least);
  RvUnits::SetPixels(sePosition, least + extra);
  FLoading = false;
  UpdateControls();
}

void TRvListDialog::SetLeast(qreal Pixels) {
  // Rounded down, so that the position the level gives can be shown exactly.
  sePosition->setMinimum(std::floor(RvUnits::PixelsToCm(Pixels) * 100) / 100);
}

// For None, style, prefix, suffix and restart keep the defaults of TRvListChoice; level and
// position are read for every kind.
TRvListChoice TRvListDialog::Choice() const {
  TRvListChoice choice;
  if (rbBulleted->isChecked()) {
    choice.Kind = TRvListChoice::TKind::Bulleted;
    choice.Style = static_cast<QTextListFormat::Style>(cmbBullet->currentData().toInt());
  } else if (rbNumbered->isChecked()) {
    choice.Kind = TRvListChoice::TKind::Numbered;
    choice.Style = static_cast<QTextListFormat::Style>(cmbNumber->currentData().toInt());
    choice.Prefix = edPrefix->text();
    choice.Suffix = edSuffix->text();
    choice.Restart = rbRestart->isChecked();
  }
  choice.Level = seLevel->value();
  choice.TextPosition = RvUnits::Pixels(sePosition);
  return choice;
}

// Enables the controls the chosen kind uses, then redraws the preview from Choice.
void TRvListDialog::UpdateControls() {
  if (FLoading) return;
  const bool bullets = rbBulleted->isChecked();
  const bool numbers = rbNumbered->isChecked();
  for (QWidget* widget : {static_cast<QWidget*>(FBulletLabel), static_cast<QWidget*>(cmbBullet)})
    widget->setEnabled(bullets);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{FNumberLabel, cmbNumber, FPrefixLabel, edPrefix,
                                       FSuffixLabel, edSuffix, rbContinue, rbRestart})
    widget->setEnabled(numbers);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{FLevelLabel, seLevel, FPositionLabel, sePosition})
    widget->setEnabled(bullets || numbers);
  FSample->Show(Choice(), FIndentWidth);
}
