// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process's own memory as the kernel counts it, for the benchmarks' memory figures.

#include <fstream>
#include <string>

// A field of /proc/self/status in KiB ("VmRSS" resident now, "VmHWM" its peak); -1 when absent.
inline long StatusKiB(const char* Field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(Field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return -1;
}

// The peak resident size (VmHWM) starts again from the present one.
inline void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}
