// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVFileMode.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

mode_t Umask() {
  // Read where the system shows it: setting the umask to learn it would, for a moment, give
  // files that other threads create right then the mode 0666.
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

} // namespace

mode_t DefaultFileMode() {
  return 0666 & ~Umask();
}

mode_t DefaultFolderMode() {
  return 0777 & ~Umask();
}
