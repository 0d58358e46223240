// SPDX-License-Identifier: GPL-3.0-or-later
// Control words of the paragraph format, tab stops and breaks, and the borders of paragraphs,
// cells and rows, in the document's text.

#include "rtf/uRtfParser.h"

#include <algorithm>
#include <cstdint>

namespace RtfReading {

// Toggles follow the character words' rule: no parameter or a nonzero one turns them on.
void TParser::ParagraphWord(TRtfWord Word, bool HasParam, int Param) {
  TRtfParaFormat& para = Cur().Para;
  const bool on = !HasParam || Param != 0;
  switch (Word) {
  case kwPard:
    // \pard also clears the border target and the pending tab kind, so later border and tab words
    // cannot attach to the old selection.
    para = TRtfParaFormat();
    FBorderTarget = btNone;
    FTabKind = TRtfTabKind::Left;
    return;
  case kwQl:
    para.Align = TRtfAlign::Left;
    return;
  case kwQc:
    para.Align = TRtfAlign::Center;
    return;
  case kwQr:
    para.Align = TRtfAlign::Right;
    return;
  case kwQj:
  case kwQd:
    para.Align = TRtfAlign::Justify;
    return;
  case kwLi:
  case kwLin:
    para.LeftIndent = Param;
    return;
  case kwRi:
  case kwRin:
    para.RightIndent = Param;
    return;
  case kwFi:
    para.FirstIndent = Param;
    return;
  case kwSb:
    para.SpaceBefore = Param;
    return;
  case kwSa:
    para.SpaceAfter = Param;
    return;
  case kwSl:
    para.LineSpacing = Param;
    // The sign picks the rule: 0 is auto, positive is at-least, and negative is exact with the
    // magnitude kept. For example, \sl-360 gives Exact 360.
    para.LineRule = Param == 0  ? TRtfLineRule::Auto
                    : Param < 0 ? TRtfLineRule::Exact
                                : TRtfLineRule::AtLeast;
    // INT32_MIN cannot be negated, so it becomes INT32_MAX.
    if (Param < 0) para.LineSpacing = Param == INT32_MIN ? 0x7FFFFFFF : -Param;
    return;
  case kwSlmult:
    // Only a positive \sl before it becomes Multiple; \sl360\slmult1 gives Multiple with 360.
    if (Param == 1 && para.LineRule == TRtfLineRule::AtLeast)
      para.LineRule = TRtfLineRule::Multiple;
    return;
  case kwCbpat:
    para.Background = Color(Param);
    return;
  case kwPagebb:
    para.PageBreakBefore = on;
    return;
  case kwKeepn:
    para.KeepNext = on;
    return;
  case kwKeep:
    para.KeepTogether = on;
    return;
  case kwQvnowrap:
    para.NoWrap = on;
    return;
  case kwRtlpar:
    para.RightToLeft = true;
    return;
  case kwLtrpar:
    para.RightToLeft = false;
    return;
  case kwTqc:
    // A tab kind applies to the next \tx only, because each \tx resets it to Left.
    FTabKind = TRtfTabKind::Center;
    return;
  case kwTqr:
    FTabKind = TRtfTabKind::Right;
    return;
  case kwTqdec:
    FTabKind = TRtfTabKind::Decimal;
    return;
  case kwTb: // a bar tab: a vertical line, which we do not draw
    FTabKind = TRtfTabKind::Left;
    return;
  case kwTx:
    // Positions are clamped to 0..MaxTwips; stops past MaxTabs are dropped.
    if (para.Tabs.size() < MaxTabs) para.Tabs.push_back({std::clamp(Param, 0, MaxTwips), FTabKind});
    FTabKind = TRtfTabKind::Left;
    return;
  case kwQvhr:
    // \qvhr0 gives no rule, \qvhr2 OwnBorder, and \qvhr or any other value StandIn.
    para.Rule = !on                      ? TRtfRule::None
                : HasParam && Param == 2 ? TRtfRule::OwnBorder
                                         : TRtfRule::StandIn;
    return;
  case kwQvhrw:
    para.RuleWidth = std::clamp(Param, 0, MaxTwips);
    para.RulePercent = false;
    return;
  case kwQvhrpct:
    // RulePercent says whether RuleWidth is a percentage (0..100) or twips.
    para.RuleWidth = std::clamp(Param, 0, 100);
    para.RulePercent = true;
    return;

  // Breaks.
  case kwPar:
  case kwSect:
  case kwColumn:
    EndParagraph();
    return;
  case kwLine:
    LineBreak();
    return;
  case kwTab:
    Tab();
    return;
  case kwPage:
    // A page break inside a table is ignored. Otherwise any started paragraph is ended first and
    // the break is flagged.
    if (para.InTable) return;
    if (FParaHasContent) EndParagraph();
    FPageBreakPending = true;
    return;
  default:
    return;
  }
}

// A side word picks the border that the following words describe.
void TParser::BorderWord(TRtfWord Word, int Param) {
  switch (Word) {
  case kwBrdrt:
    // Side words only select the border. The style, width, spacing and colour words after them
    // change it.
    ParaBorder(rsTop, btPara);
    return;
  case kwBrdrl:
    ParaBorder(rsLeft, btPara);
    return;
  case kwBrdrb:
    ParaBorder(rsBottom, btPara);
    return;
  case kwBrdrr:
    ParaBorder(rsRight, btPara);
    return;
  case kwBox:
    // \box selects all four paragraph sides; ForBorders and \brdrcf then change every one.
    ParaBorder(rsTop, btParaBox);
    return;
  case kwClbrdrt:
    ParaBorder(rsTop, btCell);
    return;
  case kwClbrdrl:
    ParaBorder(rsLeft, btCell);
    return;
  case kwClbrdrb:
    ParaBorder(rsBottom, btCell);
    return;
  case kwClbrdrr:
    ParaBorder(rsRight, btCell);
    return;
  case kwTrbrdrt:
    ParaBorder(rsTop, btRow);
    return;
  case kwTrbrdrl:
    ParaBorder(rsLeft, btRow);
    return;
  case kwTrbrdrb:
    ParaBorder(rsBottom, btRow);
    return;
  case kwTrbrdrr:
    ParaBorder(rsRight, btRow);
    return;
  case kwBrdrs:
  case kwBrdrth:
  case kwBrdrhair:
    ForBorders([](TRtfBorder& b, int) { b.Style = TRtfBorderStyle::Single; }, 0);
    return;
  case kwBrdrdb:
  case kwBrdrtriple:
    ForBorders([](TRtfBorder& b, int) { b.Style = TRtfBorderStyle::Double; }, 0);
    return;
  case kwBrdrdot:
    ForBorders([](TRtfBorder& b, int) { b.Style = TRtfBorderStyle::Dotted; }, 0);
    return;
  case kwBrdrdash:
    ForBorders([](TRtfBorder& b, int) { b.Style = TRtfBorderStyle::Dashed; }, 0);
    return;
  case kwBrdrthtnsg:
  case kwBrdrthtnmg:
  case kwBrdrthtnlg:
    ForBorders([](TRtfBorder& b, int) { b.Style = TRtfBorderStyle::ThickThin; }, 0);
    return;
  case kwBrdrtnthsg:
  case kwBrdrtnthmg:
  case kwBrdrtnthlg:
    ForBorders([](TRtfBorder& b, int) { b.Style = TRtfBorderStyle::ThinThick; }, 0);
    return;
  case kwBrsp:
    // Spacing and width are clamped to 0..2000.
    ForBorders([](TRtfBorder& b, int v) { b.Space = std::clamp(v, 0, 2000); }, Param);
    return;
  case kwBrdrnone:
    ForBorders([](TRtfBorder& b, int) { b.Style = TRtfBorderStyle::None; }, 0);
    return;
  case kwBrdrw:
    ForBorders([](TRtfBorder& b, int v) { b.Width = std::clamp(v, 0, 2000); }, Param);
    return;
  case kwBrdrcf: {
    // Colour is set here in the same way as ForBorders: all four sides for \box, else the selected
    // side.
    const std::int32_t color = Color(Param);
    if (FBorderTarget == btParaBox) {
      for (TRtfBorder& b : Cur().Para.Borders)
        b.Color = color;
    } else if (TRtfBorder* b = Border(FBorderSide)) {
      b->Color = color;
    }
    return;
  }
  default:
    return;
  }
}

// Returns null while no side is selected, so border words after \pard, \trowd or \cellx do nothing
// until a side word comes.
TRtfBorder* TParser::Border(TRtfSide Side) {
  switch (FBorderTarget) {
  case btPara:
  case btParaBox:
    // Paragraph borders live in the current group's format; cell and row borders live in the
    // pending FCell and FRow.
    return &Cur().Para.Borders[Side];
  case btCell:
    return &FCell.Borders[Side];
  case btRow:
    return &FRow.Borders[Side];
  default:
    return nullptr;
  }
}

// Apply is a plain function pointer, so only lambdas without captures fit. The word's parameter
// comes in Value.
void TParser::ForBorders(void (*Apply)(TRtfBorder&, int), int Value) {
  if (FBorderTarget == btParaBox) {
    for (TRtfBorder& border : Cur().Para.Borders)
      Apply(border, Value);
  } else if (TRtfBorder* border = Border(FBorderSide)) {
    Apply(*border, Value);
  }
}

} // namespace RtfReading
