// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvSymbolDialog.h"

#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/dialogs/uRvSymbolGrid.h"
#include "editor/dialogs/uRvUnicodeBlocks.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The dialog's labels come from the "SymbolDialog" texts. The Cancel button's text is taken from
// the shared button texts instead.
constexpr TQVTexts Text = EditorTexts("SymbolDialog");

// The characters of a block that the font itself has (not a fallback font).
QList<char32_t> FontSymbols(const QRawFont& Font, const TRvUnicodeBlock& Block) {
  // Every code point from First to Last is tested. The list is empty for a raw font that is not
  // valid.
  QList<char32_t> symbols;
  if (!Font.isValid()) return symbols;
  for (char32_t code = Block.First; code <= Block.Last; ++code)
    if (RvIsInsertableSymbol(code) && Font.supportsCharacter(static_cast<uint>(code)))
      symbols.append(code);
  return symbols;
}

// This uses the same test as FontSymbols but stops at the first match. FontChanged uses it to list
// only the blocks that would show at least one character, and checks the font's validity before
// calling it.
bool HasAny(const QRawFont& Font, const TRvUnicodeBlock& Block) {
  for (char32_t code = Block.First; code <= Block.Last; ++code)
    if (RvIsInsertableSymbol(code) && Font.supportsCharacter(static_cast<uint>(code))) return true;
  return false;
}

