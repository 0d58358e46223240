// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table properties dialog: the table's width, border, spacing, padding and background (the
// background of all its cells), and the background and vertical alignment of the selected
// cells. Only what is changed in the dialog is written back.

#include "editor/dialogs/uRvTableDialog.h"
#include "editor/editing/uRvTableOps.h"

#include <QColor>
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTextTable;
class TRvColorButton;
class TRvDialogButtons;
class TRvTableFormatBox;

class TRvTablePropertiesDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRvTablePropertiesDialog(QWidget* Parent = nullptr);

  // Shows Table's properties and those of the first of Cells.
  void SetTable(const QTextTable* Table, const TRvCellRange& Cells);
  // Writes what was changed in the dialog into Table and its Cells as one undo step; true when
  // the document changed.
  bool Apply(QTextTable* Table, const TRvCellRange& Cells) const;
  void Localize();

  QTabWidget* Tabs;
  TRvTableFormatBox* FormatBox;
  TRvColorButton* btnTableColor;
  TRvColorButton* btnCellColor;
  QComboBox* cmbVAlign;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  TRvDialogButtons* FButtons;
  QWidget* FTablePage;
  QWidget* FCellPage;
  QLabel* FTableColorLabel;
  QLabel* FCellColorLabel;
  QLabel* FVAlignLabel;
  TRvTableSpec FLoaded;
  bool FTableColorChosen = false;
  bool FCellColorChosen = false;
  bool FVAlignChosen = false;
};
