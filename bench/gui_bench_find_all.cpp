// Find all in the running program over the 100,000-note document, under the offscreen
// platform: from the request to the last row listed, with the pass in steps between which the
// event loop runs, as the user sees it (target: every hit listed in at most 0.5 s). The first
// pass after the load reads every note body; every pass after it finds them kept.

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

} // namespace
