// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvTablePropertiesDialog.h"

#include "editor/dialogs/uRvCellAlignBox.h"
#include "editor/dialogs/uRvColorButton.h"
#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "editor/dialogs/uRvTableFormatBox.h"
#include "editor/editing/uRvBrushColors.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextTable>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Every visible string of the dialog is looked up through this group by a key, and Localize is
// where all of them are set.
constexpr TQVTexts Text = EditorTexts("TableDialog");

// An absent brush and a brush of Qt::NoBrush both give an invalid colour, so two cells without a
// fill compare equal here.
QColor Background(const QTextFormat& Format) {
  return RvBrushColor(Format, QTextFormat::BackgroundBrush);
}

// An invalid colour removes the property instead of storing an empty brush. A cleared cell then
// has no background property at all, so it compares equal to a cell that never had one.
void SetBackground(QTextFormat& Format, const QColor& Color) {
  if (Color.isValid())
    Format.setBackground(Color);
  else
    Format.clearProperty(QTextFormat::BackgroundBrush);
}

// Returns the raw column constraint values as proportions, but only when there is one constraint
// per column and all share one type that is not variable. Otherwise it returns an empty list,
// which stands for no proportions. Example: percentages 20, 30, 50 give {20, 30, 50}; a fixed
// width mixed with percentages gives {}.
QList<double> ColumnWeights(const QTextTableFormat& Format, int Columns) {
  const QList<QTextLength> widths = Format.columnWidthConstraints();
  QList<double> weights;
  if (widths.size() != Columns || widths.isEmpty()) return weights;
  const QTextLength::Type type = widths.first().type();
  if (type == QTextLength::VariableLength) return weights;
  for (const QTextLength& width : widths) {
    if (width.type() != type) return {};
    weights.append(width.rawValue());
  }
  return weights;
}

} // namespace

// The table page is added first and the cell page second, because Localize names the tabs by index
// 0 and 1.
TRvTablePropertiesDialog::TRvTablePropertiesDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvTablePropertiesDialog");
  Tabs = RvNamed<QTabWidget>("Tabs", this);

  FTablePage = new QWidget(Tabs);
  FormatBox = RvNamed<TRvTableFormatBox>("FormatBox", FTablePage);
  btnTableColor = RvNamed<TRvColorButton>("btnTableColor", TRvColorButton::TKind::Fill, FTablePage);
  FTableColorLabel = RvNewBuddyLabel(btnTableColor);
  auto* tableColor = new QHBoxLayout;
  tableColor->addWidget(FTableColorLabel, 1);
  tableColor->addWidget(btnTableColor);
  auto* tablePage = new QVBoxLayout(FTablePage);
  tablePage->addWidget(FormatBox);
  tablePage->addLayout(tableColor);
  tablePage->addStretch();
  Tabs->addTab(FTablePage, QString());

  FCellPage = new QWidget(Tabs);
  btnCellColor = RvNamed<TRvColorButton>("btnCellColor", TRvColorButton::TKind::Fill, FCellPage);
  cmbVAlign = RvNewCellAlignBox(FCellPage);
  auto* cellPage = new QGridLayout(FCellPage);
  FCellColorLabel = RvAddLabelledRow(cellPage, 0, btnCellColor, 0, Qt::AlignLeft);
  FVAlignLabel = RvAddLabelledRow(cellPage, 1, cmbVAlign);
  cellPage->setColumnStretch(0, 1);
  cellPage->setRowStretch(2, 1);
  Tabs->addTab(FCellPage, QString());

  FButtons = new TRvDialogButtons(this);
  btnOK = FButtons->btnOK;
  btnCancel = FButtons->btnCancel;

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Tabs);
  layout->addWidget(FButtons);
  // The dialog takes the layout's size hint and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // These flags are set only by the user's choices: QComboBox::activated is not emitted by
  // setCurrentIndex, so SetTable can fill the controls without marking anything as chosen.
  connect(btnTableColor, &TRvColorButton::ColorChosen, this, [this] { FTableColorChosen = true; });
  connect(btnCellColor, &TRvColorButton::ColorChosen, this, [this] { FCellColorChosen = true; });
  connect(cmbVAlign, &QComboBox::activated, this, [this] { FVAlignChosen = true; });
  Localize();
}

void TRvTablePropertiesDialog::Localize() {
  setWindowTitle(Text("N20"));
  Tabs->setTabText(0, Text("N140"));
  Tabs->setTabText(1, Text("N170"));
  FormatBox->Localize();
  FTableColorLabel->setText(Text("N260"));
  FCellColorLabel->setText(Text("N260"));
  FVAlignLabel->setText(Text("N270"));
  RvLocalizeCellAlignBox(cmbVAlign);
  for (TRvColorButton* button : {btnTableColor, btnCellColor})
    button->Localize();
  FButtons->Localize();
}

