// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVHtmlEntities.h"
#include "core/uQVUtf8.h"

#include <algorithm>
#include <cstring>

namespace {

// Takes what follows "&#": an optional x or X marks hex, then only digits may follow. Any other
// character, or no digits at all ("&#x;"), gives nothing.
std::optional<std::string> Numeric(std::string_view Digits) {
  const bool hex = !Digits.empty() && (Digits[0] == 'x' || Digits[0] == 'X');
  if (hex) Digits.remove_prefix(1);
  if (Digits.empty()) return {};
  char32_t code = 0;
  for (const char c : Digits) {
    int digit = c >= '0' && c <= '9' ? c - '0' : -1;
    if (hex && digit < 0 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && digit < 0 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return {};
    // Past Unicode it stays past: no overflow back into range.
    if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  // Zero, anything past U+10FFFF and the surrogates D800 to DFFF all give U+FFFD. For example,
  // "&#55296;" is 0xD800 and so gives U+FFFD.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  std::string out;
  AppendUtf8(out, code);
  return out;
}

} // namespace

std::optional<std::string> DecodeHtmlEntity(std::string_view Reference) {
  // The shortest reference, "&a;", has three characters. This check also makes sure name is not
  // empty before name[0] is read.
  if (Reference.size() < 3 || Reference.front() != '&' || Reference.back() != ';') return {};
  const std::string_view name = Reference.substr(1, Reference.size() - 2);
  if (name[0] == '#') return Numeric(name.substr(1));
  const TQVHtmlEntity* end = HtmlEntities + HtmlEntityCount;
  const TQVHtmlEntity* it = std::lower_bound(
      HtmlEntities, end, name,
      [](const TQVHtmlEntity& Entry, std::string_view Name) { return Entry.Name < Name; });
  if (it == end || it->Name != name) return {};
  return std::string(it->Text);
}
