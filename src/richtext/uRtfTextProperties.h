// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Properties of the editor's QTextDocument that Qt has no slot for but RTF does, kept as user
// properties so that what is read is written again. Twips are 1/1440 inch; the document's
// lengths are pixels at 96 dpi, 15 twips each.

#include <QTextBlock>
#include <QTextFormat>

namespace RtfText {

inline constexpr double TwipsPerPixel = 15.0;

// Paragraph borders, per side (top, left, bottom, right): style (TRtfBorderStyle as int),
// width in twips, colour (QColor; none for automatic).
inline constexpr int ParagraphBorderBase = QTextFormat::UserProperty + 0x5200;
inline constexpr int ParagraphBorderStyle(int Side) {
  return ParagraphBorderBase + Side * 3;
}
inline constexpr int ParagraphBorderWidth(int Side) {
  return ParagraphBorderBase + Side * 3 + 1;
}
inline constexpr int ParagraphBorderColor(int Side) {
  return ParagraphBorderBase + Side * 3 + 2;
}

// Space between a paragraph's border and its text, per side, in twips.
inline constexpr int ParagraphBorderSpace(int Side) {
  return ParagraphBorderBase + 12 + Side;
}

// The paragraph stays on the page of the next one (bool).
inline constexpr int KeepWithNext = QTextFormat::UserProperty + 0x5220;
// The paragraph's lines stay on one page (bool). Qt's own non-breakable lines are lines that
// do not wrap: the editor's word-wrap switch.
inline constexpr int KeepTogether = QTextFormat::UserProperty + 0x5221;

// The document's background picture (QImage) and where it is drawn (TRvBackgroundPosition),
// on the root frame's format.
inline constexpr int BackgroundImage = QTextFormat::UserProperty + 0x5230;
inline constexpr int BackgroundPosition = QTextFormat::UserProperty + 0x5231;
enum TRvBackgroundPosition {
  bpNone,
  bpCentered,
  bpTiled,
  bpStretched,
  bpTopLeft,
  bpTopRight,
  bpBottomLeft,
  bpBottomRight
};

// A paragraph's mark (its block character format, in which a list's number or bullet is drawn)
// is its own, except where the mark is a table's boundary: in the first paragraph of a cell and
// the paragraph after a table Qt keeps the table's formats there.
inline bool HasOwnMark(const QTextBlock& Block) {
  return Block.charFormat().objectIndex() == -1;
}

// Images that the reader took from RTF live as document resources under this scheme.
inline constexpr const char* ImageScheme = "rtfimage";

} // namespace RtfText
