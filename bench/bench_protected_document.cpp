// SPDX-License-Identifier: GPL-3.0-or-later
// A document protected by a password against the same document in clear, side by side in one
// run: opening, a whole save and Ctrl+S after one change. The key is derived once beforehand;
// what the derivation costs is measured on its own (BM_DeriveKey).

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentKey.h"
#include "program/uGlobalObjects.h"
#include "session/uQVDocumentSession.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

namespace {

using TClock = std::chrono::steady_clock;

// Wall-clock seconds since Start, taken on the steady clock so that each timed span is unaffected
// by changes to the system clock.
double Seconds(TClock::time_point Start) {
  return std::chrono::duration<double>(TClock::now() - Start).count();
}

// Sets up the globals and writes a sealed copy of the benchmark file with a derived key, then
// leaves an empty document, so each benchmark loads what it measures itself.
struct TProtectedGlobals {
  TEventFIFO Dispatcher;
  std::shared_ptr<const TQVDocumentKey> Key;
  std::string Clear, Sealed;
  explicit TProtectedGlobals(std::size_t Notes) {
    EventFIFO = &Dispatcher;
    CreateGlobals();
    Clear = BenchDataFile(Notes);
    Sealed = Clear + ".protected";
    // The key is derived and remembered once, before any sealed file is read; the loads of the
    // sealed file below pass no password.
    Key = MakeDocumentKey(TQVPassword("bench password"));
    RememberKey(Key);
    LoadDocument(Clear);
    AllData->Protection = Key;
    // A sealed file left by an earlier run is removed, so this save writes it anew.
    std::filesystem::remove(Sealed);
    AllData->SaveToFile(Sealed, true, false);
    NewDocument();
  }
  // Teardown runs in the reverse order of setup: the sealed file is deleted, the globals are
  // freed, and only then is the dispatcher unhooked.
  ~TProtectedGlobals() {
    std::filesystem::remove(Sealed);
    FreeGlobals();
    EventFIFO = nullptr;
  }
};

// Turns the summed seconds into per-iteration milliseconds. For example, 4 iterations with 2.0 s
// sealed and 1.6 s clear give protected_ms 500, clear_ms 400 and ratio 1.25.
void Report(benchmark::State& State, double Protected, double Clear) {
  const double n = static_cast<double>(State.iterations());
  State.counters["protected_ms"] = 1000 * Protected / n;
  State.counters["clear_ms"] = 1000 * Clear / n;
  State.counters["ratio"] = Protected / Clear;
}

void BM_ProtectedOpen(benchmark::State& State) {
  TProtectedGlobals globals(static_cast<std::size_t>(State.range(0)));
  double sealed = 0, clear = 0;
  // Both loads start from an empty document, and NewDocument stays outside the timed spans. Only
  // the sealed load goes to SetIterationTime, so the reported time is the protected open; the
  // clear time reaches the counters only.
  for (auto _ : State) {
    auto start = TClock::now();
    LoadDocument(globals.Clear);
    clear += Seconds(start);
    NewDocument();
    start = TClock::now();
    LoadDocument(globals.Sealed);
    const double took = Seconds(start);
    sealed += took;
    State.SetIterationTime(took);
    if (!AllData->Protection) State.SkipWithError("the protected file opened unprotected");
    NewDocument();
  }
  Report(State, sealed, clear);
}
BENCHMARK(BM_ProtectedOpen)
    ->Arg(100000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Everything written, as Save as does.
void BM_ProtectedSave(benchmark::State& State) {
  TProtectedGlobals globals(static_cast<std::size_t>(State.range(0)));
  const std::string target = globals.Clear + ".saved";
  LoadDocument(globals.Clear);
  double sealed = 0, clear = 0;
  for (auto _ : State) {
    // Each save writes a whole new file. Protection is switched off for the clear save and back on
    // for the sealed one, with the same document and target path for both.
    std::filesystem::remove(target);
    AllData->Protection = nullptr;
    auto start = TClock::now();
    AllData->SaveToFile(target, true, false);
    clear += Seconds(start);
    std::filesystem::remove(target);
    AllData->Protection = globals.Key;
    start = TClock::now();
    AllData->SaveToFile(target, true, false);
    const double took = Seconds(start);
    sealed += took;
    State.SetIterationTime(took);
  }
  Report(State, sealed, clear);
  std::filesystem::remove(target);
}
BENCHMARK(BM_ProtectedSave)
    ->Arg(100000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Ctrl+S through the session after one note's text changed, over a file it wrote before. The
// same number of saves in clear are timed first (the document remembers how the last file it
// wrote was cut, so the two cannot alternate).
void BM_ProtectedSaveAfterOneChange(benchmark::State& State) {
  TProtectedGlobals globals(static_cast<std::size_t>(State.range(0)));
  const std::string clearTarget = globals.Clear + ".edited", sealedTarget = clearTarget + "-p";
  LoadDocument(globals.Clear);
  std::vector<TQVBaseItem*> notes;
  for (const auto& entry : AllData->GetNoticeRoot()->GetChildList()->Children)
    notes.push_back(static_cast<TQVBaseItem*>(entry.get()));
  std::size_t round = 0;
  // The stride of 7919 spreads edits over the notes: with 100,000 notes, round 1 picks note 7919
  // and round 2 picks note 15838. The round counter carries on from the clear phase into the
  // sealed one, so every new text differs from the last.
  const auto change = [&] {
    TQVBaseItem* note = notes[(round * 7919) % notes.size()];
    note->GetParameter("Note")->SetValue("{\\rtf1 changed " + std::to_string(round++) + "}");
    note->SetOwnModified(true);
  };
  // This matches the Iterations(8) set at registration, so the clear and sealed phases save
  // equally often.
  const int rounds = static_cast<int>(State.max_iterations);
  std::filesystem::remove(clearTarget);
  std::filesystem::remove(sealedTarget);
  double clear = 0;
  // This first, untimed save gives each target a file written before, over which the timed saves
  // then go.
  if (!Session().Save(clearTarget).Saved) State.SkipWithError("the first save did not happen");
  for (int i = 0; i < rounds; ++i) {
    change();
    const auto start = TClock::now();
    Session().Save(clearTarget);
    clear += Seconds(start);
  }
  AllData->Protection = globals.Key;
  if (!Session().Save(sealedTarget).Saved) State.SkipWithError("the first save did not happen");
  double sealed = 0;
  for (auto _ : State) {
    State.PauseTiming();
    change();
    State.ResumeTiming();
    const auto start = TClock::now();
    Session().Save(sealedTarget);
    const double took = Seconds(start);
    sealed += took;
    State.SetIterationTime(took);
  }
  Report(State, sealed, clear);
  State.counters["copied_runs"] = static_cast<double>(AllData->TakenOverByLastSave());
  std::filesystem::remove(clearTarget);
  std::filesystem::remove(sealedTarget);
}
BENCHMARK(BM_ProtectedSaveAfterOneChange)
    ->Arg(100000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
