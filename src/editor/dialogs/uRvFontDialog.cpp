// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvFontDialog.h"

#include "editor/dialogs/uRvColorButton.h"
#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/editing/uRvBrushColors.h"
#include "editor/editing/uRvUnits.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// RTF stores sizes in half points up to 1638 points.
constexpr double MinPointSize = 1.0;
// MaxPointSize also bounds what edSize's validator accepts and what ChosenSize returns.
constexpr double MaxPointSize = 1638.0;
// The sample never grows beyond this, whatever size is chosen.
constexpr double MaxSamplePointSize = 36.0;
// The letter spacing box runs from -100 to 100 points.
constexpr double MaxSpacingPoints = 100.0;

// Text(key) gives this dialog's caption for key.
constexpr TQVTexts Text = EditorTexts("FontDialog");

// The style list: regular, bold, italic, bold italic.
constexpr const char* StyleKeys[] = {"N50", "N60", "N70", "N80"};

// The style row packs bold as 1 and italic as 2, in the order of StyleKeys: bold italic gives 1 +
// 2 = 3, the last row, and ChangedFormat reads the row back with row & 1 and row & 2. DemiBold and
// heavier weights count as bold.
int StyleRow(const QTextCharFormat& Format) {
  return (Format.fontWeight() >= QFont::DemiBold ? 1 : 0) + (Format.fontItalic() ? 2 : 0);
}

// Prefers the first entry of the font families list, falls back to the single family property, and
// gives an empty string when the format has neither, which the dialog treats as no family.
QString FamilyOf(const QTextCharFormat& Format) {
  if (Format.hasProperty(QTextFormat::FontFamilies)) {
    const QStringList families = Format.fontFamilies().toStringList();
    if (!families.isEmpty()) return families.first();
  }
  if (Format.hasProperty(QTextFormat::FontFamily))
    return Format.stringProperty(QTextFormat::FontFamily);
  return QString();
}

} // namespace

// The sample text drawn in the format the dialog would give, as the editor draws it.
class TRvFontSample : public QFrame {
public:
  // A fixed vertical policy with a 72-pixel minimum keeps the sample's height from following the
  // chosen size.
  explicit TRvFontSample(QWidget* Parent) : QFrame(Parent) {
    setObjectName("pnSample");
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(72);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  // Only stores the text and format; the drawing happens in paintEvent once update has scheduled
  // it.
  void Show(const QString& Text, const QTextCharFormat& Format) {
    FText = Text;
    FFormat = Format;
    update();
  }

protected:
  void paintEvent(QPaintEvent* Event) override {
    QFrame::paintEvent(Event);
    QPainter painter(this);
    // Keeps 2 pixels inside the frame's contents, fills that area white and clips to it, so text
    // too large or too wide is cut at the frame.
    const QRect area = contentsRect().adjusted(2, 2, -2, -2);
    painter.fillRect(area, Qt::white);
    painter.setClipRect(area);
    // A fresh document on each paint holds one centred block in the stored format, with no margin
    // so the centring is exact.
    QTextDocument document;
    document.setDocumentMargin(0);
    QTextCursor cursor(&document);
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    cursor.setBlockFormat(block);
    cursor.insertText(FText, FFormat);
    // The width is set before size() is read, since the height depends on how the text wraps at
    // that width.
    document.setTextWidth(area.width());
    // Centres vertically: an area 60 high and a document 20 high put the text 20 below the area's
    // top; a taller document gets a negative offset and is clipped at both edges.
    const qreal top = area.top() + (area.height() - document.size().height()) / 2;
    painter.translate(area.left(), top);
    document.drawContents(&painter);
  }

private:
  QString FText;
  QTextCharFormat FFormat;
};

// The font page is always built; Advanced mode puts it with a position page into the pcFont tabs,
// while Standard mode places it directly. Localize runs before UpdateSample so the sample's text
// is already set.
TRvFontDialog::TRvFontDialog(TMode Mode, QWidget* Parent) : QDialog(Parent), FMode(Mode) {
  setObjectName(Mode == TMode::Standard ? "RvFontDialog" : "RvFontDialogAdvanced");
  auto* layout = new QVBoxLayout(this);
  QWidget* fontPage = BuildFontPage();
  if (Mode == TMode::Advanced) {
    FTabs = RvNamed<QTabWidget>("pcFont", this);
    FTabs->addTab(fontPage, QString());
    FTabs->addTab(BuildPositionPage(), QString());
    layout->addWidget(FTabs);
  } else {
    // The page was made without a parent, so it is given the dialog; its margins are dropped
    // because no tab frame surrounds it.
    fontPage->setParent(this);
    fontPage->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fontPage);
  }

