// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvParagraphDialog.h"

#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/editing/uRvUnits.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"
#include "richtext/uRtfTextProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// 22 inches, the widest indent word processors accept.
constexpr double MaxCm = 55.88;
constexpr double MinLines = 0.5;
constexpr double MaxLines = 10.0;
// Tab stops closer than this are one stop.
constexpr qreal SameTabPixels = 0.5;
// A new "at least" or "exactly" line height: 12 points.
constexpr qreal DefaultLinePixels = 16.0;

constexpr TQVTexts Text = EditorTexts("ParagraphDialog");

constexpr const char* LineSpacingKeys[] = {"N150", "N160", "N170", "N180", "N190", "N200"};

// AtLeast and Exactly are the two choices whose value is a length, kept in pixels and shown in
// centimetres; every other choice holds a number of lines. This test decides the value box's range
// and suffix, and how ChangedFormat reads the box back.
bool IsLength(TRvParagraphDialog::TLineSpacing Spacing) {
  return Spacing == TRvParagraphDialog::TLineSpacing::AtLeast ||
         Spacing == TRvParagraphDialog::TLineSpacing::Exactly;
}

} // namespace

// The pages are built with empty tab titles and item texts, and Localize fills them in. SetFormat
// with an empty block format then puts every control into a defined state with nothing marked as
// touched, so a dialog opened without SetFormat returns an empty ChangedFormat.
TRvParagraphDialog::TRvParagraphDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvParagraphDialog");
  auto* layout = new QVBoxLayout(this);
  FTabs = RvNamed<QTabWidget>("pcParagraph", this);
  FTabs->addTab(BuildIndentsPage(), QString());
  FTabs->addTab(BuildTabsPage(), QString());
  layout->addWidget(FTabs);
  FButtons = new TRvDialogButtons(this);
  layout->addWidget(FButtons);
  Localize();
  SetFormat(QTextBlockFormat());
}

