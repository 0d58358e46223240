// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVHtmlSink.h"

#include "core/uQVUtf8.h"
#include "model/uQVNoteLinks.h"
#include "rtf/uRtfReader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Twips as CSS points.
std::string Points(int Twips) {
  char text[32];
  // %g drops trailing zeros: 300 twips gives "15pt", and 290 gives "14.5pt".
  std::snprintf(text, sizeof text, "%gpt", Twips / 20.0);
  return text;
}

// Standard base64 with "=" padding: each three bytes become four characters.
void AppendBase64(std::string& Out, std::string_view Data) {
  static constexpr char Digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 2 < Data.size(); i += 3) {
    const auto n = static_cast<std::uint32_t>(static_cast<unsigned char>(Data[i]) << 16 |
                                              static_cast<unsigned char>(Data[i + 1]) << 8 |
                                              static_cast<unsigned char>(Data[i + 2]));
    Out += Digits[n >> 18];
    Out += Digits[(n >> 12) & 63];
    Out += Digits[(n >> 6) & 63];
    Out += Digits[n & 63];
  }
  // A last one or two bytes are padded to four characters. For example, the single byte 0x4D gives
  // "TQ==".
  if (const std::size_t rest = Data.size() - i) {
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(Data[i]) << 16);
    if (rest == 2) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(Data[i + 1]) << 8);
    Out += Digits[n >> 18];
    Out += Digits[(n >> 12) & 63];
    Out += rest == 2 ? Digits[(n >> 6) & 63] : '=';
    Out += '=';
  }
}

bool IsNumbered(TRtfListKind Kind) {
  // Every kind other than Bullet and None counts as numbered, so it is written as <ol>.
  return Kind != TRtfListKind::Bullet && Kind != TRtfListKind::None;
}

// A link that runs script when followed has no place in a page made from notes.
bool IsScriptLink(std::string_view Target) {
  // Gathers the characters before the first colon, lowercased, skipping blanks and control bytes.
  // " Java\tScript:alert(1)" therefore gives "javascript". A target without a colon is compared
  // whole.
  std::string scheme;
  for (const char c : Target) {
    if (c == ':') break;
    if (static_cast<unsigned char>(c) <= ' ') continue; // browsers skip these in a scheme
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme == "javascript" || scheme == "vbscript" || scheme == "data";
}

// Only what differs from the page's defaults is written, so plain text gives an empty style and no
// span. The font is left out when it is the table's default font, when it is not found, or when it
// has no name. For example, HalfPoints 24 gives "font-size:12pt;".
std::string CharStyle(const TRtfCharFormat& F, const TRtfTables* Tables) {
  std::string style;
  if (Tables && F.Font >= 0 && F.Font != Tables->DefaultFont)
    if (const TRtfFont* font = Tables->FindFont(F.Font); font && !font->Name.empty()) {
      style += "font-family:" + CssString(font->Name) + ";";
    }
  if (F.HalfPoints != HtmlBaseHalfPoints) {
    char size[32];
    std::snprintf(size, sizeof size, "font-size:%gpt;", F.HalfPoints / 2.0);
    style += size;
  }
  if (F.Color >= 0) style += "color:" + HtmlColor(F.Color) + ";";
  if (F.Background >= 0) style += "background:" + HtmlColor(F.Background) + ";";
  if (F.Bold) style += "font-weight:bold;";
  if (F.Italic) style += "font-style:italic;";
  const bool under = F.Underline != TRtfUnderline::None;
  // All lines go into one text-decoration declaration, followed by a style keyword. A double
  // underline with strike-through gives "text-decoration: underline line-through double;".
  if (under || F.Strike || F.Overline) {
    style += "text-decoration:";
    if (under) style += " underline";
    if (F.Strike) style += " line-through";
    if (F.Overline) style += " overline";
    if (F.Underline == TRtfUnderline::Double) style += " double";
    if (F.Underline == TRtfUnderline::Dotted) style += " dotted";
    if (F.Underline == TRtfUnderline::Dash) style += " dashed";
    if (F.Underline == TRtfUnderline::Wave) style += " wavy";
    style += ";";
  }
  if (F.Vertical == TRtfVertical::Super) style += "vertical-align:super;font-size:smaller;";
  if (F.Vertical == TRtfVertical::Sub) style += "vertical-align:sub;font-size:smaller;";
  if (F.Caps == TRtfCaps::All) style += "text-transform:uppercase;";
  if (F.Caps == TRtfCaps::Small) style += "font-variant:small-caps;";
  if (F.Expand) style += "letter-spacing:" + Points(F.Expand) + ";";
  return style;
}

} // namespace

