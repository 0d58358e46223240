// SPDX-License-Identifier: GPL-3.0-or-later
#include "find/uFindSnippet.h"

#include "find/uFindFold.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view Ellipsis = "\xE2\x80\xA6";

// Moves Pos back by up to Count characters, not before Floor.
std::size_t BackChars(std::string_view Text, std::size_t Pos, std::size_t Floor,
                      std::size_t Count) {
  while (Count-- > 0 && Pos > Floor)
    Pos = PreviousUtf8(Text, Pos);
  return Pos;
}

std::size_t ForwardChars(std::string_view Text, std::size_t Pos, std::size_t Ceiling,
                         std::size_t Count) {
  while (Count-- > 0 && Pos < Ceiling)
    DecodeUtf8(Text, Pos);
  return std::min(Pos, Ceiling);
}

// Appends Part as a row shows it: tabs and line breaks as spaces, objects left out.
void AppendShown(std::string& Out, std::string_view Part) {
  const std::size_t at = Out.size();
  // Line breaks (E2 80 A8) and objects (EF BF BC) are rare: only then character by character.
  if (Part.find('\xE2') == std::string_view::npos && Part.find('\xEF') == std::string_view::npos) {
    Out.append(Part);
  } else {
    for (std::size_t pos = 0; pos < Part.size();) {
      const std::size_t start = pos;
      const char32_t c = DecodeUtf8(Part, pos);
      if (c == 0x2028)
        Out += ' ';
      else if (c != 0xFFFC)
        Out.append(Part.substr(start, pos - start));
    }
  }
  std::replace(Out.begin() + static_cast<std::ptrdiff_t>(at), Out.end(), '\t', ' ');
}

} // namespace

TFindSnippet MakeFindSnippet(std::string_view Text, const std::vector<TFindRange>& Hits,
                             std::size_t Width) {
  TFindSnippet snippet;
  const std::size_t anchor = Hits.empty() ? 0 : std::min(Hits.front().first, Text.size());
  const void* newline = anchor == 0 ? nullptr : memrchr(Text.data(), '\n', anchor);
  const std::size_t lineBegin =
      newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - Text.data()) + 1 : 0;
  std::size_t lineEnd = Text.find('\n', anchor);
  if (lineEnd == std::string_view::npos) lineEnd = Text.size();
  // A third of the room before the hit, the rest from it on; near the line's end the room
  // left over goes before it.
  std::size_t begin = BackChars(Text, anchor, lineBegin, Width / 3);
  const std::size_t end = ForwardChars(Text, begin, lineEnd, Width);
  std::size_t count = 0;
  for (std::size_t p = begin; p < end; ++count)
    DecodeUtf8(Text, p);
  if (count < Width) begin = BackChars(Text, begin, lineBegin, Width - count);

  if (begin > lineBegin) snippet.Text += Ellipsis;
  std::size_t hit = 0;
  std::ptrdiff_t open = -1; // the hit whose mark is open
  std::size_t markBegin = 0;
  const auto close = [&] {
    if (open >= 0 && snippet.Text.size() > markBegin)
      snippet.Marks.push_back({markBegin, snippet.Text.size()});
    open = -1;
  };
  for (std::size_t pos = begin; pos < end;) {
    while (hit < Hits.size() && Hits[hit].second <= pos)
      ++hit;
    const std::ptrdiff_t inside =
        hit < Hits.size() && Hits[hit].first <= pos ? static_cast<std::ptrdiff_t>(hit) : -1;
    if (inside != open) {
      close();
      open = inside;
      markBegin = snippet.Text.size();
    }
    // Up to where the mark changes, in one piece.
    std::size_t next = end;
    if (hit < Hits.size()) next = std::min(next, inside >= 0 ? Hits[hit].second : Hits[hit].first);
    AppendShown(snippet.Text, Text.substr(pos, std::max(next, pos + 1) - pos));
    pos = std::max(next, pos + 1);
  }
  close();
  if (end < lineEnd) snippet.Text += Ellipsis;
  return snippet;
}