  gbSample = RvNamed<QGroupBox>("gbSample", this);
  auto* sampleLayout = new QVBoxLayout(gbSample);
  FSample = new TRvFontSample(gbSample);
  sampleLayout->addWidget(FSample);
  layout->addWidget(gbSample);

  FButtons = new TRvDialogButtons(this);
  layout->addWidget(FButtons);

  Localize();
  UpdateSample();
}

// Family, style and size each get a label, an edit above and a list below, in columns 0, 1 and 2.
// The overline, caps, background, script and spacing controls exist only in Advanced mode, and
// each later use of them first checks FMode.
QWidget* TRvFontDialog::BuildFontPage() {
  auto* page = RvNamed<QWidget>("tsFont");
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);

  edFamily = RvNamed<QLineEdit>("edFamily", page);
  FFamilyLabel = RvNewBuddyLabel(edFamily);
  lbFamily = RvNamed<QListWidget>("lbFamily", page);
  // The family list holds the fonts installed when the dialog is built.
  lbFamily->addItems(QFontDatabase::families());
  lbFamily->setMinimumWidth(200);

  edStyle = RvNamed<QLineEdit>("edStyle", page);
  // edStyle only mirrors the list's current row, so the style label's shortcut leads to lbStyle
  // instead.
  edStyle->setReadOnly(true);
  edStyle->setFocusPolicy(Qt::NoFocus);
  lbStyle = RvNamed<QListWidget>("lbStyle", page);
  for (int i = 0; i < 4; ++i)
    lbStyle->addItem(QString());
  FStyleLabel = RvNewBuddyLabel(lbStyle);
  lbStyle->setMinimumWidth(120);

  edSize = RvNamed<QLineEdit>("edSize", page);
  FSizeLabel = RvNewBuddyLabel(edSize);
  lbSize = RvNamed<QListWidget>("lbSize", page);
  // Standard sizes are whole numbers, written with QString::number, the same form SizeEdited
  // searches for.
  for (const int size : QFontDatabase::standardSizes())
    lbSize->addItem(QString::number(size));
  // Accepts 0 to MaxPointSize with one decimal in plain notation; ChosenSize still rejects 0 and
  // clamps what passes.
  auto* validator = new QDoubleValidator(0, MaxPointSize, 1, edSize);
  validator->setNotation(QDoubleValidator::StandardNotation);
  edSize->setValidator(validator);
  lbSize->setFixedWidth(64);
  edSize->setFixedWidth(64);

  grid->addWidget(FFamilyLabel, 0, 0);
  grid->addWidget(edFamily, 1, 0);
  grid->addWidget(lbFamily, 2, 0);
  grid->addWidget(FStyleLabel, 0, 1);
  grid->addWidget(edStyle, 1, 1);
  grid->addWidget(lbStyle, 2, 1);
  grid->addWidget(FSizeLabel, 0, 2);
  grid->addWidget(edSize, 1, 2);
  grid->addWidget(lbSize, 2, 2);
  grid->setColumnStretch(0, 1);
  grid->setRowMinimumHeight(2, 140);
  grid->setVerticalSpacing(2);

  connect(edFamily, &QLineEdit::textEdited, this, &TRvFontDialog::FamilyEdited);
  // While loading, both the echo and the touch are skipped; an edFamily that has focus keeps what
  // the user is typing instead of taking the list's name.
  connect(lbFamily, &QListWidget::currentTextChanged, this, [this](const QString& Family) {
    if (FLoading || Family.isEmpty()) return;
    if (edFamily->text() != Family && !edFamily->hasFocus()) edFamily->setText(Family);
    Touch(ptFamily);
  });
  connect(lbStyle, &QListWidget::currentRowChanged, this, [this](int Row) {
    // The style text is mirrored even while loading, so edStyle shows the loaded style, but only a
    // user's choice marks the style touched.
    if (Row >= 0) edStyle->setText(lbStyle->item(Row)->text());
    if (!FLoading && Row >= 0) Touch(ptStyle);
  });
  connect(edSize, &QLineEdit::textEdited, this, &TRvFontDialog::SizeEdited);
  connect(lbSize, &QListWidget::currentTextChanged, this, [this](const QString& Size) {
    if (FLoading || Size.isEmpty()) return;
    // The list's text is rewritten through SizeText, so the box shows the size in the locale's own
    // way.
    if (!edSize->hasFocus()) edSize->setText(SizeText(Size.toDouble()));
    Touch(ptSize);
  });

  gbEffects = RvNamed<QGroupBox>("gbEffects", page);
  auto* effects = new QGridLayout(gbEffects);
  // clicked fires only for the user, not for setChecked, so SetFormat can fill the boxes without
  // touching anything.
  auto effect = [this, effects](const char* Name, int Row, int Column, TPart Part) {
    auto* box = RvNamed<QCheckBox>(Name, gbEffects);
    effects->addWidget(box, Row, Column);
    connect(box, &QCheckBox::clicked, this, [this, Part] { Touch(Part); });
    return box;
  };
  cbUnderline = effect("cbUnderline", 0, 0, ptUnderline);
  cbStrikeOut = effect("cbStrikeOut", 1, 0, ptStrikeOut);
  if (FMode == TMode::Advanced) {
    cbOverline = effect("cbOverline", 0, 1, ptOverline);
    cbAllCaps = effect("cbAllCaps", 1, 1, ptCaps);
  }
  auto* colors = new QGridLayout;
  // RvNamed passes the kind and the parent on to the TRvColorButton constructor.
  btnColor = RvNamed<TRvColorButton>("btnColor", TRvColorButton::TKind::Text, gbEffects);
  FColorLabel = RvAddLabelledRow(colors, 0, btnColor);
  // Touching follows ColorChosen only; SetFormat loads the colour with SetColor instead.
  connect(btnColor, &TRvColorButton::ColorChosen, this, [this] { Touch(ptColor); });
  if (FMode == TMode::Advanced) {
    btnBackColor = RvNamed<TRvColorButton>("btnBackColor", TRvColorButton::TKind::Fill, gbEffects);
    FBackLabel = RvAddLabelledRow(colors, 1, btnBackColor);
    connect(btnBackColor, &TRvColorButton::ColorChosen, this, [this] { Touch(ptBackground); });
  }
  colors->setHorizontalSpacing(8);
  colors->setColumnStretch(2, 1);
  // The colour rows span both effect rows in column 2, which takes the spare width.
  effects->addLayout(colors, 0, 2, 2, 1);
  effects->setColumnStretch(2, 1);
  effects->setHorizontalSpacing(16);
  layout->addWidget(gbEffects);
  return page;
}

