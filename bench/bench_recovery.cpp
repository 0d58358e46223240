// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery journal on the 100,000-note document: what the user-interface thread spends per
// journal write (copying what changed), set against what a whole snapshot would cost there,
// and what the writer thread and a restore spend.

#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVXmlWriter.h"
#include "program/uGlobalObjects.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVRecoveryTracker.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

using TClock = std::chrono::steady_clock;

double Ms(TClock::duration Duration) {
  return std::chrono::duration<double, std::milli>(Duration).count();
}

// The thread's own processor time: on a busy machine the wall clock also counts the time the
// thread waited for a core.
double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct TDocument {
  TEventFIFO Dispatcher;
  std::string File;
  TDocument() : File(BenchDataFile(100000)) {
    EventFIFO = &Dispatcher;
    CreateGlobals();
    LoadDocument(File);
  }
  ~TDocument() {
    FreeGlobals();
    EventFIFO = nullptr;
  }
};

TDocument& Document() {
  static TDocument document;
  return document;
}

std::vector<TQVNotice*> SomeNotes(std::size_t Count) {
  std::vector<TQVNotice*> notes;
  std::vector<TQVBaseData*> pending{AllData};
  while (!pending.empty() && notes.size() < Count) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsNotice() && !(object->Kind & kfRoot))
      notes.push_back(static_cast<TQVNotice*>(object));
    for (const auto& child : object->Children)
      if (!child->IsParameterLike()) pending.push_back(child.get());
  }
  return notes;
}

// The floor the design had to beat: the whole document as a snapshot on the user-interface
// thread, as the data file's XML text.
void BM_JournalWholeSnapshotOnTheUiThread(benchmark::State& State) {
  Document();
  for (auto _ : State) {
    pugi::xml_document doc;
    AllData->SaveToNode(NewDataDocument(doc));
    const std::string text = XmlToText(doc);
    benchmark::DoNotOptimize(text.data());
    State.counters["xml_MB"] = static_cast<double>(text.size()) / 1e6;
  }
  AllData->SetModified(false);
}
BENCHMARK(BM_JournalWholeSnapshotOnTheUiThread)->Unit(benchmark::kMillisecond)->Iterations(2);

// What the user-interface thread spends per journal write after the edits of a few seconds:
// a note's text stored (1 KB of RTF), a note renamed, a note made, one moved down. Counted:
// the edits' own cost to the tracker (hearing them) and the copy of what changed.
void BM_JournalWriteAfterEdits(benchmark::State& State) {
  Document();
  TQVRecoveryTracker tracker;
  tracker.Follow(AllData);
  const std::vector<TQVNotice*> notes = SomeNotes(2000);
  const std::string body = notes[0]->FindParameter("Note") ? notes[0]->FindParameter("Note")->Value
                                                           : std::string(1000, 'x');
  std::size_t round = 0, records = 0;
  double worst = 0, heard = 0, cpuWorst = 0, cpu = 0;
  for (auto _ : State) {
    State.PauseTiming();
    TQVNotice* note = notes[(round * 7) % notes.size()];
    TQVNotice* other = notes[(round * 13 + 5) % notes.size()];
    ++round;
    State.ResumeTiming();
    const auto edits = TClock::now();
    note->GetParameter("Note")->SetValue(body + std::to_string(round));
    other->GetParameter("Caption")->SetValue("Renamed " + std::to_string(round));
    Commander->Execute(std::make_unique<TQVTreeCreateCmd>(note->ID));
    if (other->List &&
        other->IndexInList() + 1 < static_cast<std::ptrdiff_t>(other->List->Children.Count()))
      Commander->Execute(std::make_unique<TQVTreeMoveUpDown>(other, 1));
    const auto copy = TClock::now();
    const double copyCpu = CpuMs();
    auto block = std::make_unique<pugi::xml_document>();
    std::size_t copied = 0;
    while (!tracker.Capture(block->append_child("Records"), std::chrono::milliseconds(8), &copied))
      records += copied;
    records += copied;
    const double tookCpu = CpuMs() - copyCpu;
    const auto done = TClock::now();
    benchmark::DoNotOptimize(block.get());
    worst = std::max(worst, Ms(done - copy));
    cpuWorst = std::max(cpuWorst, tookCpu);
    cpu += tookCpu;
    heard += Ms(copy - edits);
  }
  const double n = static_cast<double>(State.iterations());
  State.counters["copy_worst_ms"] = worst;
  State.counters["copy_cpu_worst_ms"] = cpuWorst;
  State.counters["copy_cpu_ms"] = cpu / n;
  State.counters["records"] = static_cast<double>(records) / n;
  State.counters["edits_ms"] = heard / n;
  Commander->Clear();
}
BENCHMARK(BM_JournalWriteAfterEdits)->Unit(benchmark::kMillisecond);

