// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVRtfBuilder.h"

#include "rtf/uRtfFieldInstruction.h"

#include <algorithm>
#include <cstdio>

namespace {

// Builds an RTF document from calls for text runs, line breaks, links, pictures, paragraphs, list
// items and table cells. Runs gather in FPending as the current paragraph; ending a paragraph or
// cell writes its paragraph words and then that text into FBody. Colours, the monospace font and
// lists are collected as they are used, so Finish builds the header with the font, colour, list
// and override tables only after the whole body exists. Consecutive runs with the same format
// share one group. PngSize and JpegSize read a picture's pixel size from its header.
constexpr int ListIndentTwips = 360;
constexpr int TextWidthShares = 5000; // the whole text width, in fiftieths of a percent
// Cell right edges split this width evenly: with 3 columns they fall at 3120, 6240 and 9360 twips.
constexpr int TextWidthTwips = 9360;
// A picture's shown size in twips: 200 by 100 pixels shows as 3000 by 1500 twips.
constexpr int TwipsPerPixel = 15;
constexpr std::uint32_t LinkColor = 0x0000FF;
constexpr std::uint32_t BorderColor = 0x000000;
constexpr std::uint32_t CodeBackground = 0xF0F0F0;
// Levels run 0 to 8, so each list keeps nine counters.
constexpr int MaxLevel = 8;

// The next code point of Text from At on; a broken sequence reads as one replacement character.
std::uint32_t NextCodePoint(std::string_view Text, std::size_t& At) {
  const auto byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
  const unsigned char lead = byte(At);
  // The lead byte gives the count of continuation bytes: 0xC3 has one, 0xE2 two, 0xF0 three; a
  // continuation byte or 0xF8 and above gives -1.
  int extra = lead < 0x80         ? 0
              : (lead >> 5) == 6  ? 1
              : (lead >> 4) == 14 ? 2
              : (lead >> 3) == 30 ? 3
                                  : -1;
  // A stray byte, or a lead too close to the end of Text for its continuation bytes, takes up one
  // byte.
  if (extra <= 0 || At + extra >= Text.size()) {
    ++At;
    return 0xFFFD;
  }
  // The lead keeps only its payload bits: five for two-byte sequences, four for three, three for
  // four. C3 A9 reads as (0x03 << 6) | 0x29 = 0xE9.
  std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((byte(At + i) & 0xC0) != 0x80) {
      // Only the lead is consumed, so the byte that broke the sequence is read again as a new
      // start.
      ++At;
      return 0xFFFD;
    }
    code = (code << 6) | (byte(At + i) & 0x3F);
  }
  At += extra + 1;
  static const std::uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms such as C0 80, values past U+10FFFF and surrogates all read as U+FFFD.
  if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0xFFFD;
  return code;
}

void AppendUnit(std::string& Out, std::uint32_t Unit) {
  Out += "\\u";
  Out += std::to_string(static_cast<int>(static_cast<std::int16_t>(Unit)));
  Out += '?';
}

} // namespace