QWidget* TRvFontDialog::BuildPositionPage() {
  auto* page = RvNamed<QWidget>("tsPosition");
  auto* layout = new QVBoxLayout(page);

  gbScript = RvNamed<QGroupBox>("gbScript", page);
  auto* script = new QVBoxLayout(gbScript);
  rbNormal = RvNamed<QRadioButton>("rbNormal", gbScript);
  rbSuperscript = RvNamed<QRadioButton>("rbSuperscript", gbScript);
  rbSubscript = RvNamed<QRadioButton>("rbSubscript", gbScript);
  // A click on any of the three buttons marks the script touched; which one is checked is read in
  // ChangedFormat.
  for (QRadioButton* button : {rbNormal, rbSuperscript, rbSubscript}) {
    script->addWidget(button);
    connect(button, &QRadioButton::clicked, this, [this] { Touch(ptScript); });
  }
  layout->addWidget(gbScript);

  gbSpacing = RvNamed<QGroupBox>("gbSpacing", page);
  auto* spacing = new QHBoxLayout(gbSpacing);
  seSpacing =
      RvNewDoubleSpinBox("seSpacing", 1, -MaxSpacingPoints, MaxSpacingPoints, 0.5, gbSpacing);
  FSpacingLabel = RvNewBuddyLabel(seSpacing);
  spacing->addWidget(FSpacingLabel);
  spacing->addWidget(seSpacing);
  spacing->addStretch(1);
  // valueChanged also fires for SetFormat's setValue, hence the FLoading test; by the user, each
  // change touches the spacing.
  connect(seSpacing, &QDoubleSpinBox::valueChanged, this, [this] {
    if (!FLoading) Touch(ptSpacing);
  });
  layout->addWidget(gbSpacing);
  layout->addStretch(1);
  return page;
}

