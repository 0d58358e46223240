// SPDX-License-Identifier: GPL-3.0-or-later
// The notes that link to a note, found by reading every note's text of the 100,000-note
// document: what the properties panel's Linked from page and the delete question cost.
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVNoteLinks.h"
#include "program/uGlobalObjects.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FindBacklinks(benchmark::State& State) {
  TEventFIFO dispatcher;
  EventFIFO = &dispatcher;
  CreateGlobals();
  LoadDocument(BenchDataFile(100000));
  // A link to the first note from every hundredth note.
  const TQVBaseData* target = AllData->GetNoticeRoot()->GetChildList()->Children[0];
  std::size_t made = 0, seen = 0;
  ForEachNoticePath(*AllData, [&](const TQVNotice& Note, std::string_view) {
    if (seen++ % 100 != 0) return;
    auto& note = const_cast<TQVNotice&>(Note);
    note.GetParameter("Note")->Value += NoteLinkRtf(target->ID, "target");
    ++made;
  });
  std::size_t found = 0;
  for (auto _ : State)
    found = FindBacklinks(*AllData, *target).size();
  State.counters["linking_notes"] = static_cast<double>(found);
  State.counters["links_made"] = static_cast<double>(made);
  FreeGlobals();
  EventFIFO = nullptr;
}
BENCHMARK(BM_FindBacklinks)->Unit(benchmark::kMillisecond);

} // namespace
