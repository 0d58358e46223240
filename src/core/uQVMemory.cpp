// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/uQVMemory.h"

#include <cstdio>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  // On other C libraries no call is made, so the function does nothing there.
  malloc_trim(0);
#endif
}

namespace {

// A size in kilobytes from the line of /proc/self/status that starts with Key.
std::size_t StatusBytes(const char* Key) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  char line[256];
  std::size_t kilobytes = 0;
  const std::size_t length = std::strlen(Key);
  // fgets reads at most 255 characters per call, so a longer line arrives in pieces; only a piece
  // that starts with Key matches.
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, Key, length) == 0) {
      if (std::sscanf(line + length, "%zu", &kilobytes) != 1) kilobytes = 0;
      break;
    }
  std::fclose(status);
  // The kernel gives these fields in kB: "VmRSS:  1234 kB" gives 1263616 bytes. A missing key or
  // an unreadable number gives 0.
  return kilobytes * 1024;
}

} // namespace

std::size_t ResidentBytes() {
  return StatusBytes("VmRSS:");
}

std::size_t PeakResidentBytes() {
  return StatusBytes("VmHWM:");
}
