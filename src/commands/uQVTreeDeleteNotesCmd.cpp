// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/uQVTreeDeleteNotesCmd.h"

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

void TQVTreeDeleteNotesCmd::Execute() {
  TQVCommand::Execute();
  // The editor's pending text belongs in its note before the note leaves.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  FRuns.clear();
  std::unordered_set<const TQVBaseData*> doomed;
  std::vector<TQVBaseItem*> items;
  for (const std::int32_t id : IDs) {
    TQVBaseItem* item = FindItem(id);
    if (!item || !item->List || !item->IsNotice() || (item->Kind & kfRoot)) continue;
    if (doomed.insert(item).second) items.push_back(item);
  }
  // A note below another one goes with it. The walk up stops at the first doomed ancestor.
  std::unordered_map<TQVBaseList*, std::size_t> perList;
  std::vector<TQVBaseList*> lists;
  for (TQVBaseItem* item : items) {
    bool below = false;
    for (const TQVBaseData* p = item->Owner; p && !below; p = p->Owner)
      below = doomed.count(p) != 0;
    if (below) continue;
    if (perList[item->List]++ == 0) lists.push_back(item->List);
  }
  for (TQVBaseList* list : lists) {
    // One pass over the list finds the places of its doomed notes, however many there are.
    std::vector<std::size_t> places;
    places.reserve(perList[list]);
    for (std::size_t i = 0; i < list->Children.Count(); ++i) {
      const TQVBaseData* child = list->Children[i];
      if (!doomed.count(child)) continue;
      bool below = false;
      for (const TQVBaseData* p = child->Owner; p && !below; p = p->Owner)
        below = doomed.count(p) != 0;
      if (!below) places.push_back(i);
    }
    const std::int32_t parentID = list->Owner ? list->Owner->ID : 0;
    // From the last run to the first, so that the places before stay.
    std::size_t end = places.size();
    while (end > 0) {
      std::size_t begin = end - 1;
      while (begin > 0 && places[begin - 1] + 1 == places[begin])
        --begin;
      TRun run;
      run.ParentID = parentID;
      run.Index = places[begin];
      // A single note leaves as a delete of one note always did.
      if (end - begin == 1) {
        if (std::unique_ptr<TQVBaseData> one = list->Detach(list->Children[places[begin]]))
          run.Items.push_back(std::move(one));
      } else {
        run.Items = list->DetachBlock(places[begin], end - begin);
      }
      if (!run.Items.empty()) FRuns.push_back(std::move(run));
      end = begin;
    }
  }
}

void TQVTreeDeleteNotesCmd::Undo() {
  TQVCommand::Undo();
  // Backwards: every run goes back into a list that is as it was when the run left it.
  for (auto run = FRuns.rbegin(); run != FRuns.rend(); ++run) {
    TQVBaseItem* parent = FindItem(run->ParentID);
    if (!parent || run->Items.empty()) continue;
    // A note that exists again (some other way) is not put in a second time.
    bool present = false;
    for (const auto& item : run->Items)
      present = present || FindItem(item->ID) != nullptr;
    if (present) continue;
    TBusyScope busy;
    TQVItemList* list = parent->GetChildList();
    if (run->Items.size() == 1) {
      TQVBaseData* before =
          run->Index < list->Children.Count() ? list->Children[run->Index] : nullptr;
      list->Insert(std::move(run->Items.front()), before);
    } else {
      list->InsertBlockAt(run->Index, std::move(run->Items));
    }
    run->Items.clear();
  }
  FRuns.clear();
}

void TQVTreeDeleteNotesCmd::Redo() {
  Execute();
}

std::size_t TQVTreeDeleteNotesCmd::Taken() const {
  std::size_t count = 0;
  for (const TRun& run : FRuns)
    count += run.Items.size();
  return count;
}
