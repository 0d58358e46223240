// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/uQVUtf8.h"

// Pos must be inside Text. Returns 1 to 4 for a well-formed character and 0 for a bad lead byte, a
// sequence cut off by the end of Text, or a bad continuation byte.
std::size_t Utf8CharLength(std::string_view Text, std::size_t Pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(Text[Pos + i]); };
  const std::size_t left = Text.size() - Pos;
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return 1;
  std::size_t length;
  // Narrowing the second byte's range rejects overlong forms, surrogates and code points beyond
  // U+10FFFF without decoding the character.
  unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF)
    length = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;  // overlong
    if (b0 == 0xED) high = 0x9F; // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;  // overlong
    if (b0 == 0xF4) high = 0x8F; // above U+10FFFF
  } else
    return 0;
  if (left < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(i) & 0xC0) != 0x80) return 0;
  return length;
}

char32_t Utf8CodePoint(std::string_view Text, std::size_t Pos, std::size_t Length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(Text[Pos + i]); };
  static constexpr unsigned char LeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // Length must come from Utf8CharLength. For example, C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  char32_t code = byte(0) & LeadMask[Length];
  for (std::size_t i = 1; i < Length; ++i)
    code = (code << 6) | (byte(i) & 0x3F);
  return code;
}

void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

std::string ValidUtf8(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) {
    const std::size_t length = Utf8CharLength(Text, i);
    if (length) {
      out.append(Text.substr(i, length));
      i += length;
    } else {
      // Each invalid byte becomes one U+FFFD, and scanning resumes at the next byte. C3 28 gives
      // U+FFFD followed by "(".
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

std::string_view Utf8Prefix(std::string_view Text, std::size_t MaxBytes) {
  if (Text.size() <= MaxBytes) return Text;
  std::size_t end = MaxBytes;
  // Step back over continuation bytes to the start of the character that would be cut.
  while (end > 0 && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80)
    --end;
  return Text.substr(0, end);
}
