// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVOtherVersion.h"

#include "model/uQVBaseData.h"
#include "model/uQVTrash.h"

#include <charconv>
#include <unordered_map>
#include <unordered_set>

std::int32_t OtherVersionOf(const TQVBaseData& Note) {
  const TQVParameter* mark = Note.FindParameter(OtherVersionParameter);
  if (!mark) return 0;
  std::int32_t id = 0;
  const char* end = mark->Value.data() + mark->Value.size();
  const auto [at, error] = std::from_chars(mark->Value.data(), end, id);
  return error == std::errc() && at == end ? id : 0;
}

std::vector<const TQVBaseData*> NotesInBothVersions(const TQVBaseData& Top) {
  // One walk, with a stack of its own (trees may be deep): the notes in document order, and
  // which identifiers are there.
  std::vector<const TQVBaseData*> order, pending{&Top};
  std::unordered_map<std::int32_t, const TQVBaseData*> notes;
  std::vector<std::pair<const TQVBaseData*, std::int32_t>> marked;
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    // A note in the trash is deleted: its pair is no longer kept in both versions.
    if (object->IsParameterLike() || IsTrashNote(*object)) continue;
    if (object->IsNotice() && !(object->Kind & kfRoot)) {
      order.push_back(object);
      notes.emplace(object->ID, object);
      if (const std::int32_t in = OtherVersionOf(*object); in != 0 && in != object->ID)
        marked.push_back({object, in});
    }
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      pending.push_back(it->get());
  }
  std::unordered_set<const TQVBaseData*> listed;
  for (const auto& [other, in] : marked)
    if (const auto found = notes.find(in); found != notes.end()) {
      listed.insert(other);
      listed.insert(found->second);
    }
  std::vector<const TQVBaseData*> pairs;
  for (const TQVBaseData* note : order)
    if (listed.count(note)) pairs.push_back(note);
  return pairs;
}
