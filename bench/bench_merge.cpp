// SPDX-License-Identifier: GPL-3.0-or-later
// Merging two 100,000-note documents that each changed 1,000 notes since their base: the time
// of the merge, and its peak memory against that of loading one of the documents. And the same
// merge as the program runs it, one step of undo: the merge with the copy of the notes it keeps,
// its undo and its redo.

#include "commands/uQVCommander.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "merge/uQVMerge.h"
#include "model/uController.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "session/uQVMergeCommand.h"
#include "uBenchFiles.h"
#include "uBenchMemory.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <malloc.h>
#include <memory>

namespace {

using TClock = std::chrono::steady_clock;

// Walks the tree depth first with a stack, starting at the notice root, and collects every notice
// except the root itself; the children of parameter-like objects are never pushed. Since the last
// child pushed is taken first, the order is not the document's order.
std::vector<TQVNotice*> NotesOf(TQVAllData& Doc) {
  std::vector<TQVNotice*> notes;
  std::vector<TQVBaseData*> pending{Doc.GetNoticeRoot()};
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsNotice() && object != Doc.GetNoticeRoot())
      notes.push_back(static_cast<TQVNotice*>(object));
    if (object->IsParameterLike()) continue;
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
  return notes;
}

// 1,000 changes to Doc: texts and captions of notes spread over it (Offset apart from the other
// side's, with a few notes both change), moves, new notes and deletions.
void Change(TQVAllData& Doc, std::size_t Offset, const char* Side) {
  std::vector<TQVNotice*> notes = NotesOf(Doc);
  const std::size_t n = notes.size();
  // Picks notes 97 apart, shifted by Offset and wrapped by the count: with Offset 50 and 100,000
  // notes, i = 2 gives index 244, while Offset 0 gives 194. So the two sides mostly change
  // different notes.
  const auto at = [&](std::size_t i) { return notes[(Offset + i * 97) % n]; };
  for (std::size_t i = 0; i < 850; ++i) {
    // The first 20 are the same notes on both sides, changed differently.
    TQVNotice* note = i < 20 ? notes[(i * 4999) % n] : at(i);
    note->GetParameter("Note")->SetValue(std::string("{\\rtf1 ") + Side + " " + std::to_string(i) +
                                         "}");
    note->SetOwnModified(true);
  }
  TQVItemList* top = Doc.GetNoticeRoot()->GetChildList();
  for (std::size_t i = 0; i < 50; ++i) {
    // A top-level note moved to the end of its list.
    TQVBaseData* note = top->Children[(Offset + i * 13) % (top->Children.Count() - 1)];
    top->Move(note, static_cast<int>(top->Children.Count() - 1 - top->Children.IndexOf(note)));
  }
  for (std::size_t i = 0; i < 50; ++i) {
    auto added = std::make_unique<TQVNotice>();
    added->GetParameter("Caption")->SetValue(std::string(Side) + " new " + std::to_string(i));
    // The shared generator was seeded by Load from the document's ID range. New notes on either
    // side therefore draw identifiers after every loaded one and after each other's.
    added->ID = Controller->Generator.NextPositive();
    top->Insert(std::move(added), nullptr);
  }
  // All identifiers are gathered before any removal, and each is looked up again when its turn
  // comes. A note that is no longer found, or that has no list, is skipped rather than reached
  // through the pointers gathered before the removals.
  std::vector<std::int32_t> doomed;
  for (std::size_t i = 0; i < 50; ++i)
    doomed.push_back(at(5000 + i * 31)->ID);
  for (std::int32_t id : doomed)
    if (TQVBaseData* note = Doc.FindByID(id); note && note->List) note->List->Remove(note);
}

// Loads into a document of its own, apart from the global one. It then sets the shared generator's
// counters to that document's identifier range, so the IDs that Change creates do not clash with
// loaded ones.
std::unique_ptr<TQVAllData> Load(const std::string& File) {
  auto doc = std::make_unique<TQVAllData>();
  doc->LoadFromFile(File);
  std::int32_t maxID = 0, minID = 0;
  doc->CollectIdRange(maxID, minID);
  Controller->Generator.SetCounters(maxID, minID);
  return doc;
}

