// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A note body as Markdown (CommonMark with GitHub's tables and strike-through): paragraphs,
// line breaks, bold, italic, strike-through, code (text in a fixed-width font), links, bullet
// and numbered lists with their nesting, tables as pipe tables (the first row as the header) and
// pictures as links to files. Colours, other fonts, sizes, underline and alignment have no
// Markdown and are dropped. Text that Markdown would read as markup is escaped, blanks that
// start a line are kept and an empty paragraph is written as one holding a no-break space, so
// the text reads back as it was.

#include "rtf/uRtfSink.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Stores a picture and gives the link to it as the Markdown file names it (already escaped
// for a link), or an empty text to leave the picture out.
using TQVPictureStore = std::function<std::string(const TRtfPicture& Picture)>;

class TQVMarkdownSink : public TRtfSink {
public:
  explicit TQVMarkdownSink(TQVPictureStore Pictures = {}) : FPictures(std::move(Pictures)) {}
  // After End: the Markdown, ending with one line end, or empty for an empty body.
  std::string TakeMarkdown() { return std::move(FOut); }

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
  enum TMark : unsigned { mkStrike = 1, mkBold = 2, mkItalic = 4 };
  enum class TBlock { None, Paragraph, ListItem, Table };
  struct TListEntry {
    int Level;
    int Override;
    bool Numbered;
    int Number;
    std::size_t ContentIndent;
  };

  TQVPictureStore FPictures;
  const TRtfTables* FTables = nullptr;
  std::string FOut;
  TBlock FLast = TBlock::None;
  // Empty paragraphs not written yet: at the end of the body they show nothing and are left out.
  std::size_t FEmptyParagraphs = 0;
  // The paragraph being read: its lines, the marks open at the end of the last line and
  // whether anything visible is on the current line yet.
  std::vector<std::string> FLines{std::string()};
  unsigned FOpen = 0;
  bool FLineHasText = false;
  bool FLinkOpen = false;
  std::string FLinkTarget;
  std::size_t FLinkStart = 0; // where the link text starts in the current line
  std::vector<TListEntry> FLists;
  // The table being read: rows of cells, and the cell being filled.
  std::vector<std::vector<std::string>> FRows;
  std::vector<std::string> FRow;
  std::string FCell;
  bool FInRow = false;

  // The text of the code span being read, written out when it ends.
  std::string FCode;

  std::string& Line() { return FLines.back(); }
  bool IsCode(const TRtfCharFormat& Format) const;
  unsigned MarksFor(const TRtfCharFormat& Format) const;
  void CloseCode();
  void SetMarks(unsigned Wanted);
  void CloseMarks() { SetMarks(0); }
  void AppendEscaped(std::string_view Utf8);
  void CloseLink();
  // The paragraph's lines, joined by Separator, and the state reset for the next paragraph.
  std::string TakeParagraph(std::string_view Separator);
  void StartBlock(TBlock Kind);
  void FlushTable();
};

// The Markdown of an RTF body (or of plain text).
std::string RtfToMarkdown(std::string_view Rtf, const TQVPictureStore& Pictures = {});
