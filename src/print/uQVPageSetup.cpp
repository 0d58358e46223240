// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/uQVPageSetup.h"

#include "core/uGlobals.h"
#include "print/uQVPrintFont.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVPrintLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Wider margins than this leave no room on any paper the dialog offers.
constexpr int MaxMarginMm = 200;

// Localize takes the dialog's own captions from this group by key; EditorText reaches the shared
// Units and Buttons groups.
constexpr TQVTexts Text = EditorTexts("PageSetupDialog");

QString EditorText(const char* Group, const char* Key) {
  return RvText(Group, Key);
}

QSpinBox* MarginBox(const char* Name, QWidget* Parent) {
  auto* box = new QSpinBox(Parent);
  box->setObjectName(Name);
  // The spin boxes hold whole millimetres only, from 0 to MaxMarginMm.
  box->setRange(0, MaxMarginMm);
  return box;
}

// Layout margins are doubles that can lie outside the spin range: NaN gives 0, -3 gives 0, 250
// gives 200 and 12.6 gives 13. Clamping before lround keeps the int conversion within range.
int ToSpin(double Millimetres) {
  if (!std::isfinite(Millimetres)) return 0;
  return static_cast<int>(std::lround(std::clamp(Millimetres, 0.0, double(MaxMarginMm))));
}

// The combo box entries of the alignment, in the order of the codes.
constexpr const char* AlignKeys[] = {"N120", "N130", "N140"};

} // namespace

// The font dialog is shared with the other box and owned by the form. Row 0 holds the text across
// three columns, row 1 the alignment and the first-page box, and row 2 the font button and its
// description; column 3 takes the spare width.
TPageTextBox::TPageTextBox(const QString& Name, QFontDialog* FontDialog, QWidget* Parent)
    : QGroupBox(Parent), FFontDialog(FontDialog) {
  setObjectName(Name);
  auto* grid = new QGridLayout(this);
  FTextLabel = new QLabel(this);
  edText = new QLineEdit(this);
  edText->setObjectName("edText");
  FTextLabel->setBuddy(edText);
  FAlignLabel = new QLabel(this);
  cmbAlign = new QComboBox(this);
  cmbAlign->setObjectName("cmbAlign");
  // Each item's index equals its alignment code, and Load and Store both rely on this, since they
  // use the index rather than the item data.
  for (int i = 0; i < 3; ++i)
    cmbAlign->addItem(QString(), i);
  FAlignLabel->setBuddy(cmbAlign);
  cbFirstPage = new QCheckBox(this);
  cbFirstPage->setObjectName("cbFirstPage");
  btnFont = new QPushButton(this);
  btnFont->setObjectName("btnFont");
  lblFont = new QLabel(this);
  lblFont->setObjectName("lblFont");
  grid->addWidget(FTextLabel, 0, 0);
  grid->addWidget(edText, 0, 1, 1, 3);
  grid->addWidget(FAlignLabel, 1, 0);
  grid->addWidget(cmbAlign, 1, 1);
  grid->addWidget(cbFirstPage, 1, 2, 1, 2);
  grid->addWidget(btnFont, 2, 0);
  grid->addWidget(lblFont, 2, 1, 1, 3);
  grid->setColumnStretch(3, 1);
  connect(btnFont, &QPushButton::clicked, this, &TPageTextBox::btnFontClick);
}

void TPageTextBox::Localize(const QString& Title) {
  setTitle(Title);
  FTextLabel->setText(Text("N100"));
  FAlignLabel->setText(Text("N110"));
  for (int i = 0; i < 3; ++i)
    cmbAlign->setItemText(i, Text(AlignKeys[i]));
  cbFirstPage->setText(Text("N150"));
  btnFont->setText(Text("N160"));
  // The font description contains a localized unit, so it is refreshed along with the other texts.
  ShowFont();
}

void TPageTextBox::Load(const TQVPageDescription& Description) {
  edText->setText(QStr(Description.Text));
  const int align = Description.Align;
  // Any alignment value outside paLeft..paCenter shows as paLeft, so the combo never keeps index
  // -1.
  cmbAlign->setCurrentIndex(align >= paLeft && align <= paCenter ? align : paLeft);
  cbFirstPage->setChecked(Description.FirstPage);
  // The box edits its own copy of the font; Description changes only through Store.
  FFont.Assign(Description.Font);
  ShowFont();
}

