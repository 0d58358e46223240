// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvSplitCellsDialog.h"

#include "editor/dialogs/uRvDialogButtons.h"
#include "editor/dialogs/uRvDialogWidgets.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uRvTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// More parts than this out of one cell is never what is meant.
constexpr int MaxParts = 20;

constexpr TQVTexts Text = EditorTexts("TableDialog");

} // namespace

// Columns start at 2 and rows at 1, so accepting at once splits each cell into two side by side.
// Both counts range from 1 to MaxParts. Merging is switched off at the end until the caller offers
// it.
TRvSplitCellsDialog::TRvSplitCellsDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName("RvSplitCellsDialog");
  seColumns = RvNewSpinBox("seColumns", 1, MaxParts, this);
  seColumns->setValue(2);
  seRows = RvNewSpinBox("seRows", 1, MaxParts, this);
  seRows->setValue(1);
  cbMerge = RvNamed<QCheckBox>("cbMerge", this);

  auto* grid = new QGridLayout;
  FColumnsLabel = RvAddLabelledRow(grid, 0, seColumns);
  FRowsLabel = RvAddLabelledRow(grid, 1, seRows);
  grid->addWidget(cbMerge, 2, 0, 1, 2);
  grid->setColumnStretch(0, 1);

  FButtons = new TRvDialogButtons(this);
  btnOK = FButtons->btnOK;
  btnCancel = FButtons->btnCancel;

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(FButtons);
  // A fixed size constraint keeps the dialog at its layout's size, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  Localize();
  SetMergeAvailable(false);
}

void TRvSplitCellsDialog::Localize() {
  setWindowTitle(Text("N220"));
  FColumnsLabel->setText(Text("N230"));
  FRowsLabel->setText(Text("N240"));
  cbMerge->setText(Text("N250"));
  FButtons->Localize();
}

// Enabling the box also checks it, so merging is on by default whenever it is offered, and off
// when it is not.
void TRvSplitCellsDialog::SetMergeAvailable(bool Available) {
  cbMerge->setEnabled(Available);
  cbMerge->setChecked(Available);
}

int TRvSplitCellsDialog::Columns() const {
  return seColumns->value();
}

int TRvSplitCellsDialog::Rows() const {
  return seRows->value();
}

// A box that is checked but disabled reports false, so MergeFirst is true only when merging was
// offered.
bool TRvSplitCellsDialog::MergeFirst() const {
  return cbMerge->isEnabled() && cbMerge->isChecked();
}