void TRvTablePropertiesDialog::SetTable(const QTextTable* Table, const TRvCellRange& Cells) {
  // The flags are reset before the null check, so even a call without a table leaves nothing
  // marked as chosen for Apply.
  FTableColorChosen = FCellColorChosen = FVAlignChosen = false;
  if (!Table) return;
  const QTextTableFormat format = Table->format();
  TRvTableSpec loaded;
  loaded.Columns = Table->columns();
  loaded.Rows = Table->rows();
  RvTableWidth(format, Table->columns(), loaded.WidthKind, loaded.Width);
  // A border style of none reads as width 0 whatever border() holds, and collapsed borders read as
  // spacing 0. These are the same rules Apply uses when it writes a width or spacing of 0 or less.
  loaded.BorderWidth =
      format.borderStyle() == QTextFrameFormat::BorderStyle_None ? 0 : format.border();
  loaded.CellSpacing = format.borderCollapse() ? 0 : format.cellSpacing();
  loaded.CellPadding = format.cellPadding();
  FormatBox->Load(loaded);
  // What the controls show, so that an untouched control compares equal.
  FLoaded = loaded;
  FormatBox->Store(FLoaded);

  // The table's background is that of its cells when they all share one.
  QColor common = Background(Table->cellAt(0, 0).format());
  // The outer condition ends the scan once common turns invalid, since the break leaves only the
  // inner loop. If cell (0, 0) has no fill, common starts invalid and no other cell is read.
  for (int r = 0; r < Table->rows() && common.isValid(); ++r)
    for (int c = 0; c < Table->columns(); ++c)
      if (Background(Table->cellAt(r, c).format()) != common) {
        common = QColor();
        break;
      }
  btnTableColor->SetColor(common);

  // A negative Row or Column is raised to 0, so the cell tab then shows the first row or column.
  const QTextTableCell first = Table->cellAt(std::max(0, Cells.Row), std::max(0, Cells.Column));
  const QTextCharFormat cell = first.format();
  btnCellColor->SetColor(Background(cell));
  // A cell without a vertical alignment property shows the first entry of the box.
  cmbVAlign->setCurrentIndex(cell.hasProperty(QTextFormat::TextVerticalAlignment)
                                 ? RvCellAlignIndex(cell.verticalAlignment())
                                 : 0);
}

// Each field of the format box is compared against FLoaded, so only the fields the user edited
// touch the table. The result is true only when the table format or some cell format really
// differs afterwards.
bool TRvTablePropertiesDialog::Apply(QTextTable* Table, const TRvCellRange& Cells) const {
  if (!Table) return false;
  TRvTableSpec wanted;
  FormatBox->Store(wanted);
  // This cursor only groups the edits into one undo step; no return lies between beginEditBlock
  // and endEditBlock.
  QTextCursor block(Table->document());
  block.beginEditBlock();
  bool changed = false;

  QTextTableFormat format = Table->format();
  const QTextTableFormat before = format;
  // The old proportions come from before, not from format, and an empty width list from
  // RvColumnWidths removes the column constraints altogether.
  if (wanted.WidthKind != FLoaded.WidthKind || wanted.Width != FLoaded.Width) {
    // The new width keeps the columns' proportions where they had any.
    format.clearProperty(QTextFormat::FrameWidth);
    const QList<QTextLength> widths = RvColumnWidths(
        wanted.WidthKind, wanted.Width, Table->columns(), ColumnWeights(before, Table->columns()));
    if (widths.isEmpty())
      format.clearProperty(QTextFormat::TableColumnWidthConstraints);
    else
      format.setColumnWidthConstraints(widths);
  }
  // A width of 0 or less also sets the style to none. A positive width on a borderless table gets
  // a solid style, and a black brush when it has none. Example: going from 0 to 1 on a table with
  // style none gives border 1, style solid and, if no brush was set, a black brush.
  if (wanted.BorderWidth != FLoaded.BorderWidth) {
    format.setBorder(wanted.BorderWidth);
    if (wanted.BorderWidth <= 0)
      format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
    else if (format.borderStyle() == QTextFrameFormat::BorderStyle_None)
      format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    if (format.borderBrush().style() == Qt::NoBrush) format.setBorderBrush(QBrush(Qt::black));
  }
  // A spacing of 0 or less also collapses the borders, which SetTable reads back as spacing 0.
  if (wanted.CellSpacing != FLoaded.CellSpacing) {
    format.setCellSpacing(wanted.CellSpacing);
    format.setBorderCollapse(wanted.CellSpacing <= 0);
  }
  if (wanted.CellPadding != FLoaded.CellPadding) format.setCellPadding(wanted.CellPadding);
  // The format is written only when it differs, so unchanged fields create no undo entry.
  if (format != before) {
    Table->setFormat(format);
    changed = true;
  }

  // The vertical alignment comes from the box's current index. A cell is written only when its
  // format changed, and that is what sets changed.
  auto changeCells = [&](const TRvCellRange& Range, bool Color, const QColor& Value, bool VAlign) {
    for (QTextTableCell& target : RvCellsIn(Table, Range)) {
      QTextCharFormat cell = target.format();
      const QTextCharFormat old = cell;
      if (Color) SetBackground(cell, Value);
      if (VAlign) cell.setVerticalAlignment(RvCellAlignAt(cmbVAlign->currentIndex()));
      if (cell != old) {
        target.setFormat(cell);
        changed = true;
      }
    }
  };
  // The table colour covers every cell first; the cell tab's choices are applied afterwards, so
  // for the selected cells they win when both colours were chosen.
  if (FTableColorChosen)
    changeCells({0, 0, Table->rows(), Table->columns()}, true, btnTableColor->Color(), false);
  // An empty range skips the cell tab, whatever was chosen on it.
  if (!Cells.IsEmpty() && (FCellColorChosen || FVAlignChosen))
    changeCells(Cells, FCellColorChosen, btnCellColor->Color(), FVAlignChosen);
  block.endEditBlock();
  return changed;
}