void TPageTextBox::Store(TQVPageDescription& Description) const {
  Description.Text = StdStr(edText->text());
  // The combo index is written back as the alignment code.
  Description.Align = cmbAlign->currentIndex();
  Description.FirstPage = cbFirstPage->isChecked();
  Description.Font.Assign(FFont);
}

void TPageTextBox::btnFontClick() {
  FFontDialog->setCurrentFont(ToPrintFont(FFont));
  // On cancel FFont stays as it was, and so does the label.
  if (FFontDialog->exec() != QDialog::Accepted) return;
  AssignFont(FFont, FFontDialog->selectedFont(), QColor());
  ShowFont();
}

void TPageTextBox::ShowFont() {
  lblFont->setText(FontDescription(FFont, EditorText("Units", "N40")));
}

// Layout is held by reference and written only in btnOKClick; Printer may be null.
TFormPageSetup::TFormPageSetup(TQVPrintLayout& Layout, QPrinter* Printer, QWidget* Parent)
    : QDialog(Parent), FLayout(Layout), FPrinter(Printer) {
  setObjectName("FormPageSetup");
  FontDialog1 = new QFontDialog(this);
  FontDialog1->setObjectName("FontDialog1");
  FontDialog1->setOption(QFontDialog::DontUseNativeDialog);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);

  gbMargins = new QGroupBox(this);
  gbMargins->setObjectName("gbMargins");
  auto* margins = new QGridLayout(gbMargins);
  // The margins sit as left and right on row 0 and top and bottom on row 1, each after its label.
  seLeft = MarginBox("seLeft", gbMargins);
  seTop = MarginBox("seTop", gbMargins);
  seRight = MarginBox("seRight", gbMargins);
  seBottom = MarginBox("seBottom", gbMargins);
  FLeftLabel = new QLabel(gbMargins);
  FTopLabel = new QLabel(gbMargins);
  FRightLabel = new QLabel(gbMargins);
  FBottomLabel = new QLabel(gbMargins);
  margins->addWidget(FLeftLabel, 0, 0);
  margins->addWidget(seLeft, 0, 1);
  margins->addWidget(FRightLabel, 0, 2);
  margins->addWidget(seRight, 0, 3);
  margins->addWidget(FTopLabel, 1, 0);
  margins->addWidget(seTop, 1, 1);
  margins->addWidget(FBottomLabel, 1, 2);
  margins->addWidget(seBottom, 1, 3);
  cbMirror = new QCheckBox(gbMargins);
  cbMirror->setObjectName("cbMirror");
  margins->addWidget(cbMirror, 2, 0, 1, 4);
  top->addWidget(gbMargins, 1);

  gbPaper = new QGroupBox(this);
  gbPaper->setObjectName("gbPaper");
  auto* paper = new QGridLayout(gbPaper);
  FSizeLabel = new QLabel(gbPaper);
  cmbPaperSize = new QComboBox(gbPaper);
  cmbPaperSize->setObjectName("cmbPaperSize");
  FSizeLabel->setBuddy(cmbPaperSize);
  rbPortrait = new QRadioButton(gbPaper);
  rbPortrait->setObjectName("rbPortrait");
  rbLandscape = new QRadioButton(gbPaper);
  rbLandscape->setObjectName("rbLandscape");
  paper->addWidget(FSizeLabel, 0, 0);
  paper->addWidget(cmbPaperSize, 0, 1);
  paper->addWidget(rbPortrait, 1, 0, 1, 2);
  paper->addWidget(rbLandscape, 2, 0, 1, 2);
  top->addWidget(gbPaper);
  // Without a printer the paper group stays hidden, the size combo stays empty, and btnOKClick
  // leaves the paper alone.
  gbPaper->setVisible(FPrinter != nullptr);

  gbHeader = new TPageTextBox("gbHeader", FontDialog1, this);
  gbFooter = new TPageTextBox("gbFooter", FontDialog1, this);
  layout->addWidget(gbHeader);
  layout->addWidget(gbFooter);
  lblPlaceholders = new QLabel(this);
  lblPlaceholders->setObjectName("lblPlaceholders");
  lblPlaceholders->setWordWrap(true);
  layout->addWidget(lblPlaceholders);

  auto* buttons = new QDialogButtonBox(this);
  btnOK = buttons->addButton(QDialogButtonBox::Ok);
  btnOK->setObjectName("btnOK");
  // Else the first font button would take Enter typed into a margin or a text.
  btnOK->setDefault(true);
  btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btnCancel->setObjectName("btnCancel");
  layout->addWidget(buttons);
  connect(btnOK, &QPushButton::clicked, this, &TFormPageSetup::btnOKClick);
  // Cancel leaves FLayout and the printer untouched, because every edit lives only in the controls
  // until OK.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Localize runs before loading, so the font labels that LoadFromLayout refreshes already use the
  // localized unit text.
  Localize();
  LoadFromLayout();
}

