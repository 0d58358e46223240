// SPDX-License-Identifier: GPL-3.0-or-later
#include "find/uFindFold.h"

#include "find/uFindFoldTable.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char32_t InvalidBase = 0x110000;

// The folded form of a code point above ASCII, or nullptr when it folds to itself.
const char* FoldOf(char32_t C) {
  const TFoldEntry* end = FoldTable + FoldTableSize;
  const TFoldEntry* it = std::lower_bound(
      FoldTable, end, C, [](const TFoldEntry& E, char32_t V) { return E.From < V; });
  return it != end && it->From == C ? it->To : nullptr;
}

} // namespace

// Each invalid lead byte gets its own value, InvalidBase plus the byte. That keeps stray bytes
// distinct from each other and above every real code point, so they fold to themselves and are
// never word characters.
char32_t DecodeUtf8Sequence(std::string_view Text, std::size_t& Pos) {
  const auto byte = [&](std::size_t I) { return static_cast<unsigned char>(Text[I]); };
  const unsigned char lead = byte(Pos);
  if (lead < 0x80) {
    ++Pos;
    return lead;
  }
  int length = 0;
  char32_t c = 0;
  char32_t least = 0;
  // The lead's high bits give the sequence length and the payload bits it carries. A stray
  // continuation byte (10xxxxxx) or a byte from F8 up leaves length at 0.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  }
  if (length == 0 || Pos + length > Text.size()) {
    ++Pos;
    return InvalidBase + lead;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char b = byte(Pos + i);
    if ((b & 0xC0) != 0x80) {
      ++Pos;
      return InvalidBase + lead;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // This rejects overlong forms, values past the Unicode range and UTF-16 surrogates. For example,
  // C0 80 decodes to 0, which is below least (0x80), so it reads as the lone byte 0xC0.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++Pos;
    return InvalidBase + lead;
  }
  Pos += length;
  return c;
}

std::size_t PreviousUtf8Sequence(std::string_view Text, std::size_t Pos) {
  if (Pos == 0) return 0;
  // Back over at most three continuation bytes, then check that the sequence ends at Pos.
  std::size_t start = Pos - 1;
  while (start > 0 && Pos - start < 4 && (static_cast<unsigned char>(Text[start]) & 0xC0) == 0x80)
    --start;
  std::size_t at = start;
  DecodeUtf8(Text, at);
  // Pos must be where the sequence really ends. If the decode from start does not land exactly on
  // Pos, the byte before Pos is a stray byte on its own.
  return at == Pos ? start : Pos - 1;
}

bool IsCharBoundary(std::string_view Text, std::size_t Pos) {
  if (Pos == 0 || Pos >= Text.size() || (static_cast<unsigned char>(Text[Pos]) & 0xC0) != 0x80)
    return true;
  // A continuation byte: inside a character when a valid sequence that began before it runs
  // past it.
  for (std::size_t back = 1; back <= 3 && back <= Pos; ++back) {
    const auto byte = static_cast<unsigned char>(Text[Pos - back]);
    if ((byte & 0xC0) == 0x80) continue;
    if (byte < 0x80) return true;
    std::size_t at = Pos - back;
    DecodeUtf8(Text, at);
    // When the sequence began at or after its end at Pos, Pos is a boundary. An invalid lead
    // advances only one byte, so at never passes Pos in that case.
    return at <= Pos;
  }
  return true;
}

bool IsWordChar(char32_t C) {
  if (C < 0x80)
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_';
  const TWordRange* end = WordRanges + WordRangeCount;
  // This finds the last range whose First is at most C, so WordRanges must be sorted by First. C
  // is a word character only when it also lies at or below that range's Last.
  const TWordRange* it = std::upper_bound(
      WordRanges, end, C, [](char32_t V, const TWordRange& R) { return V < R.First; });
  return it != WordRanges && C <= (it - 1)->Last;
}

bool IsWholeWord(std::string_view Text, std::size_t Begin, std::size_t End) {
  if (Begin > 0) {
    std::size_t before = PreviousUtf8(Text, Begin);
    if (IsWordChar(DecodeUtf8(Text, before))) return false;
  }
  if (End < Text.size()) {
    std::size_t after = End;
    if (IsWordChar(DecodeUtf8(Text, after))) return false;
  }
  return true;
}

void FoldText(std::string_view Text, std::string& Out) {
  // The first guess is one output byte per input byte. Where a character folds to more bytes, grow
  // adds room, and the final resize trims whatever was not used.
  Out.resize(Out.size() + Text.size());
  char* out = Out.data() + Out.size() - Text.size();
  const char* in = Text.data();
  const char* const end = in + Text.size();
  // The text folded can only grow past the text itself where a character folds to more bytes
  // than it has; then the rest is written with room made as needed.
  const auto grow = [&](std::size_t Extra) {
    // The resize may move the buffer, so out is kept as an offset and rebuilt from the new data
    // pointer.
    const std::size_t at = static_cast<std::size_t>(out - Out.data());
    Out.resize(Out.size() + Extra);
    out = Out.data() + at;
  };
  constexpr std::uint64_t Ones = 0x0101010101010101, High = 0x8080808080808080;
  while (in < end) {
    // Eight ASCII bytes at a time: capitals get 0x20 added, everything else stays.
    if (end - in >= 8) {
      std::uint64_t word;
      std::memcpy(&word, in, 8);
      if (!(word & High)) {
        // Each byte is at most 0x7F here, so neither sum carries into the next byte. A byte's high
        // bit is set in fromA when it is at least 'A', and in aboveZ when it is above 'Z'. For 'M'
        // (0x4D), fromA gives 0x8C and aboveZ gives 0x72, so 0x80 >> 2 adds 0x20 and the byte
        // becomes 'm'.
        const std::uint64_t aboveZ = word + (0x7F - 'Z') * Ones;
        const std::uint64_t fromA = word + (0x80 - 'A') * Ones;
        word |= (fromA & ~aboveZ & High) >> 2;
        std::memcpy(out, &word, 8);
        in += 8, out += 8;
        continue;
      }
    }
    const auto lead = static_cast<unsigned char>(*in);
    if (lead < 0x80) {
      *out++ = static_cast<char>(lead + ((static_cast<unsigned char>(lead - 'A') < 26) << 5));
      ++in;
      continue;
    }
    std::size_t pos = static_cast<std::size_t>(in - Text.data());
    const std::size_t start = pos;
    const char32_t c = DecodeUtf8(Text, pos);
    // Invalid bytes are not looked up and are copied unchanged.
    const char* folded = c < InvalidBase ? FoldOf(c) : nullptr;
    const char* from = folded ? folded : Text.data() + start;
    const std::size_t length = folded ? std::strlen(folded) : pos - start;
    if (length > pos - start) grow(length - (pos - start));
    std::memcpy(out, from, length);
    out += length;
    in = Text.data() + pos;
  }
  Out.resize(static_cast<std::size_t>(out - Out.data()));
}

std::string FoldText(std::string_view Text) {
  std::string out;
  FoldText(Text, out);
  return out;
}

void FoldTextMapped(std::string_view Text, TFoldedText& Out) {
  Out.Text.clear();
  Out.Origin.clear();
  Out.Text.reserve(Text.size());
  Out.Origin.reserve(Text.size() + 1);
  std::size_t pos = 0;
  while (pos < Text.size()) {
    const std::size_t start = pos;
    const auto lead = static_cast<unsigned char>(Text[pos]);
    if (lead < 0x80) {
      // This must fold ASCII exactly as FoldText does, so that Text here matches FoldText's output
      // byte for byte.
      Out.Text += static_cast<char>(lead + ((static_cast<unsigned char>(lead - 'A') < 26) << 5));
      Out.Origin.push_back(static_cast<std::uint32_t>(pos++));
      continue;
    }
    const char32_t c = DecodeUtf8(Text, pos);
    const std::size_t before = Out.Text.size();
    if (const char* folded = c < InvalidBase ? FoldOf(c) : nullptr)
      Out.Text += folded;
    else
      Out.Text.append(Text.data() + start, pos - start);
    // One entry is added per folded byte, each naming the character's start. A character that
    // folds to an empty string adds no entries.
    Out.Origin.insert(Out.Origin.end(), Out.Text.size() - before,
                      static_cast<std::uint32_t>(start));
  }
  // The sentinel lets an end offset equal to the folded size map to Text's size.
  Out.Origin.push_back(static_cast<std::uint32_t>(Text.size()));
}

std::pair<std::size_t, std::size_t>
TFoldedText::SourceRange(std::string_view Source, std::size_t Begin, std::size_t End) const {
  // An empty range maps to a single point. Begin may equal the folded size, which reaches the
  // sentinel.
  if (Begin >= End) return {Origin[Begin], Origin[Begin]};
  const std::size_t first = Origin[Begin];
  // The end of the source character that the last folded byte came from.
  std::size_t last = Origin[End - 1];
  // Decoding from the start of the last character moves last to that character's end.
  DecodeUtf8(Source, last);
  // Characters that folded to nothing (marks) belong to the one before them.
  while (last < Source.size()) {
    std::size_t next = last;
    const char32_t c = DecodeUtf8(Source, next);
    const char* folded = c >= 0x80 && c < InvalidBase ? FoldOf(c) : nullptr;
    // A character folds away only when it has a table entry and that entry is an empty string.
    if (!folded || *folded) break;
    last = next;
  }
  return {first, last};
}

std::size_t SourceOffset(std::string_view Text, std::size_t Folded) {
  std::size_t pos = 0, folded = 0;
  std::string one;
  while (pos < Text.size()) {
    // ASCII folds byte for byte.
    if (static_cast<unsigned char>(Text[pos]) < 0x80) {
      if (folded == Folded) return pos;
      ++pos, ++folded;
      continue;
    }
    const std::size_t start = pos;
    const char32_t c = DecodeUtf8(Text, pos);
    const char* to = c < InvalidBase ? FoldOf(c) : nullptr;
    const std::size_t length = to ? std::strlen(to) : pos - start;
    // Folded falls among this character's folded bytes. A character whose length is 0 is never
    // chosen, so that offset goes to the next character, as Origin does.
    if (Folded < folded + length) return start;
    folded += length;
  }
  return Text.size();
}