// NUL bytes are dropped. The single quote is left as it is, and every attribute this file writes
// is in double quotes.
void AppendHtmlEscaped(std::string& Out, std::string_view Text) {
  for (const char c : Text) {
    switch (c) {
    case '&':
      Out += "&amp;";
      break;
    case '<':
      Out += "&lt;";
      break;
    case '>':
      Out += "&gt;";
      break;
    case '"':
      Out += "&quot;";
      break;
    case '\0':
      break;
    default:
      Out += c;
    }
  }
}

std::string CssString(std::string_view Text) {
  std::string out = "'";
  // The text is made valid UTF-8 before escaping. A control byte becomes a hex escape followed by
  // a blank, so a line feed becomes "\a ".
  for (const char c : ValidUtf8(Text)) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      // A NUL stands for U+FFFD in CSS; the blank after the hex digits ends the escape.
      char escape[16];
      std::snprintf(escape, sizeof escape, "\\%x ", b == 0 ? 0xFFFDu : unsigned{b});
      out += escape;
      continue;
    }
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// Bytes from 0x80 up pass unchanged, and escapes use uppercase hex. "a b%zz" gives "a%20b%25zz".
// With KeepEscapes, "%41" stays as it is, because two hex digits follow the "%".
std::string PercentEncoded(std::string_view Text, std::string_view Reserved, bool KeepEscapes) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  const auto isHex = [](char C) { return std::isxdigit(static_cast<unsigned char>(C)) != 0; };
  std::string out;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    const auto b = static_cast<unsigned char>(c);
    const bool escape =
        KeepEscapes && c == '%' && i + 2 < Text.size() && isHex(Text[i + 1]) && isHex(Text[i + 2]);
    if (b <= 0x20 || b == 0x7F || Reserved.find(c) != std::string_view::npos ||
        (c == '%' && !escape)) {
      out += '%';
      out += Hex[b >> 4];
      out += Hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string HtmlUrl(std::string_view Target) {
  return PercentEncoded(Target, "\"<>\\^`{|}", true);
}

std::string HtmlColor(std::int32_t Rgb) {
  char text[8];
  // Only the low 24 bits are used: 0xFF8000 gives "#ff8000".
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(Rgb) & 0xFFFFFFu);
  return text;
}

void TQVHtmlSink::Text(std::string_view Utf8, const TRtfCharFormat& Format) {
  // The style is worked out for every run, but a new span opens only when it differs from the open
  // span's style. A run with an empty style closes any open span and is written bare.
  if (Format.Hidden || Utf8.empty()) return;
  // Runs that look alike share one span: the reader splits runs at changes the page does not
  // show (a colour table entry, a font of the same name).
  std::string style = CharStyle(Format, FTables);
  if (!FSpanOpen || style != FSpanStyle) {
    CloseSpan();
    if (!style.empty()) {
      FPara += "<span style=\"";
      AppendHtmlEscaped(FPara, style);
      FPara += "\">";
      FSpanOpen = true;
      FSpanStyle = std::move(style);
    }
  }
  AppendHtmlEscaped(FPara, Utf8);
}

void TQVHtmlSink::CloseSpan() {
  // Clearing the style as well means the next styled run always opens its own span.
  if (FSpanOpen) FPara += "</span>";
  FSpanOpen = false;
  FSpanStyle.clear();
}

