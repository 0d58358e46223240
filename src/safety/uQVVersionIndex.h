// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names of older versions and the index of a versions folder. A version is named after the
// time it was saved, in UTC: "2026-12-13_11-28-05.123Z.qvx", with "_2", "_3", ... for more of
// one time. The index ("index" in the folder) is a few lines of text:
//   Quillery versions 1
//   document /home/anna/notes.qvx
//   saved SIZE CRC32 NOTES          the file as the last save wrote and read it back
//   version NAME NOTES              one line per version
// Both come from a folder anybody with the user's rights can write: whatever does not read is
// not known, nothing fails.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// Versions of one time get "_2", "_3", ... up to this.
inline constexpr int MaxVersionSerial = 9999;
// An index larger than this is not one of ours and is not read.
inline constexpr std::size_t MaxVersionIndexSize = std::size_t(1) << 20;

// The file name of the version saved at Time (milliseconds since 1970, UTC) with Serial (1 for
// the first of that time); empty for a time outside the years 1 to 9999.
std::string VersionFileName(std::int64_t Time, int Serial = 1);
// The time and serial of a version's file name; false for any other name, even one that only
// differs in how it writes the same time.
bool ParseVersionFileName(std::string_view Name, std::int64_t& Time, int& Serial);

struct TQVVersionIndex {
  std::string Document;
  bool HasSaved = false;
  std::uint64_t SavedSize = 0;
  std::uint32_t SavedCrc = 0;
  std::int64_t SavedNotes = 0;
  // Each version's number of notes, by file name.
  std::map<std::string, std::int64_t> Notes;
  bool operator==(const TQVVersionIndex&) const = default;
};

// Never fails: lines that do not read are passed over, and a text that does not start as an
// index gives an empty one.
TQVVersionIndex ParseVersionIndex(std::string_view Text);
std::string FormatVersionIndex(const TQVVersionIndex& Index);