void TFormPageSetup::Localize() {
  setWindowTitle(Text("N10"));
  gbMargins->setTitle(Text("N20"));
  // A space comes before the unit text, so a margin reads as the number, a space, then the unit.
  const QString mm = QLatin1Char(' ') + EditorText("Units", "N10");
  FLeftLabel->setText(Text("N30"));
  FTopLabel->setText(Text("N40"));
  FRightLabel->setText(Text("N50"));
  FBottomLabel->setText(Text("N60"));
  for (QSpinBox* box : {seLeft, seTop, seRight, seBottom})
    box->setSuffix(mm);
  cbMirror->setText(Text("N70"));
  gbHeader->Localize(Text("N80"));
  gbFooter->Localize(Text("N90"));
  lblPlaceholders->setText(Text("N220"));
  gbPaper->setTitle(Text("N200"));
  FSizeLabel->setText(Text("N210"));
  rbPortrait->setText(Text("N180"));
  rbLandscape->setText(Text("N190"));
  btnOK->setText(EditorText("Buttons", "N10"));
  btnCancel->setText(EditorText("Buttons", "N20"));
}

void TFormPageSetup::LoadFromLayout() {
  seLeft->setValue(ToSpin(FLayout.LeftMargin));
  seTop->setValue(ToSpin(FLayout.TopMargin));
  seRight->setValue(ToSpin(FLayout.RightMargin));
  seBottom->setValue(ToSpin(FLayout.BottomMargin));
  cbMirror->setChecked(FLayout.MirrorMargins);
  gbHeader->Load(FLayout.Header);
  gbFooter->Load(FLayout.Footer);
  if (!FPrinter) return;
  // The printer's current size is read before the fixed list is added, so it can be matched
  // against that list.
  const QPageSize current = FPrinter->pageLayout().pageSize();
  for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
                                   QPageSize::Letter, QPageSize::Legal, QPageSize::Executive})
    cmbPaperSize->addItem(QPageSize::name(id), int(id));
  int index = cmbPaperSize->findData(int(current.id()));
  // A paper size that is not in the fixed list is appended under its own name and selected, so OK
  // can keep it instead of silently choosing another size.
  if (index < 0) {
    cmbPaperSize->addItem(current.name(), int(current.id()));
    index = cmbPaperSize->count() - 1;
  }
  cmbPaperSize->setCurrentIndex(index);
  // Exactly one of the two radio buttons ends up checked, taken from the printer's orientation.
  const bool landscape = FPrinter->pageLayout().orientation() == QPageLayout::Landscape;
  rbLandscape->setChecked(landscape);
  rbPortrait->setChecked(!landscape);
}

void TFormPageSetup::btnOKClick() {
  // Only whole millimetres are stored, so a margin loaded as 12.6 is written back as 13.
  FLayout.LeftMargin = seLeft->value();
  FLayout.TopMargin = seTop->value();
  FLayout.RightMargin = seRight->value();
  FLayout.BottomMargin = seBottom->value();
  FLayout.MirrorMargins = cbMirror->isChecked();
  gbHeader->Store(FLayout.Header);
  gbFooter->Store(FLayout.Footer);
  if (FPrinter) {
    const auto id = static_cast<QPageSize::PageSizeId>(cmbPaperSize->currentData().toInt());
    // A QPageSize built from the Custom id alone has no dimensions, so a custom paper keeps the
    // printer's own size.
    if (id != QPageSize::Custom) FPrinter->setPageSize(QPageSize(id));
    FPrinter->setPageOrientation(rbLandscape->isChecked() ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
  }
  // All changes are written before accept, so exec returns Accepted only once the layout and the
  // printer are up to date.
  accept();
}

bool ExecutePageSetup(TQVPrintLayout& Layout, QPrinter* Printer, QWidget* Parent) {
  TFormPageSetup form(Layout, Printer, Parent);
  // The form lives on the stack and is destroyed on return; the result is true only for OK.
  return form.exec() == QDialog::Accepted;
}
