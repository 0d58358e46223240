// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvDialogWidgets.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

// Parent is passed through RvNamed to the QSpinBox constructor, so Parent owns the box; QSpinBox
// clamps values outside Min to Max.
QSpinBox* RvNewSpinBox(const char* Name, int Min, int Max, QWidget* Parent) {
  auto* box = RvNamed<QSpinBox>(Name, Parent);
  box->setRange(Min, Max);
  return box;
}

QDoubleSpinBox* RvNewDoubleSpinBox(const char* Name, int Decimals, double Min, double Max,
                                   double Step, QWidget* Parent) {
  auto* box = RvNamed<QDoubleSpinBox>(Name, Parent);
  // Decimals first: they round the range.
  box->setDecimals(Decimals);
  box->setRange(Min, Max);
  // Step is what one arrow press or wheel notch adds, e.g. 0.5 moves 10.0 to 10.5.
  box->setSingleStep(Step);
  return box;
}

// The items exist only so the dialog's Localize can set their texts by index; a Count of zero or
// less leaves the box empty.
QComboBox* RvNewComboBox(const char* Name, int Count, QWidget* Parent) {
  auto* box = RvNamed<QComboBox>(Name, Parent);
  for (int i = 0; i < Count; ++i)
    box->addItem(QString());
  return box;
}

QLabel* RvNewBuddyLabel(QWidget* Field) {
  // The label joins Field's current parent, so Field must be parented before this call or the
  // label gets no parent either.
  auto* label = new QLabel(Field->parentWidget());
  label->setBuddy(Field);
  return label;
}

QLabel* RvAddLabelledRow(QGridLayout* Grid, int Row, QWidget* Field, int Column,
                         Qt::Alignment FieldAlignment) {
  // The field lands in Column + 1, e.g. Column 0 puts the label in column 0 and Field in column 1.
  QLabel* label = RvNewBuddyLabel(Field);
  Grid->addWidget(label, Row, Column);
  Grid->addWidget(Field, Row, Column + 1, FieldAlignment);
  return label;
}
