// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every tag of a document with its notes, and a listener that keeps it current as notes and
// their "Tags" change: the tags page and the completion of the tags field read it. A tag is
// named as it was spelled when it first came into the index.

#include "core/uQVEventFIFO.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TQVBaseData;
class TQVIdIndex;

struct TQVTagEntry {
  std::string Name;
  std::string Key;
  // The notes that have the tag.
  std::size_t Count = 0;
};

class TQVTagIndex {
public:
  // Every note below Top (Top too, unless it is the root of the notes).
  void Build(const TQVBaseData& Top);
  void Clear();
  // Note ID's tags are now those of Value (its "Tags" parameter's value).
  void SetNote(std::int32_t ID, std::string_view Value);
  void RemoveNote(std::int32_t ID);
  // The notes of a subtree that joined or is about to leave the document.
  void AddSubtree(const TQVBaseData& Top);
  void RemoveSubtree(const TQVBaseData& Top);

  // The tags, ordered by key (letter case aside), then by name.
  std::vector<const TQVTagEntry*> Tags() const;
  // The entry of a tag with Name's key, or nullptr.
  const TQVTagEntry* Find(std::string_view Name) const;
  // The notes that have the tag (by identifier, in no order): a walk over the tagged notes,
  // as only a view of one tag asks for them.
  std::vector<std::int32_t> Notes(const TQVTagEntry& Tag) const;
  // The tags of note ID as the index has them.
  std::vector<const TQVTagEntry*> TagsOf(std::int32_t ID) const;
  // Name as the document spells it, when it has the tag; else Name normalized.
  std::string Spelling(std::string_view Name) const;
  std::size_t Size() const { return FByKey.size(); }
  // The notes with at least one tag.
  std::size_t TaggedNotes() const { return FNoteKeys.size(); }
  // New with every change that reached the index.
  std::uint64_t Revision() const { return FRevision; }

private:
  // Entries stay where they are, so that notes name them by place; an unused one (Count 0)
  // waits in FFree for the next new tag.
  std::vector<TQVTagEntry> FEntries;
  std::vector<std::uint32_t> FFree;
  std::unordered_map<std::string, std::uint32_t> FByKey;
  // A note's entries: a few, kept in place, the rest beside them.
  struct TPlaces {
    static constexpr std::size_t Inline = 4;
    std::uint32_t First[Inline];
    std::uint32_t Count = 0;
    std::vector<std::uint32_t> More;
    void Add(std::uint32_t Place) {
      if (Count < Inline)
        First[Count] = Place;
      else
        More.push_back(Place);
      ++Count;
    }
    std::uint32_t operator[](std::size_t I) const {
      return I < Inline ? First[I] : More[I - Inline];
    }
  };
  std::unordered_map<std::int32_t, TPlaces> FNoteKeys;
  std::uint64_t FRevision = 0;
  void AddNote(const TQVBaseData& Note);
};

// Whether a note counts for the tags: every note but the root. The one place for a later
// exception (a note that is no longer part of the live document).
bool TagsCountNote(const TQVBaseData& Note);
// Visits the notes of Top's subtree that count for the tags (Top included), in tree order.
void ForEachTagNote(TQVBaseData& Top, const std::function<void(TQVBaseData&)>& Visit);

// Keeps an index on one document current through the dispatcher: registered while it lives.
class TQVTagWatch : public IEvent {
public:
  TQVTagWatch();
  ~TQVTagWatch() override;
  TQVTagWatch(const TQVTagWatch&) = delete;
  TQVTagWatch& operator=(const TQVTagWatch&) = delete;

  TQVTagIndex Index;
  // Heard after every change that reached the index.
  std::function<void()> Changed;

  // Builds the index for the document of Root (nullptr: empty) and follows its changes.
  void Attach(const TQVBaseData* Root);
  void Detach() { Attach(nullptr); }
  const TQVBaseData* Root() const { return FRoot; }
  void HandleEvent(TQVEvent& Event) override;

private:
  const TQVBaseData* FRoot = nullptr;
  TQVIdIndex* FIds = nullptr;
  bool Mine(const TQVBaseData& Object) const;
  void Notify();
};
