// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVNoteLinks.h"

#include "model/uQVBaseData.h"
#include "model/uQVNotData.h"
#include "model/uQVSubtree.h"

#include <cstring>
#include <limits>
#include <unordered_set>

namespace {

bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}

// The identifier written by the digits at Text[Start...], and how many digits there are; no
// identifier when they are none, start with a zero or do not fit.
std::optional<std::int32_t> ReadIdentifier(std::string_view Text, std::size_t Start,
                                           std::size_t& Length) {
  Length = 0;
  std::int64_t value = 0;
  bool fits = true;
  while (Start + Length < Text.size() && IsDigit(Text[Start + Length])) {
    // Past the int32 range, value resets to 0 so digits keep being counted without overflow.
    // "2147483648" gives Length 10 but no identifier.
    value = value * 10 + (Text[Start + Length] - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) {
      fits = false;
      value = 0;
    }
    ++Length;
  }
  // A leading zero rejects the number, but Length still covers every digit: "012" gives nothing
  // with Length 3.
  if (Length == 0 || !fits || Text[Start] == '0') return std::nullopt;
  return static_cast<std::int32_t>(value);
}

bool StartsWithPrefix(std::string_view Text) {
  if (Text.size() < NoteLinkPrefix.size()) return false;
  // The scheme is read in any case, as URLs are; the rest is written as it stands.
  const std::size_t scheme = NoteLinkPrefix.find(':');
  for (std::size_t i = 0; i < scheme; ++i)
    if ((Text[i] | 0x20) != NoteLinkPrefix[i]) return false;
  // From the ':' on, the prefix must match exactly.
  return Text.substr(scheme, NoteLinkPrefix.size() - scheme) == NoteLinkPrefix.substr(scheme);
}

// The identifiers of Target and every note below it.
std::unordered_set<std::int32_t> SubtreeIDs(const TQVBaseData& Target) {
  std::unordered_set<std::int32_t> ids;
  CollectNoteIDs(Target, ids);
  return ids;
}

std::vector<const TQVNotice*> NotesLinkingTo(const TQVBaseData& Top,
                                             const std::unordered_set<std::int32_t>& Targets) {
  std::vector<const TQVNotice*> found;
  ForEachNoticePath(Top, [&](const TQVNotice& Note, std::string_view) {
    // Notes inside the targets are skipped, so links within a moved or deleted subtree do not
    // count.
    if (Targets.count(Note.ID)) return;
    bool links = false;
    ForEachNoteLink(NoticeBody(Note), [&](std::int32_t ID, std::size_t, std::size_t) {
      // Once a link matches, the short-circuit skips the remaining lookups, though every link is
      // still visited.
      links = links || Targets.count(ID) > 0;
    });
    if (links) found.push_back(&Note);
  });
  return found;
}

} // namespace

std::string NoteLinkTarget(std::int32_t ID) {
  return std::string(NoteLinkPrefix) + std::to_string(ID);
}

