// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of every GUI benchmark: Google Benchmark inside a Qt application under the
// offscreen platform.

#include "uRunningProgram.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int Argc, char** Argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeSharedProgram();
  return 0;
}
