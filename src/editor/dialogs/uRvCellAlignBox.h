// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The choice of a table cell's vertical alignment (top, middle, bottom) that the insert table
// and table properties dialogs share.

#include <QTextCharFormat>

class QComboBox;
class QWidget;

// The box, named cmbVAlign; its texts come with RvLocalizeCellAlignBox.
QComboBox* RvNewCellAlignBox(QWidget* Parent);
void RvLocalizeCellAlignBox(QComboBox* Box);
// The box's row for a cell's alignment (the first, top, for any other), and back.
int RvCellAlignIndex(QTextCharFormat::VerticalAlignment Align);
QTextCharFormat::VerticalAlignment RvCellAlignAt(int Index);
