// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVVersionIndex.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

// Every index must start with exactly this line. ParseVersionIndex gives an empty index for any
// other first line, and FormatVersionIndex always writes it first.
constexpr std::string_view Header = "Quillery versions 1";

// True only when all of Text is one number that fits in int64. from_chars stops at the first
// character it cannot use, so a trailing one leaves end short and fails. It also takes a leading
// '-', which is why callers check AllDigits as well.
bool ParseNumber(std::string_view Text, std::int64_t& Value) {
  if (Text.empty()) return false;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return error == std::errc() && end == Text.data() + Text.size();
}

bool AllDigits(std::string_view Text) {
  return !Text.empty() &&
         std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "2026-12-13_11-28-05.123Z"; empty for a time outside the years 1 to 9999.
std::string StampOf(std::int64_t Time) {
  // Division truncates toward zero, so a negative time gives negative millis. Borrowing a second
  // keeps millis in 0..999: -1 becomes second -1, millisecond 999.
  std::int64_t seconds = Time / 1000, millis = Time % 1000;
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  const auto t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // Years outside 1..9999 would not fit the four-digit year that ParseVersionFileName reads back,
  // so they give no stamp.
  if (!gmtime_r(&t, &parts) || parts.tm_year + 1900 < 1 || parts.tm_year + 1900 > 9999) return {};
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d-%02d-%02d.%03dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>(millis));
  return text;
}

// The words of a line after its key, split at single spaces.
bool Split3(std::string_view Text, std::string_view& A, std::string_view& B, std::string_view& C) {
  // Exactly three words are expected. Anything after the second space, further spaces included,
  // ends up in C, and the caller's AllDigits check then rejects it.
  const std::size_t a = Text.find(' ');
  if (a == Text.npos) return false;
  const std::size_t b = Text.find(' ', a + 1);
  if (b == Text.npos) return false;
  A = Text.substr(0, a);
  B = Text.substr(a + 1, b - a - 1);
  C = Text.substr(b + 1);
  return true;
}

} // namespace

std::string VersionFileName(std::int64_t Time, int Serial) {
  const std::string stamp = StampOf(Time);
  // Serial 1 gets no suffix, so "_1" never appears in a name. Serial 3 gives the stamp followed by
  // "_3.qvx".
  if (stamp.empty() || Serial < 1 || Serial > MaxVersionSerial) return {};
  return stamp + (Serial > 1 ? "_" + std::to_string(Serial) : std::string()) + ".qvx";
}

bool ParseVersionFileName(std::string_view Name, std::int64_t& Time, int& Serial) {
  constexpr std::size_t stampSize = 24; // 2026-12-13_11-28-05.123Z
  // The name must hold the 24-character stamp plus ".qvx". What lies between them is either empty
  // or "_" followed by the serial.
  if (Name.size() < stampSize + 4 || Name.substr(Name.size() - 4) != ".qvx") return false;
  const std::string_view stamp = Name.substr(0, stampSize);
  const std::string_view rest = Name.substr(stampSize, Name.size() - stampSize - 4);
  std::int64_t serial = 1;
  // The size limit of 5 allows at most four digits, matching MaxVersionSerial 9999. serial < 2
  // rejects "_1" and "_0".
  if (!rest.empty() && (rest[0] != '_' || !AllDigits(rest.substr(1)) || rest.size() > 5 ||
                        !ParseNumber(rest.substr(1), serial) || serial < 2))
    return false;
  std::int64_t field[7];
  // These are the offsets and widths of year, month, day, hour, minute, second and millisecond in
  // the stamp. The separators are not checked here but by the round trip below.
  const std::size_t at[7] = {0, 5, 8, 11, 14, 17, 20}, width[7] = {4, 2, 2, 2, 2, 2, 3};
  for (int i = 0; i < 7; ++i) {
    const std::string_view digits = stamp.substr(at[i], width[i]);
    if (!AllDigits(digits) || !ParseNumber(digits, field[i])) return false;
  }
  std::tm parts{};
  parts.tm_year = static_cast<int>(field[0] - 1900);
  parts.tm_mon = static_cast<int>(field[1] - 1);
  parts.tm_mday = static_cast<int>(field[2]);
  parts.tm_hour = static_cast<int>(field[3]);
  parts.tm_min = static_cast<int>(field[4]);
  parts.tm_sec = static_cast<int>(field[5]);
  // timegm normalises fields out of range, turning 30 February into early March. The comparison
  // that follows rejects such names because the rebuilt name differs.
  const std::int64_t time = static_cast<std::int64_t>(timegm(&parts)) * 1000 + field[6];
  // Only the name this time is written as: no 30 February, no hour 25, no other separators,
  // no leading zeros in the serial.
  if (VersionFileName(time, static_cast<int>(serial)) != Name) return false;
  Time = time;
  Serial = static_cast<int>(serial);
  return true;
}

TQVVersionIndex ParseVersionIndex(std::string_view Text) {
  TQVVersionIndex index;
  if (Text.size() > MaxVersionIndexSize) return index;
  bool first = true;
  while (!Text.empty()) {
    // A last line without '\n' runs to the end of Text. remove_prefix then empties Text, which
    // ends the loop.
    const std::size_t end = std::min(Text.find('\n'), Text.size());
    const std::string_view line = Text.substr(0, end);
    Text.remove_prefix(std::min(end + 1, Text.size()));
    if (first) {
      if (line != Header) return index;
      first = false;
      continue;
    }
    const std::size_t space = line.find(' ');
    // Lines without a space, blank ones included, are passed over.
    if (space == line.npos) continue;
    const std::string_view key = line.substr(0, space), value = line.substr(space + 1);
    if (key == "document") {
      index.Document = std::string(value);
    } else if (key == "saved") {
      std::string_view a, b, c;
      std::int64_t size = 0, crc = 0, notes = 0;
      if (!Split3(value, a, b, c) || !AllDigits(a) || !AllDigits(b) || !AllDigits(c) ||
          !ParseNumber(a, size) || !ParseNumber(b, crc) || !ParseNumber(c, notes) ||
          crc > 0xFFFFFFFFll)
        continue;
      index.HasSaved = true;
      index.SavedSize = static_cast<std::uint64_t>(size);
      index.SavedCrc = static_cast<std::uint32_t>(crc);
      index.SavedNotes = notes;
    } else if (key == "version") {
      const std::size_t a = value.find(' ');
      std::int64_t notes = 0, time = 0;
      int serial = 0;
      // Only canonical version file names become keys of Notes.
      if (a == value.npos || !ParseVersionFileName(value.substr(0, a), time, serial) ||
          !AllDigits(value.substr(a + 1)) || !ParseNumber(value.substr(a + 1), notes))
        continue;
      // A repeated version line overwrites the earlier one, as a repeated saved line does.
      index.Notes[std::string(value.substr(0, a))] = notes;
    }
  }
  return index;
}

std::string FormatVersionIndex(const TQVVersionIndex& Index) {
  std::string text = std::string(Header) + "\n";
  // A name with a line break would make lines of its own.
  if (!Index.Document.empty() && Index.Document.find('\n') == std::string::npos)
    text += "document " + Index.Document + "\n";
  if (Index.HasSaved)
    text += "saved " + std::to_string(Index.SavedSize) + " " + std::to_string(Index.SavedCrc) +
            " " + std::to_string(Index.SavedNotes) + "\n";
  for (const auto& [name, notes] : Index.Notes)
    if (notes >= 0) text += "version " + name + " " + std::to_string(notes) + "\n";
  return text;
}
