// SPDX-License-Identifier: GPL-3.0-or-later
// The program with a large document, under the offscreen platform: its resident size with the
// 100,000-note document open and both trees filled (target at most 300 MB), starting with that
// document until the window is shown with its tree filled (target under 2 s), selecting a note
// whose body is 1 MB of formatted RTF (under 150 ms) and storing it back after an edit (under
// 100 ms).

#include "app/uMain.h"
#include "app/uQVProgram.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "core/uQVMemory.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "model/uQVAllData.h"
#include "qtkit/uMessageBoxes.h"
#include "trees/uQVTreeBase.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeTasks.h"
#include "uBenchFiles.h"
#include "uRunningProgram.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// First of the file, so that no benchmark before it has left its own memory behind. The time
// is that of the start; the counters are what the process holds once it is settled, and the
// most it held on the way.
void BM_ResidentWith100kNotes(benchmark::State& State) {
  const std::string file = BenchDataFile(100000);
  for (auto _ : State) {
    TRunningProgram program(file);
    State.PauseTiming();
    // Settled: what the event loop still has to do after the start is done.
    for (int i = 0; i < 10; ++i)
      QApplication::processEvents();
    State.counters["resident_MB"] = double(ResidentBytes()) / 1e6;
    State.counters["peak_MB"] = double(PeakResidentBytes()) / 1e6;
    State.counters["notes_rows"] = ffTreeNotes->Model().rowCount();
    State.counters["tasks_rows"] = ffTreeTasks->Model().rowCount();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_ResidentWith100kNotes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartWith100kNotes(benchmark::State& State) {
  const std::string file = BenchDataFile(100000);
  for (auto _ : State) {
    auto program = std::make_unique<TRunningProgram>(file);
    benchmark::DoNotOptimize(ffTreeNotes->FirstNode());
    // Taking the program down is not part of the start.
    State.PauseTiming();
    program.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_StartWith100kNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A small document whose second note holds a 1 MB body.
class TBigNoteFixture {
public:
  TBigNoteFixture() : Program(BenchDataFile(10)) {
    Note = static_cast<TQVNotice*>(ffTreeNotes->ItemOfNode(ffTreeNotes->FirstNode()));
    Other = static_cast<TQVNotice*>(
        ffTreeNotes->ItemOfNode(ffTreeNotes->NextNode(ffTreeNotes->FirstNode())));
    TBusyScope busy;
    Note->GetParameter("Note")->SetValue(GenerateRtfBody(1 << 20, 99));
  }
  TRunningProgram Program;
  TQVNotice* Note;
  TQVNotice* Other;
};

void BM_SelectNoteWith1MBBody(benchmark::State& State) {
  TBigNoteFixture fixture;
  for (auto _ : State) {
    fixture.Program.Main->SelectNote(fixture.Note);
    State.counters["chars"] =
        fixture.Program.Main->Editor->RichViewEdit1->document()->characterCount();
    State.PauseTiming();
    fixture.Program.Main->SelectNote(fixture.Other);
    State.ResumeTiming();
  }
}
BENCHMARK(BM_SelectNoteWith1MBBody)->Unit(benchmark::kMillisecond);

void BM_SetNoteTextWith1MBBody(benchmark::State& State) {
  TBigNoteFixture fixture;
  TFormRVMain& editor = *fixture.Program.Main->Editor;
  const std::string body = fixture.Note->FindParameter("Note")->Value;
  for (auto _ : State) {
    editor.SetNoteText(body);
  }
}
BENCHMARK(BM_SetNoteTextWith1MBBody)->Unit(benchmark::kMillisecond);

void BM_StoreNoteWith1MBBody(benchmark::State& State) {
  TBigNoteFixture fixture;
  TffMain& main = *fixture.Program.Main;
  main.SelectNote(fixture.Note);
  State.counters["chars"] = main.Editor->RichViewEdit1->document()->characterCount();
  for (auto _ : State) {
    State.PauseTiming();
    QTextCursor cursor(main.Editor->RichViewEdit1->document());
    cursor.insertText(QStringLiteral("x"));
    State.ResumeTiming();
    main.StoreNote();
  }
}
BENCHMARK(BM_StoreNoteWith1MBBody)->Unit(benchmark::kMillisecond);

} // namespace
