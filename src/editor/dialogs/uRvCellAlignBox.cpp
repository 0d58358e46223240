// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvCellAlignBox.h"

#include "editor/dialogs/uRvDialogWidgets.h"
#include "qtkit/uRvTexts.h"

#include <QComboBox>
#include <algorithm>
#include <iterator>

namespace {

// In the order of the box.
constexpr QTextCharFormat::VerticalAlignment Aligns[] = {
    QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignBottom};
// Maps the rows of a vertical-alignment combo box to cell alignments through a single table,
// Aligns, so a row number is an index into it, and the row texts come from Keys in the same order.
constexpr const char* Keys[] = {"N190", "N200", "N210"};
constexpr int Count = static_cast<int>(std::size(Aligns));

} // namespace

QComboBox* RvNewCellAlignBox(QWidget* Parent) {
  return RvNewComboBox("cmbVAlign", Count, Parent);
}

void RvLocalizeCellAlignBox(QComboBox* Box) {
  // Stops at the shorter of the table and the box, so a box with fewer rows is not overrun.
  for (int i = 0; i < Count && i < Box->count(); ++i)
    Box->setItemText(i, RvText("TableDialog", Keys[i]));
}

int RvCellAlignIndex(QTextCharFormat::VerticalAlignment Align) {
  const auto it = std::find(std::begin(Aligns), std::end(Aligns), Align);
  return it != std::end(Aligns) ? static_cast<int>(it - std::begin(Aligns)) : 0;
}

QTextCharFormat::VerticalAlignment RvCellAlignAt(int Index) {
  // Out-of-range rows are clamped: -1 gives top and 5 gives bottom.
  return Aligns[std::clamp(Index, 0, Count - 1)];
}
