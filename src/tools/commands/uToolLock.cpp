// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolLock.h"

#include "safety/uQVFileLock.h"
#include "tools/uToolCommon.h"

#include <cstdio>
#include <filesystem>
#include <optional>

int ToolLock(const TToolArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml || Args.FromXml) return ToolUsageError();
  // The lock's path is derived from the file name alone.
  const std::string path = TQVFileLock::LockPathFor(Args.Files[0]);
  std::printf("lock: %s\n", path.c_str());
  std::error_code error;
  // symlink_status does not follow a link, so a link at the lock path is reported as a link. A
  // path that does not exist gives not_found. Other errors give a type that falls through to
  // ReadLock.
  const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
  if (type == std::filesystem::file_type::not_found) {
    std::printf("state: free\n");
    return 0;
  }
  // No owner means the lock could not be read as one of this program's locks; its kind is then
  // described instead.
  const std::optional<TQVLockOwner> owner = TQVFileLock::ReadLock(path);
  if (!owner) {
    // The program asks before it opens such a file, and never removes what lies there.
    std::printf("state: no lock of Quillery (%s)\n",
                type == std::filesystem::file_type::directory ? "a directory"
                : type == std::filesystem::file_type::symlink ? "a symbolic link"
                                                              : "unreadable or other text");
    return 0;
  }
  const auto value = [](const std::string& Text) {
    // The pointer comes from Text, which is a field of owner and lives until the function returns.
    return Text.empty() ? "unknown" : Text.c_str();
  };
  std::printf("user: %s\n", value(owner->User));
  std::printf("computer: %s\n", value(owner->Host));
  std::printf("process: %lld\n", static_cast<long long>(owner->Pid));
  // A time of zero or less is shown as unknown.
  std::printf("since: %s\n", owner->Time > 0 ? LockTimeText(owner->Time).c_str() : "unknown");
  std::printf("state: %s\n", IsStaleOwner(*owner) ? "stale (its program is gone)" : "held");
  return 0;
}
