// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paragraph borders as a block format keeps them, and the room they take. A bordered side
// needs space beside the text for its lines and for the spacing between them and the text, so
// that side's margin of the block format includes that room: whoever sets borders adds it
// (MergeBorderFormat, AddBorderRoom), the RTF reader adds it to the indents it reads and the
// writer takes it off again, and the painter draws the box inside it.

#include <QColor>

class QTextBlockFormat;
class QTextCursor;
class QTextFormat;

// One side of a paragraph's border; lengths in twips.
struct TRvBorderSide {
  int Style = 0; // TRtfBorderStyle as a number; 0: no border
  int Width = 0; // of one thin line
  QColor Color;  // invalid: automatic (black)
  int Space = 0; // between the border and the text
  bool operator==(const TRvBorderSide&) const = default;
};

// Side: 0 top, 1 left, 2 bottom, 3 right.
TRvBorderSide BorderSide(const QTextFormat& Format, int Side);
// A side without a style loses all its properties.
void SetBorderSide(QTextFormat& Format, int Side, const TRvBorderSide& Border);
bool HasBorders(const QTextFormat& Format);

// How thick a border's lines are together, in twips: a thin line is Width (15 when 0), a
// double line two thin ones with a thin gap, the thick-thin kinds a thin and a double-width
// line with a thin gap.
int BorderExtentTwips(int Style, int Width);
// The room a side takes beside the text: its lines and its spacing; 0 without a border.
int BorderRoomTwips(const QTextFormat& Format, int Side);

// Adds (Sign 1) or takes away (Sign -1) every bordered side's room to or from that side's
// margin (pixels at 96 dpi).
void AddBorderRoom(QTextBlockFormat& Format, int Sign);
// A side's margin as people see it, the indent or spacing without the border's room, and its
// setter, which keeps the room. For dialogs and rulers that show and change indents.
qreal VisibleMargin(const QTextBlockFormat& Format, int Side);
void SetVisibleMargin(QTextBlockFormat& Format, int Side, qreal Pixels);

// Old with the border and background properties that Changed carries: a style of 0 removes a
// side, an invalid colour makes it automatic, a background of Qt::NoBrush removes the
// background. The margins move by the change of the room, so the text keeps its place
// relative to the box.
QTextBlockFormat MergeBorderFormat(const QTextBlockFormat& Old, const QTextBlockFormat& Changed);
// MergeBorderFormat on every block of Cursor's selection (or its block), as one undo step.
void ApplyBorderFormat(QTextCursor& Cursor, const QTextBlockFormat& Changed);