// ASCII passes through except the three RTF specials, which get a backslash; tab and line end
// become control words, each ended by a blank so the next letter is not read into the word.
void AppendRtfEscaped(std::string& Out, std::string_view Utf8) {
  for (std::size_t at = 0; at < Utf8.size();) {
    const char c = Utf8[at];
    if (c == '\\' || c == '{' || c == '}') {
      Out += '\\';
      Out += c;
      ++at;
    } else if (c == '\t') {
      Out += "\\tab ";
      ++at;
    } else if (c == '\n') {
      Out += "\\line ";
      ++at;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      ++at; // other control characters show nothing
    } else if (static_cast<unsigned char>(c) < 0x80) {
      Out += c;
      ++at;
    } else {
      const std::uint32_t code = NextCodePoint(Utf8, at);
      // The Unicode line and paragraph separators become line breaks within the paragraph.
      if (code == 0x2028 || code == 0x2029) {
        Out += "\\line ";
      } else if (code >= 0x10000) {
        // Code points past the BMP go as a UTF-16 pair: U+1F600 gives 0xF600 after the
        // subtraction, so 0xD83D and 0xDE00.
        AppendUnit(Out, 0xD800 + ((code - 0x10000) >> 10));
        AppendUnit(Out, 0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        AppendUnit(Out, code);
      }
    }
  }
}

// Indices count from 1 and a colour already in the table keeps its index; the top byte of Rgb is
// ignored. The first colour added returns 1.
int TQVRtfBuilder::Color(std::uint32_t Rgb) {
  Rgb &= 0xFFFFFF;
  const auto it = std::find(FColors.begin(), FColors.end(), Rgb);
  // Entry 0 is the automatic colour.
  if (it != FColors.end()) return static_cast<int>(it - FColors.begin()) + 1;
  FColors.push_back(Rgb);
  return static_cast<int>(FColors.size());
}

// A link's runs are always underlined and take LinkColor in place of their own colour. A size of
// zero or less falls back to the default. Using \f1 marks the monospace font as needed, so Header
// writes it.
std::string TQVRtfBuilder::Words(const TQVRunFormat& F) {
  std::string words = F.Monospace ? "\\f1" : "\\f0";
  if (F.Monospace) FMonospaceUsed = true;
  words += "\\fs" + std::to_string(F.HalfPoints > 0 ? F.HalfPoints : DefaultHalfPoints);
  if (F.Bold) words += "\\b";
  if (F.Italic) words += "\\i";
  if (F.Underline || FInLink) words += "\\ul";
  if (F.Strike) words += "\\strike";
  if (F.Superscript) words += "\\super";
  if (F.Subscript) words += "\\sub";
  const std::optional<std::uint32_t> color = FInLink ? LinkColor : F.Color;
  if (color) words += "\\cf" + std::to_string(Color(*color));
  if (F.Background) {
    const std::string index = std::to_string(Color(*F.Background));
    words += "\\chcbpat" + index + "\\highlight" + index;
  }
  return words;
}

void TQVRtfBuilder::OpenGroup(const TQVRunFormat& Format) {
  std::string words = Words(Format);
  // The same words as the open group: the text joins it, so a run of equally formatted calls makes
  // one group.
  if (FGroupOpen && words == FGroupWords) return;
  CloseGroup();
  FPending += '{';
  FPending += words;
  // The blank ends the last control word before the text begins.
  FPending += ' ';
  FGroupOpen = true;
  FGroupWords = std::move(words);
}

void TQVRtfBuilder::CloseGroup() {
  if (FGroupOpen) FPending += '}';
  FGroupOpen = false;
}

void TQVRtfBuilder::Text(std::string_view Utf8, const TQVRunFormat& Format) {
  if (Utf8.empty()) return;
  OpenGroup(Format);
  AppendRtfEscaped(FPending, Utf8);
}

void TQVRtfBuilder::LineBreak(const TQVRunFormat& Format) {
  OpenGroup(Format);
  FPending += "\\line ";
}

// A link is a field: the hyperlink instruction, escaped, then a result group left open so later
// runs land inside it until EndLink. An open link is ended first, so links never nest.
void TQVRtfBuilder::BeginLink(std::string_view Target) {
  EndLink();
  CloseGroup();
  FPending += "{\\field{\\*\\fldinst{";
  AppendRtfEscaped(FPending, MakeHyperlinkInstruction(Target));
  FPending += "}}{\\fldrslt";
  FInLink = true;
}

void TQVRtfBuilder::EndLink() {
  if (!FInLink) return;
  // The run group must close inside the result group; the two braces then close the result and the
  // field.
  CloseGroup();
  FPending += "}}";
  FInLink = false;
}

// Sizes below one pixel become one. The data goes as hex, two digits per byte, with a line end
// before every 64 bytes; the reserve allows for both.
void TQVRtfBuilder::Picture(std::string_view Data, int Width, int Height, bool Jpeg) {
  CloseGroup();
  Width = std::max(Width, 1);
  Height = std::max(Height, 1);
  FPending += "{\\f0\\fs" + std::to_string(DefaultHalfPoints) +
              (Jpeg ? "{\\pict\\jpegblip\\picw" : "{\\pict\\pngblip\\picw") +
              std::to_string(Width) + "\\pich" + std::to_string(Height) + "\\picwgoal" +
              std::to_string(Width * TwipsPerPixel) + "\\pichgoal" +
              std::to_string(Height * TwipsPerPixel);
  static const char digits[] = "0123456789abcdef";
  FPending.reserve(FPending.size() + Data.size() * 2 + Data.size() / 32 + 4);
  for (std::size_t i = 0; i < Data.size(); ++i) {
    if (i % 64 == 0) FPending += "\r\n";
    const auto byte = static_cast<unsigned char>(Data[i]);
    FPending += digits[byte >> 4];
    FPending += digits[byte & 15];
  }
  FPending += "}}";
}

// Returns the 1-based number that paragraphs pass as Format.List and that becomes \lsN. Counters
// start at Start - 1, so the first item counts up to Start; bullets always start at 1.
int TQVRtfBuilder::NewList(TQVListKind Kind, int Start) {
  // Markdown's numbers have up to nine digits.
  Start = Kind == TQVListKind::Bullet ? 1 : std::clamp(Start, 0, 999999999);
  FLists.push_back({Kind, Start, std::vector<int>(MaxLevel + 1, Start - 1)});
  return static_cast<int>(FLists.size());
}

// A Mark past the body's end does nothing. Only the body and the open paragraph, row and link
// state go back; colours, lists and the monospace flag stay as they are.
void TQVRtfBuilder::Rewind(std::size_t Mark) {
  if (Mark > FBody.size()) return;
  FBody.resize(Mark);
  FPending.clear();
  FGroupOpen = false;
  FInLink = false;
  FInRow = false;
  FColumns = FCellsDone = 0;
}

void TQVRtfBuilder::Paragraph(const TQVParaFormat& Format, bool InTable, const char* End) {
  EndLink();
  CloseGroup();
  std::string& out = FBody;
  out += "\\pard\\plain";
  if (InTable) out += "\\intbl";
  if (Format.Align == TQVAlign::Center) out += "\\qc";
  if (Format.Align == TQVAlign::Justify) out += "\\qj";
  if (Format.Align == TQVAlign::Right) out += "\\qr";
  // A list number outside 1 to the count of lists writes a plain paragraph.
  const bool inList = Format.List > 0 && Format.List <= static_cast<int>(FLists.size());
  if (inList) {
    const int level = std::clamp(Format.Level, 0, MaxLevel);
    const int indent = std::clamp(Format.Indent, 0, 20);
    // Level 1 with no extra indent gives \li720 with \fi-360, so the marker hangs in the 360 twips
    // before the text.
    out += "\\ls" + std::to_string(Format.List) + "\\ilvl" + std::to_string(level) + "\\li" +
           std::to_string(ListIndentTwips * (level + 1 + indent)) + "\\fi-" +
           std::to_string(ListIndentTwips);
  } else if (Format.Indent > 0) {
    // The indent is capped at 20 steps, 7200 twips.
    out += "\\li" + std::to_string(ListIndentTwips * std::min(Format.Indent, 20));
  }
  if (Format.CodeBlock) out += "\\cbpat" + std::to_string(Color(CodeBackground));
  if (inList) {
    // The visible number or bullet, for readers that know no lists.
    TList& list = FLists[Format.List - 1];
    const int level = std::clamp(Format.Level, 0, MaxLevel);
    // Counting this level and resetting deeper ones: with Start 1, items at level 0, 0, 1, 0, 1
    // show 1, 2, 1, 3, 1.
    ++list.Counters[level];
    std::fill(list.Counters.begin() + level + 1, list.Counters.end(), list.Start - 1);
    out += "{\\pntext\\pard\\plain\\f0\\fs" + std::to_string(DefaultHalfPoints) + " ";
    out +=
        list.Kind == TQVListKind::Bullet ? "\\u8226?" : std::to_string(list.Counters[level]) + ".";
    out += "\\tab}";
  }
  out += FPending;
  FPending.clear();
  out += End;
  out += "\r\n";
}

void TQVRtfBuilder::EndParagraph(const TQVParaFormat& Format) {
  Paragraph(Format, FInRow, "\\par");
}

void TQVRtfBuilder::BeginRow(int Columns) {
  if (FInRow) EndRow();
  // Text written before the row becomes a paragraph of its own, outside the table.
  if (!FPending.empty() || FGroupOpen || FInLink) EndParagraph();
  // Column counts are clamped to 1 through 63.
  FColumns = std::clamp(Columns, 1, 63);
  FCellsDone = 0;
  FInRow = true;
  const std::string border = "\\brdrs\\brdrw15\\brdrcf" + std::to_string(Color(BorderColor));
  FBody += "\\trowd\\trgaph30\\trleft0\\trftsWidth2\\trwWidth" + std::to_string(TextWidthShares);
  for (const char* side : {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr"})
    FBody += side + border;
  // Each cell's share of the text width: 5000 / 3 = 1666 for three columns.
  const int share = TextWidthShares / FColumns;
  for (int c = 0; c < FColumns; ++c) {
    for (const char* side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"})
      FBody += side + border;
    FBody += "\\clftsWidth2\\clwWidth" + std::to_string(share) + "\\cellx" +
             std::to_string(static_cast<long long>(TextWidthTwips) * (c + 1) / FColumns);
  }
  FBody += "\r\n";
}

void TQVRtfBuilder::EndCell(const TQVParaFormat& Format) {
  // A cell ended outside any row opens a row of one column.
  if (!FInRow) BeginRow(1);
  if (FCellsDone >= FColumns) {
    // More cells than the row was opened with: their text joins the last cell.
    EndParagraph(Format);
    return;
  }
  Paragraph(Format, true, "\\cell");
  ++FCellsDone;
}

void TQVRtfBuilder::EndRow() {
  if (!FInRow) return;
  if (!FPending.empty() || FGroupOpen || FInLink) EndCell();
  // Cells never ended are written empty, so every row has as many cells as it declared.
  while (FCellsDone < FColumns) {
    FBody += "\\pard\\plain\\intbl\\cell\r\n";
    ++FCellsDone;
  }
  FBody += "\\row\r\n";
  FInRow = false;
}

std::string TQVRtfBuilder::Header() const {
  std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl{\\f0\\fnil\\fcharset0 ";
  head += DefaultFont;
  head += ";}";
  if (FMonospaceUsed) {
    head += "{\\f1\\fmodern\\fcharset0 ";
    head += MonospaceFont;
    head += ";}";
  }
  // The leading ";" is entry 0, the automatic colour, so FColors[0] is colour 1.
  head += "}\r\n{\\colortbl;";
  for (const std::uint32_t rgb : FColors)
    head += "\\red" + std::to_string(rgb >> 16) + "\\green" + std::to_string((rgb >> 8) & 0xFF) +
            "\\blue" + std::to_string(rgb & 0xFF) + ";";
  head += "}\r\n";
  if (FLists.empty()) return head;
  // One definition per kind of list and start number, and one override per list: each override
  // is a list of its own to a reader, numbered afresh, while the definitions are written once.
  // Bullets are 1001, numbers from 1 are 1002, other starts follow in the order they come.
  std::vector<std::pair<TQVListKind, int>> definitions = {{TQVListKind::Bullet, 1},
                                                          {TQVListKind::Numbered, 1}};
  // Finds or appends the definition for a list's kind and start and gives its id: the first
  // numbered list from 5 gets 1003.
  const auto listId = [&definitions](const TList& List) {
    const std::pair<TQVListKind, int> key{List.Kind, List.Start};
    auto it = std::find(definitions.begin(), definitions.end(), key);
    if (it == definitions.end()) it = definitions.insert(definitions.end(), key);
    return 1001 + static_cast<int>(it - definitions.begin());
  };
  // Every list is looked up first so the definitions are complete before any is written.
  for (const TList& list : FLists)
    listId(list);
  head += "{\\*\\listtable";
  for (std::size_t d = 0; d < definitions.size(); ++d) {
    // Named copies, not a structured binding: a lambda may not capture one before C++20's
    // compilers all caught up (clang 14 refuses).
    const TQVListKind kind = definitions[d].first;
    const int start = definitions[d].second;
    // Definitions no list uses, such as the two defaults, are left out.
    if (std::none_of(FLists.begin(), FLists.end(), [kind, start](const TList& List) {
          return List.Kind == kind && List.Start == start;
        }))
      continue;
    const std::string id = std::to_string(1001 + d);
    head += "\r\n{\\list\\listtemplateid" + id;
    const bool bullet = kind == TQVListKind::Bullet;
    for (int level = 0; level <= MaxLevel; ++level) {
      const std::string nfc = bullet ? "23" : "0";
      head += "{\\listlevel\\levelnfc" + nfc + "\\levelnfcn" + nfc +
              "\\leveljc0\\levelfollow0\\levelstartat" + std::to_string(start) + "{\\leveltext";
      if (bullet) {
        head += "\\'01\\u8226 ?;}{\\levelnumbers;}";
      } else {
        char text[64];
        // The level text is two characters long, the level's number placeholder and a dot;
        // \levelnumbers points at the first. Level 2 writes \'02\'02. here.
        std::snprintf(text, sizeof text, "\\'02\\'%02x.;}{\\levelnumbers\\'01;}", level);
        head += text;
      }
      head += "\\fi-" + std::to_string(ListIndentTwips) + "\\li" +
              std::to_string(ListIndentTwips * (level + 1)) + "}";
    }
    head += "{\\listname ;}\\listid" + id + "}";
  }
  head += "}\r\n{\\*\\listoverridetable";
  // Override i + 1 matches the number NewList returned for list i.
  for (std::size_t i = 0; i < FLists.size(); ++i)
    head += "{\\listoverride\\listid" + std::to_string(listId(FLists[i])) +
            "\\listoverridecount0\\ls" + std::to_string(i + 1) + "}";
  head += "}\r\n";
  return head;
}

// An open row and paragraph are closed first, since the header depends on the colours, fonts and
// lists the body used.
std::string TQVRtfBuilder::Finish() {
  if (FInRow) EndRow();
  if (!FPending.empty() || FGroupOpen || FInLink) EndParagraph();
  std::string text = Header();
  text += FBody;
  text += "}";
  FBody.clear();
  return text;
}

bool PngSize(std::string_view Data, int& Width, int& Height) {
  static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
  // The IHDR chunk must come first: its width and height sit big-endian at bytes 16 and 20.
  if (Data.size() < 24 || Data.substr(0, 8) != signature || Data.substr(12, 4) != "IHDR")
    return false;
  const auto big = [&](std::size_t At) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
      value = (value << 8) | static_cast<unsigned char>(Data[At + i]);
    return value;
  };
  const std::uint32_t w = big(16), h = big(20);
  // Zero sizes and sizes above 2^20 pixels are refused.
  if (w == 0 || h == 0 || w > 1u << 20 || h > 1u << 20) return false;
  Width = static_cast<int>(w);
  Height = static_cast<int>(h);
  return true;
}

// Walks the marker segments after the start marker; a segment with a length is skipped whole, as 2
// + length bytes. The first frame header gives the size.
bool JpegSize(std::string_view Data, int& Width, int& Height) {
  const auto byte = [&](std::size_t At) { return static_cast<unsigned char>(Data[At]); };
  if (Data.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) return false;
  std::size_t at = 2;
  while (at + 3 < Data.size()) {
    if (byte(at) != 0xFF) return false;
    const unsigned char marker = byte(at + 1);
    if (marker == 0xFF) { // fill byte
      ++at;
      continue;
    }
    // TEM, the restart markers, SOI and EOI carry no length.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) { // no length
      at += 2;
      continue;
    }
    const std::size_t length = (std::size_t(byte(at + 2)) << 8) | byte(at + 3);
    if (length < 2) return false;
    // The frame headers: every SOF except the huffman, arithmetic and JPEG-LS tables.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // The frame header's height is at at + 5 and its width at at + 7, after its length and
      // precision.
      if (at + 9 > Data.size()) return false;
      const int height = (byte(at + 5) << 8) | byte(at + 6);
      const int width = (byte(at + 7) << 8) | byte(at + 8);
      if (width <= 0 || height <= 0) return false;
      Width = width;
      Height = height;
      return true;
    }
    at += 2 + length;
  }
  return false;
}
