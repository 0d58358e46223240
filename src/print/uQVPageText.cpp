// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/uQVPageText.h"

// Example: "&p/&P &&" with Page 3 and Pages 7 gives "3/7 &". A trailing "&" and pairs such as "&q"
// are copied unchanged.
QString ExpandPageText(const QString& Text, int Page, int Pages) {
  QString result;
  result.reserve(Text.size() + 8);
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text.at(i);
    if (c != u'&' || i + 1 == Text.size()) {
      result += c;
      continue;
    }
    const QChar next = Text.at(i + 1);
    if (next == u'p') {
      result += QString::number(Page);
    } else if (next == u'P') {
      result += QString::number(Pages);
    } else if (next == u'&') {
      result += u'&';
    } else {
      // Only the "&" is copied here; the next character is handled in its own turn, so "&&p"
      // yields "&p".
      result += c;
      continue;
    }
    ++i;
  }
  return result;
}
