// SPDX-License-Identifier: GPL-3.0-or-later
// Control words of the character format, in the document's text.

#include "rtf/uRtfParser.h"

#include <algorithm>

namespace RtfReading {

// Applies one character-format control word to the current group's state. A toggle is on when the
// word has no parameter or a nonzero one, so "\b" and "\b1" set bold and "\b0" clears it.
void TParser::CharacterWord(TRtfWord Word, bool HasParam, int Param) {
  TState& s = Cur();
  TRtfCharFormat& ch = s.Char;
  const bool on = !HasParam || Param != 0;
  switch (Word) {
  case kwPlain: {
    // \plain resets every character property. It then falls back to the default font and that
    // font's code page, so the text that follows is read in the default font's code page.
    ch = TRtfCharFormat();
    ch.Font = FTables.DefaultFont;
    s.CodePage = CodePageOf(ch.Font);
    return;
  }
  case kwF:
    ch.Font = FontIndex(Param);
    s.CodePage = CodePageOf(ch.Font);
    return;
  case kwFs:
    // Size is in half points. No parameter, zero or a negative value gives 24, and larger values
    // are capped, so \fs5000 becomes 3276.
    ch.HalfPoints = HasParam && Param > 0 ? std::min(Param, 3276) : 24;
    return;
  case kwB:
    ch.Bold = on;
    return;
  case kwI:
    ch.Italic = on;
    return;
  case kwStrike:
  case kwStriked:
    ch.Strike = on;
    return;
  case kwCaps:
    ch.Caps = on ? TRtfCaps::All : TRtfCaps::None;
    return;
  case kwScaps:
    ch.Caps = on ? TRtfCaps::Small : TRtfCaps::None;
    return;
  case kwV:
    ch.Hidden = on;
    return;
  case kwUl:
    ch.Underline = on ? TRtfUnderline::Single : TRtfUnderline::None;
    return;
  case kwUlnone:
    ch.Underline = TRtfUnderline::None;
    return;
  case kwUld:
  case kwUlthd:
    ch.Underline = TRtfUnderline::Dotted;
    return;
  case kwUldash:
  case kwUlldash:
  case kwUlthdash:
    ch.Underline = TRtfUnderline::Dash;
    return;
  case kwUldashd:
    ch.Underline = TRtfUnderline::DashDot;
    return;
  case kwUldashdd:
    ch.Underline = TRtfUnderline::DashDotDot;
    return;
  case kwUldb:
    ch.Underline = TRtfUnderline::Double;
    return;
  case kwUlth:
  case kwUlw:
    ch.Underline = TRtfUnderline::Single;
    return;
  case kwUlwave:
  case kwUlhwave:
    ch.Underline = TRtfUnderline::Wave;
    return;
  case kwSuper:
    ch.Vertical = on ? TRtfVertical::Super : TRtfVertical::Normal;
    return;
  case kwSub:
    ch.Vertical = on ? TRtfVertical::Sub : TRtfVertical::Normal;
    return;
  case kwNosupersub:
    ch.Vertical = TRtfVertical::Normal;
    return;
  case kwCf:
    ch.Color = Color(Param);
    return;
  case kwCb:
  case kwChcbpat:
  case kwHighlight:
    ch.Background = Color(Param);
    return;
  case kwQvoverline:
    ch.Overline = on;
    return;
  case kwExpnd: // quarter points
    // \expnd counts quarter points and times 5 gives twips. Clamping to MaxTwips/5 before
    // multiplying keeps the product within ±MaxTwips. For example, \expnd4 gives 20.
    ch.Expand = std::clamp(Param, -MaxTwips / 5, MaxTwips / 5) * 5;
    return;
  case kwExpndtw:
    ch.Expand = std::clamp(Param, -MaxTwips, MaxTwips);
    return;
  default:
    return;
  }
}

} // namespace RtfReading
