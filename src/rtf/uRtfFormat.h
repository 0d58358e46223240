// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the RTF reader hands its sinks: character, paragraph, row and picture properties and the
// document's tables. Lengths are in twips (1/1440 inch), colours are 0xRRGGBB, -1 means "not
// set" (automatic colour, no background).

#include <cstdint>
#include <string>
#include <vector>

enum class TRtfUnderline : std::uint8_t {
  None,
  Single,
  Double,
  Dotted,
  Dash,
  DashDot,
  DashDotDot,
  Wave
};
enum class TRtfVertical : std::uint8_t { Normal, Super, Sub };
enum class TRtfCaps : std::uint8_t { None, All, Small };

struct TRtfCharFormat {
  int Font = -1;       // index into TRtfTables::Fonts, -1 for none
  int HalfPoints = 24; // font size in half points
  std::int32_t Color = -1;
  std::int32_t Background = -1;
  bool Bold = false;
  bool Italic = false;
  bool Strike = false;
  bool Hidden = false;
  TRtfUnderline Underline = TRtfUnderline::None;
  TRtfVertical Vertical = TRtfVertical::Normal;
  TRtfCaps Caps = TRtfCaps::None;
  bool Overline = false;
  int Expand = 0; // extra space after each character (\expndtw), twips; negative condenses
  bool operator==(const TRtfCharFormat&) const = default;
};

enum class TRtfAlign : std::uint8_t { Left, Center, Right, Justify };

// ThickThin has its thick line outside (towards the page edge), ThinThick inside.
enum class TRtfBorderStyle : std::uint8_t {
  None,
  Single,
  Double,
  Dotted,
  Dashed,
  ThickThin,
  ThinThick
};

struct TRtfBorder {
  TRtfBorderStyle Style = TRtfBorderStyle::None;
  int Width = 0;           // twips
  std::int32_t Color = -1; // -1: automatic
  int Space = 0;           // between the border and the text (\brsp), twips
  bool operator==(const TRtfBorder&) const = default;
};

// Sides in the order top, left, bottom, right.
enum TRtfSide : std::uint8_t { rsTop, rsLeft, rsBottom, rsRight };

enum class TRtfListKind : std::uint8_t {
  None,
  Bullet,
  Decimal,
  LowerAlpha,
  UpperAlpha,
  LowerRoman,
  UpperRoman
};

enum class TRtfLineRule : std::uint8_t { Auto, AtLeast, Exact, Multiple };

enum class TRtfTabKind : std::uint8_t { Left, Center, Right, Decimal };

struct TRtfTab {
  int Position = 0; // twips from the left margin
  TRtfTabKind Kind = TRtfTabKind::Left;
  bool operator==(const TRtfTab&) const = default;
};

// A paragraph that is a horizontal line: our own words, which other readers skip; they see the
// bottom border written with it. StandIn: that border only stands in for the line.
enum class TRtfRule : std::uint8_t { None, StandIn, OwnBorder };

struct TRtfParaFormat {
  TRtfAlign Align = TRtfAlign::Left;
  int LeftIndent = 0;
  int RightIndent = 0;
  int FirstIndent = 0;
  int SpaceBefore = 0;
  int SpaceAfter = 0;
  // Multiple: LineSpacing is in 240ths of a line; AtLeast/Exact: twips.
  TRtfLineRule LineRule = TRtfLineRule::Auto;
  int LineSpacing = 0;
  std::int32_t Background = -1;
  TRtfBorder Borders[4];
  // List membership: the list's \ls number (0: not in a list) and level 0..8.
  int ListOverride = 0;
  int ListLevel = 0;
  // Old-style (\pn) numbering, used when there is no \ls.
  TRtfListKind OldListKind = TRtfListKind::None;
  bool InTable = false;
  bool PageBreakBefore = false;
  bool KeepNext = false;     // \keepn
  bool KeepTogether = false; // \keep
  bool NoWrap = false;       // \qvnowrap, our own: the lines do not wrap
  bool RightToLeft = false;  // \rtlpar
  std::vector<TRtfTab> Tabs; // in the order given
  TRtfRule Rule = TRtfRule::None;
  int RuleWidth = -1; // the line's length: <0 the whole width, else twips or percent
  bool RulePercent = false;
  // The character format in force where the paragraph ends (its mark), in which a list's number
  // or bullet is shown; set only in what the sinks receive.
  TRtfCharFormat Mark;
  bool operator==(const TRtfParaFormat&) const = default;
};