// The code is printed in upper-case hex, padded to at least four digits. 0x41 gives "0041", 0x20AC
// gives "20AC", and 0x1F600 gives "1F600".
QString Hex(char32_t Code) {
  return QStringLiteral("%1").arg(static_cast<uint>(Code), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// The code field accepts up to six hex digits. An Activated signal with code 0 is ignored so that
// nothing empty is accepted. FontChanged runs last to fill the block list, the grid, the sample
// and the code field for the initial font.
TRvSymbolDialog::TRvSymbolDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvSymbolDialog");
  cmbFont = RvNamed<QFontComboBox>("cmbFont", this);
  cmbSubset = RvNamed<QComboBox>("cmbSubset", this);
  cmbSubset->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  Grid = RvNamed<TRvSymbolGrid>("Grid", this);
  edCode = RvNamed<QLineEdit>("edCode", this);
  edCode->setMaxLength(6);
  // The validator also allows an empty field, so the user can clear the code.
  edCode->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,6}")), edCode));
  edCode->setFixedWidth(edCode->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWW")));
  FCodeLabel = RvNewBuddyLabel(edCode);
  lblSample = RvNamed<QLabel>("lblSample", this);
  lblSample->setAlignment(Qt::AlignCenter);
  lblSample->setFrameShape(QFrame::StyledPanel);
  lblSample->setBackgroundRole(QPalette::Base);
  lblSample->setAutoFillBackground(true);
  lblSample->setFixedSize(64, 64);

  auto* top = new QGridLayout;
  FFontLabel = RvAddLabelledRow(top, 0, cmbFont);
  FSubsetLabel = RvAddLabelledRow(top, 0, cmbSubset, 2);
  top->setColumnStretch(1, 1);
  top->setColumnStretch(3, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(FCodeLabel);
  bottom->addWidget(edCode);
  bottom->addStretch();
  bottom->addWidget(lblSample);

  auto* buttons = new QDialogButtonBox(this);
  btnInsert = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
  btnInsert->setObjectName("btnInsert");
  btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btnCancel->setObjectName("btnCancel");

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Grid, 1);
  layout->addLayout(bottom);
  layout->addWidget(buttons);

  connect(cmbFont, &QFontComboBox::currentFontChanged, this, &TRvSymbolDialog::FontChanged);
  connect(cmbSubset, &QComboBox::currentIndexChanged, this, &TRvSymbolDialog::SubsetChanged);
  connect(Grid, &TRvSymbolGrid::CurrentChanged, this, &TRvSymbolDialog::GridChanged);
  connect(Grid, &TRvSymbolGrid::Activated, this, [this](char32_t Code) {
    if (Code) accept();
  });
  connect(edCode, &QLineEdit::textEdited, this, &TRvSymbolDialog::CodeEdited);
  connect(btnInsert, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  Localize();
  FontChanged();
}

// Each block item stores its index into RvUnicodeBlocks as item data, so its name is looked up
// again from that index.
void TRvSymbolDialog::Localize() {
  setWindowTitle(Text("N10"));
  FFontLabel->setText(Text("N20"));
  FSubsetLabel->setText(Text("N30"));
  FCodeLabel->setText(Text("N40"));
  btnInsert->setText(Text("N50"));
  btnCancel->setText(RvText("Buttons", "N20"));
  const auto blocks = RvUnicodeBlocks();
  for (int i = 0; i < cmbSubset->count(); ++i)
    cmbSubset->setItemText(i, RvUnicodeBlockName(blocks[cmbSubset->itemData(i).toInt()]));
}

// An empty family is ignored and the current font stays.
void TRvSymbolDialog::SetFontFamily(const QString& Family) {
  if (Family.isEmpty()) return;
  cmbFont->setCurrentFont(QFont(Family));
}

QString TRvSymbolDialog::FontFamily() const {
  return cmbFont->currentFont().family();
}

// The block list is rebuilt for the new font. FUpdating silences SubsetChanged while clear,
// addItem and setCurrentIndex emit signals, and SubsetChanged then runs exactly once at the end.
void TRvSymbolDialog::FontChanged() {
  const QRawFont raw = QRawFont::fromFont(cmbFont->currentFont());
  // The previous block is read before the list is cleared, because clearing the list loses it.
  const int previous = cmbSubset->currentIndex() >= 0 ? cmbSubset->currentData().toInt() : -1;
  const int wanted = FSymbol ? RvUnicodeBlockOf(FSymbol) : previous;
  ++FUpdating;
  cmbSubset->clear();
  const auto blocks = RvUnicodeBlocks();
  for (int i = 0; i < static_cast<int>(blocks.size()); ++i)
    if (raw.isValid() && HasAny(raw, blocks[i]))
      cmbSubset->addItem(RvUnicodeBlockName(blocks[i]), i);
  // The preferred block is the current symbol's block, then the block shown before, then the first
  // one. If the new font lacks the symbol's block but has the previous block, the previous block
  // is shown.
  int select = cmbSubset->findData(wanted);
  if (select < 0) select = cmbSubset->findData(previous);
  if (select < 0 && cmbSubset->count() > 0) select = 0;
  cmbSubset->setCurrentIndex(select);
  --FUpdating;
  SubsetChanged();
}

// This returns at once during FUpdating. With no block selected, the grid gets an empty list.
void TRvSymbolDialog::SubsetChanged() {
  if (FUpdating) return;
  QList<char32_t> symbols;
  if (cmbSubset->currentIndex() >= 0) {
    const QRawFont raw = QRawFont::fromFont(cmbFont->currentFont());
    symbols = FontSymbols(raw, RvUnicodeBlocks()[cmbSubset->currentData().toInt()]);
  }
  Grid->SetSymbols(cmbFont->currentFont(), symbols);
  // Keep the chosen character where the new block has it, else take the block's first visible
  // one (a space shows nothing).
  if (!Grid->SetCurrent(FSymbol) && !symbols.isEmpty()) {
    const auto visible = std::find_if(symbols.begin(), symbols.end(), [](char32_t Code) {
      return QChar::category(Code) != QChar::Separator_Space;
    });
    Grid->SetCurrent(visible != symbols.end() ? *visible : symbols.first());
  }
  // The sample and code field are synchronised with whatever the grid now shows as current.
  GridChanged(Grid->Current());
}

// Calls made during FUpdating are ignored, so the SetCurrent in CodeEdited does not replace the
// text being typed. setText does not emit textEdited, so this does not call back into CodeEdited.
void TRvSymbolDialog::GridChanged(char32_t Code) {
  if (FUpdating) return;
  FSymbol = Code;
  ShowSymbol();
  edCode->setText(Code ? Hex(Code) : QString());
}

// The typed text is parsed as hex. Empty text, text that fails to parse, or a code that is not
// insertable gives 0, which clears the sample and disables Insert.
void TRvSymbolDialog::CodeEdited(const QString& Typed) {
  bool ok = false;
  const uint code = Typed.toUInt(&ok, 16);
  FSymbol = ok && RvIsInsertableSymbol(code) ? static_cast<char32_t>(code) : 0;
  if (FSymbol) {
    // Jump to the code's block and character when the font has them; the typed code stays.
    ++FUpdating;
    const int index = cmbSubset->findData(RvUnicodeBlockOf(FSymbol));
    // The grid is reloaded only when the code's block is listed for this font and differs from the
    // current one. Otherwise the grid keeps its symbols.
    if (index >= 0 && index != cmbSubset->currentIndex()) {
      cmbSubset->setCurrentIndex(index);
      const QRawFont raw = QRawFont::fromFont(cmbFont->currentFont());
      Grid->SetSymbols(cmbFont->currentFont(),
                       FontSymbols(raw, RvUnicodeBlocks()[cmbSubset->currentData().toInt()]));
    }
    Grid->SetCurrent(FSymbol);
    --FUpdating;
  }
  ShowSymbol();
}

// The sample is drawn at 36 px in the chosen font inside the fixed 64 by 64 label. Insert is
// enabled only while a non-zero symbol is chosen.
void TRvSymbolDialog::ShowSymbol() {
  QFont font = cmbFont->currentFont();
  font.setPixelSize(36);
  lblSample->setFont(font);
  lblSample->setText(FSymbol ? QString::fromUcs4(&FSymbol, 1) : QString());
  btnInsert->setEnabled(FSymbol != 0);
}
