// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which program wrote something: enough to tell later, on the same computer, whether that
// program still runs. A process number alone is not: numbers come back after a restart of the
// computer and after the process ended, so the boot and the process's start time go with it.

#include <string>

struct TQVProcessIdentity {
  std::string Host;
  // The kernel's identifier of this boot of the computer.
  std::string Boot;
  long Pid = 0;
  // When the process started, in clock ticks after the boot.
  unsigned long long Start = 0;
};

// This program.
TQVProcessIdentity ThisProcess();

enum class TQVProcessState {
  Running,
  Gone,
  // On another computer: nobody here can tell.
  Unknown,
};
TQVProcessState ProcessState(const TQVProcessIdentity& Process);
