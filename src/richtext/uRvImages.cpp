// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/uRvImages.h"

#include "richtext/uRtfTextProperties.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {

// Writes Image into an in-memory byte array in PNG form. Both RvAddPicture(QImage) and the
// re-encoding of data that is neither PNG nor JPEG go through it.
QByteArray PngBytes(const QImage& Image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  Image.save(&buffer, "PNG");
  return data;
}

// An empty Name is how RvAddPicture reports failure, so nothing is inserted. QImageReader::size
// reads only the stored resource's header: a valid size fixes the width and height, and otherwise
// the format carries just the name.
bool Insert(QTextCursor& Cursor, const QString& Name) {
  if (Name.isEmpty()) return false;
  QTextImageFormat format;
  format.setName(Name);
  QByteArray data =
      Cursor.document()->resource(QTextDocument::ImageResource, QUrl(Name)).toByteArray();
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (size.isValid()) {
    format.setWidth(size.width());
    format.setHeight(size.height());
  }
  Cursor.insertImage(format);
  return true;
}

} // namespace

// The name is the image scheme, a colon and the hex SHA-1 of the bytes. Identical bytes therefore
// always give the same URL, and addResource replaces that one entry instead of adding a copy.
QString RvStorePicture(QTextDocument& Document, const QByteArray& Data) {
  const QString name = QStringLiteral("%1:%2").arg(
      QLatin1String(RtfText::ImageScheme),
      QString::fromLatin1(QCryptographicHash::hash(Data, QCryptographicHash::Sha1).toHex()));
  Document.addResource(QTextDocument::ImageResource, QUrl(name), Data);
  return name;
}

QString RvAddPicture(QTextDocument& Document, const QByteArray& Data) {
  // Empty data and data over RvMaxPictureBytes are refused before any parsing.
  if (Data.isEmpty() || Data.size() > RvMaxPictureBytes) return {};
  QByteArray data = Data;
  const bool png = data.startsWith("\x89PNG\r\n\x1a\n");
  const bool jpeg = data.startsWith("\xFF\xD8\xFF");
  {
    // The reader reads only the header, so the size check costs no decode. For example, 20000 by
    // 20000 gives 400,000,000 and is refused. The product is formed in 64 bits so it cannot
    // overflow int.
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // A picture that claims a huge canvas is refused before it is decoded.
    if (!reader.canRead() || !size.isValid() || qint64(size.width()) * size.height() > 100'000'000)
      return {};
  }
  if (!png && !jpeg) {
    QImage image;
    // Data with another signature is decoded here and then stored as PNG. A decode failure returns
    // the empty name.
    if (!image.loadFromData(Data)) return {};
    data = PngBytes(image);
  }
  return RvStorePicture(Document, data);
}

QString RvAddPicture(QTextDocument& Document, const QImage& Image) {
  if (Image.isNull()) return {};
  return RvAddPicture(Document, PngBytes(Image));
}

bool RvInsertPicture(QTextCursor& Cursor, const QByteArray& Data) {
  // The picture is added to the cursor's own document first, so Insert finds the resource there.
  return Insert(Cursor, RvAddPicture(*Cursor.document(), Data));
}

bool RvInsertPicture(QTextCursor& Cursor, const QImage& Image) {
  return Insert(Cursor, RvAddPicture(*Cursor.document(), Image));
}