// Can be called again after a language change; tab captions are set only when FTabs exists, and
// the Advanced-only controls only in Advanced mode.
void TRvFontDialog::Localize() {
  setWindowTitle(Text("N10"));
  RvUnits::LocalizeNumbers(this);
  if (FTabs) {
    FTabs->setTabText(0, Text("N10"));
    FTabs->setTabText(1, Text("N250"));
  }
  FFamilyLabel->setText(Text("N20"));
  FStyleLabel->setText(Text("N30"));
  FSizeLabel->setText(Text("N40"));
  for (int i = 0; i < 4; ++i)
    lbStyle->item(i)->setText(Text(StyleKeys[i]));
  // The item texts have just changed, so edStyle is copied again from the current row.
  if (lbStyle->currentRow() >= 0) edStyle->setText(lbStyle->currentItem()->text());
  // The size box reads and shows numbers in the language's own way.
  if (auto* validator = edSize->findChild<QDoubleValidator*>()) validator->setLocale(locale());
  // A loaded size is rewritten in the new locale's format, e.g. 10.5 gets a comma where the locale
  // uses one; a size the user has touched is left as typed.
  if (FShown.hasProperty(QTextFormat::FontPointSize) && !FTouched[ptSize])
    edSize->setText(SizeText(FShown.fontPointSize()));
  gbEffects->setTitle(Text("N90"));
  cbUnderline->setText(Text("N100"));
  cbStrikeOut->setText(Text("N110"));
  FColorLabel->setText(Text("N140"));
  btnColor->Localize();
  if (FMode == TMode::Advanced) {
    cbOverline->setText(Text("N120"));
    cbAllCaps->setText(Text("N130"));
    FBackLabel->setText(Text("N150"));
    btnBackColor->Localize();
    gbScript->setTitle(Text("N180"));
    rbNormal->setText(Text("N190"));
    rbSuperscript->setText(Text("N200"));
    rbSubscript->setText(Text("N210"));
    gbSpacing->setTitle(Text("N160"));
    FSpacingLabel->setText(Text("N170"));
    seSpacing->setSuffix(RvUnits::Suffix(RvUnits::TUnit::Points));
  }
  gbSample->setTitle(Text("N230"));
  FButtons->Localize();
  // The sample text is localized too, so the sample is redrawn.
  UpdateSample();
}

// Loads Format as the starting point: FShown keeps it for the sample, and FTouched is cleared so
// that afterwards ChangedFormat holds only what the user changes. FLoading stays set until every
// control is filled, which stops the controls' signals from touching anything. A property the
// format lacks leaves its control empty or unselected.
void TRvFontDialog::SetFormat(const QTextCharFormat& Format) {
  FLoading = true;
  FShown = Format;
  FTouched.reset();

  const QString family = FamilyOf(Format);
  edFamily->setText(family);
  // MatchFixedString matches the whole name regardless of case; with no family or no match, the
  // list loses its selection.
  const QList<QListWidgetItem*> found = family.isEmpty()
                                            ? QList<QListWidgetItem*>()
                                            : lbFamily->findItems(family, Qt::MatchFixedString);
  if (found.isEmpty()) {
    lbFamily->setCurrentRow(-1);
  } else {
    lbFamily->setCurrentItem(found.first());
    lbFamily->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
  }
  lbStyle->setCurrentRow(StyleRow(Format));
  // A positive size is written to the box, then SizeEdited selects the matching list row; its
  // Touch does nothing because SizeEdited restores FLoading to true.
  if (Format.hasProperty(QTextFormat::FontPointSize) && Format.fontPointSize() > 0) {
    edSize->setText(SizeText(Format.fontPointSize()));
    SizeEdited(edSize->text());
  } else {
    edSize->clear();
    lbSize->setCurrentRow(-1);
  }
  const auto underline = Format.underlineStyle();
  // A spell-check underline does not count as underlined.
  cbUnderline->setChecked(underline != QTextCharFormat::NoUnderline &&
                          underline != QTextCharFormat::SpellCheckUnderline);
  cbStrikeOut->setChecked(Format.fontStrikeOut());
  btnColor->SetColor(RvBrushColor(Format, QTextFormat::ForegroundBrush));
  if (FMode == TMode::Advanced) {
    cbOverline->setChecked(Format.fontOverline());
    // Only all-uppercase counts as caps; any other capitalization shows unchecked.
    cbAllCaps->setChecked(Format.fontCapitalization() == QFont::AllUppercase);
    btnBackColor->SetColor(RvBrushColor(Format, QTextFormat::BackgroundBrush));
    const auto vertical = Format.verticalAlignment();
    rbSuperscript->setChecked(vertical == QTextCharFormat::AlignSuperScript);
    rbSubscript->setChecked(vertical == QTextCharFormat::AlignSubScript);
    // Any alignment other than superscript or subscript checks Normal, so exactly one of the three
    // buttons is on.
    rbNormal->setChecked(vertical != QTextCharFormat::AlignSuperScript &&
                         vertical != QTextCharFormat::AlignSubScript);
    // Only absolute spacing is loaded; percentage spacing, or none at all, shows as 0 points.
    const bool absolute = Format.hasProperty(QTextFormat::FontLetterSpacingType) &&
                          Format.fontLetterSpacingType() == QFont::AbsoluteSpacing;
    const double points = absolute ? RvUnits::PixelsToPoints(Format.fontLetterSpacing()) : 0.0;
    seSpacing->setValue(RvUnits::Finite(points));
  }
  FLoading = false;
  UpdateSample();
}

