// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A note body as an HTML fragment that keeps its look: fonts, sizes, colours, highlights,
// underline, strike-through, raised and lowered text, alignment, indents and spacing, lists
// with their nesting, tables with cell colours and merged cells, links, and pictures as data
// URIs, so that the page needs no other file. Links that would run script are left out; a
// link to a note on the same page goes to the note's section.

#include "rtf/uRtfSink.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The page's own text size in half points (10 pt): text of any other size says its size.
inline constexpr int HtmlBaseHalfPoints = 20;

// The section number (the N of id="nN") of each note on the page, by the note's identifier.
using TQVNoteAnchors = std::unordered_map<std::int32_t, std::size_t>;

class TQVHtmlSink : public TRtfSink {
public:
  // Anchors, when given, must outlive the sink.
  explicit TQVHtmlSink(const TQVNoteAnchors* Anchors = nullptr) : FAnchors(Anchors) {}
  // After End: the fragment (block elements, one a line).
  std::string TakeHtml() { return std::move(FOut); }
  // The body's own background colour, or -1.
  std::int32_t Background() const { return FTables ? FTables->Background : -1; }

  void Begin(const TRtfTables& Tables) override { FTables = &Tables; }
  void Text(std::string_view Utf8, const TRtfCharFormat& Format) override;
  void Tab(const TRtfCharFormat& Format) override;
  void LineBreak(const TRtfCharFormat& Format) override;
  void Picture(const TRtfPicture& Picture, const TRtfCharFormat& Format) override;
  void LinkBegin(std::string_view Target) override;
  void LinkEnd() override;
  void ParagraphEnd(const TRtfParaFormat& Format) override;
  void RowBegin(const TRtfRowFormat& Row) override;
  void CellEnd(const TRtfParaFormat& Format) override;
  void RowEnd(const TRtfRowFormat& Row) override;
  void TableEnd() override;
  void End() override;

private:
  struct TOpenList {
    int Level;
    int Override;
    TRtfListKind Kind;
    int Shift; // twips the list stands further in than its level (a list in a quote)
  };
  const TQVNoteAnchors* FAnchors;
  const TRtfTables* FTables = nullptr;
  std::string FOut;
  std::string FPara; // the paragraph's content so far
  bool FLinkOpen = false;
  bool FSpanOpen = false;
  std::string FSpanStyle;        // of the open span
  std::vector<TOpenList> FLists; // each with an open <li>
  std::vector<std::string> FCells;
  std::string FCell;
  bool FInRow = false, FInTable = false;

  void CloseSpan();
  void CloseLists(std::size_t Keep);
  std::string ParagraphStyle(const TRtfParaFormat& Format) const;
  std::string TakeParagraph();
};

// The fragment of an RTF body (or of plain text).
std::string RtfToHtml(std::string_view Rtf);

// Text with &, <, > and " as character references.
void AppendHtmlEscaped(std::string& Out, std::string_view Text);
// Text as a CSS string in single quotes that nothing can leave: the quote, the backslash and
// every control character (a line end would end the string and let the rest be read as
// declarations) are written as CSS escapes.
std::string CssString(std::string_view Text);
// A link target as a URL an HTML attribute may hold: blanks, control characters and the
// characters a URL cannot hold as they are (" < > \ ^ ` { | }, a "%" that starts no escape) are
// percent-encoded; the rest, other scripts' letters too, stays. Not yet HTML-escaped.
std::string HtmlUrl(std::string_view Target);
// Text with blanks, control characters, the Reserved characters and every "%" percent-encoded;
// with KeepEscapes, a "%" that starts an escape stays.
std::string PercentEncoded(std::string_view Text, std::string_view Reserved, bool KeepEscapes);
// 0xRRGGBB as #rrggbb.
std::string HtmlColor(std::int32_t Rgb);
