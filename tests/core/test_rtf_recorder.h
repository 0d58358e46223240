// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sink for tests: every call becomes one line of text, with only the properties that differ
// from their defaults, so that expectations read like the document.

#include "rtf/uRtfReader.h"

#include <cstdio>
#include <string>
#include <string_view>

// Each sink call appends one line to Log, and formats add only the properties that differ from
// their defaults, so a paragraph with default formatting logs just "par".
class TRtfRecorder : public TRtfSink {
public:
  std::string Log;
  // Points at the reader's tables from Begin until End, then at the copy in FFinal. While it is
  // null, Char and Para leave out fonts and list levels, since there is nothing to look them up
  // in.
  const TRtfTables* Tables = nullptr;

  void Begin(const TRtfTables& T) override { Tables = &T; }
  void Text(std::string_view Utf8, const TRtfCharFormat& F) override {
    Log += "text \"" + std::string(Utf8) + "\"" + Char(F) + "\n";
  }
  void Tab(const TRtfCharFormat&) override { Log += "tab\n"; }
  void LineBreak(const TRtfCharFormat&) override { Log += "line\n"; }
  void Picture(const TRtfPicture& P, const TRtfCharFormat&) override {
    const char* kind = P.Kind == TRtfPictureKind::Png    ? "png"
                       : P.Kind == TRtfPictureKind::Jpeg ? "jpeg"
                                                         : "other";
    // The picture's numbers are written as they come. For example, 120 bytes of PNG data shown as
    // 200 by 100 logs "pict png 120 bytes 200x100".
    Log += std::string("pict ") + kind + " " + std::to_string(P.Data.size()) + " bytes " +
           std::to_string(P.ShownWidth()) + "x" + std::to_string(P.ShownHeight()) + "\n";
  }
  void LinkBegin(std::string_view Target) override { Log += "link " + std::string(Target) + "\n"; }
  void LinkEnd() override { Log += "/link\n"; }
  void ParagraphEnd(const TRtfParaFormat& F) override { Log += "par" + Para(F) + "\n"; }
  void RowBegin(const TRtfRowFormat& R) override {
    Log += "row " + std::to_string(R.Cells.size()) + "\n";
  }
  void CellEnd(const TRtfParaFormat& F) override { Log += "cell" + Para(F) + "\n"; }
  // Each cell adds a space and its right edge, then its flags with no spaces between them. A cell
  // ending at 1440 that starts a horizontal merge and has a top border of width 10 gives "
  // 1440mfb10". The row's own preferred width comes before all cells.
  void RowEnd(const TRtfRowFormat& R) override {
    std::string cells;
    for (const TRtfCell& c : R.Cells) {
      cells += " " + std::to_string(c.Right);
      if (c.HMerge == TRtfMerge::First) cells += "mf";
      if (c.HMerge == TRtfMerge::Continue) cells += "mc";
      if (c.VMerge == TRtfMerge::First) cells += "vf";
      if (c.VMerge == TRtfMerge::Continue) cells += "vc";
      // A negative colour means none is set, here and in Char and Para.
      if (c.Background >= 0) cells += "bg" + Hex(c.Background);
      if (c.Borders[rsTop].Style != TRtfBorderStyle::None)
        cells += "b" + std::to_string(c.Borders[rsTop].Width);
      if (c.VAlign != TRtfCellAlign::Default) cells += "va" + std::to_string(int(c.VAlign));
      cells += Width(c.WidthUnit, c.Width);
    }
    const std::string width = Width(R.WidthUnit, R.Width);
    // Width returns an empty string for any other unit, and then no extra space is written.
    Log += "/row" + (width.empty() ? "" : " " + width) + cells + "\n";
  }
  void TableEnd() override { Log += "/table\n"; }
  // The reader's tables live only while it reads; keep a copy for the test to look at.
  void End() override {
    // Without a Begin call there are no tables to copy.
    if (!Tables) return;
    FFinal = *Tables;
    // After this, later lookups read the copy rather than tables the reader no longer keeps.
    Tables = &FFinal;
  }

  // Writes at least six lowercase hex digits, so 255 becomes "0000ff".
  static std::string Hex(std::int32_t Color) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06x", static_cast<unsigned>(Color));
    return buf;
  }

