// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing the editor's QTextDocument as RTF that other programs read: font and colour tables,
// \uN escapes for every non-ASCII character (the text stays 7-bit), character and paragraph
// formats, lists (\listtable and \ls, with \pntext for readers without lists), tables,
// pictures (\pngblip, \jpegblip), hyperlinks (HYPERLINK fields), page breaks and the document
// background (colour and picture as a shape fill). The same document always gives the same text.
// What RTF has no word for gets words of our own that other readers skip: \qvoverline for
// overlined text; \qvnowrap for a paragraph whose lines do not wrap; \qvhr (\qvhr2 when the
// paragraph's own bottom border stands for it) with \qvhrw (twips) or \qvhrpct for a horizontal
// line, written with a bottom border that other readers draw instead; the shape property
// quilleryPicturePlace for a background picture that is neither tiled nor stretched. Paragraph
// indents leave out the room of the borders, which the document keeps in its margins
// (uRvParagraphBorders.h).

#include <string>

class QTextDocument;

std::string WriteRtfDocument(const QTextDocument& Document);
