// SPDX-License-Identifier: GPL-3.0-or-later
// What keeping the previous version adds to a save: the copy of the file before the save, and
// after it the sum of the new file, the version put in place and the old ones pruned. The copy
// is known to open either by its bytes (the index remembers what the last save wrote) or only
// by reading it back through the loader, for a file another program wrote. The save itself is
// timed beside it.

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentStats.h"
#include "program/uGlobalObjects.h"
#include "safety/uQVVersions.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point Start) {
  return std::chrono::duration<double>(TClock::now() - Start).count();
}

// Range(0): notes; Range(1): 1 when the index vouches for the copy, 0 when it is read back.
void BM_KeepVersion(benchmark::State& State) {
  const std::string source = BenchDataFile(static_cast<std::size_t>(State.range(0)));
  const bool byIndex = State.range(1) != 0;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "quillery-bench" / "versions";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "data");
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  const std::string file = (folder / "notes.qvx").string();
  TEventFIFO dispatcher;
  EventFIFO = &dispatcher;
  CreateGlobals();
  LoadDocument(source);
  auto* first = static_cast<TQVNotice*>(AllData->GetNoticeRoot()->GetChildList()->Children[0]);
  const std::size_t notes = CollectDocumentStats(*AllData).Notices;
  {
    TQVVersionKeeper keeper(file, 3);
    AllData->SaveToFile(file, true, false);
    keeper.Commit(notes);
  }
  double copy = 0, save = 0, commit = 0;
  int round = 0;
  for (auto _ : State) {
    first->SetParameter("Caption", "round " + std::to_string(++round));
    if (!byIndex) std::filesystem::remove(VersionsFolderOfDocument(file) + "index");
    auto start = TClock::now();
    TQVVersionKeeper keeper(file, 3);
    const double copied = Seconds(start);
    start = TClock::now();
    AllData->SaveToFile(file, true, false);
    const double saved = Seconds(start);
    start = TClock::now();
    keeper.Commit(notes);
    const double committed = Seconds(start);
    if (keeper.Kept().empty() || !keeper.Verified()) State.SkipWithError("no version was kept");
    copy += copied;
    save += saved;
    commit += committed;
    State.SetIterationTime(copied + committed);
  }
  const double n = static_cast<double>(State.iterations());
  State.counters["copy_ms"] = 1000 * copy / n;
  State.counters["commit_ms"] = 1000 * commit / n;
  State.counters["save_ms"] = 1000 * save / n;
  State.counters["share_of_save"] = (copy + commit) / save;
  FreeGlobals();
  EventFIFO = nullptr;
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeepVersion)
    ->ArgsProduct({{10000, 100000}, {1, 0}})
    ->ArgNames({"notes", "by_index"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
