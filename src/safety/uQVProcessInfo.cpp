// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVProcessInfo.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <unistd.h>

namespace {

std::string FirstLine(const std::string& FileName) {
  std::ifstream in(FileName);
  std::string line;
  std::getline(in, line);
  return line;
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "localhost";
  return name;
}

// Field 22 of /proc/PID/stat; 0 when the process does not exist. The command name in field 2
// may hold spaces and parentheses, so counting starts after its last ")".
unsigned long long StartTicks(long Pid) {
  std::ifstream in("/proc/" + std::to_string(Pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  // Fields 3 to 21, then the start time.
  for (int i = 3; i <= 21; ++i)
    if (!(fields >> field)) return 0;
  unsigned long long start = 0;
  fields >> start;
  return start;
}

} // namespace

TQVProcessIdentity ThisProcess() {
  static const TQVProcessIdentity self = [] {
    TQVProcessIdentity identity;
    identity.Host = HostName();
    identity.Boot = FirstLine("/proc/sys/kernel/random/boot_id");
    identity.Pid = static_cast<long>(getpid());
    identity.Start = StartTicks(identity.Pid);
    return identity;
  }();
  return self;
}

TQVProcessState ProcessState(const TQVProcessIdentity& Process) {
  const TQVProcessIdentity self = ThisProcess();
  if (Process.Host != self.Host) return TQVProcessState::Unknown;
  if (Process.Boot != self.Boot || Process.Pid <= 0) return TQVProcessState::Gone;
  if (Process.Pid == self.Pid && Process.Start == self.Start) return TQVProcessState::Running;
  // Without /proc only the number is left to go by.
  if (self.Start == 0)
    return kill(static_cast<pid_t>(Process.Pid), 0) == 0 || errno == EPERM
               ? TQVProcessState::Running
               : TQVProcessState::Gone;
  const unsigned long long start = StartTicks(Process.Pid);
  return start != 0 && start == Process.Start ? TQVProcessState::Running : TQVProcessState::Gone;
}
