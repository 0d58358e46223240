// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVTerminalText.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence at the start of Text, 0 when none starts there (overlong
// forms, surrogates and code points past U+10FFFF included).
std::size_t SequenceLength(std::string_view Text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(Text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2; leads above
  // F4 would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as invalid.
  if (Text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // E0 80 80 decodes to 0, below 0x800, so it is overlong and gives 0; ED A0 80 decodes to D800, a
  // surrogate, and gives 0 too.
  if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
    return 0;
  // C1 control characters.
  if (length == 2 && code >= 0x80 && code <= 0x9F) return std::string_view::npos;
  return length;
}

} // namespace

std::string CleanTerminalText(std::string_view Value, std::size_t MaxBytes) {
  std::string clean;
  while (!Value.empty()) {
    const std::size_t length = SequenceLength(Value);
    std::string_view piece;
    // npos marks a C1 control, always two bytes long; it is dropped whole.
    if (length == std::string_view::npos) {
      Value.remove_prefix(2);
      continue;
    }
    if (length == 0) {
      // Each invalid byte becomes one "?", and decoding resumes at the next byte.
      piece = "?";
      Value.remove_prefix(1);
    } else {
      piece = Value.substr(0, length);
      Value.remove_prefix(length);
      // ASCII control characters and DEL are dropped, not replaced.
      if (length == 1 && (static_cast<unsigned char>(piece[0]) < 0x20 || piece[0] == 0x7F))
        continue;
    }
    // Stops at the first piece that does not fit, so the result never exceeds MaxBytes and never
    // ends inside a character.
    if (clean.size() + piece.size() > MaxBytes) break;
    clean += piece;
  }
  return clean;
}
