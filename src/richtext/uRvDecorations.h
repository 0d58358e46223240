// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What Qt's text layout leaves out of a rich-text document, painted around it: paragraph
// borders (consecutive paragraphs with the same borders and edges share one box, and a
// paragraph's background fills its part of the box, padding included), the editor's markers
// above paragraphs that start a page, and the document's background picture.
//
// The painter works in document coordinates, as the layout's own draw() does, and is clipped
// to the area being painted (a widget's painter is). The functions expect the layout of a
// QTextEdit or of a document without a paint device (lengths in pixels at 96 dpi); the box
// sits in the room that the block margins keep for it (uRvParagraphBorders.h). The layout
// keeps no top margin for the document's first paragraph and no bottom margin for its last:
// boxes there stay within the document, their lines closer to the text.
//
// From a QTextEdit subclass, let PaintEditorViewport do it all:
//
//   void paintEvent(QPaintEvent* Event) override {
//     PaintEditorViewport(*this, *Event, [&] { QTextEdit::paintEvent(Event); });
//   }
//   void scrollContentsBy(int Dx, int Dy) override {
//     QTextEdit::scrollContentsBy(Dx, Dy);
//     // A picture fixed to the viewport must not move with the scrolled pixels.
//     if (BackgroundFollowsViewport(*document())) viewport()->update();
//   }
//
// By hand, it does this: a QPainter on viewport(), translated by minus the scroll offsets
// (horizontal: the scroll bar's value, or maximum minus value when the editor is right to left;
// vertical: the scroll bar's value); Area.Exposed is the event's rectangle moved by the same
// offsets, Area.Frame the viewport's rectangle moved so, Area.TileOrigin (0, 0). That painter
// paints PaintDecorationsBelow and ends before the base class paints; a second one like it
// paints PaintDecorationsAbove afterwards.
//
// The background picture: tiles start at the document's corner and scroll with the text; the
// other places are fixed to the viewport (stretched over it, centred, in a corner). Qt fills a
// background colour of the root frame over everything painted before the text, so with a
// colour the editor blends the picture onto it afterwards (multiplied: exact on white, tinted
// on other colours). Printing takes the colour off the root frame while it paints and fills it
// itself, so there the picture lies on the colour as it is.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <functional>

class QPainter;
class QPaintEvent;
class QTextBlock;
class QTextBlockFormat;
class QTextDocument;
class QTextEdit;

// The colour a paragraph border of Color (black for an automatic one) around the box that
// starts with Block is drawn in. A dark editor draws borders meant for a light page lighter;
// what is printed or saved keeps the note's colours.
using TRvBorderShade = std::function<QColor(const QColor& Color, const QTextBlock& Block)>;

// All in document coordinates.
struct TRvPaintArea {
  QRectF Exposed;     // what is being painted
  QRectF Frame;       // where the background picture is placed: the viewport, the printed page
  QPointF TileOrigin; // where the tiles of a tiled picture start
  TRvBorderShade BorderShade = {}; // none: borders as the note gives them
};

// Page-break markers: a thin dashed line across the page above every paragraph that starts a
// new page (the editor shows them, print does not).
inline constexpr int RvPaintPageBreaks = 1;

// Before the layout draws: the background picture unless the root frame has a colour, and the
// backgrounds of bordered paragraphs across their boxes.
void PaintDecorationsBelow(QPainter& Painter, const QTextDocument& Document,
                           const TRvPaintArea& Area, int Flags = 0);
// After the layout drew: the picture blended onto a root frame colour, the parts of bordered
// paragraphs' backgrounds the layout leaves out (it fills only beside the text), the borders,
// and with RvPaintPageBreaks the page-break markers.
void PaintDecorationsAbove(QPainter& Painter, const QTextDocument& Document,
                           const TRvPaintArea& Area, int Flags = 0);

// A QTextEdit's viewport with everything above; BasePaint runs the base class's paintEvent.
void PaintEditorViewport(QTextEdit& Edit, const QPaintEvent& Event,
                         const std::function<void()>& BasePaint,
                         const TRvBorderShade& BorderShade = {});
// Whether the background picture stays in place while the text scrolls.
bool BackgroundFollowsViewport(const QTextDocument& Document);

// For previews: the outer edges of the box that Format's borders draw around Text, the area of
// the text (inside the margins).
QRectF BorderBox(const QRectF& Text, const QTextBlockFormat& Format);
// Format's borders along the inside of Box.
void PaintBorderBox(QPainter& Painter, const QRectF& Box, const QTextBlockFormat& Format);
