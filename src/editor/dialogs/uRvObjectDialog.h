// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The object properties dialog, for a picture (size in pixels, proportions, original size,
// vertical alignment) or for a horizontal line. A horizontal line is an empty paragraph with a
// trailing horizontal ruler; its thickness and colour are the paragraph's bottom border (so the
// RTF writer keeps them as a bottom border).

#include <QDialog>
#include <QSize>
#include <QTextFormat>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TRvColorButton;
class TRvDialogButtons;

class TRvObjectDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRvObjectDialog(QWidget* Parent = nullptr);

  // A picture and its natural size (invalid when unknown).
  void SetImage(const QTextImageFormat& Format, const QSize& Natural);
  // The picture's format with what was changed in the dialog.
  QTextImageFormat ChangedFormat() const;
  // The paragraph of a horizontal line.
  void SetLine(const QTextBlockFormat& Format);
  // The line's paragraph format with the dialog's thickness and colour.
  QTextBlockFormat ChangedLineFormat() const;
  bool IsLine() const { return FIsLine; }
  void Localize();

  QGroupBox* gbPicture;
  QSpinBox* seWidth;
  QSpinBox* seHeight;
  QCheckBox* cbKeepProportions;
  QPushButton* btnOriginalSize;
  QComboBox* cmbVAlign;
  QGroupBox* gbLine;
  QDoubleSpinBox* seLineWidth;
  TRvColorButton* btnLineColor;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  TRvDialogButtons* FButtons;
  QTextImageFormat FImage;
  QTextBlockFormat FLine;
  QSize FNatural;
  QSize FLoadedSize;
  int FLoadedVAlign = 0;
  double FRatio = 1; // width / height
  bool FIsLine = false;
  int FUpdating = 0;
  QLabel* FWidthLabel;
  QLabel* FHeightLabel;
  QLabel* FVAlignLabel;
  QLabel* FLineWidthLabel;
  QLabel* FLineColorLabel;

  void WidthChanged(int Width);
  void HeightChanged(int Height);
  void OriginalSize();
  void ShowKind();
};