// Each editable control calls Touch with its own part. ChangedFormat later writes only the parts
// the user changed, so properties that were left alone stay unset in the returned format and
// merging keeps the paragraph's own values.
QWidget* TRvParagraphDialog::BuildIndentsPage() {
  auto* page = RvNamed<QWidget>("tsIndents");
  auto* layout = new QVBoxLayout(page);

  gbAlign = RvNamed<QGroupBox>("gbAlign", page);
  auto* align = new QHBoxLayout(gbAlign);
  // Radio buttons are wired to clicked rather than toggled. Only clicked comes from the user, so
  // the setChecked calls in SetFormat never mark the alignment as changed.
  auto radio = [this](const char* Name, QWidget* Parent, TPart Part) {
    auto* button = RvNamed<QRadioButton>(Name, Parent);
    connect(button, &QRadioButton::clicked, this, [this, Part] { Touch(Part); });
    return button;
  };
  rbLeft = radio("rbLeft", gbAlign, ptAlign);
  rbCenter = radio("rbCenter", gbAlign, ptAlign);
  rbRight = radio("rbRight", gbAlign, ptAlign);
  rbJustify = radio("rbJustify", gbAlign, ptAlign);
  for (QRadioButton* button : {rbLeft, rbCenter, rbRight, rbJustify})
    align->addWidget(button);
  align->addStretch(1);
  layout->addWidget(gbAlign);

  // valueChanged also fires when code sets a value, which is why Touch ignores calls while
  // FLoading is set. Left, right, before and after start at 0. The first-line indent may go down
  // to -MaxCm, which allows a hanging indent.
  auto spin = [this](const char* Name, double Min, QWidget* Parent, TPart Part) {
    QDoubleSpinBox* box = RvUnits::NewCmBox(Name, Min, MaxCm, Parent);
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, Part] { Touch(Part); });
    return box;
  };
  gbIndents = RvNamed<QGroupBox>("gbIndents", page);
  auto* indents = new QGridLayout(gbIndents);
  seLeft = spin("seLeft", 0, gbIndents, ptLeft);
  seRight = spin("seRight", 0, gbIndents, ptRight);
  seFirst = spin("seFirst", -MaxCm, gbIndents, ptFirst);
  FLeftLabel = RvAddLabelledRow(indents, 0, seLeft);
  FRightLabel = RvAddLabelledRow(indents, 0, seRight, 3);
  FFirstLabel = RvAddLabelledRow(indents, 1, seFirst);
  indents->setColumnMinimumWidth(2, 16);
  indents->setColumnStretch(5, 1);
  layout->addWidget(gbIndents);

  gbSpacing = RvNamed<QGroupBox>("gbSpacing", page);
  auto* spacing = new QGridLayout(gbSpacing);
  seBefore = spin("seBefore", 0, gbSpacing, ptBefore);
  seAfter = spin("seAfter", 0, gbSpacing, ptAfter);
  cmbLineSpacing = RvNewComboBox("cmbLineSpacing", 6, gbSpacing);
  // This box has no range, step or suffix yet. ShowLineValue sets all three each time the line
  // spacing kind changes, because the same box holds either a length or a number of lines.
  seLineValue = RvNamed<QDoubleSpinBox>("seLineValue", gbSpacing);
  seLineValue->setDecimals(2);
  FBeforeLabel = RvAddLabelledRow(spacing, 0, seBefore);
  FAfterLabel = RvAddLabelledRow(spacing, 1, seAfter);
  FLineLabel = RvAddLabelledRow(spacing, 0, cmbLineSpacing, 3);
  FLineValueLabel = RvAddLabelledRow(spacing, 1, seLineValue, 3);
  spacing->setColumnMinimumWidth(2, 16);
  spacing->setColumnStretch(5, 1);
  // activated is emitted only for a choice the user makes. The setCurrentIndex in SetFormat
  // therefore does not run LineSpacingChosen, and SetFormat calls ShowLineValue itself.
  connect(cmbLineSpacing, &QComboBox::activated, this, &TRvParagraphDialog::LineSpacingChosen);
  connect(seLineValue, &QDoubleSpinBox::valueChanged, this, [this] { Touch(ptLineSpacing); });
  layout->addWidget(gbSpacing);

  gbPagination = RvNamed<QGroupBox>("gbPagination", page);
  auto* pagination = new QVBoxLayout(gbPagination);
  cbKeepWithNext = RvNamed<QCheckBox>("cbKeepWithNext", gbPagination);
  cbKeepTogether = RvNamed<QCheckBox>("cbKeepTogether", gbPagination);
  pagination->addWidget(cbKeepWithNext);
  pagination->addWidget(cbKeepTogether);
  // clicked, like the alignment radios, so the setChecked calls in SetFormat do not count as
  // edits.
  connect(cbKeepWithNext, &QCheckBox::clicked, this, [this] { Touch(ptKeepNext); });
  connect(cbKeepTogether, &QCheckBox::clicked, this, [this] { Touch(ptKeepTogether); });
  layout->addWidget(gbPagination);
  layout->addStretch(1);
  return page;
}

