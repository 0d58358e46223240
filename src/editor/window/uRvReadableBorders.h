// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Table borders a note draws for a light page (black, the usual) all but vanish on the dark
// editor. Qt's layout draws them straight from the note's formats, which must not change for
// the sake of the view (saving, copying, printing and undo see them), so the editor draws the
// borders a second time over the first, lighter in their own hue, where they lie on its own
// dark ground. A border beside a ground the note gives (a cell's, a table's, a paragraph's or
// the note's background) keeps the note's colour, as text there does.

class QPaintDevice;
class QPalette;
class QPointF;
class QRectF;
class QTextDocument;

// Draws again, readable on the editor's ground that Palette gives, the table borders of
// Document within Exposed (document coordinates) on Device, whose origin shows the document
// at Scroll. Nothing when that ground is light or the note has no table.
void RvPaintReadableTableBorders(QPaintDevice& Device, const QTextDocument& Document,
                                 const QRectF& Exposed, const QPointF& Scroll,
                                 const QPalette& Palette);
