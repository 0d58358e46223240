// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the GUI benchmarks: the whole program in a home of its own (uTestProgram.h, shared with
// the window tests), started on a file and settled before anything is measured.

#include "uTestProgram.h"

#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TRunningProgram : public TTestProgram {
public:
  explicit TRunningProgram(const std::string& File) {
    Start({QString::fromStdString(File)});
    QApplication::processEvents();
  }
};

namespace RunningProgramDetail {
inline std::unique_ptr<TRunningProgram>& Shared() {
  static std::unique_ptr<TRunningProgram> program;
  return program;
}
inline std::vector<std::function<void()>>& Frees() {
  static std::vector<std::function<void()>> frees;
  return frees;
}
} // namespace RunningProgramDetail

// A benchmark file's own fixture that holds windows is freed by Free with the shared program,
// before the application goes (a static one would outlive it).
inline void FreeWithSharedProgram(std::function<void()> Free) {
  RunningProgramDetail::Frees().push_back(std::move(Free));
}

// One program for the benchmarks of a file that all run on File, started by the first of them.
// Its windows must go before the application: the entry point frees it when the runs are done.
inline TRunningProgram& SharedProgram(const std::string& File) {
  auto& program = RunningProgramDetail::Shared();
  if (!program) program = std::make_unique<TRunningProgram>(File);
  return *program;
}
inline void FreeSharedProgram() {
  for (const std::function<void()>& free : RunningProgramDetail::Frees())
    free();
  RunningProgramDetail::Frees().clear();
  RunningProgramDetail::Shared().reset();
}
