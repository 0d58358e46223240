// SPDX-License-Identifier: GPL-3.0-or-later
// The note search over the 100,000-note document, in the running program under the offscreen
// platform: one press of the search with a text that no note holds, so the walk tests every
// caption and every note text once and ends with its message (target: under 1 s). The message
// box is closed as soon as it is up. Also the text test alone over all note bodies, to tell the
// reading of the bodies from the walk over the tree.

#include "app/uMain.h"
#include "app/uQVProgram.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "qtkit/uMessageBoxes.h"
#include "search/uQVSearch.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "uBenchFiles.h"
#include "uDialogAnswerer.h"
#include "uRunningProgram.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

TRunningProgram& Program() {
  return SharedProgram(BenchDataFile(100000));
}

void BM_SearchPassWithoutHit100k(benchmark::State& State) {
  TRunningProgram& program = Program();
  ffTreeNotes->FocusNode(ffTreeNotes->FirstNode());
  ffTreeMain->Edit1->setText(QStringLiteral("no note holds this"));
  // Every box is closed as soon as the loop is idle, so the pass is measured, not the wait.
  TDialogAnswerer<QMessageBox> boxes([](QMessageBox* Box) { Box->accept(); },
                                     TDialogAnswerer<QMessageBox>::Every, 0);
  for (auto _ : State)
    ffDMNote->acNoteSearch->trigger();
  State.counters["notes"] = double(ffTreeNotes->Model().NodeCount());
  // One "No more items found" per press: the pass went all the way round.
  State.counters["messages"] = boxes.Answered;
  benchmark::DoNotOptimize(program.Main);
}
BENCHMARK(BM_SearchPassWithoutHit100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NoteTextTestAllBodies100k(benchmark::State& State) {
  Program();
  std::vector<const std::string*> bodies;
  std::size_t bytes = 0;
  for (TQVNode* node = ffTreeNotes->FirstNode(); node; node = ffTreeNotes->NextNode(node))
    if (const TQVParameter* body = node->Data.Item->FindParameter("Note")) {
      bodies.push_back(&body->Value);
      bytes += body->Value.size();
    }
  const QString find = QStringLiteral("no note holds this");
  for (auto _ : State) {
    int hits = 0;
    for (const std::string* body : bodies)
      hits += NoteTextContains(*body, find);
    benchmark::DoNotOptimize(hits);
  }
  State.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_NoteTextTestAllBodies100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
