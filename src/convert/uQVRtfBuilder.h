// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes note bodies for notes that come from other programs: paragraphs of formatted runs,
// line breaks, links, PNG pictures, bullet and numbered lists with levels, and tables, in the
// same words and layout the editor writes, so that an imported note shows like a typed one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TQVRunFormat {
  bool Bold = false, Italic = false, Underline = false, Strike = false;
  bool Monospace = false;
  bool Superscript = false, Subscript = false;
  // In half points; 0 is the editor's default size.
  int HalfPoints = 0;
  // 0xRRGGBB.
  std::optional<std::uint32_t> Color, Background;
  bool operator==(const TQVRunFormat&) const = default;
};

enum class TQVAlign { Left, Center, Right, Justify };
enum class TQVListKind { Bullet, Numbered };

struct TQVParaFormat {
  TQVAlign Align = TQVAlign::Left;
  // A list made by NewList, 0 for none, and the level inside it (0 to 8).
  int List = 0;
  int Level = 0;
  // Indent in levels of the list indent (quotes, nested text); a list's paragraphs are indented
  // by it besides their level.
  int Indent = 0;
  // A paragraph that shows as a block of code: a light background behind the whole paragraph.
  bool CodeBlock = false;
};

class TQVRtfBuilder {
public:
  // The editor's default font and size.
  static constexpr const char* DefaultFont = "Arial";
  static constexpr const char* MonospaceFont = "Courier New";
  static constexpr int DefaultHalfPoints = 20;

  void Text(std::string_view Utf8, const TQVRunFormat& Format);
  void LineBreak(const TQVRunFormat& Format = {});
  // Runs between these belong to a link to Target.
  void BeginLink(std::string_view Target);
  void EndLink();
  // A PNG (or with Jpeg set, a JPEG) picture of Width by Height pixels, shown at that size.
  void Picture(std::string_view Data, int Width, int Height, bool Jpeg = false);
  void EndParagraph(const TQVParaFormat& Format = {});

  // A new list; its paragraphs name the number returned. Numbered lists count from Start (1
  // when not given) on every level, restarting a level below whenever a level above goes on.
  int NewList(TQVListKind Kind, int Start = 1);

  // Tables: BeginRow, then cells (runs and paragraphs; EndCell ends the cell's last
  // paragraph), then EndRow. Rows of one table follow each other; any other paragraph ends it.
  void BeginRow(int Columns);
  void EndCell(const TQVParaFormat& Format = {});
  void EndRow();

  // Where the body stands, to go back to with Rewind: what was written after it is dropped
  // (a table that turns out to be none). Only between paragraphs.
  std::size_t Mark() const { return FBody.size(); }
  void Rewind(std::size_t Mark);

  // The length of what has been written so far, in bytes.
  std::size_t Size() const { return FBody.size() + FPending.size(); }
  // Whether nothing has been written yet.
  bool Empty() const { return FBody.empty() && FPending.empty(); }
  // The whole RTF text; the builder is spent.
  std::string Finish();

private:
  struct TList {
    TQVListKind Kind;
    int Start = 1;
    std::vector<int> Counters;
  };
  std::vector<std::uint32_t> FColors;
  std::vector<TList> FLists;
  bool FMonospaceUsed = false;
  std::string FBody;
  // The current paragraph's runs, written once its format is known.
  std::string FPending;
  bool FGroupOpen = false;
  std::string FGroupWords;
  bool FInLink = false;
  bool FInRow = false;
  int FColumns = 0, FCellsDone = 0;

  int Color(std::uint32_t Rgb);
  std::string Words(const TQVRunFormat& Format);
  void OpenGroup(const TQVRunFormat& Format);
  void CloseGroup();
  void Paragraph(const TQVParaFormat& Format, bool InTable, const char* End);
  std::string Header() const;
};

// Appends Utf8 to Out escaped for RTF: the group and escape characters, \uN for everything
// beyond ASCII, tabs and line ends as words; other control characters are left out.
void AppendRtfEscaped(std::string& Out, std::string_view Utf8);

// The size in pixels of a PNG picture; false when Data is not one.
bool PngSize(std::string_view Data, int& Width, int& Height);
// The same for a JPEG picture, from its frame header.
bool JpegSize(std::string_view Data, int& Width, int& Height);
