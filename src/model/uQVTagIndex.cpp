// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVTagIndex.h"

#include "model/uQVBaseData.h"
#include "model/uQVIdIndex.h"
#include "model/uQVTags.h"

#include <algorithm>

bool TagsCountNote(const TQVBaseData& Note) {
  return Note.IsNotice() && !(Note.Kind & kfRoot);
}


void ForEachTagNote(TQVBaseData& Top, const std::function<void(TQVBaseData&)>& Visit) {
  std::vector<TQVBaseData*> pending{&Top};
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike()) continue;
    if (TagsCountNote(*object)) Visit(*object);
    const auto& children = object->Children.Raw();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (!(*it)->IsParameterLike()) pending.push_back(it->get());
  }
}

void TQVTagIndex::Clear() {
  FTags.clear();
  FNoteKeys.clear();
  ++FRevision;
}

void TQVTagIndex::Build(const TQVBaseData& Top) {
  Clear();
  AddSubtree(Top);
}

void TQVTagIndex::AddNote(const TQVBaseData& Note) {
  const TQVParameter* parameter = Note.FindParameter(TagsParameter);
  if (parameter && !parameter->Value.empty()) SetNote(Note.ID, parameter->Value);
}

// The walk changes nothing: it only hands the notes on.
void TQVTagIndex::AddSubtree(const TQVBaseData& Top) {
  ForEachTagNote(const_cast<TQVBaseData&>(Top), [this](TQVBaseData& Note) { AddNote(Note); });
  ++FRevision;
}

void TQVTagIndex::RemoveSubtree(const TQVBaseData& Top) {
  if (FNoteKeys.empty()) return;
  ForEachTagNote(const_cast<TQVBaseData&>(Top),
                 [this](TQVBaseData& Note) { RemoveNote(Note.ID); });
}

void TQVTagIndex::RemoveNote(std::int32_t ID) {
  const auto found = FNoteKeys.find(ID);
  if (found == FNoteKeys.end()) return;
  for (const std::string& key : found->second) {
    const auto tag = FTags.find(key);
    if (tag == FTags.end()) continue;
    tag->second.Notes.erase(ID);
    if (tag->second.Notes.empty()) FTags.erase(tag);
  }
  FNoteKeys.erase(found);
  ++FRevision;
}

void TQVTagIndex::SetNote(std::int32_t ID, std::string_view Value) {
  RemoveNote(ID);
  std::vector<std::string> tags = ParseTags(Value);
  if (tags.empty()) return;
  std::vector<std::string> keys;
  keys.reserve(tags.size());
  for (std::string& name : tags) {
    std::string key = TagKey(name);
    auto [entry, added] = FTags.try_emplace(key);
    if (added) {
      entry->second.Name = std::move(name);
      entry->second.Key = key;
    }
    entry->second.Notes.insert(ID);
    keys.push_back(std::move(key));
  }
  FNoteKeys[ID] = std::move(keys);
  ++FRevision;
}

std::vector<const TQVTagEntry*> TQVTagIndex::Tags() const {
  std::vector<const TQVTagEntry*> tags;
  tags.reserve(FTags.size());
  for (const auto& [key, entry] : FTags)
    tags.push_back(&entry);
  std::sort(tags.begin(), tags.end(), [](const TQVTagEntry* A, const TQVTagEntry* B) {
    return A->Key != B->Key ? A->Key < B->Key : A->Name < B->Name;
  });
  return tags;
}

const TQVTagEntry* TQVTagIndex::Find(std::string_view Name) const {
  const auto found = FTags.find(TagKey(Name));
  return found == FTags.end() ? nullptr : &found->second;
}

std::string TQVTagIndex::Spelling(std::string_view Name) const {
  const TQVTagEntry* entry = Find(Name);
  return entry ? entry->Name : NormalizeTag(Name);
}

// ---------------------------------------------------------------------------------------------

TQVTagWatch::TQVTagWatch() {
  if (EventFIFO) EventFIFO->Register(this);
}

TQVTagWatch::~TQVTagWatch() {
  if (EventFIFO) EventFIFO->Unregister(this);
}

void TQVTagWatch::Attach(const TQVBaseData* Root) {
  FRoot = Root;
  FIds = Root ? DocumentIdIndex(*Root) : nullptr;
  if (Root)
    Index.Build(*Root);
  else
    Index.Clear();
  Notify();
}

bool TQVTagWatch::Mine(const TQVBaseData& Object) const {
  // A document keeps one identifier index: an object of another document (an import being
  // built, a merge's base) has another, or none.
  return FRoot && DocumentIdIndex(Object) == FIds;
}

void TQVTagWatch::Notify() {
  if (Changed) Changed();
}

void TQVTagWatch::HandleEvent(TQVEvent& Event) {
  if (!FRoot || !Event.Data) return;
  TQVBaseData& data = *Event.Data;
  const auto tagsOf = [](const TQVBaseData& Object) -> const TQVBaseData* {
    // A "Tags" parameter, answered with its note.
    if (!(Object.Kind & kfParameter) || Object.IsList()) return nullptr;
    const auto& parameter = static_cast<const TQVParameter&>(Object);
    if (parameter.Name != TagsParameter || !parameter.Owner) return nullptr;
    return TagsCountNote(*parameter.Owner) ? parameter.Owner : nullptr;
  };
  switch (Event.Kind) {
  // Parameters and their lists are in no identifier index: their note tells the document.
  case evParameterChanged:
  case evItemAdded: {
    if (const TQVBaseData* note = tagsOf(data)) {
      if (!Mine(*note)) return;
      Index.SetNote(note->ID, static_cast<const TQVParameter&>(data).Value);
    } else if (data.IsNotice() && Event.Kind == evItemAdded && Mine(data)) {
      Index.AddSubtree(data);
    } else {
      return;
    }
    break;
  }
  case evItemRemoved: {
    if (const TQVBaseData* note = tagsOf(data)) {
      if (!Mine(*note)) return;
      Index.RemoveNote(note->ID);
    } else if (data.IsNotice() && Mine(data)) {
      Index.RemoveSubtree(data);
    } else if (data.IsList() && data.IsParameterLike() && data.Owner &&
               TagsCountNote(*data.Owner) && Mine(*data.Owner)) {
      Index.RemoveNote(data.Owner->ID);
    } else {
      return;
    }
    break;
  }
  case evItemsAdded:
  case evItemsRemoved: {
    if (!data.IsItem()) return;
    const TQVItemList* list = static_cast<TQVBaseItem&>(data).ChildList;
    if (!list || !Mine(data)) return;
    const auto& block = static_cast<TQVEventBlock&>(Event);
    const std::size_t end = std::min(block.First + block.Count, list->Children.Count());
    for (std::size_t i = block.First; i < end; ++i)
      if (Event.Kind == evItemsAdded)
        Index.AddSubtree(*list->Children[i]);
      else
        Index.RemoveSubtree(*list->Children[i]);
    break;
  }
  default:
    return;
  }
  Notify();
}