// Stop edits on this page go to FTabStops, and the list mirrors that list row for row. The tab
// alignment radios are not wired to Touch; they only pick the kind that the next Set applies.
QWidget* TRvParagraphDialog::BuildTabsPage() {
  auto* page = RvNamed<QWidget>("tsTabs");
  auto* layout = new QGridLayout(page);
  seTabPosition = RvUnits::NewCmBox("seTabPosition", 0, MaxCm, page);
  FTabLabel = RvNewBuddyLabel(seTabPosition);
  lbTabs = RvNamed<QListWidget>("lbTabs", page);
  lbTabs->setMinimumHeight(120);
  // Selecting a row copies that stop's position and kind into the controls, so pressing Set right
  // away changes that same stop.
  connect(lbTabs, &QListWidget::currentRowChanged, this, &TRvParagraphDialog::TabSelected);

  gbTabAlign = RvNamed<QGroupBox>("gbTabAlign", page);
  auto* align = new QVBoxLayout(gbTabAlign);
  rbTabLeft = RvNamed<QRadioButton>("rbTabLeft", gbTabAlign);
  rbTabCenter = RvNamed<QRadioButton>("rbTabCenter", gbTabAlign);
  rbTabRight = RvNamed<QRadioButton>("rbTabRight", gbTabAlign);
  rbTabDecimal = RvNamed<QRadioButton>("rbTabDecimal", gbTabAlign);
  for (QRadioButton* button : {rbTabLeft, rbTabCenter, rbTabRight, rbTabDecimal})
    align->addWidget(button);
  rbTabLeft->setChecked(true);

  auto* buttons = new QVBoxLayout;
  btnTabSet = RvNamed<QPushButton>("btnTabSet", page);
  btnTabDelete = RvNamed<QPushButton>("btnTabDelete", page);
  btnTabDeleteAll = RvNamed<QPushButton>("btnTabDeleteAll", page);
  buttons->addWidget(btnTabSet);
  buttons->addWidget(btnTabDelete);
  buttons->addWidget(btnTabDeleteAll);
  buttons->addStretch(1);
  connect(btnTabSet, &QPushButton::clicked, this, &TRvParagraphDialog::SetTab);
  connect(btnTabDelete, &QPushButton::clicked, this, &TRvParagraphDialog::DeleteTab);
  connect(btnTabDeleteAll, &QPushButton::clicked, this, &TRvParagraphDialog::DeleteAllTabs);

  layout->addWidget(FTabLabel, 0, 0);
  layout->addWidget(seTabPosition, 1, 0, Qt::AlignLeft);
  layout->addWidget(lbTabs, 2, 0);
  layout->addWidget(gbTabAlign, 2, 1, Qt::AlignTop);
  layout->addLayout(buttons, 2, 2);
  layout->setColumnStretch(0, 1);
  return page;
}

// Localize can run again after the language changes. The centimetre suffix is set only for the
// length kinds, because ShowLineValue leaves the proportional kinds with no suffix.
void TRvParagraphDialog::Localize() {
  setWindowTitle(Text("N10"));
  RvUnits::LocalizeNumbers(this);
  FTabs->setTabText(0, Text("N280"));
  FTabs->setTabText(1, Text("N230"));
  gbAlign->setTitle(Text("N20"));
  rbLeft->setText(Text("N30"));
  rbRight->setText(Text("N40"));
  rbCenter->setText(Text("N50"));
  rbJustify->setText(Text("N60"));
  gbIndents->setTitle(Text("N70"));
  FLeftLabel->setText(Text("N80"));
  FRightLabel->setText(Text("N90"));
  FFirstLabel->setText(Text("N100"));
  gbSpacing->setTitle(Text("N110"));
  FBeforeLabel->setText(Text("N120"));
  FAfterLabel->setText(Text("N130"));
  FLineLabel->setText(Text("N140"));
  // Six is the number of LineSpacingKeys, one key per TLineSpacing value, written to combo items
  // in enum order.
  for (int i = 0; i < 6; ++i)
    cmbLineSpacing->setItemText(i, Text(LineSpacingKeys[i]));
  FLineValueLabel->setText(Text("N290"));
  if (IsLength(FLineKind)) seLineValue->setSuffix(RvUnits::Suffix(RvUnits::TUnit::Cm));
  gbPagination->setTitle(Text("N300"));
  cbKeepWithNext->setText(Text("N210"));
  cbKeepTogether->setText(Text("N220"));
  FTabLabel->setText(Text("N240"));
  gbTabAlign->setTitle(Text("N20"));
  rbTabLeft->setText(Text("N30"));
  rbTabCenter->setText(Text("N50"));
  rbTabRight->setText(Text("N40"));
  rbTabDecimal->setText(Text("N310"));
  btnTabSet->setText(Text("N250"));
  btnTabDelete->setText(Text("N260"));
  btnTabDeleteAll->setText(Text("N270"));
  FButtons->Localize();
  // The tab rows are rebuilt because each row's text holds a translated kind name and a number
  // formatted for the locale.
  ShowTabs();
}

