// SPDX-License-Identifier: GPL-3.0-or-later
// Lists: the list table's lists and levels, the overrides that paragraphs refer to, old-style
// (\pn) numbering, and a paragraph's list and level in the document's text.

#include "rtf/uRtfParser.h"

#include <algorithm>

namespace RtfReading {

namespace {

// Maps \levelnfc numbers to kinds: 0 is decimal, 1 to 4 are upper and lower Roman and alphabetic,
// 23 is bullet and 255 is none.
TRtfListKind KindFromNfc(int Nfc) {
  switch (Nfc) {
  case 0:
    return TRtfListKind::Decimal;
  case 1:
    return TRtfListKind::UpperRoman;
  case 2:
    return TRtfListKind::LowerRoman;
  case 3:
    return TRtfListKind::UpperAlpha;
  case 4:
    return TRtfListKind::LowerAlpha;
  case 255:
    return TRtfListKind::None;
  case 23:
    return TRtfListKind::Bullet;
  default:
    return TRtfListKind::Decimal; // the other numbering styles show numbers too
  }
}

} // namespace

void TParser::OpenListDestination(TRtfWord Word) {
  TState& s = Cur();
  const TDest dest = s.Dest;
  switch (Word) {
  case kwListtable:
    s.Dest = dListTable;
    return;
  case kwListoverridetable:
    s.Dest = dOverrideTable;
    return;
  case kwList:
    // A \list outside the list table, or past MaxLists, is skipped with all its levels.
    if (dest == dListTable && FTables.Lists.size() < MaxLists) {
      s.Dest = dList;
      FTables.Lists.emplace_back();
      FCurrentList = static_cast<int>(FTables.Lists.size()) - 1;
      FLevelCount = 0;
    } else {
      SetDest(dSkip);
    }
    return;
  case kwListlevel:
    if (dest == dList) {
      s.Dest = dListLevel;
      // Only the first nine levels are stored. Later levels still count but get -1, so InListWord
      // and FinishLevelText ignore them.
      FCurrentLevel = FLevelCount < 9 ? FLevelCount : -1;
      ++FLevelCount;
      FLevelSymbolFont = false;
    } else {
      SetDest(dSkip);
    }
    return;
  case kwLeveltext:
    if (dest == dListLevel) {
      s.Dest = dLevelText;
      FLevelText.clear();
    } else {
      SetDest(dSkip);
    }
    return;
  case kwListoverride:
    if (dest == dOverrideTable) {
      s.Dest = dOverride;
      FOverride = {};
    } else {
      SetDest(dSkip);
    }
    return;
  case kwPn:
    // The numbering goes on the enclosing group's paragraph (the entry below the \pn group), so it
    // outlives the \pn group. It is a level-0 bullet until the words inside say otherwise.
    if (dest == dNormal && FStack.size() >= 2) {
      s.Dest = dPn;
      FPnTarget = FStack.size() - 2;
      FStack[FPnTarget].Para.OldListKind = TRtfListKind::Bullet;
      FStack[FPnTarget].Para.ListLevel = 0;
    } else {
      SetDest(dSkip);
    }
    return;
  default:
    return;
  }
}

// A word inside a list, a list level, an override or a \pn group.
void TParser::InListWord(TRtfWord Word, int Param) {
  switch (Cur().Dest) {
  case dList:
    if (Word == kwListid && FCurrentList >= 0) FTables.Lists[FCurrentList].ListId = Param;
    return;
  case dListLevel: {
    if (FCurrentList < 0 || FCurrentLevel < 0) return;
    TRtfListLevel& level = FTables.Lists[FCurrentList].Levels[FCurrentLevel];
    switch (Word) {
    case kwLevelnfc:
    case kwLevelnfcn:
      level.Kind = KindFromNfc(Param);
      return;
    case kwLevelstartat:
      level.Start = Param;
      return;
    case kwLi:
    case kwLin:
      level.LeftIndent = Param;
      return;
    case kwFi:
      level.FirstIndent = Param;
      return;
    case kwF: {
      // A symbol font lets FinishLevelText map that font's bullet codes to Unicode ones.
      const TRtfFont* font = FTables.FindFont(FontIndex(Param));
      FLevelSymbolFont =
          font && (font->Name == "Symbol" || font->Name == "Wingdings" || font->Charset == 2);
      return;
    }
    default:
      return;
    }
  }
  case dOverride:
    if (Word == kwListid)
      FOverride.ListId = Param;
    else if (Word == kwLs)
      FOverride.Number = Param;
    return;
  case dPn: {
    TRtfParaFormat& para = FStack[FPnTarget].Para;
    switch (Word) {
    case kwPnlvlblt:
      para.OldListKind = TRtfListKind::Bullet;
      return;
    case kwPnlvlbody:
    case kwPndec:
      para.OldListKind = TRtfListKind::Decimal;
      return;
    case kwPnucltr:
      para.OldListKind = TRtfListKind::UpperAlpha;
      return;
    case kwPnlcltr:
      para.OldListKind = TRtfListKind::LowerAlpha;
      return;
    case kwPnucrm:
      para.OldListKind = TRtfListKind::UpperRoman;
      return;
    case kwPnlcrm:
      para.OldListKind = TRtfListKind::LowerRoman;
      return;
    case kwPnlvl:
      // \pnlvl counts from 1, so \pnlvl3 gives level 2, clamped to 0..8.
      para.ListLevel = std::clamp(Param - 1, 0, 8);
      return;
    default:
      return;
    }
  }
  default:
    return;
  }
}

// A list word in the document's text: the paragraph's list and level.
void TParser::ListWord(TRtfWord Word, int Param) {
  switch (Word) {
  case kwLs:
    Cur().Para.ListOverride = Param;
    return;
  case kwIlvl:
    // Levels are clamped to the nine that a list stores.
    Cur().Para.ListLevel = std::clamp(Param, 0, 8);
    return;
  default:
    return;
  }
}

void TParser::FinishLevelText() {
  if (FCurrentList < 0 || FCurrentLevel < 0) return;
  TRtfListLevel& level = FTables.Lists[FCurrentList].Levels[FCurrentLevel];
  if (FLevelText.empty()) return;
  // The first character counts the rest; values below 9 stand for the level numbers.
  const std::size_t count = std::min<std::size_t>(FLevelText[0], FLevelText.size() - 1);
  // first and last bracket the placeholders. With none, first stays past the end and last stays 0,
  // so the whole text becomes the prefix and the suffix stays empty.
  std::size_t first = count + 1, last = 0;
  for (std::size_t i = 1; i <= count; ++i)
    if (FLevelText[i] < 9) {
      first = std::min(first, i);
      last = i;
    }
  level.Prefix.clear();
  level.Suffix.clear();
  if (level.Kind == TRtfListKind::Bullet) {
    if (count >= 1) {
      std::uint32_t bullet = FLevelText[1];
      // In symbol fonts, 0xB7, 0xA7 and 'o' become U+2022, U+25AA and U+25E6.
      if (FLevelSymbolFont) {
        if (bullet == 0xB7)
          bullet = 0x2022;
        else if (bullet == 0xA7)
          bullet = 0x25AA;
        else if (bullet == 'o')
          bullet = 0x25E6;
      }
      level.Bullet = bullet;
    }
    return;
  }
  // For the example above, the prefix is "(" and the suffix ")". Characters between the first and
  // last placeholder are not kept.
  for (std::size_t i = 1; i < first && i <= count; ++i)
    AppendUtf8(level.Prefix, FLevelText[i]);
  for (std::size_t i = last + 1; i <= count && last > 0; ++i)
    AppendUtf8(level.Suffix, FLevelText[i]);
}

} // namespace RtfReading
