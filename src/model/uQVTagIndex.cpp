// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVTagIndex.h"

#include "model/uQVBaseData.h"
#include "model/uQVIdIndex.h"
#include "model/uQVTags.h"
#include "model/uQVTrash.h"

#include <algorithm>

// Any note without the root flag counts, wherever it stands in the tree.
bool TagsCountNote(const TQVBaseData& Note) {
  return Note.IsNotice() && !(Note.Kind & kfRoot);
}

// The notes in the trash have no say in the tags: the walk passes it over.
void ForEachTagNote(TQVBaseData& Top, const std::function<void(TQVBaseData&)>& Visit) {
  // A Top in the trash yields no visit at all. Below Top, each child is checked on its own with
  // IsTrashNote before it is pushed.
  if (IsInTrash(Top)) return;
  std::vector<TQVBaseData*> pending{&Top};
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    // Children are filtered before they are pushed, so only Top itself can be stopped here.
    if (object->IsParameterLike()) continue;
    if (TagsCountNote(*object)) Visit(*object);
    const auto& children = object->Children.Raw();
    // Pushed last to first, so the first child is popped next: the visits come in tree order, each
    // note before its children.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (!(*it)->IsParameterLike() && !IsTrashNote(**it)) pending.push_back(it->get());
  }
}

// The revision moves on even when the index was already empty.
void TQVTagIndex::Clear() {
  FEntries.clear();
  FFree.clear();
  FByKey.clear();
  FNoteKeys.clear();
  ++FRevision;
}

void TQVTagIndex::Build(const TQVBaseData& Top) {
  Clear();
  AddSubtree(Top);
}

// This only adds. A note with no "Tags", or an empty value, leaves the index untouched, so Build
// relies on the Clear it makes first.
void TQVTagIndex::AddNote(const TQVBaseData& Note) {
  const TQVParameter* parameter = Note.FindParameter(TagsParameter);
  if (parameter && !parameter->Value.empty()) SetNote(Note.ID, parameter->Value);
}

// The walk changes nothing: it only hands the notes on.
void TQVTagIndex::AddSubtree(const TQVBaseData& Top) {
  // The revision moves on once per call, even when no note was tagged.
  ForEachTagNote(const_cast<TQVBaseData&>(Top), [this](TQVBaseData& Note) { AddNote(Note); });
  ++FRevision;
}

void TQVTagIndex::RemoveSubtree(const TQVBaseData& Top) {
  // Nothing to remove when no note is tagged; each RemoveNote moves the revision on by itself.
  if (FNoteKeys.empty()) return;
  ForEachTagNote(const_cast<TQVBaseData&>(Top), [this](TQVBaseData& Note) { RemoveNote(Note.ID); });
}

// An unknown ID changes nothing, not even the revision.
void TQVTagIndex::RemoveNote(std::int32_t ID) {
  const auto found = FNoteKeys.find(ID);
  if (found == FNoteKeys.end()) return;
  for (std::size_t i = 0; i < found->second.Count; ++i) {
    const std::uint32_t place = found->second[i];
    TQVTagEntry& entry = FEntries[place];
    // An entry whose Count reaches 0 leaves FByKey and is emptied, but its slot stays, so the
    // places other notes hold keep pointing at their own entries.
    if (--entry.Count > 0) continue;
    FByKey.erase(entry.Key);
    entry.Name.clear();
    entry.Key.clear();
    FFree.push_back(place);
  }
  FNoteKeys.erase(found);
  ++FRevision;
}

void TQVTagIndex::SetNote(std::int32_t ID, std::string_view Value) {
  // The old tags go first, so a changed value never counts a note twice for a tag. A value with no
  // tags leaves the note out of FNoteKeys.
  RemoveNote(ID);
  // The buffer is reused across calls; ParseTagKeys empties it first, so the strings moved out
  // below do no harm.
  thread_local std::vector<std::pair<std::string, std::string>> tags;
  ParseTagKeys(Value, tags);
  if (tags.empty()) return;
  TPlaces places;
  for (auto& [name, key] : tags) {
    // ParseTagKeys leaves each key once per note, so a note raises an entry's Count at most once.
    // For example, "Work, work, Home" gives the keys "work" and "home", and each Count grows by 1.
    auto [at, added] = FByKey.try_emplace(std::move(key), 0);
    if (added) {
      std::uint32_t place = 0;
      // A freed slot is reused before the vector grows.
      if (!FFree.empty()) {
        place = FFree.back();
        FFree.pop_back();
      } else {
        place = static_cast<std::uint32_t>(FEntries.size());
        FEntries.emplace_back();
      }
      at->second = place;
      FEntries[place].Name = std::move(name);
      // The key was moved into the map, so the entry copies the map's own string.
      FEntries[place].Key = at->first;
    }
    ++FEntries[at->second].Count;
    places.Add(at->second);
  }
  FNoteKeys.insert_or_assign(ID, std::move(places));
  ++FRevision;
}

