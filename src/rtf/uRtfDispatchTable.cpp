// SPDX-License-Identifier: GPL-3.0-or-later
// Control words of table rows and cells, and of a paragraph's place in a table, in the
// document's text.

#include "rtf/uRtfParser.h"

#include <algorithm>

namespace RtfReading {

namespace {

// The \trftsWidth and \clftsWidth unit: 1 is auto, 2 percent and 3 twips; any other value gives
// None.
TRtfWidthUnit WidthUnit(int Param) {
  switch (Param) {
  case 1:
    return TRtfWidthUnit::Auto;
  case 2:
    return TRtfWidthUnit::Percent;
  case 3:
    return TRtfWidthUnit::Twips;
  default:
    return TRtfWidthUnit::None;
  }
}

} // namespace

void TParser::TableWord(TRtfWord Word, int Param) {
  switch (Word) {
  case kwIntbl:
    Cur().Para.InTable = true;
    return;
  case kwItap:
    // \itap0 takes the paragraph out of the table; any positive nesting depth puts it in.
    Cur().Para.InTable = Param > 0;
    return;
  case kwTrowd:
    // A row definition starts empty, with no pending cell properties and no border side selected.
    FRow = TRtfRowFormat();
    FCell = TRtfCell();
    FBorderTarget = btNone;
    return;
  case kwTrleft:
    FRow.Left = Param;
    return;
  case kwTrgaph:
    FRow.Gap = Param;
    return;
  case kwTrftsWidth:
    FRow.WidthUnit = WidthUnit(Param);
    return;
  case kwTrwWidth:
    FRow.Width = std::clamp(Param, 0, MaxTwips);
    return;
  case kwClftsWidth:
    FCell.WidthUnit = WidthUnit(Param);
    return;
  case kwClwWidth:
    FCell.Width = std::clamp(Param, 0, MaxTwips);
    return;
  case kwClmgf:
    FCell.HMerge = TRtfMerge::First;
    return;
  case kwClmrg:
    FCell.HMerge = TRtfMerge::Continue;
    return;
  case kwClvmgf:
    FCell.VMerge = TRtfMerge::First;
    return;
  case kwClvmrg:
    FCell.VMerge = TRtfMerge::Continue;
    return;
  case kwClcbpat:
    FCell.Background = Color(Param);
    return;
  case kwClvertalt:
    FCell.VAlign = TRtfCellAlign::Top;
    return;
  case kwClvertalc:
    FCell.VAlign = TRtfCellAlign::Center;
    return;
  case kwClvertalb:
    FCell.VAlign = TRtfCellAlign::Bottom;
    return;
  case kwCellx:
    // \cellx ends a cell definition and starts a fresh one, so the properties before the next
    // \cellx belong to the next cell. Cells past MaxCells are dropped.
    FCell.Right = Param;
    if (FRow.Cells.size() < MaxCells) FRow.Cells.push_back(FCell);
    FCell = TRtfCell();
    FBorderTarget = btNone;
    return;
  case kwCell:
    EndCell();
    return;
  case kwRow:
    EndRow();
    return;
  case kwNestcell:
    // Nested tables are flattened: a nested cell end becomes a tab and a nested row end a
    // paragraph end.
    Tab();
    return;
  case kwNestrow:
    EndParagraph();
    return;
  default:
    return;
  }
}

} // namespace RtfReading
