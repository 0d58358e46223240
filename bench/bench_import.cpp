// SPDX-License-Identifier: GPL-3.0-or-later
// Importing a CherryTree document of 100,000 nodes: reading it into notes, and all the way
// into a document as the program does. CherryTree itself takes about 17 s to show such a
// document on the machine this was first measured on; the import should take a tenth of that.

#include "commands/uQVCommander.h"
#include "convert/uQVCherryTree.h"
#include "convert/uQVImportCmd.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ImportCherryTreeRead(benchmark::State& State) {
  const std::string file = BenchCherryTreeFile(static_cast<std::size_t>(State.range(0)));
  for (auto _ : State) {
    TQVImportTree tree;
    ImportCherryTree(file, tree);
    benchmark::DoNotOptimize(tree.Notes.data());
  }
  State.counters["notes"] = static_cast<double>(State.range(0));
}
BENCHMARK(BM_ImportCherryTreeRead)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// What File, Import does after choosing the file: read, make the notes' XML, insert them into
// a document as one step.
// With State.range(1), every node links to another: the notes get new identifiers and the links
// are pointed at them.
void BM_ImportCherryTreeIntoDocument(benchmark::State& State) {
  const std::string file =
      BenchCherryTreeFile(static_cast<std::size_t>(State.range(0)), State.range(1) != 0);
  TEventFIFO dispatcher;
  EventFIFO = &dispatcher;
  CreateGlobals();
  for (auto _ : State) {
    State.PauseTiming();
    LoadDocument("");
    State.ResumeTiming();
    TQVImportTree tree;
    ImportCherryTree(file, tree);
    Commander->Execute(std::make_unique<TQVImportCmd>(AllData->GetNoticeRoot()->ID, tree.ToXml()));
  }
  FreeGlobals();
  EventFIFO = nullptr;
}
BENCHMARK(BM_ImportCherryTreeIntoDocument)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
