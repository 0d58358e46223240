// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVTags.h"

#include "core/uQVUtf8.h"
#include "model/uQVBaseData.h"

#include <algorithm>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace {

// The code point at Pos (moved past it); a byte that starts no valid sequence stands for
// itself and is kept as it is.
bool DecodeUtf8(std::string_view Text, std::size_t& Pos, char32_t& C) {
  const std::size_t length = Utf8CharLength(Text, Pos);
  if (length == 0) return false;
  C = Utf8CodePoint(Text, Pos, length);
  Pos += length;
  return true;
}

// The case mapping of C.UTF-8, whatever locale the program runs in: the same key everywhere.
locale_t CaseLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return locale;
}

char32_t FoldCase(char32_t C) {
  if (C < 0x80) return C >= 'A' && C <= 'Z' ? C + 32 : C;
  const locale_t locale = CaseLocale();
  if (!locale) return C;
  // Upper, then lower: "ς" and "σ", "ſ" and "s", the Kelvin sign and "k" meet.
  const auto upper = towupper_l(static_cast<wint_t>(C), locale);
  return static_cast<char32_t>(towlower_l(upper, locale));
}

bool IsBlank(char32_t C) {
  return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v' || C == 0xA0 ||
         C == ',' || C < 0x20 || C == 0x7F;
}

} // namespace

namespace {

// Most tags are plain ASCII words with single blanks between them: they are their own form.
bool IsNormalAscii(std::string_view Name) {
  if (Name.empty() || Name.front() == ' ' || Name.back() == ' ') return false;
  char previous = 0;
  for (const char c : Name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F || c == ',' || (c == ' ' && previous == ' ')) return false;
    previous = c;
  }
  return true;
}

// The key of a tag that is normalized already.
std::string KeyOfNormal(std::string_view Name) {
  std::string key;
  key.reserve(Name.size());
  std::size_t pos = 0;
  while (pos < Name.size()) {
    const auto b = static_cast<unsigned char>(Name[pos]);
    if (b < 0x80) {
      key += static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
      ++pos;
      continue;
    }
    char32_t c = 0;
    if (!DecodeUtf8(Name, pos, c)) {
      key += Name[pos++];
      continue;
    }
    AppendUtf8(key, FoldCase(c));
  }
  return key;
}

} // namespace

std::string NormalizeTag(std::string_view Name) {
  if (IsNormalAscii(Name)) return std::string(Name);
  std::string out;
  out.reserve(Name.size());
  bool blank = false;
  std::size_t pos = 0;
  while (pos < Name.size()) {
    char32_t c = 0;
    const std::size_t at = pos;
    if (!DecodeUtf8(Name, pos, c)) {
      // Not UTF-8: the byte is kept, a value read from a file loses nothing.
      if (blank && !out.empty()) out += ' ';
      blank = false;
      out += Name[at];
      ++pos;
      continue;
    }
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out.append(Name.substr(at, pos - at));
  }
  return out;
}

std::string TagKey(std::string_view Name) {
  return IsNormalAscii(Name) ? KeyOfNormal(Name) : KeyOfNormal(NormalizeTag(Name));
}

void ParseTagKeys(std::string_view Value, std::vector<std::pair<std::string, std::string>>& Out) {
  Out.clear();
  std::size_t pos = 0;
  while (pos <= Value.size()) {
    std::size_t end = Value.find(',', pos);
    if (end == std::string_view::npos) end = Value.size();
    std::string tag = NormalizeTag(Value.substr(pos, end - pos));
    pos = end + 1;
    if (tag.empty()) continue;
    std::string key = KeyOfNormal(tag);
    // A note holds a few tags: a look along the list beats a hash set.
    if (std::any_of(Out.begin(), Out.end(), [&](const auto& Tag) { return Tag.second == key; }))
      continue;
    Out.emplace_back(std::move(tag), std::move(key));
  }
}

std::vector<std::string> ParseTags(std::string_view Value) {
  std::vector<std::pair<std::string, std::string>> pairs;
  ParseTagKeys(Value, pairs);
  std::vector<std::string> tags;
  tags.reserve(pairs.size());
  for (auto& pair : pairs)
    tags.push_back(std::move(pair.first));
  return tags;
}

std::string JoinTags(const std::vector<std::string>& Tags) {
  std::string value;
  std::vector<std::string> keys;
  for (const std::string& name : Tags) {
    const std::string tag = NormalizeTag(name);
    if (tag.empty()) continue;
    std::string key = TagKey(tag);
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    keys.push_back(std::move(key));
    if (!value.empty()) value += ", ";
    value += tag;
  }
  return value;
}

std::vector<std::string> NoteTags(const TQVBaseData& Note) {
  const TQVParameter* parameter = Note.FindParameter(TagsParameter);
  return parameter ? ParseTags(parameter->Value) : std::vector<std::string>();
}

bool NoteHasTag(const TQVBaseData& Note, std::string_view Key) {
  const TQVParameter* parameter = Note.FindParameter(TagsParameter);
  if (!parameter || parameter->Value.empty()) return false;
  for (const std::string& tag : ParseTags(parameter->Value))
    if (TagKey(tag) == Key) return true;
  return false;
}