// Fills in a family and size the format lacks from DocumentFont, so the dialog shows the values
// the text really gets; they sit in FShown untouched, so ChangedFormat does not return them unless
// the user edits them.
void TRvFontDialog::SetFormat(const QTextCharFormat& Format, const QFont& DocumentFont) {
  QTextCharFormat format = Format;
  if (FamilyOf(format).isEmpty() && !DocumentFont.family().isEmpty())
    format.setFontFamilies({DocumentFont.family()});
  if (!(format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0) &&
      DocumentFont.pointSizeF() > 0)
    format.setFontPointSize(DocumentFont.pointSizeF());
  SetFormat(format);
}

// Ignored while loading; otherwise the part is marked for ChangedFormat and the sample is redrawn.
void TRvFontDialog::Touch(TPart Part) {
  if (FLoading) return;
  FTouched.set(Part);
  UpdateSample();
}

void TRvFontDialog::FamilyEdited(const QString& Text) {
  // Typing selects the first family that starts with what was typed, keeping the text.
  const QString typed = Text.trimmed();
  // FLoading stops the family list's handler from replacing what was typed with the found family's
  // full name; Touch comes after it is cleared so that the edit counts.
  FLoading = true;
  if (!typed.isEmpty()) {
    // MatchStartsWith without the case flag ignores case.
    const QList<QListWidgetItem*> found = lbFamily->findItems(typed, Qt::MatchStartsWith);
    if (!found.isEmpty()) {
      lbFamily->setCurrentItem(found.first());
      lbFamily->scrollToItem(found.first(), QAbstractItemView::PositionAtTop);
    }
  }
  FLoading = false;
  Touch(ptFamily);
}

void TRvFontDialog::SizeEdited(const QString& Text) {
  // The previous FLoading is kept and restored because SetFormat calls this while loading, and
  // Touch must stay silent then.
  const bool loading = FLoading;
  FLoading = true;
  bool ok = false;
  // Parsed in the dialog's locale, so 10,5 in a comma locale gives 10.5, which is then looked up
  // in the list as 10.5; text that does not parse, or a size not listed, clears the list's
  // selection.
  const double size = locale().toDouble(Text.trimmed(), &ok);
  const QList<QListWidgetItem*> found =
      ok ? lbSize->findItems(QString::number(size), Qt::MatchExactly) : QList<QListWidgetItem*>();
  lbSize->setCurrentItem(found.isEmpty() ? nullptr : found.first());
  if (!found.isEmpty()) lbSize->scrollToItem(found.first());
  FLoading = loading;
  Touch(ptSize);
}

QString TRvFontDialog::ChosenFamily() const {
  const QString typed = edFamily->text().trimmed();
  // An empty or blank box means no family chosen.
  if (typed.isEmpty()) return QString();
  // The installed family's own spelling when there is one.
  const QList<QListWidgetItem*> found = lbFamily->findItems(typed, Qt::MatchFixedString);
  return found.isEmpty() ? typed : found.first()->text();
}

