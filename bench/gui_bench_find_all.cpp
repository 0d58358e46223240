// SPDX-License-Identifier: GPL-3.0-or-later
// Find all in the running program over the 100,000-note document, under the offscreen
// platform: from the request to the last row listed, with the pass in steps between which the
// event loop runs, as the user sees it (target: every hit listed in at most 0.5 s). The texts of
// the note bodies are made when a search is coming: the first pass after the load makes them
// itself, on every core, unless the typing of the query had them made meanwhile; every pass after
// it finds them kept.

#include "app/uMain.h"
#include "core/uQVMemory.h"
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

// The first pass after a load. Arg 0: the query; arg 1: 0 when Find all is asked for at once
// (the pass makes every text itself, on every core: the slowest case), 1 when the query is
// typed first (the first keystroke has the texts made while the program is idle; read_ms says
// how long that takes, for a typist who is quicker).
void BM_FirstFindAllAfterLoad100k(benchmark::State& State) {
  const QString text = QString::fromUtf8(Queries[State.range(0)]);
  const bool typed = State.range(1) == 1;
  double texts = 0, read = 0, kept = 0, dropped = 0;
  int notes = 0;
  for (auto _ : State) {
    TRunningProgram program(BenchDataFile(100000));
    if (ffFindAll->Cache().Count() != 0) State.SkipWithError("texts made before they are needed");
    if (typed) {
      QElapsedTimer clock;
      clock.start();
      ffTreeMain->Edit1->setText(text.left(1));
      while (ffFindAll->ReadingAhead())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      read = double(clock.nsecsElapsed()) / 1e6;
    }
    State.SetIterationTime(FindAll(text));
    notes = ffFindAll->Results().rowCount();
    texts = double(ffFindAll->Cache().Bytes()) / 1e6;
    // What the program holds with the texts kept, and once they are dropped again (the time
    // to keep them cut short).
    State.PauseTiming();
    kept = double(ResidentBytes()) / 1e6;
    ffFindAll->KeepTextsFor = std::chrono::milliseconds(0);
    FindAll(text);
    while (ffFindAll->Cache().Bytes() != 0)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    dropped = double(ResidentBytes()) / 1e6;
    State.ResumeTiming();
  }
  State.SetLabel(std::string(Queries[State.range(0)]) + (typed ? ", typed first" : ", at once"));
  State.counters["texts_MB"] = texts;
  State.counters["resident_kept_MB"] = kept;
  State.counters["resident_dropped_MB"] = dropped;
  if (typed) State.counters["read_ms"] = read;
  State.counters["notes"] = notes;
}
BENCHMARK(BM_FirstFindAllAfterLoad100k)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace
