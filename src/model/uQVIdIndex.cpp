#include "model/uQVIdIndex.h"

#include "model/uQVBaseData.h"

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

void TQVIdIndex::Add(TQVBaseData& Object) {
  if (Object.IsList()) static_cast<TQVBaseList&>(Object).DocumentIndex = this;
  TEntry& entry = FEntries[Object.ID];
  if (entry.Count++ == 0) entry.Object = &Object;
  ++FSize;
}

void TQVIdIndex::Remove(TQVBaseData& Object) {
  if (Object.IsList()) static_cast<TQVBaseList&>(Object).DocumentIndex = nullptr;
  const auto found = FEntries.find(Object.ID);
  if (found == FEntries.end()) return;
  TEntry& entry = found->second;
  --FSize;
  if (--entry.Count == 0) {
    FEntries.erase(found);
    return;
  }
  if (entry.Object == &Object) entry.Object = nullptr;
}

void TQVIdIndex::AddSubtree(TQVBaseData& Top) {
  ForEachFindable(Top, [this](TQVBaseData& Object) { Add(Object); });
}

void TQVIdIndex::RemoveSubtree(TQVBaseData& Top) {
  ForEachFindable(Top, [this](TQVBaseData& Object) { Remove(Object); });
}

void TQVIdIndex::Rebuild(TQVBaseData& Document) {
  FEntries.clear();
  FSize = 0;
  std::size_t count = 0;
  for (const auto& child : Document.Children)
    ForEachFindable(*child, [&count](const TQVBaseData&) { ++count; });
  FEntries.reserve(count);
  for (const auto& child : Document.Children)
    AddSubtree(*child);
}

TQVBaseData* TQVIdIndex::Find(std::int32_t ID, const TQVBaseData& Document) const {
  const auto found = FEntries.find(ID);
  if (found == FEntries.end()) return nullptr;
  TEntry& entry = found->second;
  if (entry.Count == 1 && entry.Object) return entry.Object;
  // Several share the identifier, or the one kept here left: the walk knows which comes first.
  TQVBaseData* first = Document.WalkForID(ID);
  if (entry.Count == 1) entry.Object = first;
  return first;
}

TQVIdIndex* DocumentIdIndex(const TQVBaseData& Object) {
  if (Object.IsList()) return static_cast<const TQVBaseList&>(Object).DocumentIndex;
  if (Object.List) return Object.List->DocumentIndex;
  return Object.Owner ? Object.Owner->IdIndex() : Object.IdIndex();
}