std::string NoteLinkRtf(std::int32_t ID, std::string_view Text) {
  // The target sits in the field instruction; the shown text goes in the field result group opened
  // last.
  std::string rtf =
      "{\\rtf1\\ansi{\\field{\\*\\fldinst{HYPERLINK \"" + NoteLinkTarget(ID) + "\"}}{\\fldrslt{";
  // Decodes UTF-8 as it goes; a broken sequence shows as "?".
  for (std::size_t i = 0; i < Text.size();) {
    const auto lead = static_cast<unsigned char>(Text[i]);
    // Bytes 0x80 to 0xBF cannot begin a sequence and get -1.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    std::uint32_t code = extra == 0   ? lead
                         : extra == 1 ? lead & 0x1F
                         : extra == 2 ? lead & 0x0F
                                      : lead & 0x07;
    // All continuation bytes must lie inside Text; a sequence cut off at the end becomes "?".
    bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < Text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(Text[i + static_cast<std::size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      // Each continuation byte adds six bits: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    i += valid ? static_cast<std::size_t>(extra) + 1 : 1;
    if (!valid) code = '?';
    if (code == '\\' || code == '{' || code == '}') {
      rtf += '\\';
      rtf += static_cast<char>(code);
    } else if (code >= 0x20 && code < 0x80) {
      rtf += static_cast<char>(code);
    } else if (code < 0x20) {
      rtf += ' ';
    } else {
      // RTF counts in UTF-16 units, written as signed numbers.
      const auto unit = [&rtf](std::uint32_t Unit) {
        rtf += "\\u" + std::to_string(static_cast<std::int16_t>(Unit)) + "?";
      };
      if (code >= 0x10000) {
        // A code above U+FFFF becomes a surrogate pair. U+1F600 gives 0xD83D and 0xDE00, written
        // -10179 and -8704.
        unit(0xD800 + ((code - 0x10000) >> 10));
        unit(0xDC00 + ((code - 0x10000) & 0x3FF));
      } else {
        unit(code);
      }
    }
  }
  // The four braces close the inner result group, the fldrslt group, the field and the document.
  return rtf + "}}}}";
}

std::optional<std::int32_t> ParseNoteLink(std::string_view Target) {
  if (!StartsWithPrefix(Target)) return std::nullopt;
  std::size_t length = 0;
  const std::optional<std::int32_t> id = ReadIdentifier(Target, NoteLinkPrefix.size(), length);
  if (!id || NoteLinkPrefix.size() + length != Target.size()) return std::nullopt;
  return id;
}

void ForEachNoteLink(std::string_view Body, const TQVNoteLinkVisitor& Visit) {
  std::size_t at = 0;
  // In bodies the prefix is matched only as written, without the case folding ParseNoteLink
  // applies to the scheme.
  while ((at = Body.find(NoteLinkPrefix, at)) != std::string_view::npos) {
    const std::size_t digits = at + NoteLinkPrefix.size();
    std::size_t length = 0;
    if (const std::optional<std::int32_t> id = ReadIdentifier(Body, digits, length))
      Visit(*id, digits, length);
    // The search resumes after the digits, including digits that gave no identifier.
    at = digits + length;
  }
}

std::string RemapNoteLinks(std::string_view Body,
                           const std::unordered_map<std::int32_t, std::int32_t>& Map) {
  std::string out;
  std::size_t copied = 0;
  ForEachNoteLink(Body, [&](std::int32_t ID, std::size_t Start, std::size_t Length) {
    const auto found = Map.find(ID);
    if (found == Map.end()) return;
    // The text between the last replacement and these digits is copied unchanged.
    out.append(Body.substr(copied, Start - copied));
    out += std::to_string(found->second);
    copied = Start + Length;
  });
  // Digits always follow the prefix, so Start is never 0. copied is still 0 only when nothing was
  // replaced, and the body is returned as it is.
  if (copied == 0) return std::string(Body);
  out.append(Body.substr(copied));
  return out;
}

std::vector<const TQVNotice*> FindBacklinks(const TQVBaseData& Top, const TQVBaseData& Target) {
  return NotesLinkingTo(Top, SubtreeIDs(Target));
}

std::vector<const TQVNotice*> FindBacklinksToAny(const TQVBaseData& Top,
                                                 const std::vector<const TQVBaseData*>& Targets) {
  std::unordered_set<std::int32_t> ids;
  for (const TQVBaseData* target : Targets)
    CollectNoteIDs(*target, ids);
  return NotesLinkingTo(Top, ids);
}

std::vector<const TQVNotice*> FindBacklinks(const TQVBaseData& Top, std::int32_t TargetID) {
  // Only the identifier itself is sought, since the note may no longer exist and so has no
  // subtree.
  return NotesLinkingTo(Top, {TargetID});
}

std::string_view NoticeBody(const TQVBaseData& Note) {
  const TQVParameter* body = Note.FindParameter("Note");
  return body ? std::string_view(body->Value) : std::string_view();
}
