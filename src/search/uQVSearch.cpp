// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/uQVSearch.h"

#include "qtkit/uQVQt.h"
#include "rtf/uRtfPlainTextSink.h"

#include <string>

namespace {

std::string UpperAsciiLetters(std::string_view Text) {
  std::string out(Text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

} // namespace

bool CaptionContains(std::string_view Caption, std::string_view FindText) {
  // UTF-8 bytes of other characters never look like ASCII letters, so folding bytes is exact.
  return UpperAsciiLetters(Caption).find(UpperAsciiLetters(FindText)) != std::string::npos;
}

bool NoteTextContains(std::string_view Rtf, const QString& FindText) {
  // The editor searches block by block: a text that runs over a line end is never found.
  if (FindText.isEmpty() || Rtf.empty() || FindText.contains(u'\n')) return false;
  QString text = QStr(RtfToPlainText(Rtf, TPlainTextLayout::Blocks));
  // The editor reads a non-breaking space as a space, in the text but not in the find text.
  text.replace(QChar::Nbsp, u' ');
  return text.contains(FindText, Qt::CaseInsensitive);
}