// Qt's line height type becomes a choice. A proportional height is a percentage: 150 gives
// OneAndHalf with Value 1.5, and 125 gives Multiple with Value 1.25. MinimumHeight and FixedHeight
// pass their pixels through unchanged.
TRvParagraphDialog::TLineSpacing TRvParagraphDialog::LineSpacingOf(const QTextBlockFormat& Format,
                                                                   double& Value) {
  const double height = RvUnits::Finite(Format.lineHeight());
  switch (Format.lineHeightType()) {
  case QTextBlockFormat::ProportionalHeight: {
    Value = height / 100.0;
    // The percentage is rounded before it is compared, so 149.7 still counts as one and a half.
    // Value keeps the unrounded 1.497.
    const long percent = std::lround(height);
    if (percent == 100) return TLineSpacing::Single;
    if (percent == 150) return TLineSpacing::OneAndHalf;
    if (percent == 200) return TLineSpacing::Double;
    return TLineSpacing::Multiple;
  }
  case QTextBlockFormat::MinimumHeight:
    Value = height;
    return TLineSpacing::AtLeast;
  case QTextBlockFormat::FixedHeight:
    Value = height;
    return TLineSpacing::Exactly;
  default:
    // Single lines, and Qt's added line distance, which nothing here writes.
    Value = 1.0;
    return TLineSpacing::Single;
  }
}

// This is the reverse of LineSpacingOf. Single writes SingleHeight, the two fixed proportions
// write 150 and 200, and the other kinds clamp Value before storing it.
void TRvParagraphDialog::SetLineSpacing(QTextBlockFormat& Format, TLineSpacing Spacing,
                                        double Value) {
  switch (Spacing) {
  case TLineSpacing::Single:
    Format.setLineHeight(0, QTextBlockFormat::SingleHeight);
    break;
  case TLineSpacing::OneAndHalf:
    Format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    break;
  case TLineSpacing::Double:
    Format.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    break;
  case TLineSpacing::Multiple:
    // Lines are clamped to 0.5..10 and stored as a whole percentage. For example 1.234 is stored
    // as 123, and 0.2 is stored as 50.
    Format.setLineHeight(
        std::round(std::clamp(RvUnits::Finite(Value, 1), MinLines, MaxLines) * 100),
        QTextBlockFormat::ProportionalHeight);
    break;
  case TLineSpacing::AtLeast:
  case TLineSpacing::Exactly:
    // Pixels are clamped between 0 and the pixel width of MaxCm. A non-finite value falls back to
    // DefaultLinePixels.
    Format.setLineHeight(
        std::clamp(RvUnits::Finite(Value, DefaultLinePixels), 0.0, RvUnits::CmToPixels(MaxCm)),
        Spacing == TLineSpacing::AtLeast ? QTextBlockFormat::MinimumHeight
                                         : QTextBlockFormat::FixedHeight);
    break;
  }
}

