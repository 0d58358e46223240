// SPDX-License-Identifier: GPL-3.0-or-later
// The tag index of the 100,000-note document, every note tagged with one to three of 500 tags:
// a build from scratch (the target: at most 100 ms), and one note's tags changed with the
// index kept current through the dispatcher.

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVTagIndex.h"
#include "model/uQVTags.h"
#include "program/uGlobalObjects.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

class TTaggedDocument {
public:
  TTaggedDocument() {
    EventFIFO = &FFifo;
    CreateGlobals();
    LoadDocument(BenchDataFile(100000));
    std::size_t n = 0;
    TBusyScope busy;
    ForEachTagNote(*AllData->GetNoticeRoot(), [&](TQVBaseData& Note) {
      std::string value;
      for (std::size_t t = 0; t <= n % 3; ++t)
        value += (t ? ", Topic " : "Topic ") + std::to_string((n * 7 + t * 131) % 500);
      Note.GetParameter(TagsParameter)->SetValue(value);
      ++n;
    });
    Notes = n;
  }
  ~TTaggedDocument() {
    FreeGlobals();
    EventFIFO = nullptr;
  }
  TQVBaseData& Root() const { return *AllData->GetNoticeRoot(); }
  std::size_t Notes = 0;

private:
  TEventFIFO FFifo;
};

void BM_TagIndexBuild100k(benchmark::State& State) {
  const TTaggedDocument document;
  TQVTagIndex index;
  for (auto _ : State) {
    index.Build(document.Root());
    benchmark::DoNotOptimize(index.Size());
  }
  State.counters["notes"] = static_cast<double>(document.Notes);
  State.counters["tags"] = static_cast<double>(index.Size());
  State.counters["tagged"] = static_cast<double>(index.TaggedNotes());
}
BENCHMARK(BM_TagIndexBuild100k)->Unit(benchmark::kMillisecond)->MinTime(2);

// One note's tags set, heard by the watch: what every change made in the properties panel costs.
void BM_TagWatchOneNote100k(benchmark::State& State) {
  const TTaggedDocument document;
  TQVTagWatch watch;
  watch.Attach(&document.Root());
  TQVBaseData* note = nullptr;
  ForEachTagNote(document.Root(), [&](TQVBaseData& Note) { note = note ? note : &Note; });
  std::size_t n = 0;
  for (auto _ : State) {
    note->GetParameter(TagsParameter)->SetValue(n++ % 2 ? "Topic 1, Topic 2" : "Topic 3");
    benchmark::DoNotOptimize(watch.Index.Size());
  }
}
BENCHMARK(BM_TagWatchOneNote100k)->Unit(benchmark::kMicrosecond);

} // namespace
