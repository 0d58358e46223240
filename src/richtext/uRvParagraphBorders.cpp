// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/uRvParagraphBorders.h"

#include "richtext/uRtfTextProperties.h"
#include "rtf/uRtfFormat.h"

#include <QBrush>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

// Beyond these, values in a format are taken as these (6 and 31 points, as word processors
// allow): a damaged document cannot ask for borders as wide as the page.
constexpr int MaxWidth = 120;
constexpr int MaxSpace = 620;
// Styles from 1 up to this value are borders. Both BorderSide and SetBorderSide treat 0, negatives
// and anything larger as no border.
constexpr int MaxStyle = static_cast<int>(TRtfBorderStyle::ThinThick);

} // namespace

// A side outside 0..3 or without a style property gives the default side, which is no border. An
// out-of-range style gives an all-default side, not a partly filled one. Width and space are
// clamped, so a stored width of 500 reads as 120 and a negative space as 0. An absent colour stays
// invalid.
TRvBorderSide BorderSide(const QTextFormat& Format, int Side) {
  TRvBorderSide border;
  if (Side < 0 || Side > 3 || !Format.hasProperty(RtfText::ParagraphBorderStyle(Side)))
    return border;
  border.Style = Format.intProperty(RtfText::ParagraphBorderStyle(Side));
  if (border.Style <= 0 || border.Style > MaxStyle) return {};
  border.Width = std::clamp(Format.intProperty(RtfText::ParagraphBorderWidth(Side)), 0, MaxWidth);
  if (Format.hasProperty(RtfText::ParagraphBorderColor(Side)))
    border.Color = Format.colorProperty(RtfText::ParagraphBorderColor(Side));
  border.Space = std::clamp(Format.intProperty(RtfText::ParagraphBorderSpace(Side)), 0, MaxSpace);
  return border;
}

// All four properties are cleared first, so a removed or restyled side keeps no stale width,
// colour or space. A zero space and an invalid colour are left unset, and BorderSide reads these
// back as 0 and invalid.
void SetBorderSide(QTextFormat& Format, int Side, const TRvBorderSide& Border) {
  if (Side < 0 || Side > 3) return;
  const int properties[] = {
      RtfText::ParagraphBorderStyle(Side), RtfText::ParagraphBorderWidth(Side),
      RtfText::ParagraphBorderColor(Side), RtfText::ParagraphBorderSpace(Side)};
  for (const int property : properties)
    Format.clearProperty(property);
  if (Border.Style <= 0 || Border.Style > MaxStyle) return;
  Format.setProperty(properties[0], Border.Style);
  Format.setProperty(properties[1], std::clamp(Border.Width, 0, MaxWidth));
  if (Border.Color.isValid()) Format.setProperty(properties[2], Border.Color);
  if (Border.Space > 0) Format.setProperty(properties[3], std::min(Border.Space, MaxSpace));
}

bool HasBorders(const QTextFormat& Format) {
  for (int side = 0; side < 4; ++side)
    if (BorderSide(Format, side).Style) return true;
  return false;
}

// A width of 0 means a thin line of 15 twips. Examples: Double with width 0 gives 45; ThinThick
// with width 30 gives 120; a width of 200 counts as 120. Any other style takes no room.
int BorderExtentTwips(int Style, int Width) {
  const int thin = Width > 0 ? std::min(Width, MaxWidth) : 15;
  switch (static_cast<TRtfBorderStyle>(Style)) {
  case TRtfBorderStyle::Single:
  case TRtfBorderStyle::Dotted:
  case TRtfBorderStyle::Dashed:
    return thin;
  case TRtfBorderStyle::Double:
    return 3 * thin;
  case TRtfBorderStyle::ThickThin:
  case TRtfBorderStyle::ThinThick:
    return 4 * thin;
  default:
    return 0;
  }
}

// Example: a Single border of width 15 with space 60 takes 75 twips.
int BorderRoomTwips(const QTextFormat& Format, int Side) {
  const TRvBorderSide border = BorderSide(Format, Side);
  if (!border.Style) return 0;
  return BorderExtentTwips(border.Style, border.Width) + border.Space;
}

