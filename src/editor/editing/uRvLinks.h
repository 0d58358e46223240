// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hyperlinks in the editor: a link is text whose character format is an anchor with the target
// as its href, shown blue and underlined; under the mouse it is drawn red. Typed URLs become
// links, and a link can be ended so that the text typed next is plain again.

#include <QColor>
#include <QString>
#include <QTextCharFormat>
#include <cstdint>

class QTextCursor;
class QTextDocument;
class QUrl;

inline const QColor RvLinkColor{0, 0, 255};
inline const QColor RvHoverColor{255, 0, 0};
// The dashed line drawn through a link to a note that no longer exists.
inline const QColor RvBrokenLinkColor{220, 0, 0};

// A link's range of characters in the document: [Start, End). Empty (Start == End) for none.
struct TRvLinkRange {
  int Start = 0;
  int End = 0;
  QString Target;
  bool IsEmpty() const { return Start >= End; }
};

// Base with the link look and Target; the target loses its line breaks and outer blanks.
QTextCharFormat RvLinkFormat(const QTextCharFormat& Base, const QString& Target);
// Base without link: no anchor, automatic colour, no underline.
QTextCharFormat RvPlainFormat(const QTextCharFormat& Base);
QString RvEncodeTarget(const QString& Target);

// The whole link that holds the character at Position (the run of neighbouring characters in
// one block with the same target), or an empty range.
TRvLinkRange RvLinkAt(const QTextDocument& Document, int Position);

// What opening a target means: a URL with a scheme as it is, "www." as a web address, anything
// else as a local path.
QUrl RvTargetUrl(const QString& Target);

// The identifier of the note a link target names, 0 when it names none.
std::int32_t RvNoteLinkID(const QString& Target);
// Whether the open document holds a note with this identifier.
bool RvNoteExists(std::int32_t ID);
// What a link's tool tip says: for a note, its caption path, or that it no longer exists; any
// other target as it is.
QString RvLinkToolTip(const QString& Target);

// A URL (with a scheme such as https: or mailto:, or starting with "www.") that ends at the
// cursor, not yet a link, becomes one; trailing punctuation stays outside. True when it did.
bool RvLinkTypedUrl(QTextCursor& Cursor);
// The text typed next at Cursor is not part of a link.
void RvEndLink(QTextCursor& Cursor);
