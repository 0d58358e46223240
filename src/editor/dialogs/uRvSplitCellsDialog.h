// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The split cells dialog: into how many columns and rows each selected cell is split, and
// whether the selected cells are merged into one first.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TRvDialogButtons;

class TRvSplitCellsDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRvSplitCellsDialog(QWidget* Parent = nullptr);

  // Merging first is offered only for a selection of several cells.
  void SetMergeAvailable(bool Available);
  int Columns() const;
  int Rows() const;
  bool MergeFirst() const;
  void Localize();

  QSpinBox* seColumns;
  QSpinBox* seRows;
  QCheckBox* cbMerge;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  TRvDialogButtons* FButtons;
  QLabel* FColumnsLabel;
  QLabel* FRowsLabel;
};
