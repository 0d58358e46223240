// SPDX-License-Identifier: GPL-3.0-or-later
// Destinations: the groups that hold something other than the document's text (the font and
// colour tables, pictures, fields, the background and its shape) or that are skipped, the
// words read inside them, and the document's own settings.

#include "rtf/uRtfFieldInstruction.h"
#include "rtf/uRtfParser.h"

#include <algorithm>
#include <charconv>

namespace RtfReading {

// The starred words whose destination is read; any other starred word skips its group.
bool TParser::ReadsStarred(TRtfWord Word) {
  switch (Word) {
  case kwFldinst:
  case kwPn:
  case kwShppict:
  case kwBackground:
  case kwListtable:
  case kwListoverridetable:
  case kwPict:
    return true;
  default:
    return false;
  }
}

// Inside the background, shape properties are read even though they are marked ignorable.
void TParser::BackgroundWord(TRtfWord Word, bool Starred) {
  TState& s = Cur();
  // The destination is captured before any case changes s.Dest, so the \pict case can test the
  // group it sits in.
  const TDest dest = s.Dest;
  switch (Word) {
  case kwShp:
  case kwShpinst:
  case kwSp:
    // Shape wrappers and property groups keep dBackground, so the words inside them are still
    // routed here.
    s.Dest = dBackground;
    return;
  case kwSn:
    // Each \sn and \sv starts an empty buffer. The value is parsed against the name when its group
    // closes in GroupEnded.
    FShapeName.clear();
    s.Dest = dShapeName;
    return;
  case kwSv:
    FShapeValue.clear();
    s.Dest = dShapeValue;
    return;
  case kwPict:
    // The picture of a picture or texture fill.
    if (dest == dShapeValue && FShapeName == "fillBlip" && !FInPict) {
      s.Dest = dPict;
      FPicture = {};
      // The stack size at the \pict lets GroupEnded see the picture end once the stack drops below
      // it.
      FPictDepth = FStack.size();
      FInPict = true;
      // This flag makes GroupEnded keep the picture as the background instead of emitting it in
      // the text.
      FBackgroundPict = true;
      FNibble = -1;
    } else {
      // A picture under any other property, or a second picture while one is being read, is
      // skipped.
      SetDest(dSkip);
    }
    return;
  default:
    // Unknown starred words skip their group; unknown unstarred words leave the destination
    // unchanged.
    if (Starred) SetDest(dSkip);
    return;
  }
}

void TParser::OpenDestination(TRtfWord Word) {
  TState& s = Cur();
  const TDest dest = s.Dest;
  switch (Word) {
  case kwFonttbl:
    s.Dest = dFontTable;
    return;
  case kwColortbl:
    s.Dest = dColorTable;
    // FColorSet records whether any \red, \green or \blue was seen since the last colour was
    // stored.
    FColorSet = false;
    FRed = FGreen = FBlue = 0;
    return;
  case kwListtable:
  case kwListoverridetable:
  case kwList:
  case kwListlevel:
  case kwLeveltext:
  case kwListoverride:
  case kwPn:
    OpenListDestination(Word);
    return;
  case kwPict:
    // Pictures are read only directly in the text; inside any other destination they are skipped.
    if (dest != dNormal) {
      SetDest(dSkip);
      return;
    }
    s.Dest = dPict;
    FPicture = {};
    FPictDepth = FStack.size();
    FInPict = true;
    FNibble = -1;
    return;
  case kwField:
    // A field inside another destination leaves that destination in place, so its contents are
    // read as the parent's.
    if (dest != dNormal) return;
    // Each entry keeps the stack depth so GroupEnded can close the field with its group. Past
    // MaxFields no entry is pushed, but the group still becomes dField.
    if (FFields.size() < MaxFields) FFields.push_back({FStack.size(), {}});
    s.Dest = dField;
    return;
  case kwFldinst:
    if (dest == dField)
      s.Dest = dFieldInst;
    else
      SetDest(dSkip);
    return;
  case kwFldrslt:
    if (dest == dField)
      FieldResult();
    else
      SetDest(dSkip);
    return;
  case kwBackground:
    if (dest == dNormal)
      s.Dest = dBackground;
    else
      SetDest(dSkip);
    return;
  case kwShppict:
  case kwObject:
  case kwResult:
  case kwShp:
  case kwShprslt:
    // These words leave the destination unchanged, so their content is read by whatever the parent
    // reads.
    return; // transparent: their content is the document's
  default:
    SetDest(dSkip); // a destination we do not read: headers, footnotes, the style sheet, ...
    return;
  }
}

// A word inside a destination other than the text: the destination reads its own values and
// ignores the rest.
void TParser::InDestinationWord(TRtfWord Word, int Param) {
  switch (Cur().Dest) {
  case dFontTable:
    switch (Word) {
    case kwF:
      if (FTables.Fonts.size() < MaxFonts) {
        FTables.Fonts.push_back({Param, {}, 0, 0});
        FCurrentFont = static_cast<int>(FTables.Fonts.size()) - 1;
        FFontNameDone = false;
        // Only numbers 0 to 1023 are mapped, and new slots hold -1 for unmapped. When a number
        // repeats, the first font keeps the mapping.
        if (Param >= 0 && Param < 1024) {
          if (FFontByNumber.size() <= static_cast<std::size_t>(Param))
            FFontByNumber.resize(static_cast<std::size_t>(Param) + 1, -1);
          if (FFontByNumber[Param] < 0) FFontByNumber[Param] = FCurrentFont;
        }
      } else {
        // Past MaxFonts, -1 makes the entry's \fcharset and \cpg be ignored.
        FCurrentFont = -1;
      }
      return;
    case kwFcharset:
      if (FCurrentFont >= 0) FTables.Fonts[FCurrentFont].Charset = Param;
      return;
    case kwCpg:
      if (FCurrentFont >= 0) FTables.Fonts[FCurrentFont].CodePage = Param;
      return;
    default:
      return;
    }
  case dColorTable:
    switch (Word) {
    case kwRed:
      // Components are clamped to 0..255 so the packing in GroupEnded stays within 24 bits.
      FRed = std::clamp(Param, 0, 255);
      break;
    case kwGreen:
      FGreen = std::clamp(Param, 0, 255);
      break;
    case kwBlue:
      FBlue = std::clamp(Param, 0, 255);
      break;
    default:
      return;
    }
    FColorSet = true;
    return;
  case dList:
  case dListLevel:
  case dOverride:
  case dPn:
    InListWord(Word, Param);
    return;
  case dPict:
    switch (Word) {
    case kwPngblip:
      FPicture.Kind = TRtfPictureKind::Png;
      return;
    case kwJpegblip:
      FPicture.Kind = TRtfPictureKind::Jpeg;
      return;
    case kwEmfblip:
    case kwWmetafile:
    case kwDibitmap:
    case kwWbitmap:
    case kwMacpict:
    case kwPmmetafile:
      FPicture.Kind = TRtfPictureKind::Other;
      return;
    case kwPicw:
      FPicture.Width = Param;
      return;
    case kwPich:
      FPicture.Height = Param;
      return;
    case kwPicwgoal:
      FPicture.GoalWidth = Param;
      return;
    case kwPichgoal:
      FPicture.GoalHeight = Param;
      return;
    case kwPicscalex:
      FPicture.ScaleX = Param;
      return;
    case kwPicscaley:
      FPicture.ScaleY = Param;
      return;
    default:
      return;
    }
  default:
    return;
  }
}

// The document's code page and default font.
void TParser::DocumentWord(TRtfWord Word, int Param) {
  switch (Word) {
  case kwAnsicpg:
    // An explicit \ansicpg wins over \ansi, \mac, \pc and \pca in any order. Those four only set
    // the code page while no \ansicpg has been seen.
    if (Param > 0) {
      FAnsiCodePage = Param;
      FHaveAnsiCodePage = true;
    }
    return;
  case kwAnsi:
    if (!FHaveAnsiCodePage) FAnsiCodePage = 1252;
    return;
  case kwMac:
    if (!FHaveAnsiCodePage) FAnsiCodePage = 10000;
    return;
  case kwPc:
    if (!FHaveAnsiCodePage) FAnsiCodePage = 437;
    return;
  case kwPca:
    if (!FHaveAnsiCodePage) FAnsiCodePage = 850;
    return;
  case kwDeff:
    // The number is kept so FinishFontTable can resolve it again. It is resolved now only if fonts
    // already exist.
    FDefaultFontNumber = Param;
    if (!FTables.Fonts.empty()) FTables.DefaultFont = FontIndex(Param);
    return;
  default:
    return;
  }
}

void TParser::GroupEnded(TDest Dest) {
  // Cur() is the parent here. Work is done only when the closing group had a destination of its
  // own, not one inherited from the parent.
  const TDest parent = FStack.empty() ? dNormal : Cur().Dest;
  if (Dest != parent) {
    switch (Dest) {
    case dFontTable:
      FinishFontTable();
      break;
    case dColorTable:
      if (FColorSet && FTables.Colors.size() < MaxColors)
        FTables.Colors.push_back((FRed << 16) | (FGreen << 8) | FBlue);
      FColorSet = false;
      break;
    case dLevelText:
      FinishLevelText();
      break;
    case dOverride:
      if (FTables.Overrides.size() < MaxOverrides) FTables.Overrides.push_back(FOverride);
      FOverride = {};
      break;
    case dShapeValue: {
      int value = 0;
      const auto [ptr, ec] =
          std::from_chars(FShapeValue.data(), FShapeValue.data() + FShapeValue.size(), value);
      // Values that do not parse, or are negative, are ignored.
      if (ec != std::errc() || value < 0) break;
      if (FShapeName == "fillColor")
        FTables.Background = ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
      else if (FShapeName == "fillType")
        FTables.BackgroundFillType = value;
      else if (FShapeName == RtfPicturePlaceProperty)
        FTables.BackgroundPlace = value;
      break;
    }
    default:
      break;
    }
  }
  // The picture is complete once the stack drops below the depth recorded at its \pict.
  if (FInPict && FStack.size() < FPictDepth) {
    FInPict = false;
    if (FBackgroundPict) {
      // A background picture of kind Other is dropped.
      if (FPicture.Kind != TRtfPictureKind::Other) FTables.BackgroundPicture = std::move(FPicture);
      FBackgroundPict = false;
    } else if (!FStack.empty() && parent == dNormal) {
      EmitPicture();
    }
    FPicture = {};
  }
  // Every field whose group has closed is ended, innermost first, so a nested field left open ends
  // with its parent.
  while (!FFields.empty() && FStack.size() < FFields.back().Depth)
    EndField();
}

void TParser::FinishFontTable() {
  for (TRtfFont& font : FTables.Fonts)
    while (!font.Name.empty() && font.Name.back() == ' ')
      font.Name.pop_back();
  FCurrentFont = -1;
  FTables.DefaultFont = FontIndex(FDefaultFontNumber);
  const int codePage = CodePageOf(FTables.DefaultFont);
  // States that took a font before the table was read (a negative index) get the default font and
  // its code page.
  for (TState& state : FStack)
    if (state.Char.Font < 0) {
      state.Char.Font = FTables.DefaultFont;
      state.CodePage = codePage;
    }
}

void TParser::FieldResult() {
  Cur().Dest = dNormal;
  // Only the innermost field gets a result, and only if this group lies within it and it has no
  // result yet. A second \fldrslt is ignored.
  if (FFields.empty() || FFields.back().Depth > FStack.size() || FFields.back().Result) return;
  TField& field = FFields.back();
  field.Result = true;
  std::string target;
  // Links do not nest. If a link is open, or the instruction is not a HYPERLINK with a target, the
  // result is plain text.
  if (FLinkOpen || !ParseHyperlinkInstruction(field.Instruction, target)) return;
  Context();
  FSink.LinkBegin(target);
  FLinkOpen = true;
  field.Link = true;
}

void TParser::EndField() {
  // Only the field that opened the link closes it.
  if (FFields.back().Link && FLinkOpen) {
    FSink.LinkEnd();
    FLinkOpen = false;
  }
  FFields.pop_back();
}

} // namespace RtfReading
