// SPDX-License-Identifier: GPL-3.0-or-later
// Export of a generated document to a Markdown folder, an HTML page and a text file, against
// loading the same document, timed in the same run: an export should cost at most three loads.
// A Markdown folder of 100,000 notes is 133,400 files and folders: to a disk, creating them
// costs the file system more than all the rest, so the folder is also written to memory
// (/dev/shm, where the machine has it), which shows what the export itself costs, and
// BM_CopyFinishedFolder times copying the finished folder from memory to the disk and syncing
// it, the least any program writing those files must spend.

#include "convert/uQVExport.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Seconds(TClock::time_point Start) {
  return std::chrono::duration<double>(TClock::now() - Start).count();
}

enum TPlace { plDisk, plMemory };

// Where the output goes: the temporary folder (on the disk), or a memory file system.
fs::path OutputFolder(TPlace Place) {
  const fs::path base = Place == plMemory && fs::is_directory("/dev/shm")
                            ? fs::path("/dev/shm")
                            : fs::temp_directory_path();
  return base / "quillery-bench-export-out";
}

// Range(0): notes; Range(1): the format; Range(2): the place.
void BM_Export(benchmark::State& State) {
  const std::string file = BenchDataFile(static_cast<std::size_t>(State.range(0)));
  const auto format = static_cast<TQVExportFormat>(State.range(1));
  const fs::path out = OutputFolder(static_cast<TPlace>(State.range(2)));
  fs::remove_all(out);
  TEventFIFO dispatcher;
  EventFIFO = &dispatcher;
  CreateGlobals();
  double load = 0, exported = 0;
  std::size_t notes = 0;
  for (auto _ : State) {
    auto start = TClock::now();
    LoadDocument(file);
    load += Seconds(start);
    start = TClock::now();
    notes = ExportNotes(*AllData, TQVExportScope::All, format, out.string()).Notes;
    const double took = Seconds(start);
    exported += took;
    State.SetIterationTime(took);
    fs::remove_all(out); // not part of the export
    NewDocument();
  }
  FreeGlobals();
  EventFIFO = nullptr;
  const double n = static_cast<double>(State.iterations());
  State.SetLabel(out.parent_path().string());
  State.counters["notes"] = static_cast<double>(notes);
  State.counters["load_ms"] = 1000 * load / n;
  State.counters["export_ms"] = 1000 * exported / n;
  State.counters["ratio"] = exported / load;
}
BENCHMARK(BM_Export)
    ->ArgNames({"notes", "format", "memory"})
    ->Args({100000, static_cast<int>(TQVExportFormat::Markdown), plDisk})
    ->Args({100000, static_cast<int>(TQVExportFormat::Markdown), plMemory})
    ->Args({100000, static_cast<int>(TQVExportFormat::Html), plDisk})
    ->Args({100000, static_cast<int>(TQVExportFormat::Text), plDisk})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor for the Markdown folder on the disk: the finished folder (made in memory) copied
// to the disk and synced, as the export syncs it. Range(0): notes.
void BM_CopyFinishedFolder(benchmark::State& State) {
  const std::size_t notes = static_cast<std::size_t>(State.range(0));
  const fs::path source = OutputFolder(plMemory);
  const fs::path copy = OutputFolder(plDisk).string() + "-copy";
  fs::remove_all(source);
  fs::remove_all(copy);
  {
    TEventFIFO dispatcher;
    EventFIFO = &dispatcher;
    CreateGlobals();
    LoadDocument(BenchDataFile(notes));
    ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Markdown, source.string());
    FreeGlobals();
    EventFIFO = nullptr;
  }
  for (auto _ : State) {
    const auto start = TClock::now();
    fs::copy(source, copy, fs::copy_options::recursive);
    if (const int fd = ::open(copy.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
      ::syncfs(fd);
      ::close(fd);
    }
    State.SetIterationTime(Seconds(start));
    fs::remove_all(copy);
  }
  fs::remove_all(source);
  State.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(BM_CopyFinishedFolder)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
