// SPDX-License-Identifier: GPL-3.0-or-later
// The program with the 1,000,000-note document (about 1.8 GB of XML, 100,000 of the notes
// tasks), under the offscreen platform, in one run: starting until the window is shown with both
// trees filled (targets: at most 10 s and 3.5 GB resident), selecting a note in the notes tree
// (under 50 ms), a Find all pass (at most 3 s) and undoing the delete of a note with 1,000
// descendants (under 50 ms). The document is made on the first run (a few minutes) and kept in
// the temporary folder.

#include "app/uMain.h"
#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "search/uQVFindAll.h"
#include "search/uQVFindResults.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeTasks.h"
#include "uBenchFiles.h"
#include "uBenchMemory.h"
#include "uRunningProgram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <ctime>
#include <fstream>
#include <malloc.h>

namespace {

// The processor time of this thread so far, in milliseconds: other work on a shared machine
// does not count in it.
double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The program, started by the first benchmark that needs it (the start is measured by
// BM_StartWithMillionNotes, which runs first).
TRunningProgram& Program() {
  return SharedProgram(BenchDataFile(BenchMillion));
}

void BM_StartWithMillionNotes(benchmark::State& State) {
  const std::string file = BenchDataFile(BenchMillion); // made before the clock runs
  malloc_trim(0);
  const long before = StatusKiB("VmRSS");
  double seconds = 0;
  for (auto _ : State) {
    QElapsedTimer clock;
    clock.start();
    Program();
    seconds = double(clock.nsecsElapsed()) / 1e9;
  }
  State.counters["start_s"] = seconds;
  State.counters["resident_GB"] = double(StatusKiB("VmRSS")) * 1024 / 1e9;
  State.counters["added_GB"] = double(StatusKiB("VmRSS") - before) * 1024 / 1e9;
  State.counters["peak_GB"] = double(StatusKiB("VmHWM")) * 1024 / 1e9;
  State.counters["notes_rows"] = ffTreeNotes->Model().rowCount();
  State.counters["task_groups"] = ffTreeTasks->Model().rowCount();
}
BENCHMARK(BM_StartWithMillionNotes)->Unit(benchmark::kMillisecond)->Iterations(1);

// A focus change in the notes tree as a click makes it: the editor shows the note.
void BM_SelectNoteMillion(benchmark::State& State) {
  Program();
  TQVNode* first = ffTreeNotes->FirstNode();
  TQVNode* root = first->Parent();
  TQVNode* last = root->Child(root->ChildCount() - 1);
  bool flip = false;
  for (auto _ : State) {
    ffTreeNotes->FocusNode(flip ? first : last);
    flip = !flip;
  }
  State.counters["top_level_notes"] = root->ChildCount();
}
BENCHMARK(BM_SelectNoteMillion)->Unit(benchmark::kMillisecond)->Iterations(20);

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

// The first pass makes the note texts; the iterations find them made.
void BM_FindAllMillion(benchmark::State& State) {
  Program();
  const QString text = QStringLiteral("\"the garden\"");
  const double first = FindAll(text);
  for (auto _ : State)
    State.SetIterationTime(FindAll(text));
  State.counters["first_pass_ms"] = first * 1000;
  State.counters["notes"] = ffFindAll->Results().rowCount();
  State.counters["hits"] = double(ffFindAll->Results().TotalHits());
}
BENCHMARK(BM_FindAllMillion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A note with 1,000 descendants in three levels, one in ten a task, at the end of the root.
TQVNotice* AddBigSubtree(TQVBaseItem* Root) {
  auto* big = static_cast<TQVNotice*>(Root->CreateChild());
  big->SetParameter("Caption", "Big");
  int made = 0;
  for (int i = 0; made < 1000 && i < 10; ++i) {
    auto* a = static_cast<TQVNotice*>(big->CreateChild());
    a->SetParameter("Caption", std::string(1, 'A') += std::to_string(i));
    ++made;
    for (int j = 0; made < 1000 && j < 10; ++j) {
      auto* b = static_cast<TQVNotice*>(a->CreateChild());
      b->SetParameter("Caption", std::string(1, 'B') += std::to_string(j));
      ++made;
      for (int k = 0; made < 1000 && k < 9; ++k) {
        auto* c = static_cast<TQVNotice*>(b->CreateChild());
        c->SetParameter("Caption", std::string(1, 'C') += std::to_string(k));
        if (k == 0) {
          c->GetParameter("TaskDT")->SetAsDateTime(46000 + j);
          c->GetParameter("Task")->SetAsBoolean(true);
        }
        ++made;
      }
    }
  }
  return big;
}

void BM_UndoDeleteMillion(benchmark::State& State) {
  Program();
  TQVNotice* big = AddBigSubtree(AllData->GetNoticeRoot());
  const std::int32_t id = big->ID;
  QApplication::processEvents();
  double deleting = 0, undoing = 0, undoCpu = 0, settledCpu = 0;
  for (auto _ : State) {
    State.PauseTiming();
    QElapsedTimer clock;
    clock.start();
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(id));
    QApplication::processEvents();
    deleting += double(clock.nsecsElapsed()) / 1e6;
    State.ResumeTiming();
    clock.start();
    const double cpu = ThreadMs();
    Commander->Undo();
    undoing += double(clock.nsecsElapsed()) / 1e6;
    undoCpu += ThreadMs() - cpu;
    QApplication::processEvents();
    settledCpu += ThreadMs() - cpu;
  }
  const double n = double(State.iterations());
  State.counters["delete_ms"] = deleting / n;
  // The undo itself; the rest of the time is the views laying their rows out again (and
  // whatever timer is due, the recovery journal's among them).
  State.counters["undo_only_ms"] = undoing / n;
  State.counters["undo_cpu_ms"] = undoCpu / n;
  State.counters["settled_cpu_ms"] = settledCpu / n;
  Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(id));
  Commander->Clear();
}
BENCHMARK(BM_UndoDeleteMillion)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