// FLoading stays set for the whole load. The valueChanged signals fired by filling the boxes then
// leave FTouched empty, and FTouched was also cleared at the start.
void TRvParagraphDialog::SetFormat(const QTextBlockFormat& Format, qreal IndentWidth) {
  FLoading = true;
  FTouched.reset();
  // The tests run in order. Centre is tested first, then justify, then right, where trailing
  // counts as right. Anything else, including leading, shows as left.
  const Qt::Alignment align = Format.alignment() & Qt::AlignHorizontal_Mask;
  if (align & Qt::AlignHCenter)
    rbCenter->setChecked(true);
  else if (align & Qt::AlignJustify)
    rbJustify->setChecked(true);
  else if (align & (Qt::AlignRight | Qt::AlignTrailing))
    rbRight->setChecked(true);
  else
    rbLeft->setChecked(true);
  // The left box shows the margin plus the indent level times the indent step. A margin of 20 with
  // level 2 and step 40 shows 100 px. ChangedFormat undoes this by writing the margin with level
  // 0.
  const qreal indentWidth = RvUnits::Finite(IndentWidth, 40);
  RvUnits::SetPixels(seLeft, Format.leftMargin() + Format.indent() * indentWidth);
  RvUnits::SetPixels(seRight, Format.rightMargin());
  RvUnits::SetPixels(seFirst, Format.textIndent());
  RvUnits::SetPixels(seBefore, Format.topMargin());
  RvUnits::SetPixels(seAfter, Format.bottomMargin());
  double value = 0;
  const TLineSpacing spacing = LineSpacingOf(Format, value);
  // The combo items follow the enum order, so the enum value is also the item index.
  cmbLineSpacing->setCurrentIndex(static_cast<int>(spacing));
  ShowLineValue(spacing, value);
  cbKeepWithNext->setChecked(Format.boolProperty(RtfText::KeepWithNext));
  cbKeepTogether->setChecked(Format.boolProperty(RtfText::KeepTogether));
  FTabStops = Format.tabPositions();
  // Stops at non-finite positions are dropped, and the rest are sorted. This keeps list rows
  // aligned with FTabStops indices and gives SetTab's insert a sorted list to keep sorted.
  FTabStops.removeIf([](const QTextOption::Tab& Tab) { return !std::isfinite(Tab.position); });
  std::sort(
      FTabStops.begin(), FTabStops.end(),
      [](const QTextOption::Tab& A, const QTextOption::Tab& B) { return A.position < B.position; });
  ShowTabs();
  FLoading = false;
}

void TRvParagraphDialog::Touch(TPart Part) {
  if (!FLoading) FTouched.set(Part);
}

// setRange and setValue emit valueChanged, which would touch the line spacing. The caller's
// FLoading is saved and restored rather than cleared, so a call from SetFormat keeps loading set.
// FLineKind records what the box now holds.
void TRvParagraphDialog::ShowLineValue(TLineSpacing Spacing, double Value) {
  const bool loading = FLoading;
  FLoading = true;
  FLineKind = Spacing;
  if (IsLength(Spacing)) {
    // The range is set before the value, so the new value is not clamped to the old range. For
    // example, a 12 cm length would otherwise be cut to 10 by the line-count range.
    seLineValue->setRange(0.01, MaxCm);
    seLineValue->setSingleStep(0.05);
    seLineValue->setSuffix(RvUnits::Suffix(RvUnits::TUnit::Cm));
    RvUnits::SetPixels(seLineValue, Value);
  } else {
    seLineValue->setRange(MinLines, MaxLines);
    seLineValue->setSingleStep(0.25);
    seLineValue->setSuffix(QString());
    seLineValue->setValue(RvUnits::Finite(Value, 1));
  }
  // Single, one and a half and double have fixed values. The box then shows 1, 1.5 or 2 but is
  // disabled.
  seLineValue->setEnabled(Spacing == TLineSpacing::AtLeast || Spacing == TLineSpacing::Exactly ||
                          Spacing == TLineSpacing::Multiple);
  FLoading = loading;
}