void TQVHtmlSink::Tab(const TRtfCharFormat& Format) {
  // Going through Text gives the tab the run's style and keeps it out of hidden text.
  Text("\t", Format);
}

void TQVHtmlSink::LineBreak(const TRtfCharFormat&) {
  FPara += "<br>";
}

void TQVHtmlSink::Picture(const TRtfPicture& Picture, const TRtfCharFormat&) {
  // Empty pictures are left out. Sizes go from twips to pixels by integer division: 1500 twips
  // gives 100px. Every kind other than Jpeg is labelled PNG.
  if (Picture.Data.empty()) return;
  char size[64];
  // Twips to CSS pixels, 15 to a pixel.
  std::snprintf(size, sizeof size, "width:%dpx;height:%dpx", Picture.ShownWidth() / 15,
                Picture.ShownHeight() / 15);
  FPara += "<img alt=\"\" style=\"";
  FPara += size;
  FPara += Picture.Kind == TRtfPictureKind::Jpeg ? "\" src=\"data:image/jpeg;base64,"
                                                 : "\" src=\"data:image/png;base64,";
  AppendBase64(FPara, Picture.Data);
  FPara += "\">";
}

void TQVHtmlSink::LinkBegin(std::string_view Target) {
  // Links do not nest, so a new link ends the open one. Closing the span first keeps every span
  // inside or outside the <a>, never across it.
  if (FLinkOpen) LinkEnd();
  CloseSpan();
  FPara += "<a";
  // A browser cannot follow a link to a note, but it can go to the note's section.
  std::size_t section = 0;
  if (const std::optional<std::int32_t> note = ParseNoteLink(Target); note && FAnchors)
    if (const auto anchor = FAnchors->find(*note); anchor != FAnchors->end())
      section = anchor->second;
  // Section 0 counts as no anchor: a note link that is not on the page falls back to its target as
  // a URL. A script link keeps its text but gets an <a> with no href.
  if (section) {
    FPara += " href=\"#n" + std::to_string(section) + '"';
  } else if (!IsScriptLink(Target)) {
    FPara += " href=\"";
    AppendHtmlEscaped(FPara, HtmlUrl(Target));
    FPara += '"';
  }
  FPara += '>';
  FLinkOpen = true;
}

void TQVHtmlSink::LinkEnd() {
  // Does nothing when no link is open, so a stray LinkEnd from the reader writes no tag.
  if (!FLinkOpen) return;
  CloseSpan();
  FPara += "</a>";
  FLinkOpen = false;
}

std::string TQVHtmlSink::ParagraphStyle(const TRtfParaFormat& F) const {
  std::string style;
  static constexpr const char* Align[] = {"", "center", "right", "justify"};
  // Align is indexed by the enum's value, with Left giving no declaration. List paragraphs skip
  // their indents here because the list element indents them.
  if (F.Align != TRtfAlign::Left) style += std::string("text-align:") + Align[int(F.Align)] + ";";
  if (F.LeftIndent && !F.ListOverride) style += "margin-left:" + Points(F.LeftIndent) + ";";
  if (F.RightIndent) style += "margin-right:" + Points(F.RightIndent) + ";";
  if (F.FirstIndent && !F.ListOverride) style += "text-indent:" + Points(F.FirstIndent) + ";";
  if (F.SpaceBefore) style += "margin-top:" + Points(F.SpaceBefore) + ";";
  if (F.SpaceAfter) style += "margin-bottom:" + Points(F.SpaceAfter) + ";";
  if (F.Background >= 0) style += "background:" + HtmlColor(F.Background) + ";";
  // Thick-thin lines have no CSS of their own; two lines come nearest. A double line needs three
  // times the width of one to show both.
  static constexpr const char* Sides[] = {"top", "left", "bottom", "right"};
  static constexpr const char* Lines[] = {"",       "solid",  "double", "dotted",
                                          "dashed", "double", "double"};
  // Sides is indexed by the rs constant's value, so its order must follow those constants'
  // numbers. The loop writes top, right, bottom, left.
  for (int side : {rsTop, rsRight, rsBottom, rsLeft}) {
    const TRtfBorder& border = F.Borders[side];
    if (border.Style == TRtfBorderStyle::None) continue;
    const bool twoLines = border.Style == TRtfBorderStyle::Double ||
                          border.Style == TRtfBorderStyle::ThickThin ||
                          border.Style == TRtfBorderStyle::ThinThick;
    // Without a width the line is a hair: one pixel.
    const int width = std::max(border.Width, 15) * (twoLines ? 3 : 1);
    style +=
        std::string("border-") + Sides[side] + ":" + Points(width) + " " + Lines[int(border.Style)];
    if (border.Color >= 0) style += " " + HtmlColor(border.Color);
    style += ";";
    if (border.Space > 0)
      style += std::string("padding-") + Sides[side] + ":" + Points(border.Space) + ";";
  }
  if (F.RightToLeft) style += "direction:rtl;";
  return style;
}

