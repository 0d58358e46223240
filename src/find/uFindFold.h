// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folding for the find: text made lower case and stripped of accents, so that "cafe" finds
// "Café" and "strasse" finds "Straße", with a way back from a place in the folded text to the
// place in the text it came from. Text is UTF-8; a byte that is not valid UTF-8 stands for
// itself. Also the test of whether a character belongs to a word.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The code point that starts at Pos, which moves past it. A byte that starts no valid sequence
// reads as itself (a value above 0x10FFFF, never a word character) and moves Pos by one.
char32_t DecodeUtf8Sequence(std::string_view Text, std::size_t& Pos);
inline char32_t DecodeUtf8(std::string_view Text, std::size_t& Pos) {
  const auto lead = static_cast<unsigned char>(Text[Pos]);
  if (lead < 0x80) {
    ++Pos;
    return lead;
  }
  return DecodeUtf8Sequence(Text, Pos);
}
// The start of the code point that ends at Pos (0 at the start of Text).
std::size_t PreviousUtf8Sequence(std::string_view Text, std::size_t Pos);
inline std::size_t PreviousUtf8(std::string_view Text, std::size_t Pos) {
  if (Pos > 0 && static_cast<unsigned char>(Text[Pos - 1]) < 0x80) return Pos - 1;
  return PreviousUtf8Sequence(Text, Pos);
}

// Whether a character begins at Pos (or Pos is the end): not inside a valid sequence. A term
// made of stray bytes must not hit the middle of a character.
bool IsCharBoundary(std::string_view Text, std::size_t Pos);

// A letter, a digit, a mark or the underscore.
bool IsWordChar(char32_t C);
// Whether the hit [Begin, End) of Text stands between word boundaries.
bool IsWholeWord(std::string_view Text, std::size_t Begin, std::size_t End);

// Text folded, appended to Out.
void FoldText(std::string_view Text, std::string& Out);
std::string FoldText(std::string_view Text);

// Text folded, with the way back: Origin[i] is where, in Text, the character that folded byte
// i came from begins; Origin has one more entry, Text's size.
struct TFoldedText {
  std::string Text;
  std::vector<std::uint32_t> Origin;
  // The range of the source text that the folded range [Begin, End) came from: whole
  // characters, with the marks that folded away after the last one.
  std::pair<std::size_t, std::size_t> SourceRange(std::string_view Source, std::size_t Begin,
                                                  std::size_t End) const;
};
void FoldTextMapped(std::string_view Text, TFoldedText& Out);
// Where, in Text, the character begins that byte Folded of Text's folded form came from:
// FoldTextMapped's Origin[Folded] without the map.
std::size_t SourceOffset(std::string_view Text, std::size_t Folded);
