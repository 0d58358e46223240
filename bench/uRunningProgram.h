// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For the GUI benchmarks: the whole program in a home of its own (uTestProgram.h, shared with
// the window tests), started on a file and settled before anything is measured.

#include "uTestProgram.h"

#include <QApplication>
#include <memory>
#include <string>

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
} // namespace RunningProgramDetail

// One program for the benchmarks of a file that all run on File, started by the first of them.
// Its windows must go before the application: the entry point frees it when the runs are done.
inline TRunningProgram& SharedProgram(const std::string& File) {
  auto& program = RunningProgramDetail::Shared();
  if (!program) program = std::make_unique<TRunningProgram>(File);
  return *program;
}
inline void FreeSharedProgram() {
  RunningProgramDetail::Shared().reset();
}
