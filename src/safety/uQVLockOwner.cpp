// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVLockOwner.h"

#include "safety/uQVTerminalText.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <random>
#include <signal.h>
#include <unistd.h>
#include <vector>

namespace {

// ParseLock checks only the prefix, so a first line with a different number still parses.
constexpr std::string_view FirstLine = "Quillery lock 1";
constexpr std::string_view FirstLinePrefix = "Quillery lock";
// Caps every value written or read at 256 bytes.
constexpr std::size_t MaxValue = 256;

// The sanitiser every printed value of the tool shares, cut to MaxValue bytes.
std::string Clean(std::string_view Value) {
  return CleanTerminalText(Value, MaxValue);
}

// A small file of the system (a few dozen bytes), its first line; empty when unreadable.
std::string FirstLineOf(const char* Path) {
  // A single read of up to 512 bytes. Without a newline, everything read is the line.
  const int fd = open(Path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  char buffer[512];
  const ssize_t size = read(fd, buffer, sizeof buffer);
  close(fd);
  if (size <= 0) return {};
  std::string_view text(buffer, static_cast<std::size_t>(size));
  return Clean(text.substr(0, text.find('\n')));
}

// The whole text must be the number. "12a", an empty text, a leading '+' and an overflowing value
// all fail.
template <typename T> bool ParseNumber(std::string_view Text, T& Value) {
  if (Text.empty()) return false;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return error == std::errc() && end == Text.data() + Text.size();
}

} // namespace

// Formats in UTC, so 0 gives "1970-01-01T00:00:00Z". If gmtime_r fails, the result is empty.
std::string LockTimeText(std::int64_t Seconds) {
  const std::time_t time = static_cast<std::time_t>(Seconds);
  std::tm parts{};
  if (!gmtime_r(&time, &parts)) return {};
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

namespace {

// "YYYY-MM-DDTHH:MM:SSZ" exactly; 0 for anything else.
std::int64_t ParseTime(std::string_view Text) {
  if (Text.size() != 20 || Text[4] != '-' || Text[7] != '-' || Text[10] != 'T' || Text[13] != ':' ||
      Text[16] != ':' || Text[19] != 'Z')
    return 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ParseNumber(Text.substr(0, 4), year) || !ParseNumber(Text.substr(5, 2), month) ||
      !ParseNumber(Text.substr(8, 2), day) || !ParseNumber(Text.substr(11, 2), hour) ||
      !ParseNumber(Text.substr(14, 2), minute) || !ParseNumber(Text.substr(17, 2), second))
    return 0;
  // Day 31 is accepted in every month, and timegm carries it over: February 31 becomes early
  // March. A leap second of 60 is allowed.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60)
    return 0;
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  const std::time_t time = timegm(&parts);
  // Times at or before the epoch read as 0. FormatLock writes 0 as an empty time, so such a time
  // reads back as 0.
  return time > 0 ? static_cast<std::int64_t>(time) : 0;
}

// Field 22 of /proc/PID/stat: when the process started, in clock ticks since boot. The name
// in field 2 may hold spaces and parentheses, so the count starts after its last ")".
std::uint64_t ProcessStart(const std::string& StatPath) {
  const int fd = open(StatPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return 0;
  char buffer[1024];
  const ssize_t size = read(fd, buffer, sizeof buffer);
  close(fd);
  if (size <= 0) return 0;
  const std::string_view text(buffer, static_cast<std::size_t>(size));
  // The last ")" is used because the process name before it may contain ")" itself.
  std::size_t at = text.rfind(')');
  if (at == std::string_view::npos) return 0;
  // After ")" come field 3 (the state) and on: field 22 is the 20th.
  for (int field = 3; field <= 22; ++field) {
    at = text.find_first_not_of(' ', at + 1);
    if (at == std::string_view::npos) return 0;
    // The final field may have no space after it and then ends at the end of the text.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (field == 22) {
      std::uint64_t start = 0;
      return ParseNumber(text.substr(at, end - at), start) ? start : 0;
    }
    at = end;
  }
  return 0;
}

std::string PidNamespace(const std::string& NamespaceLink) {
  char target[128];
  // readlink does not terminate the text and returns the byte count. A failure or zero bytes gives
  // an empty result.
  const ssize_t size = readlink(NamespaceLink.c_str(), target, sizeof target - 1);
  return size > 0 ? Clean(std::string_view(target, static_cast<std::size_t>(size))) : "";
}

std::string UserName() {
  // If the entry does not fit this buffer, getpwuid_r fails. The name then comes from USER or
  // LOGNAME, and finally from the numeric user id.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_name && *found->pw_name)
    return Clean(found->pw_name);
  for (const char* variable : {"USER", "LOGNAME"})
    if (const char* value = std::getenv(variable); value && *value) return Clean(value);
  return std::to_string(geteuid());
}

std::string HostName() {
  // The zeroed buffer, read one byte short, always holds a terminated name, even if it is cut.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return Clean(name);
}

std::string MachineId() {
  // The second path is used only when the first gives nothing.
  std::string id = FirstLineOf("/etc/machine-id");
  return id.empty() ? FirstLineOf("/var/lib/dbus/machine-id") : id;
}

std::string NewToken() {
  std::random_device random;
  char text[33];
  for (int i = 0; i < 4; ++i)
    std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(random()));
  return text;
}

} // namespace

