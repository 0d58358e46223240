// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Building the controls of the editor's dialogs: each made with its object name (by which tests
// and callers find it), spin boxes with their ranges, and the label that names a field and
// takes the focus to it. Texts are set later, by the dialog's Localize.

#include <QtCore/qnamespace.h>
#include <utility>

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QSpinBox;
class QWidget;

// A new T made from Args and named Name.
template <class T, class... TArgs> T* RvNamed(const char* Name, TArgs&&... Args) {
  T* widget = new T(std::forward<TArgs>(Args)...);
  widget->setObjectName(Name);
  return widget;
}

QSpinBox* RvNewSpinBox(const char* Name, int Min, int Max, QWidget* Parent);
QDoubleSpinBox* RvNewDoubleSpinBox(const char* Name, int Decimals, double Min, double Max,
                                   double Step, QWidget* Parent);
// A combo box of Count empty items.
QComboBox* RvNewComboBox(const char* Name, int Count, QWidget* Parent);

// A label for Field, in Field's parent, whose shortcut takes the focus to Field.
QLabel* RvNewBuddyLabel(QWidget* Field);
// A new label for Field at column Column of row Row of Grid, Field right of it (aligned by
// FieldAlignment); gives the label, whose text Localize sets.
QLabel* RvAddLabelledRow(QGridLayout* Grid, int Row, QWidget* Field, int Column = 0,
                         Qt::Alignment FieldAlignment = {});