// Only MergeDocuments is timed. Loading, changing and freeing the three documents all happen with
// timing paused.
void BM_Merge(benchmark::State& State) {
  const std::string file = BenchDataFile(100000);
  TEventFIFO dispatcher;
  EventFIFO = &dispatcher;
  CreateGlobals();
  double took = 0, loadPeak = 0, mergePeak = 0;
  std::size_t conflicts = 0, entries = 0;
  for (auto _ : State) {
    State.PauseTiming();
    // Trimming before taking the baseline keeps memory freed in the previous iteration out of the
    // peak.
    malloc_trim(0);
    long before = StatusKiB("VmRSS");
    ResetPeak();
    auto base = Load(file);
    loadPeak = static_cast<double>(StatusKiB("VmHWM") - before) * 1024;
    auto ours = Load(file);
    auto theirs = Load(file);
    Change(*ours, 0, "ours");
    Change(*theirs, 50, "theirs");
    // The baseline is taken again after the three documents are held, so the merge peak counts
    // only what the merge adds on top of them.
    malloc_trim(0);
    before = StatusKiB("VmRSS");
    ResetPeak();
    State.ResumeTiming();
    const auto start = TClock::now();
    const TQVMergeResult result = MergeDocuments(base.get(), *ours, *theirs, {"bench"});
    const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
    State.PauseTiming();
    mergePeak = static_cast<double>(StatusKiB("VmHWM") - before) * 1024;
    took += seconds;
    State.SetIterationTime(seconds);
    conflicts = result.Count(TQVMergeKind::BothVersions);
    entries = result.Entries.size();
    base.reset();
    ours.reset();
    theirs.reset();
    State.ResumeTiming();
  }
  State.counters["merge_ms"] = 1000 * took / static_cast<double>(State.iterations());
  State.counters["load_peak_MB"] = loadPeak / 1e6;
  State.counters["merge_peak_MB"] = mergePeak / 1e6;
  // The merge's peak as a multiple of one load's peak: 600 MB over 300 MB reads as 2.
  State.counters["merge_x_load"] = mergePeak / loadPeak;
  State.counters["both_versions"] = static_cast<double>(conflicts);
  State.counters["listed"] = static_cast<double>(entries);
  FreeGlobals();
  EventFIFO = nullptr;
}
BENCHMARK(BM_Merge)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same merge as a command on a commander bound to ours, so it records an undo step. The
// execute is the manually timed part; undo and redo are timed with their own clocks while the
// benchmark timing is paused.
void BM_MergeCommand(benchmark::State& State) {
  const std::string file = BenchDataFile(100000);
  TEventFIFO dispatcher;
  EventFIFO = &dispatcher;
  CreateGlobals();
  double execute = 0, undo = 0, redo = 0, loadPeak = 0, executePeak = 0;
  for (auto _ : State) {
    State.PauseTiming();
    malloc_trim(0);
    long before = StatusKiB("VmRSS");
    ResetPeak();
    auto base = Load(file);
    loadPeak = static_cast<double>(StatusKiB("VmHWM") - before) * 1024;
    auto ours = Load(file);
    auto theirs = Load(file);
    Change(*ours, 0, "ours");
    Change(*theirs, 50, "theirs");
    TQVCommander commands;
    commands.Document = ours.get();
    malloc_trim(0);
    before = StatusKiB("VmRSS");
    ResetPeak();
    State.ResumeTiming();
    auto start = TClock::now();
    commands.Execute(std::make_unique<TQVMergeCmd>(base.get(), *theirs, TQVMergeOptions{"bench"}));
    const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
    State.PauseTiming();
    executePeak = static_cast<double>(StatusKiB("VmHWM") - before) * 1024;
    start = TClock::now();
    commands.Undo();
    undo += std::chrono::duration<double>(TClock::now() - start).count();
    start = TClock::now();
    commands.Redo();
    redo += std::chrono::duration<double>(TClock::now() - start).count();
    execute += seconds;
    State.SetIterationTime(seconds);
    // The command holds base and theirs, so the history is cleared before those documents are
    // freed.
    commands.Clear();
    base.reset();
    ours.reset();
    theirs.reset();
    State.ResumeTiming();
  }
  const double n = static_cast<double>(State.iterations());
  State.counters["merge_ms"] = 1000 * execute / n;
  State.counters["undo_ms"] = 1000 * undo / n;
  State.counters["redo_ms"] = 1000 * redo / n;
  State.counters["merge_peak_MB"] = executePeak / 1e6;
  State.counters["merge_x_load"] = executePeak / loadPeak;
  FreeGlobals();
  EventFIFO = nullptr;
}
BENCHMARK(BM_MergeCommand)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
