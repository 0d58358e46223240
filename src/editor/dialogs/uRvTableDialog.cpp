// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvTableDialog.h"

#include "editor/dialogs/uRvCellAlignBox.h"
#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/dialogs/uRvTableFormatBox.h"
#include "editor/editing/uRvTableOps.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Turns a table description into a QTextTableFormat, inserts the table it describes into a
// document, and hosts the dialog that edits the description. RvInsertTable clamps the sizes,
// builds the format with RvTableFormat (which gets per-column widths from RvColumnWidths) and
// makes all its changes inside one edit block. RvTableWidth reads a single width back from a
// format, its own width or its columns' total. The dialog fills its controls in SetSpec and reads
// them back in Spec, leaving width and borders to TRvTableFormatBox.
constexpr TQVTexts Text = EditorTexts("TableDialog");

double Length(double Value, double Maximum) {
  // Non-finite values become 0 and the rest are held to 0..Maximum: -3 gives 0, 250 with Maximum
  // 100 gives 100.
  return std::isfinite(Value) ? std::clamp(Value, 0.0, Maximum) : 0.0;
}

// The vertical alignments the dialog offers, in list order.
constexpr Qt::Alignment VAligns[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};

} // namespace

QList<QTextLength> RvColumnWidths(TRvTableSpec::TWidth Kind, double Width, int Columns,
                                  const QList<double>& Weights) {
  QList<QTextLength> widths;
  // An empty result means automatic width: no column constraints at all; that is also the result
  // for zero columns or a width that is not a positive finite number.
  Columns = std::clamp(Columns, 0, RvMaxTableColumns * 4);
  if (Kind == TRvTableSpec::TWidth::Automatic || Columns == 0 || !std::isfinite(Width) ||
      Width <= 0)
    return widths;
  double total = 0;
  // Weights count only when there is exactly one per column and each is finite and positive;
  // otherwise every column gets an equal share.
  const bool weighted =
      Weights.size() == Columns && std::all_of(Weights.begin(), Weights.end(),
                                               [](double W) { return std::isfinite(W) && W > 0; });
  if (weighted)
    for (const double weight : Weights)
      total += weight;
  const auto type = Kind == TRvTableSpec::TWidth::Fixed ? QTextLength::FixedLength
                                                        : QTextLength::PercentageLength;
  for (int c = 0; c < Columns; ++c) {
    // Percent 100 over three columns with weights {1, 1, 2} gives 25, 25 and 50; without weights
    // each gets 33.33.
    const double share = weighted ? Weights[c] / total : 1.0 / Columns;
    widths.append(QTextLength(type, Width * share));
  }
  return widths;
}

void RvTableWidth(const QTextTableFormat& Format, int Columns, TRvTableSpec::TWidth& Kind,
                  double& Width) {
  using TWidth = TRvTableSpec::TWidth;
  const QTextLength own = Format.width();
  // The table's own width wins over its columns when it is fixed or a percentage.
  if (own.type() == QTextLength::FixedLength || own.type() == QTextLength::PercentageLength) {
    Kind = own.type() == QTextLength::FixedLength ? TWidth::Fixed : TWidth::Percent;
    Width = own.rawValue();
    return;
  }
  const QList<QTextLength> columns = Format.columnWidthConstraints();
  Kind = TWidth::Automatic;
  Width = 0;
  // Fewer constraints than columns, or any variable or mixed one, leaves Automatic and 0; two
  // fixed columns of 150 and 250 give Fixed 400.
  if (columns.isEmpty() || columns.size() < Columns) return;
  const QTextLength::Type type = columns.first().type();
  if (type == QTextLength::VariableLength) return;
  double total = 0;
  for (const QTextLength& column : columns) {
    if (column.type() != type) return; // mixed widths: nothing one number could say
    total += column.rawValue();
  }
  Kind = type == QTextLength::FixedLength ? TWidth::Fixed : TWidth::Percent;
  Width = total;
}

QTextTableFormat RvTableFormat(const TRvTableSpec& Spec) {
  QTextTableFormat format;
  format.setColumnWidthConstraints(
      RvColumnWidths(Spec.WidthKind, Spec.Width, std::clamp(Spec.Columns, 1, RvMaxTableColumns)));
  const double border = Length(Spec.BorderWidth, 100);
  format.setBorder(border);
  // A zero border draws no border style at all.
  format.setBorderStyle(border > 0 ? QTextFrameFormat::BorderStyle_Solid
                                   : QTextFrameFormat::BorderStyle_None);
  format.setBorderBrush(QBrush(Qt::black));
  const double spacing = Length(Spec.CellSpacing, 100);
  format.setCellSpacing(spacing);
  // Shared borders, as the RTF reader makes them; cells stand apart only with spacing.
  format.setBorderCollapse(spacing <= 0);
  format.setCellPadding(Length(Spec.CellPadding, 100));
  return format;
}

