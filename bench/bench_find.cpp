// SPDX-License-Identifier: GPL-3.0-or-later
// Find all over the 100,000-note document: one full pass that lists every hit, with the text
// of the note bodies read from their RTF (the first pass) and kept (every pass after it); and
// the reading alone. The target: every hit listed in at most 0.5 s.

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "find/uFindScan.h"
#include "find/uFindTextCache.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// The document, loaded for one benchmark.
class TDocument {
public:
  TDocument() {
    EventFIFO = &FFifo;
    CreateGlobals();
    LoadDocument(BenchDataFile(100000));
  }
  ~TDocument() {
    FreeGlobals();
    EventFIFO = nullptr;
  }
  const TQVBaseData& Root() const { return *AllData->GetNoticeRoot(); }

private:
  TEventFIFO FFifo;
};

std::size_t Pass(const TDocument& Document, const TFindQuery& Query, TFindTextCache& Cache,
                 std::size_t& Hits) {
  TFindScan scan(Query, Document.Root(), TFindScope::All, Cache);
  std::vector<TFindResult> results;
  scan.Step(TFindScan::TClock::time_point::max(), results);
  Hits = 0;
  for (const TFindResult& r : results)
    Hits += r.Hits;
  return results.size();
}

const char* const Queries[] = {"no note holds this", "garden", "garden invoice", "\"the garden\"",
                               "gard[a-z]n"};

// Arg 0: the query; arg 1: 1 when the cache starts empty (the first pass after a load).
void BM_FindAllPass100k(benchmark::State& State) {
  const char* text = Queries[State.range(0)];
  const TFindQuery query(text, {.Regex = State.range(0) == 4});
  const bool cold = State.range(1) == 1;
  const TDocument document;
  TFindTextCache cache;
  std::size_t notes = 0, hits = 0;
  if (!cold) Pass(document, query, cache, hits);
  for (auto _ : State) {
    if (cold) {
      State.PauseTiming();
      cache.Clear();
      State.ResumeTiming();
    }
    notes = Pass(document, query, cache, hits);
  }
  State.SetLabel(std::string(text) + (cold ? ", bodies read" : ", bodies kept"));
  State.counters["notes"] = double(notes);
  State.counters["hits"] = double(hits);
}
BENCHMARK(BM_FindAllPass100k)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The reading alone: the text of every body worked out from its RTF.
void BM_FindReadAllBodies100k(benchmark::State& State) {
  const TDocument document;
  const TQVBaseData& root = document.Root();
  std::size_t bytes = 0;
  for (auto _ : State) {
    TFindTextCache cache;
    bytes = 0;
    std::vector<const TQVBaseData*> pending{&root};
    while (!pending.empty()) {
      const TQVBaseData* object = pending.back();
      pending.pop_back();
      if (object->IsParameterLike()) continue;
      if (object->IsNotice()) bytes += cache.PlainText(*object).size();
      for (const auto& child : object->Children)
        pending.push_back(child.get());
    }
    State.PauseTiming();
    cache.Clear();
    State.ResumeTiming();
  }
  State.counters["text_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_FindReadAllBodies100k)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
