// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVIdIndex.h"

#include "model/uQVBaseData.h"

#include <algorithm>
#include <vector>

namespace {

// Calls Visit for Top and every object below it that can be found by identifier.
template <typename TObject, typename TVisit> void ForEachFindable(TObject& Top, TVisit Visit) {
  if (Top.IsParameterLike()) return;
  std::vector<TObject*> pending{&Top};
  while (!pending.empty()) {
    TObject* object = pending.back();
    pending.pop_back();
    Visit(*object);
    for (const auto& child : object->Children)
      if (!child->IsParameterLike()) pending.push_back(child.get());
  }
}

} // namespace

TQVIdIndex::TEntry* TQVIdIndex::Slot(std::int32_t ID, bool Create) const {
  std::vector<TEntry>& dense = FDense[ID < 0];
  const std::uint64_t at = ID < 0 ? static_cast<std::uint64_t>(-static_cast<std::int64_t>(ID))
                                  : static_cast<std::uint64_t>(ID);
  if (at < dense.size()) return &dense[at];
  if (!Create) {
    const auto found = FSparse.find(ID);
    return found == FSparse.end() ? nullptr : &found->second;
  }
  // Growing by doubling keeps the arrays at most about twice the largest identifier in them.
  if (at < 2 * dense.size() + 4096) {
    const std::size_t size = std::max<std::size_t>(at + 1, 2 * dense.size());
    dense.resize(size);
    // What the map held below the new end belongs in the array now.
    for (auto it = FSparse.begin(); it != FSparse.end();) {
      const std::int64_t id = it->first;
      const std::uint64_t magnitude = static_cast<std::uint64_t>(id < 0 ? -id : id);
      if ((id < 0) == (ID < 0) && magnitude < size) {
        dense[magnitude] = it->second;
        it = FSparse.erase(it);
      } else {
        ++it;
      }
    }
    return &dense[at];
  }
  return &FSparse[ID];
}

void TQVIdIndex::Add(TQVBaseData& Object) {
  if (Object.IsList()) static_cast<TQVBaseList&>(Object).DocumentIndex = this;
  TEntry& entry = *Slot(Object.ID, true);
  if (entry.Count++ == 0) entry.Object = &Object;
  ++FSize;
}

void TQVIdIndex::Remove(TQVBaseData& Object) {
  if (Object.IsList()) static_cast<TQVBaseList&>(Object).DocumentIndex = nullptr;
  TEntry* entry = Slot(Object.ID, false);
  if (!entry || entry->Count == 0) return;
  --FSize;
  if (--entry->Count == 0) {
    entry->Object = nullptr;
    FSparse.erase(Object.ID); // nothing when the entry is in an array
    return;
  }
  if (entry->Object == &Object) entry->Object = nullptr;
}

void TQVIdIndex::AddSubtree(TQVBaseData& Top) {
  ForEachFindable(Top, [this](TQVBaseData& Object) { Add(Object); });
}

void TQVIdIndex::RemoveSubtree(TQVBaseData& Top) {
  ForEachFindable(Top, [this](TQVBaseData& Object) { Remove(Object); });
}

void TQVIdIndex::Rebuild(TQVBaseData& Document) {
  for (std::vector<TEntry>& dense : FDense)
    dense.clear();
  FSparse.clear();
  FSize = 0;
  for (const auto& child : Document.Children)
    AddSubtree(*child);
}

TQVBaseData* TQVIdIndex::Find(std::int32_t ID, const TQVBaseData& Document) const {
  TEntry* entry = Slot(ID, false);
  if (!entry || entry->Count == 0) return nullptr;
  if (entry->Count == 1 && entry->Object) return entry->Object;
  // Several share the identifier, or the one kept here left: the walk knows which comes first.
  TQVBaseData* first = Document.WalkForID(ID);
  if (entry->Count == 1) entry->Object = first;
  return first;
}

TQVIdIndex* DocumentIdIndex(const TQVBaseData& Object) {
  if (Object.IsList()) return static_cast<const TQVBaseList&>(Object).DocumentIndex;
  if (Object.List) return Object.List->DocumentIndex;
  return Object.Owner ? Object.Owner->IdIndex() : Object.IdIndex();
}