// Each side's room is converted from twips to pixels through RtfText::TwipsPerPixel. A side whose
// room is 0 skips its setter, so a margin that was never set stays unset.
void AddBorderRoom(QTextBlockFormat& Format, int Sign) {
  const auto room = [&](int Side) {
    return Sign * BorderRoomTwips(Format, Side) / RtfText::TwipsPerPixel;
  };
  if (const qreal top = room(rsTop)) Format.setTopMargin(Format.topMargin() + top);
  if (const qreal left = room(rsLeft)) Format.setLeftMargin(Format.leftMargin() + left);
  if (const qreal bottom = room(rsBottom)) Format.setBottomMargin(Format.bottomMargin() + bottom);
  if (const qreal right = room(rsRight)) Format.setRightMargin(Format.rightMargin() + right);
}

namespace {

// Any side other than the three named here reads the right margin.
qreal Margin(const QTextBlockFormat& Format, int Side) {
  switch (Side) {
  case rsTop:
    return Format.topMargin();
  case rsLeft:
    return Format.leftMargin();
  case rsBottom:
    return Format.bottomMargin();
  default:
    return Format.rightMargin();
  }
}

} // namespace

// This is the number dialogs show: the stored margin minus the border room converted to pixels.
qreal VisibleMargin(const QTextBlockFormat& Format, int Side) {
  return Margin(Format, Side) - BorderRoomTwips(Format, Side) / RtfText::TwipsPerPixel;
}

// The inverse of VisibleMargin: the current room is added back, so VisibleMargin then returns
// Pixels. An unknown side changes nothing.
void SetVisibleMargin(QTextBlockFormat& Format, int Side, qreal Pixels) {
  const qreal margin = Pixels + BorderRoomTwips(Format, Side) / RtfText::TwipsPerPixel;
  switch (Side) {
  case rsTop:
    Format.setTopMargin(margin);
    break;
  case rsLeft:
    Format.setLeftMargin(margin);
    break;
  case rsBottom:
    Format.setBottomMargin(margin);
    break;
  case rsRight:
    Format.setRightMargin(margin);
    break;
  default:
    break;
  }
}

QTextBlockFormat MergeBorderFormat(const QTextBlockFormat& Old, const QTextBlockFormat& Changed) {
  QTextBlockFormat format = Old;
  // At this point format still carries Old's borders, so this takes off exactly the room that
  // Old's borders had added.
  AddBorderRoom(format, -1);
  for (int side = 0; side < 4; ++side) {
    TRvBorderSide border = BorderSide(Old, side);
    const int style = RtfText::ParagraphBorderStyle(side);
    // Each property that Changed carries overrides only its own field; the rest come from Old.
    // SetBorderSide then validates and clamps the result.
    if (Changed.hasProperty(style)) border.Style = Changed.intProperty(style);
    if (Changed.hasProperty(RtfText::ParagraphBorderWidth(side)))
      border.Width = Changed.intProperty(RtfText::ParagraphBorderWidth(side));
    if (Changed.hasProperty(RtfText::ParagraphBorderColor(side)))
      border.Color = Changed.colorProperty(RtfText::ParagraphBorderColor(side));
    if (Changed.hasProperty(RtfText::ParagraphBorderSpace(side)))
      border.Space = Changed.intProperty(RtfText::ParagraphBorderSpace(side));
    SetBorderSide(format, side, border);
  }
  // Only a background that Changed carries is applied; a NoBrush background clears it.
  if (Changed.hasProperty(QTextFormat::BackgroundBrush)) {
    if (Changed.background().style() == Qt::NoBrush)
      format.clearBackground();
    else
      format.setBackground(Changed.background());
  }
  // The new room is added after the new borders are written. Example: a left Single border (width
  // 15, no space) becoming Double grows the room from 15 to 45 twips, so the left margin grows by
  // the pixels of 30 twips.
  AddBorderRoom(format, 1);
  return format;
}

void ApplyBorderFormat(QTextCursor& Cursor, const QTextBlockFormat& Changed) {
  QTextDocument* document = Cursor.document();
  if (!document) return;
  // The blocks run from the one holding the selection start through the one holding its end.
  // Without a selection, both are the cursor's own block.
  QTextBlock block = document->findBlock(Cursor.selectionStart());
  const QTextBlock last = document->findBlock(Cursor.selectionEnd());
  // The edit block makes the whole loop a single undo step.
  Cursor.beginEditBlock();
  for (; block.isValid(); block = block.next()) {
    // A separate cursor per block sets that block's format without moving Cursor.
    QTextCursor(block).setBlockFormat(MergeBorderFormat(block.blockFormat(), Changed));
    if (block == last) break;
  }
  Cursor.endEditBlock();
}