QTextTable* RvInsertTable(QTextCursor& Cursor, const TRvTableSpec& Spec) {
  // A null cursor returns before any edit block is opened.
  if (Cursor.isNull()) return nullptr;
  const int columns = std::clamp(Spec.Columns, 1, RvMaxTableColumns);
  const int rows = std::clamp(Spec.Rows, 1, RvMaxTableRows);
  TRvTableSpec clamped = Spec;
  clamped.Columns = columns;
  Cursor.beginEditBlock();
  // The table replaces the selection.
  Cursor.removeSelectedText();
  // At the start of a paragraph its text goes after the table, and its format with it.
  const QTextBlock paragraph = Cursor.block();
  // length() counts the block separator, so more than 1 means the paragraph has text; its format
  // and list are taken before insertTable splits it.
  const bool textMoves = Cursor.atBlockStart() && paragraph.length() > 1;
  QTextBlockFormat moved = paragraph.blockFormat();
  // The format the text gets after the table carries no page break setting.
  moved.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
  QTextList* movedList = paragraph.textList();
  QTextTable* table = Cursor.insertTable(rows, columns, RvTableFormat(clamped));
  if (table) {
    QTextDocument* document = table->document();
    if (textMoves) {
      // The block just after the table's last position is where the paragraph's text ended up.
      const QTextBlock after = document->findBlock(table->lastPosition() + 1);
      QTextCursor at(after);
      at.setBlockFormat(moved);
      // The moved text rejoins the list it was in.
      if (movedList) movedList->add(after);
    }
    // An empty paragraph right before a table takes no room: the table stands in its place, and
    // what is drawn beside the paragraph (a list's bullet or number, its borders) would be drawn
    // into the table. Only where the page starts stays.
    const QTextBlock before = document->findBlock(table->firstPosition() - 1);
    // Length 1 means an empty block: it leaves its list and gets a plain format that keeps only
    // its page break policy.
    if (before.isValid() && before.length() == 1) {
      if (QTextList* list = before.textList()) list->remove(before);
      QTextBlockFormat plain;
      plain.setPageBreakPolicy(before.blockFormat().pageBreakPolicy());
      QTextCursor(before).setBlockFormat(plain);
    }
  }
  // Only the vertical bits count; top is the cells' default, so cells are touched only for middle
  // or bottom.
  const Qt::Alignment align = Spec.CellVAlign & Qt::AlignVertical_Mask;
  if (table && (align == Qt::AlignVCenter || align == Qt::AlignBottom)) {
    const auto vertical =
        align == Qt::AlignVCenter ? QTextCharFormat::AlignMiddle : QTextCharFormat::AlignBottom;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) {
        QTextTableCell cell = table->cellAt(r, c);
        QTextCharFormat format = cell.format();
        format.setVerticalAlignment(vertical);
        cell.setFormat(format);
      }
  }
  Cursor.endEditBlock();
  // Only a table that was inserted moves the cursor; otherwise it stays where the edit block left
  // it.
  if (table) Cursor = table->cellAt(0, 0).firstCursorPosition();
  return table;
}

TRvInsertTableDialog::TRvInsertTableDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvInsertTableDialog");
  FSizeBox = RvNamed<QGroupBox>("gbSize", this);
  seColumns = RvNewSpinBox("seColumns", 1, RvMaxTableColumns, FSizeBox);
  seRows = RvNewSpinBox("seRows", 1, RvMaxTableRows, FSizeBox);
  auto* size = new QGridLayout(FSizeBox);
  FColumnsLabel = RvAddLabelledRow(size, 0, seColumns);
  FRowsLabel = RvAddLabelledRow(size, 1, seRows);
  size->setColumnStretch(0, 1);

  FormatBox = RvNamed<TRvTableFormatBox>("FormatBox", this);

  cmbVAlign = RvNewCellAlignBox(this);
  FVAlignLabel = RvNewBuddyLabel(cmbVAlign);
  auto* valign = new QHBoxLayout;
  valign->addWidget(FVAlignLabel, 1);
  valign->addWidget(cmbVAlign);

  FButtons = new TRvDialogButtons(this);
  btnOK = FButtons->btnOK;
  btnCancel = FButtons->btnCancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FSizeBox);
  layout->addWidget(FormatBox);
  layout->addLayout(valign);
  layout->addWidget(FButtons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  Localize();
  // Loads the default description, 2 by 2 at 100 percent, after the texts are set.
  SetSpec(TRvTableSpec());
}

void TRvInsertTableDialog::Localize() {
  setWindowTitle(Text("N10"));
  FSizeBox->setTitle(Text("N30"));
  FColumnsLabel->setText(Text("N40"));
  FRowsLabel->setText(Text("N50"));
  FormatBox->Localize();
  FVAlignLabel->setText(Text("N270"));
  RvLocalizeCellAlignBox(cmbVAlign);
  FButtons->Localize();
}

void TRvInsertTableDialog::SetSpec(const TRvTableSpec& Spec) {
  seColumns->setValue(Spec.Columns);
  seRows->setValue(Spec.Rows);
  FormatBox->Load(Spec);
  const Qt::Alignment align = Spec.CellVAlign & Qt::AlignVertical_Mask;
  // Anything but middle or bottom selects the first item, top.
  cmbVAlign->setCurrentIndex(align == Qt::AlignVCenter ? 1 : align == Qt::AlignBottom ? 2 : 0);
}

TRvTableSpec TRvInsertTableDialog::Spec() const {
  TRvTableSpec chosen;
  chosen.Columns = seColumns->value();
  chosen.Rows = seRows->value();
  FormatBox->Store(chosen);
  // The clamp maps -1 (no item) or any extra item into the three alignments.
  chosen.CellVAlign = VAligns[std::clamp(cmbVAlign->currentIndex(), 0, 2)];
  return chosen;
}
