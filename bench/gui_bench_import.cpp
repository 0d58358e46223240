// SPDX-License-Identifier: GPL-3.0-or-later
// Importing 100,000 notes into an open document as File, Import does, under the offscreen
// platform: reading a CherryTree document of 100,000 nodes, making the notes and inserting them
// at the top level as one step, up to the trees showing them; then Undo and Redo of that step.
// Each should take no longer than opening a document of 100,000 notes, measured here as well.

#include "app/uImportNotes.h"
#include "app/uMain.h"
#include "commands/uQVCommander.h"
#include "convert/uQVImport.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "trees/uQVTreeNotes.h"
#include "uBenchFiles.h"
#include "uRunningProgram.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr std::size_t Nodes = 100000;

// The program on a small document, with no note selected: imported notes go to the top level,
// where the notes tree lays all of them out.
class TImportFixture {
public:
  TImportFixture() : Program(BenchDataFile(10)), Source(BenchCherryTreeFile(Nodes)) {
    Program.Main->SelectNote(nullptr);
  }
  // Imports the source; Parts, when given, hears how many seconds reading, making the notes'
  // XML and inserting them (until the trees are shown) took.
  void Import(benchmark::State* Parts = nullptr) {
    using TClock = std::chrono::steady_clock;
    const auto start = TClock::now();
    TQVImportTree tree = ReadImport(TQVImportSource::CherryTree, Source);
    const auto read = TClock::now();
    std::vector<std::string> notes = tree.ToXml();
    const auto made = TClock::now();
    InsertImportedNotes(*Program.Main, std::move(notes));
    QApplication::processEvents();
    const auto shown = TClock::now();
    if (!Parts) return;
    const auto seconds = [](auto From, auto To) {
      return std::chrono::duration<double>(To - From).count();
    };
    Parts->counters["read_s"] = seconds(start, read);
    Parts->counters["xml_s"] = seconds(read, made);
    Parts->counters["insert_s"] = seconds(made, shown);
  }
  double Shown() const { return static_cast<double>(ffTreeNotes->Model().NodeCount()); }

  TRunningProgram Program;
  std::string Source;
};

void BM_Open100kDocument(benchmark::State& State) {
  TRunningProgram program(BenchDataFile(10));
  const std::string large = BenchDataFile(100000), small = BenchDataFile(10);
  for (auto _ : State) {
    program.Main->LoadFile(large);
    QApplication::processEvents();
    State.counters["shown"] = static_cast<double>(ffTreeNotes->Model().NodeCount());
    State.PauseTiming();
    program.Main->LoadFile(small);
    QApplication::processEvents();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_Open100kDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Import100kNotes(benchmark::State& State) {
  TImportFixture fixture;
  for (auto _ : State) {
    fixture.Import(&State);
    State.counters["shown"] = fixture.Shown();
    State.PauseTiming();
    Commander->Undo();
    QApplication::processEvents();
    Commander->Clear();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_Import100kNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UndoImport100kNotes(benchmark::State& State) {
  TImportFixture fixture;
  fixture.Import();
  for (auto _ : State) {
    Commander->Undo();
    QApplication::processEvents();
    State.counters["shown"] = fixture.Shown();
    State.PauseTiming();
    Commander->Redo();
    QApplication::processEvents();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_UndoImport100kNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RedoImport100kNotes(benchmark::State& State) {
  TImportFixture fixture;
  fixture.Import();
  for (auto _ : State) {
    State.PauseTiming();
    Commander->Undo();
    QApplication::processEvents();
    State.ResumeTiming();
    Commander->Redo();
    QApplication::processEvents();
    State.counters["shown"] = fixture.Shown();
  }
}
BENCHMARK(BM_RedoImport100kNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