// This picks the starting value for the new choice. Fixed proportions take their own value.
// Multiple keeps the current line count, or starts at 1 when the box held a length. The length
// kinds keep the current length, or start at DefaultLinePixels when the box held lines. For
// example, Double then Exactly gives 16 px, and 1 cm Exactly then AtLeast keeps 1 cm.
void TRvParagraphDialog::LineSpacingChosen(int Index) {
  const auto spacing = static_cast<TLineSpacing>(std::clamp(Index, 0, 5));
  // A switch between lengths and proportions starts from a sensible value of the new kind.
  const bool wasLength = IsLength(FLineKind);
  double value = 1;
  switch (spacing) {
  case TLineSpacing::OneAndHalf:
    value = 1.5;
    break;
  case TLineSpacing::Double:
    value = 2;
    break;
  case TLineSpacing::Multiple:
    // Coming from OneAndHalf, the box holds 1.5, so Multiple starts at 1.5.
    value = wasLength ? 1 : seLineValue->value();
    break;
  case TLineSpacing::AtLeast:
  case TLineSpacing::Exactly:
    value = wasLength ? RvUnits::Pixels(seLineValue) : DefaultLinePixels;
    break;
  default:
    break;
  }
  ShowLineValue(spacing, value);
  Touch(ptLineSpacing);
}

// A row reads as the position in centimetres with two decimals in the dialog's locale, the unit
// suffix, and the kind in parentheses. LeftTab, and any type not listed, uses the same text key as
// left.
QString TRvParagraphDialog::TabText(const QTextOption::Tab& Tab) const {
  const char* kind = "N30";
  switch (Tab.type) {
  case QTextOption::CenterTab:
    kind = "N50";
    break;
  case QTextOption::RightTab:
    kind = "N40";
    break;
  case QTextOption::DelimiterTab:
    kind = "N310";
    break;
  default:
    break;
  }
  return QStringLiteral("%1%2 (%3)")
      .arg(locale().toString(RvUnits::PixelsToCm(Tab.position), 'f', 2),
           RvUnits::Suffix(RvUnits::TUnit::Cm), Text(kind));
}

void TRvParagraphDialog::ShowTabs() {
  // The current row index is kept across the rebuild and selected again if it still exists. The
  // delete buttons then follow the resulting selection and whether any stops remain.
  const int row = lbTabs->currentRow();
  lbTabs->clear();
  for (const QTextOption::Tab& tab : FTabStops)
    lbTabs->addItem(TabText(tab));
  if (row >= 0 && row < lbTabs->count()) lbTabs->setCurrentRow(row);
  btnTabDelete->setEnabled(lbTabs->currentRow() >= 0);
  btnTabDeleteAll->setEnabled(!FTabStops.isEmpty());
}

// A row outside FTabStops, such as -1 when nothing is selected, only disables Delete and leaves
// the position and kind controls as they are.
void TRvParagraphDialog::TabSelected(int Row) {
  btnTabDelete->setEnabled(Row >= 0);
  if (Row < 0 || Row >= FTabStops.size()) return;
  const QTextOption::Tab& tab = FTabStops[Row];
  RvUnits::SetPixels(seTabPosition, tab.position);
  rbTabCenter->setChecked(tab.type == QTextOption::CenterTab);
  rbTabRight->setChecked(tab.type == QTextOption::RightTab);
  rbTabDecimal->setChecked(tab.type == QTextOption::DelimiterTab);
  rbTabLeft->setChecked(tab.type == QTextOption::LeftTab);
}