// Listed from FByKey, so freed entries never appear. Pointers into FEntries last only until a new
// tag makes the vector grow.
std::vector<const TQVTagEntry*> TQVTagIndex::Tags() const {
  std::vector<const TQVTagEntry*> tags;
  tags.reserve(FByKey.size());
  for (const auto& [key, place] : FByKey)
    tags.push_back(&FEntries[place]);
  std::sort(tags.begin(), tags.end(), [](const TQVTagEntry* A, const TQVTagEntry* B) {
    return A->Key != B->Key ? A->Key < B->Key : A->Name < B->Name;
  });
  return tags;
}

const TQVTagEntry* TQVTagIndex::Find(std::string_view Name) const {
  // The name goes through TagKey, so "  WORK " finds the entry keyed "work".
  const auto found = FByKey.find(TagKey(Name));
  return found == FByKey.end() ? nullptr : &FEntries[found->second];
}

std::vector<std::int32_t> TQVTagIndex::Notes(const TQVTagEntry& Tag) const {
  std::vector<std::int32_t> notes;
  if (Tag.Count == 0) return notes;
  // The place comes from the entry's offset in FEntries, so Tag must be an entry of this index,
  // taken from Tags, Find or TagsOf.
  const auto place = static_cast<std::uint32_t>(&Tag - FEntries.data());
  notes.reserve(Tag.Count);
  for (const auto& [id, places] : FNoteKeys)
    for (std::size_t i = 0; i < places.Count; ++i)
      if (places[i] == place) {
        // A note names a place at most once, so the search stops at the first match.
        notes.push_back(id);
        break;
      }
  return notes;
}

std::vector<const TQVTagEntry*> TQVTagIndex::TagsOf(std::int32_t ID) const {
  std::vector<const TQVTagEntry*> tags;
  const auto found = FNoteKeys.find(ID);
  if (found != FNoteKeys.end())
    for (std::size_t i = 0; i < found->second.Count; ++i)
      tags.push_back(&FEntries[found->second[i]]);
  return tags;
}

std::string TQVTagIndex::Spelling(std::string_view Name) const {
  const TQVTagEntry* entry = Find(Name);
  return entry ? entry->Name : NormalizeTag(Name);
}

// ---------------------------------------------------------------------------------------------

TQVTagWatch::TQVTagWatch() {
  // Registered only when a dispatcher exists; the destructor makes the same check.
  if (EventFIFO) EventFIFO->Register(this);
}

TQVTagWatch::~TQVTagWatch() {
  if (EventFIFO) EventFIFO->Unregister(this);
}

void TQVTagWatch::Attach(const TQVBaseData* Root) {
  FRoot = Root;
  // The identifier index marks which objects belong to this document (see Mine).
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
  // Returns the note whose "Tags" parameter Object is. A parameter list is not a parameter here.
  const auto tagsOf = [](const TQVBaseData& Object) -> const TQVBaseData* {
    // A "Tags" parameter, answered with its note.
    if (!(Object.Kind & kfParameter) || Object.IsList()) return nullptr;
    const auto& parameter = static_cast<const TQVParameter&>(Object);
    if (parameter.Name != TagsParameter || !parameter.Owner) return nullptr;
    // The "Tags" of the root, or of a note in the trash, count for nothing.
    return TagsCountNote(*parameter.Owner) && !IsInTrash(*parameter.Owner) ? parameter.Owner
                                                                           : nullptr;
  };
  switch (Event.Kind) {
  // Parameters and their lists are in no identifier index: their note tells the document.
  case evParameterChanged:
  // A "Tags" value that was changed or added replaces its note's tags. An added note brings its
  // whole subtree in. A changed note does nothing here.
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
    // The block is clamped to the list. For example, First 3 and Count 5 with 6 children visits 3
    // to 5.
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
  // Only cases that reached the index get here; every other path returns without notifying.
  Notify();
}
