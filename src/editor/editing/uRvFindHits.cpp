// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editing/uRvFindHits.h"

#include "find/uFindScan.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

// Searches each paragraph from the document start, not from the caret, on its UTF-8 text. It
// selects the first hit of the first paragraph that holds one; the result is false for an empty
// query or no hit.
bool SelectFirstFindHit(QTextEdit& Edit, const TFindQuery& Query) {
  if (Query.Empty()) return false;
  for (QTextBlock block = Edit.document()->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    const QByteArray utf8 = text.toUtf8();
    const std::vector<TFindRange> hits =
        FindRangesInText(Query, std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (hits.empty()) continue;
    // Byte offsets into the block's own positions (UTF-16 units).
    const auto units = [&](std::size_t Bytes) {
      // Turns a byte prefix into its UTF-16 length. Example: in "éa", a prefix of 3 bytes gives 2
      // units.
      return int(QString::fromUtf8(utf8.constData(), qsizetype(Bytes)).size());
    };
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + units(hits.front().first));
    cursor.setPosition(block.position() + units(hits.front().second), QTextCursor::KeepAnchor);
    Edit.setTextCursor(cursor);
    Edit.ensureCursorVisible();
    return true;
  }
  return false;
}