// A document without a file to stand on (a new one grown large, or one whose file changed
// on disk since it was opened): the whole of it is copied, in slices of 8 ms with the event
// loop running in between. Counted: the longest slice, the slices, their sum.
void BM_JournalWholeCopyInSlices(benchmark::State& State) {
  Document();
  TQVRecoveryTracker tracker;
  tracker.Follow(AllData);
  double longest = 0, longestCpu = 0, total = 0, slices = 0;
  for (auto _ : State) {
    tracker.TakeAll();
    bool done = false;
    while (!done) {
      auto records = std::make_unique<pugi::xml_document>();
      const auto start = TClock::now();
      const double startCpu = CpuMs();
      done = tracker.Capture(records->append_child("Records"), std::chrono::milliseconds(8));
      const double took = Ms(TClock::now() - start);
      longestCpu = std::max(longestCpu, CpuMs() - startCpu);
      longest = std::max(longest, took);
      total += took;
      ++slices;
      State.PauseTiming();
      records.reset();
      State.ResumeTiming();
    }
  }
  const double n = static_cast<double>(State.iterations());
  State.counters["slice_longest_ms"] = longest;
  State.counters["slice_cpu_longest_ms"] = longestCpu;
  State.counters["slices"] = slices / n;
  State.counters["sum_ms"] = total / n;
}
BENCHMARK(BM_JournalWholeCopyInSlices)->Unit(benchmark::kMillisecond)->Iterations(2);

// The writer thread's part: a journal begun on the document file (its copy is the base) and
// a commit of a few changed notes; and a whole document as records.
void BM_JournalWriterThread(benchmark::State& State) {
  TDocument& document = Document();
  const std::string folder =
      (std::filesystem::temp_directory_path() / "quillery-bench" / "recovery/").string();
  TQVRecoveryTracker tracker;
  tracker.Follow(AllData);
  const bool whole = State.range(0) == 1;
  for (auto _ : State) {
    TQVJournalWriter writer(folder, "bench.journal");
    TQVJournalHeader header;
    header.Process = ThisProcess();
    header.HasBase = !whole;
    header.Document = whole ? std::string() : document.File;
    header.File = JournalStampOf(document.File);
    if (whole) tracker.TakeAll();
    for (TQVNotice* note : SomeNotes(5))
      note->GetParameter("Caption")->SetValue("changed");
    const auto start = TClock::now();
    writer.Begin(header);
    bool done = false;
    while (!done) {
      auto records = std::make_unique<pugi::xml_document>();
      done = tracker.Capture(records->append_child("Records"), std::chrono::milliseconds(8));
      writer.Append(std::move(records));
    }
    writer.Commit({});
    writer.Wait();
    State.SetIterationTime(std::chrono::duration<double>(TClock::now() - start).count());
    State.counters["journal_MB"] =
        static_cast<double>(std::filesystem::file_size(writer.Path())) / 1e6;
    writer.Remove();
    writer.Wait();
  }
}
BENCHMARK(BM_JournalWriterThread)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"whole"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Restoring a journal of the document: its base read as the file is read, the changes laid
// over it, the result loaded.
void BM_JournalRestore(benchmark::State& State) {
  TDocument& document = Document();
  const std::string folder =
      (std::filesystem::temp_directory_path() / "quillery-bench" / "recovery/").string();
  std::string bytes;
  {
    LoadDocument(document.File);
    TQVRecoveryTracker tracker;
    tracker.Follow(AllData);
    TQVJournalWriter writer(folder, "restore.journal");
    TQVJournalHeader header;
    header.Process = ThisProcess();
    header.HasBase = true;
    header.Document = document.File;
    header.File = JournalStampOf(document.File);
    writer.Begin(header);
    for (TQVNotice* note : SomeNotes(100))
      note->GetParameter("Note")->SetValue("{\\rtf1 changed}");
    auto records = std::make_unique<pugi::xml_document>();
    tracker.Capture(records->append_child("Records"), std::chrono::hours(1));
    writer.Append(std::move(records));
    writer.Commit({});
    writer.Wait();
    std::ifstream in(writer.Path(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    writer.Remove();
  }
  for (auto _ : State)
    RestoreJournal(ReadJournal(bytes), "bench",
                   [](const std::function<void(TQVAllData&)>& Read) { LoadDocument(Read); });
  LoadDocument(document.File);
}
BENCHMARK(BM_JournalRestore)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