private:
  TRtfTables FFinal;
  // A preferred width: "w%" and fiftieths of a percent, "w" and twips, "wauto".
  static std::string Width(TRtfWidthUnit Unit, int Value) {
    switch (Unit) {
    case TRtfWidthUnit::Percent:
      return "w%" + std::to_string(Value);
    case TRtfWidthUnit::Twips:
      return "w" + std::to_string(Value);
    case TRtfWidthUnit::Auto:
      return "wauto";
    default:
      return "";
    }
  }
  std::string Char(const TRtfCharFormat& F) const {
    std::string s;
    if (F.Bold) s += " b";
    if (F.Italic) s += " i";
    if (F.Underline != TRtfUnderline::None) s += " u" + std::to_string(int(F.Underline));
    if (F.Strike) s += " s";
    if (F.Caps == TRtfCaps::All) s += " caps";
    if (F.Caps == TRtfCaps::Small) s += " scaps";
    if (F.Vertical == TRtfVertical::Super) s += " sup";
    if (F.Vertical == TRtfVertical::Sub) s += " sub";
    // A size of 24 half-points is taken as the default and left out.
    if (F.HalfPoints != 24) s += " fs" + std::to_string(F.HalfPoints);
    if (F.Color >= 0) s += " cf" + Hex(F.Color);
    if (F.Background >= 0) s += " bg" + Hex(F.Background);
    if (F.Overline) s += " ovl";
    if (F.Expand) s += " expand" + std::to_string(F.Expand);
    // A font is named only when it differs from the default, and an index missing from the table
    // shows as "?".
    if (Tables && F.Font != Tables->DefaultFont) {
      const TRtfFont* font = Tables->FindFont(F.Font);
      s += " font=" + (font ? font->Name : std::string("?"));
    }
    return s;
  }
  std::string Para(const TRtfParaFormat& F) const {
    std::string s;
    if (F.Align == TRtfAlign::Center) s += " qc";
    if (F.Align == TRtfAlign::Right) s += " qr";
    if (F.Align == TRtfAlign::Justify) s += " qj";
    if (F.LeftIndent) s += " li" + std::to_string(F.LeftIndent);
    if (F.RightIndent) s += " ri" + std::to_string(F.RightIndent);
    if (F.FirstIndent) s += " fi" + std::to_string(F.FirstIndent);
    if (F.SpaceBefore) s += " sb" + std::to_string(F.SpaceBefore);
    if (F.SpaceAfter) s += " sa" + std::to_string(F.SpaceAfter);
    // Writes the rule as a number, then the spacing. Rule 1 with spacing 360 gives " sl1:360".
    if (F.LineRule != TRtfLineRule::Auto)
      s += " sl" + std::to_string(int(F.LineRule)) + ":" + std::to_string(F.LineSpacing);
    if (F.Background >= 0) s += " bg" + Hex(F.Background);
    // Sides are numbered 0 to 3, and the spacing is added after "+" only when nonzero. For
    // example, " border0:1:15+20".
    for (int side = 0; side < 4; ++side)
      if (F.Borders[side].Style != TRtfBorderStyle::None)
        s += " border" + std::to_string(side) + ":" + std::to_string(int(F.Borders[side].Style)) +
             ":" + std::to_string(F.Borders[side].Width) +
             (F.Borders[side].Space ? "+" + std::to_string(F.Borders[side].Space) : "");
    if (Tables) {
      // A level is logged only if the tables resolve this override and level.
      if (const TRtfListLevel* level = Tables->FindListLevel(F.ListOverride, F.ListLevel))
        s += " list" + std::to_string(int(level->Kind)) + ":" + std::to_string(F.ListLevel);
    }
    // Old-style numbering shows only when no list override is set, so it never appears beside a
    // "list" entry that comes from a list override.
    if (F.OldListKind != TRtfListKind::None && F.ListOverride == 0)
      s += " pn" + std::to_string(int(F.OldListKind)) + ":" + std::to_string(F.ListLevel);
    if (F.PageBreakBefore) s += " pagebreak";
    if (F.KeepNext) s += " keepn";
    if (F.KeepTogether) s += " keep";
    if (F.NoWrap) s += " nowrap";
    if (F.RightToLeft) s += " rtl";
    for (const TRtfTab& tab : F.Tabs)
      s += std::string(" tab") + "lcrd"[int(tab.Kind)] + std::to_string(tab.Position);
    if (F.Rule != TRtfRule::None)
      s += " hr" + std::to_string(int(F.Rule)) +
           (F.RuleWidth < 0 ? "" : ":" + std::to_string(F.RuleWidth) + (F.RulePercent ? "%" : ""));
    return s;
  }
};

// Reads the whole of Rtf into a fresh recorder and returns only its log. The table copy goes away
// with the recorder.
inline std::string RecordRtf(std::string_view Rtf) {
  TRtfRecorder recorder;
  ReadRtf(Rtf, recorder);
  return recorder.Log;
}