// The stop is built from the controls. A decimal stop uses the first character of the locale's
// decimal point as its delimiter. A stop within SameTabPixels of an existing one replaces it,
// otherwise the new stop is inserted in order. With stops at 100 and 200, setting 100.3 changes
// the stop at 100 and keeps its position at 100.
void TRvParagraphDialog::SetTab() {
  QTextOption::Tab tab;
  tab.position = RvUnits::Pixels(seTabPosition);
  tab.type = rbTabCenter->isChecked()    ? QTextOption::CenterTab
             : rbTabRight->isChecked()   ? QTextOption::RightTab
             : rbTabDecimal->isChecked() ? QTextOption::DelimiterTab
                                         : QTextOption::LeftTab;
  if (tab.type == QTextOption::DelimiterTab) tab.delimiter = locale().decimalPoint().at(0);
  auto same = std::find_if(FTabStops.begin(), FTabStops.end(), [&](const QTextOption::Tab& Old) {
    return std::abs(Old.position - tab.position) < SameTabPixels;
  });
  if (same != FTabStops.end()) {
    // The stop is there already: only its kind changes, its delimiter stays if it keeps one.
    if (same->type == QTextOption::DelimiterTab && tab.type == QTextOption::DelimiterTab)
      tab.delimiter = same->delimiter;
    tab.position = same->position;
    *same = tab;
  } else {
    FTabStops.append(tab);
    std::sort(FTabStops.begin(), FTabStops.end(),
              [](const QTextOption::Tab& A, const QTextOption::Tab& B) {
                return A.position < B.position;
              });
  }
  // Exact equality finds the row because in the replace branch tab.position was set to the stored
  // position, and in the insert branch it is the appended value itself.
  const qsizetype row =
      std::find_if(FTabStops.begin(), FTabStops.end(),
                   [&](const QTextOption::Tab& Stop) { return Stop.position == tab.position; }) -
      FTabStops.begin();
  ShowTabs();
  // Selecting the changed or new stop runs TabSelected, so the controls show that stop as it is
  // now stored.
  lbTabs->setCurrentRow(static_cast<int>(row));
  Touch(ptTabs);
}

// After a delete, the selection stays at the same index, which is now the next stop. If the last
// stop was removed, the selection moves to the new last one, and to -1 when none remain. With 3
// stops, deleting row 2 selects row 1.
void TRvParagraphDialog::DeleteTab() {
  const int row = lbTabs->currentRow();
  if (row < 0 || row >= FTabStops.size()) return;
  FTabStops.removeAt(row);
  ShowTabs();
  lbTabs->setCurrentRow(std::min(row, static_cast<int>(FTabStops.size()) - 1));
  Touch(ptTabs);
}

// Clearing still marks the tabs as touched, so ChangedFormat writes an empty stop list that
// removes the paragraph's stops.
void TRvParagraphDialog::DeleteAllTabs() {
  FTabStops.clear();
  ShowTabs();
  Touch(ptTabs);
}

// The returned format starts empty, and only touched parts are set. A trailing-aligned paragraph
// shown as right is written back as AlignRight only if an alignment radio was clicked.
QTextBlockFormat TRvParagraphDialog::ChangedFormat() const {
  QTextBlockFormat format;
  if (FTouched[ptAlign])
    format.setAlignment(rbCenter->isChecked()    ? Qt::AlignHCenter
                        : rbRight->isChecked()   ? Qt::AlignRight
                        : rbJustify->isChecked() ? Qt::AlignJustify
                                                 : Qt::AlignLeft);
  if (FTouched[ptLeft]) {
    // The shown value includes the indent level, so the level gives way to the margin.
    format.setLeftMargin(RvUnits::Pixels(seLeft));
    format.setIndent(0);
  }
  if (FTouched[ptRight]) format.setRightMargin(RvUnits::Pixels(seRight));
  if (FTouched[ptFirst]) format.setTextIndent(RvUnits::Pixels(seFirst));
  if (FTouched[ptBefore]) format.setTopMargin(RvUnits::Pixels(seBefore));
  if (FTouched[ptAfter]) format.setBottomMargin(RvUnits::Pixels(seAfter));
  if (FTouched[ptLineSpacing]) {
    // The index can be cast directly because the combo items follow the TLineSpacing order.
    const auto spacing = static_cast<TLineSpacing>(cmbLineSpacing->currentIndex());
    SetLineSpacing(format, spacing,
                   IsLength(spacing) ? RvUnits::Pixels(seLineValue) : seLineValue->value());
  }
  if (FTouched[ptKeepNext]) format.setProperty(RtfText::KeepWithNext, cbKeepWithNext->isChecked());
  if (FTouched[ptKeepTogether])
    format.setProperty(RtfText::KeepTogether, cbKeepTogether->isChecked());
  // The whole stop list is written, so the result replaces the paragraph's stops rather than
  // adding to them.
  if (FTouched[ptTabs]) format.setTabPositions(FTabStops);
  return format;
}
