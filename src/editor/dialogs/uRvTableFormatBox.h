// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls a table's width and borders share between the insert table and the table
// properties dialogs: automatic, fixed or percentage width; border width, cell spacing and
// cell padding in pixels.

#include "editor/dialogs/uRvTableDialog.h"

#include <QWidget>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class TRvTableFormatBox : public QWidget {
  Q_OBJECT
public:
  explicit TRvTableFormatBox(QWidget* Parent = nullptr);

  // Takes and gives the width, border, spacing and padding of a table description; the rest stays.
  void Load(const TRvTableSpec& Spec);
  void Store(TRvTableSpec& Spec) const;
  void Localize();

  QGroupBox* gbWidth;
  QRadioButton* rbAutomatic;
  QRadioButton* rbFixed;
  QSpinBox* seFixed;
  QRadioButton* rbPercent;
  QSpinBox* sePercent;
  QGroupBox* gbBorders;
  QDoubleSpinBox* seBorder;
  QDoubleSpinBox* seSpacing;
  QDoubleSpinBox* sePadding;

private:
  QLabel* FBorderLabel;
  QLabel* FSpacingLabel;
  QLabel* FPaddingLabel;

  void UpdateState();
};