double TRvFontDialog::ChosenSize() const {
  bool ok = false;
  // Tries the locale first and then the C locale, so both 10,5 and 10.5 are read in a comma
  // locale; unparsable, infinite or non-positive text gives 0, which ChangedFormat treats as no
  // size.
  double size = locale().toDouble(edSize->text().trimmed(), &ok);
  if (!ok) size = edSize->text().trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(size) || size <= 0) return 0;
  // Half points are what survives saving.
  size = std::round(size * 2) / 2;
  // E.g. 10.3 becomes 10.5 (20.6 rounds to 21, then halves), and 0.2 rounds to 0 and is clamped up
  // to MinPointSize.
  return std::clamp(size, MinPointSize, MaxPointSize);
}

// Rounds to half points and shows a decimal only when one is left: 11.74 gives 11.5 and 12.1 gives
// 12; non-finite input gives an empty text.
QString TRvFontDialog::SizeText(double Points) const {
  if (!std::isfinite(Points)) return QString();
  const double rounded = std::round(Points * 2) / 2;
  return locale().toString(rounded, 'f', rounded == std::floor(rounded) ? 0 : 1);
}

// Only touched parts are set, so merging the result, as UpdateSample does onto FShown, changes
// just those parts and keeps everything else. A style row of -1 or a size of 0 adds nothing.
QTextCharFormat TRvFontDialog::ChangedFormat() const {
  QTextCharFormat format;
  if (FTouched[ptFamily]) {
    const QString family = ChosenFamily();
    if (!family.isEmpty()) format.setFontFamilies({family});
  }
  if (FTouched[ptStyle] && lbStyle->currentRow() >= 0) {
    const int row = lbStyle->currentRow();
    // Decodes StyleRow's packing: row 3 gives Bold and italic, row 2 gives Normal weight and
    // italic.
    format.setFontWeight(row & 1 ? QFont::Bold : QFont::Normal);
    format.setFontItalic((row & 2) != 0);
  }
  if (FTouched[ptSize]) {
    const double size = ChosenSize();
    if (size > 0) format.setFontPointSize(size);
  }
  if (FTouched[ptUnderline]) format.setFontUnderline(cbUnderline->isChecked());
  if (FTouched[ptStrikeOut]) format.setFontStrikeOut(cbStrikeOut->isChecked());
  if (FTouched[ptColor]) format.setForeground(RvColorBrush(btnColor->Color()));
  if (FMode == TMode::Advanced) {
    if (FTouched[ptOverline]) format.setFontOverline(cbOverline->isChecked());
    if (FTouched[ptCaps])
      format.setFontCapitalization(cbAllCaps->isChecked() ? QFont::AllUppercase : QFont::MixedCase);
    if (FTouched[ptBackground]) format.setBackground(RvColorBrush(btnBackColor->Color()));
    if (FTouched[ptScript])
      format.setVerticalAlignment(rbSuperscript->isChecked() ? QTextCharFormat::AlignSuperScript
                                  : rbSubscript->isChecked() ? QTextCharFormat::AlignSubScript
                                                             : QTextCharFormat::AlignNormal);
    if (FTouched[ptSpacing]) {
      format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
      format.setFontLetterSpacing(RvUnits::PointsToPixels(seSpacing->value()));
    }
  }
  return format;
}

void TRvFontDialog::UpdateSample() {
  // The loaded format with the user's changes merged on top shows the text as it would become.
  QTextCharFormat format = FShown;
  format.merge(ChangedFormat());
  const QString family = ChosenFamily();
  // ChosenFamily gives the list's own spelling of the typed name, or the typed name when no
  // installed family matches.
  if (!family.isEmpty()) format.setFontFamilies({family});
  const double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
  // Capped for the sample only: a 72-point size shows at 36, and a format with no size at 12.
  format.setFontPointSize(size > 0 ? std::min(size, MaxSamplePointSize) : 12.0);
  // Whatever spacing the text has, the sample stays readable and quick to lay out.
  if (format.hasProperty(QTextFormat::FontLetterSpacing)) {
    const qreal spacing = format.fontLetterSpacing();
    // Non-finite spacing becomes 0; any other value is limited to -200 to 200.
    format.setFontLetterSpacing(std::isfinite(spacing) ? std::clamp<qreal>(spacing, -200, 200) : 0);
  }
  FSample->Show(Text("N240"), format);
}