std::string TQVHtmlSink::TakeParagraph() {
  // Closing the link and the span here leaves each paragraph's HTML balanced before it is placed
  // in a cell, a <p> or an <li>.
  if (FLinkOpen) LinkEnd();
  CloseSpan();
  std::string content = std::move(FPara);
  FPara.clear();
  // An empty paragraph keeps its line.
  if (content.empty()) content = "<br>";
  return content;
}

void TQVHtmlSink::CloseLists(std::size_t Keep) {
  // Each open list holds an open <li>, so both are closed. The line end comes only after the
  // outermost list.
  while (FLists.size() > Keep) {
    FOut += IsNumbered(FLists.back().Kind) ? "</li></ol>" : "</li></ul>";
    FLists.pop_back();
    // No line ends inside a list: its items keep their blanks, and a line end would show.
    if (FLists.empty()) FOut += '\n';
  }
}

void TQVHtmlSink::ParagraphEnd(const TRtfParaFormat& Format) {
  const std::string style = ParagraphStyle(Format);
  std::string open = "<p";
  if (!style.empty()) {
    open += " style=\"";
    AppendHtmlEscaped(open, style);
    open += '"';
  }
  // Inside a table row the paragraph goes into the current cell, and list state is not touched.
  if (FInRow) {
    FCell += open + ">" + TakeParagraph() + "</p>";
    return;
  }
  const TRtfListLevel* level =
      FTables ? FTables->FindListLevel(Format.ListOverride, Format.ListLevel) : nullptr;
  // Neither a list-table level nor an old-style list kind is set: an ordinary paragraph, which
  // ends every open list.
  if (!level && Format.OldListKind == TRtfListKind::None) {
    CloseLists(0);
    FOut += open + ">" + TakeParagraph() + "</p>\n";
    return;
  }
  const TRtfListKind kind = level ? level->Kind : Format.OldListKind;
  const bool numbered = IsNumbered(kind);
  const int depth = level ? Format.ListLevel : 0;
  // The list's own nesting indents its items; a paragraph that stands further in than its
  // level (a list inside a quote) moves the whole list by the difference.
  const int shift = level ? std::max(0, Format.LeftIndent - level->LeftIndent) : 0;
  // Deeper lists close down to this depth. A list at the same depth is replaced when its override,
  // kind or shift differs. Levels 0, 1, 1, 0 give
  // <ul><li>a<ul><li>b</li><li>c</li></ul></li><li>d.
  while (!FLists.empty() && FLists.back().Level > depth)
    CloseLists(FLists.size() - 1);
  if (!FLists.empty() && FLists.back().Level == depth &&
      (FLists.back().Override != Format.ListOverride || FLists.back().Kind != kind ||
       FLists.back().Shift != shift))
    CloseLists(FLists.size() - 1);
  if (!FLists.empty() && FLists.back().Level == depth) {
    FOut += "</li>";
  } else {
    std::string list = numbered ? "<ol" : "<ul";
    // Indexed by the kind's value. Decimal gets no type attribute, because "1" is the default.
    static constexpr const char* Types[] = {"", "", "1", "a", "A", "i", "I"};
    if (numbered && kind != TRtfListKind::Decimal)
      list += std::string(" type=\"") + Types[int(kind)] + "\"";
    if (numbered && level && level->Start != 1)
      list += " start=\"" + std::to_string(level->Start) + "\"";
    // A level without numbers shows neither number nor bullet.
    std::string listStyle;
    if (kind == TRtfListKind::None) listStyle += "list-style-type:none;";
    // Inside a list the shift is its parent's too: only what it adds is written.
    const int outer = FLists.empty() ? 0 : FLists.back().Shift;
    // An outer list shifted by 360 twips and an inner one by 720 give the inner list
    // margin-left:18pt, the 360 twips it adds.
    if (shift > outer) listStyle += "margin-left:" + Points(shift - outer) + ";";
    if (!listStyle.empty()) list += " style=\"" + listStyle + "\"";
    FOut += list + ">";
    FLists.push_back({depth, Format.ListOverride, kind, shift});
  }
  FOut += "<li";
  // substr(2) drops "<p" and keeps the style attribute, so the item carries the paragraph's look.
  // Its </li> is written when the next item or the list closes.
  FOut += open.substr(2) + ">" + TakeParagraph();
}

