// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For fuzz targets: a check that names its line, and the program's global objects over a
// scratch folder of the target's own (the settings point there), freed and removed at exit.

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "program/uGlobalObjects.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// Names the broken promise's line before the fuzzer reports the abort.
inline void Check(bool Condition, int Line = __builtin_LINE()) {
  if (Condition) return;
  std::fprintf(stderr, "check failed at line %d\n", Line);
  std::abort();
}

inline std::filesystem::path& FuzzFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Makes the folder quillery-fuzz-NAME-PID, in memory where /dev/shm exists (the targets write
// a file for every input), and creates the global objects. Gives the folder.
inline std::filesystem::path SetUpFuzzGlobals(const std::string& Name) {
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
  FuzzFolder() = base / ("quillery-fuzz-" + Name + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(FuzzFolder());
  setenv("XDG_CONFIG_HOME", (FuzzFolder() / "config").c_str(), 1);
  EventFIFO = new TEventFIFO;
  CreateGlobals();
  std::atexit([] {
    FreeGlobals();
    delete EventFIFO;
    EventFIFO = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(FuzzFolder(), ignored);
  });
  return FuzzFolder();
}
