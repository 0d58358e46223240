// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the index of a versions folder and the names of versions, both found in a folder that
// anybody with the user's rights can write: whatever is there must read without a crash or a
// hang, an index read once writes and reads back the same, and a name that reads as a version
// is exactly the name its time and serial are written as.

#include "safety/uQVVersionIndex.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  const TQVVersionIndex index = ParseVersionIndex(text);
  Check(index.SavedNotes >= 0);
  for (const auto& [name, notes] : index.Notes) {
    std::int64_t time = 0;
    int serial = 0;
    Check(notes >= 0 && ParseVersionFileName(name, time, serial));
  }
  Check(ParseVersionIndex(FormatVersionIndex(index)) == index);

  std::int64_t time = 0;
  int serial = 0;
  if (ParseVersionFileName(text, time, serial)) {
    Check(serial >= 1 && serial <= MaxVersionSerial);
    Check(VersionFileName(time, serial) == text);
  }
  return 0;
}
