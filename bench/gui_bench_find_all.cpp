// SPDX-License-Identifier: GPL-3.0-or-later
// Find all in the running program over the 100,000-note document, under the offscreen
// platform: from the request to the last row listed, with the pass in steps between which the
// event loop runs, as the user sees it (target: every hit listed in at most 0.5 s). After the
// load the note bodies are read ahead while the program is idle: a pass at once after the load
// reads what is not read yet itself; a pass once the reading ahead is done (it takes less time
// than typing a query), and every pass after it, finds them kept.

#include "app/uMain.h"
#include "search/uQVFindAll.h"
#include "search/uQVFindResults.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "uBenchFiles.h"
#include "uRunningProgram.h"

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// Find all for Text, as the user asks for it, until the pass is done; the seconds it took.
double FindAll(const QString& Text) {
  QEventLoop loop;
  const auto done = QObject::connect(ffFindAll, &TffFindAll::Finished, &loop, &QEventLoop::quit);
  ffTreeMain->Edit1->setText(Text);
  QElapsedTimer clock;
  clock.start();
  ffDMNote->acNoteFindAll->trigger();
  if (ffFindAll->Running()) loop.exec();
  const double seconds = double(clock.nsecsElapsed()) / 1e9;
  QObject::disconnect(done);
  return seconds;
}

const char* const Queries[] = {"no note holds this", "garden", "\"the garden\""};

// Arg: the query. The first pass reads the bodies; the iterations find them kept.
void BM_FindAllInProgram100k(benchmark::State& State) {
  const QString text = QString::fromUtf8(Queries[State.range(0)]);
  TRunningProgram program(BenchDataFile(100000));
  const double first = FindAll(text);
  for (auto _ : State)
    State.SetIterationTime(FindAll(text));
  State.SetLabel(Queries[State.range(0)]);
  State.counters["first_pass_ms"] = first * 1000;
  State.counters["notes"] = ffFindAll->Results().rowCount();
  State.counters["hits"] = double(ffFindAll->Results().TotalHits());
}
BENCHMARK(BM_FindAllInProgram100k)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The first pass after a load, as a user meets it: the program loads the document, reads the
// note texts ahead while nothing else happens, then Find all runs. Arg: the query.
void BM_FirstFindAllAfterLoad100k(benchmark::State& State) {
  const QString text = QString::fromUtf8(Queries[State.range(0)]);
  double readAhead = 0;
  int notes = 0;
  for (auto _ : State) {
    TRunningProgram program(BenchDataFile(100000));
    QElapsedTimer clock;
    clock.start();
    while (ffFindAll->ReadingAhead())
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    readAhead = double(clock.nsecsElapsed()) / 1e6;
    State.SetIterationTime(FindAll(text));
    notes = ffFindAll->Results().rowCount();
  }
  State.SetLabel(Queries[State.range(0)]);
  State.counters["read_ahead_ms"] = readAhead;
  State.counters["notes"] = notes;
}
BENCHMARK(BM_FirstFindAllAfterLoad100k)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