void TQVHtmlSink::RowBegin(const TRtfRowFormat&) {
  // Only the first row of a table closes the lists and opens <table>. Later rows join it until
  // TableEnd.
  if (!FInTable) {
    CloseLists(0);
    FOut += "<table>\n";
    FInTable = true;
  }
  FInRow = true;
  FCells.clear();
  FCell.clear();
}

void TQVHtmlSink::CellEnd(const TRtfParaFormat& Format) {
  // FInRow is set, so ParagraphEnd appends to FCell.
  ParagraphEnd(Format);
  FCells.push_back(std::move(FCell));
  FCell.clear();
}

void TQVHtmlSink::RowEnd(const TRtfRowFormat& Row) {
  // Text left without a CellEnd becomes a last cell. Cells past Row.Cells have no format and are
  // written plainly.
  if (!FCell.empty()) FCells.push_back(std::move(FCell));
  FCell.clear();
  FOut += "<tr>";
  for (std::size_t c = 0; c < FCells.size(); ++c) {
    const TRtfCell* cell = c < Row.Cells.size() ? &Row.Cells[c] : nullptr;
    if (cell && cell->HMerge == TRtfMerge::Continue) continue;
    if (cell && cell->VMerge == TRtfMerge::Continue) {
      // The cell above spans it: show it empty, as the merge leaves no text there.
      FOut += "<td></td>";
      continue;
    }
    // A First cell spans the Continue cells after it, which the loop skips. First, Continue, plain
    // gives a td with colspan="2" and then one more td.
    int span = 1;
    while (cell && cell->HMerge == TRtfMerge::First && c + span < Row.Cells.size() &&
           Row.Cells[c + span].HMerge == TRtfMerge::Continue)
      ++span;
    FOut += "<td";
    if (span > 1) FOut += " colspan=\"" + std::to_string(span) + "\"";
    if (cell && cell->Background >= 0)
      FOut += " style=\"background:" + HtmlColor(cell->Background) + "\"";
    FOut += ">" + FCells[c] + "</td>";
  }
  FOut += "</tr>\n";
  FCells.clear();
  FInRow = false;
}

void TQVHtmlSink::TableEnd() {
  // An unfinished row is written with an empty format, so its cells get no merges or colours.
  if (FInRow) RowEnd({});
  if (FInTable) FOut += "</table>\n";
  FInTable = false;
}

void TQVHtmlSink::End() {
  TableEnd();
  // Text still pending becomes a last paragraph with the default format, and lists are closed
  // after it.
  if (!FPara.empty()) ParagraphEnd({});
  CloseLists(0);
}

std::string RtfToHtml(std::string_view Rtf) {
  // No anchors are given, so note links stay as their targets.
  TQVHtmlSink sink;
  ReadRtf(Rtf, sink);
  return sink.TakeHtml();
}