std::string FormatLock(const TQVLockOwner& Owner) {
  std::string text(FirstLine);
  text += '\n';
  auto line = [&text](const char* Key, const std::string& Value) {
    text += Key;
    text += '=';
    text += Clean(Value);
    text += '\n';
  };
  line("user", Owner.User);
  line("host", Owner.Host);
  line("machine", Owner.Machine);
  line("boot", Owner.Boot);
  line("pid", std::to_string(Owner.Pid));
  line("start", std::to_string(Owner.Start));
  line("pidns", Owner.Namespace);
  // A time of 0 or below is written as "time=" with nothing after it.
  line("time", Owner.Time > 0 ? LockTimeText(Owner.Time) : std::string());
  line("token", Owner.Token);
  return text;
}

std::optional<TQVLockOwner> ParseLock(std::string_view Text) {
  // Text larger than a lock file can be is rejected before anything is read.
  if (Text.size() > MaxLockFileSize) return std::nullopt;
  std::size_t end = Text.find('\n');
  std::string_view first = Text.substr(0, end);
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  if (first.substr(0, FirstLinePrefix.size()) != FirstLinePrefix) return std::nullopt;
  TQVLockOwner owner;
  // Lines without '=' and unknown keys are skipped. For a repeated key, the last value wins.
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = Text.find('\n', start);
    std::string_view line = Text.substr(start, end == std::string_view::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "user") {
      owner.User = Clean(value);
    } else if (key == "host") {
      owner.Host = Clean(value);
    } else if (key == "machine") {
      owner.Machine = Clean(value);
    } else if (key == "boot") {
      owner.Boot = Clean(value);
    } else if (key == "pid") {
      // Only a real process number: 0 and -1 would mean a whole group, or everything, to kill.
      std::int64_t pid = 0;
      // The INT_MAX bound keeps the number within what kill takes below.
      owner.Pid = ParseNumber(value, pid) && pid > 0 && pid <= INT_MAX ? pid : 0;
    } else if (key == "start") {
      std::uint64_t ticks = 0;
      // An unreadable start gives 0, which IsStaleOwner treats as unknown.
      owner.Start = ParseNumber(value, ticks) ? ticks : 0;
    } else if (key == "pidns") {
      owner.Namespace = Clean(value);
    } else if (key == "time") {
      owner.Time = ParseTime(value);
    } else if (key == "token") {
      owner.Token = Clean(value);
    }
  }
  // At least the host or the machine must be present, because IsStaleOwner needs one to tell the
  // same computer.
  if (owner.Host.empty() && owner.Machine.empty()) return std::nullopt;
  return owner;
}

TQVLockOwner ThisProcessOwner() {
  TQVLockOwner owner;
  owner.User = UserName();
  owner.Host = HostName();
  owner.Machine = MachineId();
  owner.Boot = FirstLineOf("/proc/sys/kernel/random/boot_id");
  owner.Pid = getpid();
  // An unreadable start is 0, and an unreadable namespace is empty.
  owner.Start = ProcessStart("/proc/self/stat");
  owner.Namespace = PidNamespace("/proc/self/ns/pid");
  owner.Time = static_cast<std::int64_t>(std::time(nullptr));
  owner.Token = NewToken();
  return owner;
}

bool IsStaleOwner(const TQVLockOwner& Owner) {
  const std::string machine = MachineId();
  // Machine identifiers are compared when both exist. Otherwise the host names are compared, and
  // an empty host never matches.
  const bool sameComputer = !Owner.Machine.empty() && !machine.empty()
                                ? Owner.Machine == machine
                                : !Owner.Host.empty() && Owner.Host == HostName();
  // A lock from another computer is never taken as stale, since its process cannot be checked
  // here.
  if (!sameComputer) return false;
  const std::string boot = FirstLineOf("/proc/sys/kernel/random/boot_id");
  // A different boot of this computer means the process cannot still be running.
  if (!Owner.Boot.empty() && !boot.empty() && Owner.Boot != boot) return true;
  const std::string space = PidNamespace("/proc/self/ns/pid");
  // A process number from another namespace means nothing here, so such a lock is not taken as
  // stale.
  if (!Owner.Namespace.empty() && !space.empty() && Owner.Namespace != space) return false;
  if (Owner.Pid <= 0 || Owner.Pid > INT_MAX) return false;
  const pid_t pid = static_cast<pid_t>(Owner.Pid);
  // Signal 0 only tests whether the process exists. EPERM means it exists under another user.
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  if (Owner.Start == 0) return false;
  const std::uint64_t start = ProcessStart("/proc/" + std::to_string(pid) + "/stat");
  // A live process with another start time has reused the number, so the lock is stale. An
  // unreadable start leaves the lock in place.
  return start != 0 && start != Owner.Start;
}
