// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the lock file reader: a lock beside a shared file may come from anywhere (another
// computer, another program, a sync tool's mangling). Any text must read without a crash or a
// hang; what reads as a lock has only clean, bounded values and a real process number, and
// writes a lock that reads back the same.

#include "safety/uQVLockOwner.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

void CheckClean(const std::string& Value) {
  Check(Value.size() <= 256);
  for (unsigned char c : Value)
    Check(c >= 0x20 && c != 0x7F);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  const std::optional<TQVLockOwner> owner = ParseLock(text);
  if (!owner) return 0;
  Check(Size <= MaxLockFileSize);
  for (const std::string* value : {&owner->User, &owner->Host, &owner->Machine, &owner->Boot,
                                   &owner->Namespace, &owner->Token})
    CheckClean(*value);
  Check(owner->Pid >= 0 && owner->Pid <= INT_MAX);
  Check(owner->Time >= 0);
  const std::optional<TQVLockOwner> again = ParseLock(FormatLock(*owner));
  Check(again && *again == *owner);
  return 0;
}
