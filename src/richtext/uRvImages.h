// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures in the editor's document: kept as document resources under the image scheme the RTF
// codec writes back, named by their content.

#include <QByteArray>
#include <QString>

class QImage;
class QTextCursor;
class QTextDocument;

// Pictures larger than this are refused: a note is no place for them, and RTF doubles the size.
inline constexpr qsizetype RvMaxPictureBytes = qsizetype(32) << 20;

// Stores the picture's bytes as they are, named by their content, so that the same picture is
// one resource and names stay the same from one reading to the next; returns the name.
QString RvStorePicture(QTextDocument& Document, const QByteArray& Data);
// Adds the picture (PNG or JPEG bytes as they are; any other readable image as PNG) and returns
// its resource name, or an empty name when Data is no readable picture.
QString RvAddPicture(QTextDocument& Document, const QByteArray& Data);
QString RvAddPicture(QTextDocument& Document, const QImage& Image);
// Inserts the picture at Cursor in its own size. False when it is no readable picture.
bool RvInsertPicture(QTextCursor& Cursor, const QByteArray& Data);
bool RvInsertPicture(QTextCursor& Cursor, const QImage& Image);
