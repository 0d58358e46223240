// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of a paragraph that a spelling check looks at. A word is a run of letters, with
// apostrophes and hyphens inside it. Left alone are words with a digit or an underscore in them
// (part numbers, names of things in programs) and every piece of text between spaces that reads
// as a web or mail address or a file path: those are names, not words of a language.

#include <string>
#include <string_view>
#include <vector>

// A stretch of a UTF-16 text, in code units: the editor's texts are UTF-16.
struct TQVWordSpan {
  int Start = 0;
  int Length = 0;
  bool operator==(const TQVWordSpan&) const = default;
};

std::vector<TQVWordSpan> SpellWords(std::u16string_view Text);

// Conversions at the border to the dictionary, which speaks UTF-8. Broken sequences become
// U+FFFD.
std::string Utf16ToUtf8(std::u16string_view Text);
std::u16string Utf8ToUtf16(std::string_view Text);