enum class TRtfMerge : std::uint8_t { None, First, Continue };

enum class TRtfCellAlign : std::uint8_t { Default, Top, Center, Bottom };

// How a preferred width is given (\trftsWidth, \clftsWidth): not at all, left to the reader,
// in fiftieths of a percent of the text width (5000 is all of it), or in twips.
enum class TRtfWidthUnit : std::uint8_t { None, Auto, Percent, Twips };

struct TRtfCell {
  int Right = 0; // right boundary (\cellx), twips from the row's origin
  // The cell's preferred width (\clftsWidth, \clwWidth).
  TRtfWidthUnit WidthUnit = TRtfWidthUnit::None;
  int Width = 0;
  TRtfMerge HMerge = TRtfMerge::None;
  TRtfMerge VMerge = TRtfMerge::None;
  std::int32_t Background = -1;
  TRtfBorder Borders[4];
  TRtfCellAlign VAlign = TRtfCellAlign::Default;
};

struct TRtfRowFormat {
  int Left = 0;          // \trleft
  int Gap = 0;           // \trgaph: half the space between cells
  TRtfBorder Borders[4]; // row (table) borders \trbrdr*
  // The table's preferred width (\trftsWidth, \trwWidth).
  TRtfWidthUnit WidthUnit = TRtfWidthUnit::None;
  int Width = 0;
  std::vector<TRtfCell> Cells;
};

enum class TRtfPictureKind : std::uint8_t { Png, Jpeg, Other };

struct TRtfPicture {
  TRtfPictureKind Kind = TRtfPictureKind::Other;
  std::string Data; // the image file's bytes (PNG or JPEG); empty for others
  int Width = 0;    // \picw, \pich: source size (pixels for bitmaps)
  int Height = 0;
  int GoalWidth = 0; // \picwgoal, \pichgoal: shown size, twips
  int GoalHeight = 0;
  int ScaleX = 100; // percent
  int ScaleY = 100;
  // The shown size in twips: goal size (or source size at 15 twips a pixel) times the scale.
  int ShownWidth() const;
  int ShownHeight() const;
};

struct TRtfFont {
  int Number = 0; // \fN
  std::string Name;
  int Charset = 0;
  int CodePage = 0; // 0: from the charset
};

struct TRtfListLevel {
  TRtfListKind Kind = TRtfListKind::Bullet;
  int Start = 1;
  std::uint32_t Bullet = 0x2022; // code point of a bullet level's symbol
  std::string Prefix, Suffix;    // around the number of a numbered level (UTF-8)
  int LeftIndent = 0, FirstIndent = 0;
};

struct TRtfList {
  int ListId = 0;
  TRtfListLevel Levels[9];
};

struct TRtfListOverride {
  int ListId = 0;
  int Number = 0; // the \ls number paragraphs refer to
};

// Where the document's background picture goes.
enum class TRtfPicturePlace : std::uint8_t {
  None,
  Centered,
  Tiled,
  Stretched,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight
};

// The name of our own shape property that places the background picture (a TRtfPicturePlace
// number); other readers go by fillType alone.
inline constexpr const char* RtfPicturePlaceProperty = "quilleryPicturePlace";

struct TRtfTables {
  std::vector<TRtfFont> Fonts;
  std::vector<std::int32_t> Colors; // -1 for an automatic entry
  std::vector<TRtfList> Lists;
  std::vector<TRtfListOverride> Overrides;
  int DefaultFont = -1;         // index into Fonts of \deffN, -1 while unknown
  std::int32_t Background = -1; // the document background colour
  // The background picture (Data empty: none), the shape's fillType and our own placement
  // (-1 when absent).
  TRtfPicture BackgroundPicture;
  int BackgroundFillType = 0;
  int BackgroundPlace = -1;

  // Where the background picture goes: our own placement, else from fillType (tiled for a
  // texture or pattern, stretched for a picture); None without a picture.
  TRtfPicturePlace PicturePlace() const;

  // The list level a paragraph belongs to, or nullptr.
  const TRtfListLevel* FindListLevel(int ListOverride, int Level) const;
  const TRtfFont* FindFont(int Index) const {
    return Index >= 0 && static_cast<std::size_t>(Index) < Fonts.size() ? &Fonts[Index] : nullptr;
  }
};
