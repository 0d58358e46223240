// SPDX-License-Identifier: GPL-3.0-or-later
#include "spell/uQVSpellWords.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace {

bool IsSpace(UChar32 C) {
  // U+FFFC counts as a space, so a picture splits a chunk and is never part of a word.
  return u_isUWhiteSpace(C) || C == 0xFFFC; // the object replacement stands for a picture
}

bool IsWordChar(UChar32 C) {
  // Combining marks count as word characters, so a letter followed by a separate accent stays one
  // word. u_isdigit takes digits of any script.
  if (u_isalpha(C) || u_isdigit(C) || C == '_') return true;
  const int8_t type = u_charType(C);
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK;
}

// Joins two parts of one word when it stands between them: "don't", "well-known".
bool IsJoiner(UChar32 C) {
  return C == '\'' || C == 0x2019 || C == '-' || C == 0x2010 || C == 0x00AD;
}

bool StartsWithNoCase(std::u16string_view Text, std::u16string_view Prefix) {
  // Only ASCII A–Z is folded. Prefix must already be lowercase, as every caller's is.
  if (Text.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i) {
    char16_t c = Text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
    if (c != Prefix[i]) return false;
  }
  return true;
}

// A piece of text between spaces that names a place rather than saying something.
bool IsAddress(std::u16string_view Chunk) {
  // Brackets and quotes around an address are not part of it.
  while (!Chunk.empty() && (Chunk.front() == '(' || Chunk.front() == '<' || Chunk.front() == '[' ||
                            Chunk.front() == '"' || Chunk.front() == 0x201C ||
                            Chunk.front() == 0x201E || Chunk.front() == '\''))
    Chunk.remove_prefix(1);
  if (Chunk.find(u"://") != std::u16string_view::npos) return true;
  for (std::u16string_view prefix : {u"www.", u"mailto:", u"file:", u"news:"})
    if (StartsWithNoCase(Chunk, prefix)) return true;
  const size_t at = Chunk.find(u'@');
  if (at != std::u16string_view::npos && at > 0 &&
      Chunk.find(u'.', at) != std::u16string_view::npos)
    return true;
  if (Chunk.starts_with(u"/") || Chunk.starts_with(u"~/") || Chunk.starts_with(u"./") ||
      Chunk.starts_with(u"../"))
    return Chunk.size() > 1;
  return Chunk.find(u'\\') != std::u16string_view::npos;
}

UChar32 At(std::u16string_view Text, int I) {
  UChar32 c;
  U16_GET(Text.data(), 0, I, static_cast<int>(Text.size()), c);
  return c;
}

// The words of one piece of text between spaces, From..To of Text.
void WordsOf(std::u16string_view Text, int From, int To, std::vector<TQVWordSpan>& Words) {
  // Characters that are not word characters are stepped over one code point at a time. A word is
  // only started on a word character.
  int i = From;
  while (i < To) {
    UChar32 c;
    int next = i;
    U16_NEXT(Text.data(), next, To, c);
    if (!IsWordChar(c)) {
      i = next;
      continue;
    }
    const int start = i;
    bool name = false, letter = false;
    int end = i;
    while (i < To) {
      int after = i;
      U16_NEXT(Text.data(), after, To, c);
      if (IsWordChar(c)) {
        if (u_isdigit(c) || c == '_') name = true;
        if (u_isalpha(c)) letter = true;
        end = i = after;
        continue;
      }
      // A joiner is taken only when a word character follows, and end only moves past word
      // characters. So "co-op's" is one span of 7, and "well-" ends before the hyphen.
      if (IsJoiner(c) && after < To && IsWordChar(At(Text, after))) {
        i = after;
        continue;
      }
      break;
    }
    // A run with a digit or underscore is dropped whole, joined parts included: "A3-b" yields
    // nothing. A run with no letter, such as "__", is dropped too.
    if (letter && !name) Words.push_back({start, end - start});
  }
}

} // namespace

// Text is cut at spaces into chunks. Each chunk that is not an address goes to WordsOf. Spans
// count UTF-16 code units from the start of the whole Text.
std::vector<TQVWordSpan> SpellWords(std::u16string_view Text) {
  std::vector<TQVWordSpan> words;
  const int size = static_cast<int>(Text.size());
  int i = 0;
  while (i < size) {
    UChar32 c;
    int next = i;
    U16_NEXT(Text.data(), next, size, c);
    if (IsSpace(c)) {
      i = next;
      continue;
    }
    const int start = i;
    while (i < size) {
      next = i;
      U16_NEXT(Text.data(), next, size, c);
      if (IsSpace(c)) break;
      i = next;
    }
    if (!IsAddress(Text.substr(start, i - start))) WordsOf(Text, start, i, words);
  }
  return words;
}

std::string Utf16ToUtf8(std::u16string_view Text) {
  std::string out;
  // UTF-8 takes at least one byte per UTF-16 unit, so this reserve is a lower bound.
  out.reserve(Text.size());
  const int size = static_cast<int>(Text.size());
  for (int i = 0; i < size;) {
    UChar32 c;
    U16_NEXT(Text.data(), i, size, c);
    // An unpaired surrogate comes out of U16_NEXT as a surrogate code point, which UTF-8 cannot
    // carry.
    if (U_IS_SURROGATE(c)) c = 0xFFFD;
    // Four bytes hold any code point up to U+10FFFF, so the unchecked append stays inside the
    // buffer.
    char buffer[4];
    int length = 0;
    U8_APPEND_UNSAFE(buffer, length, c);
    out.append(buffer, static_cast<size_t>(length));
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view Text) {
  std::u16string out;
  out.reserve(Text.size());
  const int size = static_cast<int>(Text.size());
  for (int i = 0; i < size;) {
    UChar32 c;
    U8_NEXT(Text.data(), i, size, c);
    // U8_NEXT gives a negative value for an ill-formed sequence and has already stepped past it.
    if (c < 0) c = 0xFFFD;
    // Code points above U+FFFF take two units, a lead and a trail surrogate.
    if (c > 0xFFFF) {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}
