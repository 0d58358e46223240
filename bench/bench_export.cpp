// Export of a generated document to a Markdown folder, an HTML page and a text file, against
// loading the same document, timed in the same run: an export should cost at most three loads.

#include "convert/uQVExport.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point Start) {
  return std::chrono::duration<double>(TClock::now() - Start).count();
}

// Range(0): notes; Range(1): the format.
void BM_Export(benchmark::State& State) {
  const std::string file = BenchDataFile(static_cast<std::size_t>(State.range(0)));
  const auto format = static_cast<TQVExportFormat>(State.range(1));
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / "quillery-bench" / "export-out";
  std::filesystem::remove_all(out);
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
    std::filesystem::remove_all(out); // not part of the export
    NewDocument();
  }
  FreeGlobals();
  EventFIFO = nullptr;
  const double n = static_cast<double>(State.iterations());
  State.counters["notes"] = static_cast<double>(notes);
  State.counters["load_ms"] = 1000 * load / n;
  State.counters["export_ms"] = 1000 * exported / n;
  State.counters["ratio"] = exported / load;
}
BENCHMARK(BM_Export)
    ->ArgNames({"notes", "format"})
    ->Args({100000, static_cast<int>(TQVExportFormat::Markdown)})
    ->Args({100000, static_cast<int>(TQVExportFormat::Html)})
    ->Args({100000, static_cast<int>(TQVExportFormat::Text)})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
