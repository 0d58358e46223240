// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text a note colours for a light ground (black, dark grey, the blue of links) all but vanishes
// on the editor's dark ground. Such text is drawn lightened, in the same hue, where its contrast
// with the ground is too low for reading; the note keeps its colours (what is saved, copied and
// printed does not change). Only the editor's own ground is judged so: text on a ground the note
// gives (its background, a paragraph's shading, a table cell, a highlight) keeps the colours the
// note gives it, and text without a colour of its own on a light one of these is drawn dark, as
// it was written.

#include <QBrush>
#include <QColor>
#include <QList>
#include <QTextEdit>

class QPalette;
class QTextBlock;
class QTextCharFormat;

// The ground a run of text with Format lies on in Block: the innermost colour the note gives
// (highlight, paragraph, table cell, table, the note's background); invalid for the editor's.
QColor RvOwnGround(const QTextBlock& Block, const QTextCharFormat& Format);

// The colour to draw text of colour Color (invalid for text without a colour of its own) in,
// on OwnGround (invalid for the editor's, whose colours Palette gives); invalid to draw it as the
// editor would anyway.
QColor RvReadableColor(const QColor& Color, const QColor& OwnGround, const QPalette& Palette);

// A mark (a link's dashed line, the hover colour) of Color on OwnGround as it is to be drawn.
QColor RvReadableMark(const QColor& Color, const QColor& OwnGround, const QPalette& Palette);

// The background a selection that only recolours text of Format must carry. Qt draws the text
// of a selection without a background only where no earlier one touches it, so neighbouring
// runs in two colours would keep one dark; a selection with a background is always drawn, and
// its background takes the place of the text's own highlight.
QBrush RvRecolourGround(const QTextCharFormat& Format);

// What draws the text of blocks First..Last (inclusive, in document order) readably: one
// foreground-only selection per run whose drawn colour differs from the editor's.
QList<QTextEdit::ExtraSelection>
RvReadableSelections(const QTextBlock& First, const QTextBlock& Last, const QPalette& Palette);
