// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Inserting a table: its description, the dialog that asks for it and the insertion. Lengths
// are document pixels. A table's width lives in its column widths (each column an equal share
// of a fixed or percentage width), which is what the RTF writer keeps.

#include <QDialog>
#include <QList>
#include <QTextLength>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTextCursor;
class QTextTable;
class QTextTableFormat;
class TRvDialogButtons;
class TRvTableFormatBox;

struct TRvTableSpec {
  int Columns = 2;
  int Rows = 2;
  enum class TWidth { Automatic, Fixed, Percent } WidthKind = TWidth::Percent;
  double Width = 100; // pixels (Fixed) or percent of the text width (Percent)
  double BorderWidth = 1;
  double CellSpacing = 0;
  double CellPadding = 2;
  Qt::Alignment CellVAlign = Qt::AlignTop;
};

// Column widths for a table of Columns columns Width wide: Columns equal shares, or, when
// Weights (one per column) are given and positive, shares in their proportion.
QList<QTextLength> RvColumnWidths(TRvTableSpec::TWidth Kind, double Width, int Columns,
                                  const QList<double>& Weights = {});
// The width of a table as its format describes it (its own width, else its columns' total).
void RvTableWidth(const QTextTableFormat& Format, int Columns, TRvTableSpec::TWidth& Kind,
                  double& Width);
// The table format of Spec: widths, border, spacing (cells are drawn apart only with spacing),
// padding.
QTextTableFormat RvTableFormat(const TRvTableSpec& Spec);

// Inserts the table at Cursor (over its selection) as one undo step and puts the cursor into
// its first cell. Sizes are held to the table limits; null when nothing could be inserted.
QTextTable* RvInsertTable(QTextCursor& Cursor, const TRvTableSpec& Spec);

class TRvInsertTableDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRvInsertTableDialog(QWidget* Parent = nullptr);

  void SetSpec(const TRvTableSpec& Spec);
  TRvTableSpec Spec() const;
  void Localize();

  QSpinBox* seColumns;
  QSpinBox* seRows;
  TRvTableFormatBox* FormatBox;
  QComboBox* cmbVAlign;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  TRvDialogButtons* FButtons;
  QLabel* FColumnsLabel;
  QLabel* FRowsLabel;
  QLabel* FVAlignLabel;
  QGroupBox* FSizeBox;
};
