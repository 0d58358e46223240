// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/uQVTagCommands.h"

#include "commands/uQVCommandGroup.h"
#include "model/uQVBaseData.h"
#include "model/uQVTagIndex.h"
#include "model/uQVTags.h"

namespace {

// Returns the note's tags parameter as stored, or an empty string when the note has none; the
// commands below compare their new value against it so that unchanged notes add no step.
std::string CurrentValue(const TQVBaseData& Note) {
  const TQVParameter* parameter = Note.FindParameter(TagsParameter);
  return parameter ? parameter->Value : std::string();
}

// A group of the notes' new values; nullptr when no note changes.
using TNewValues = std::vector<std::pair<TQVBaseData*, std::string>>;
// Each pair becomes a TQVParaCommand that writes its value into TagsParameter. The group carries
// Name, so all the notes change in one undo step.
std::unique_ptr<TQVCommand> MakeGroup(const char* Name, TNewValues Values) {
  if (Values.empty()) return nullptr;
  auto group = std::make_unique<TQVCommandGroup>(Name);
  for (auto& [note, value] : Values)
    group->Add(std::make_unique<TQVParaCommand>(note, std::move(value), TagsParameter));
  return group;
}

} // namespace

std::unique_ptr<TQVCommand> MakeSetTagsCommand(TQVBaseData& Note, std::string_view Value,
                                               const TQVTagIndex* Index) {
  std::vector<std::string> tags = ParseTags(Value);
  if (Index)
    for (std::string& tag : tags)
      tag = Index->Spelling(tag);
  std::string value = JoinTags(tags);
  // Setting the same joined value again yields nullptr, so no empty step reaches the undo list.
  if (value == CurrentValue(Note)) return nullptr;
  TNewValues values;
  values.emplace_back(&Note, std::move(value));
  return MakeGroup("Tags", std::move(values));
}

std::unique_ptr<TQVCommand> MakeRenameTagCommand(TQVBaseData& Top, std::string_view From,
                                                 std::string_view To) {
  const std::string fromKey = TagKey(From), toKey = TagKey(To);
  // If either name reduces to an empty key, there is nothing to rename.
  if (fromKey.empty() || toKey.empty()) return nullptr;
  // The spelling To has in the notes already (the first in tree order), unless To is From
  // spelled anew.
  std::string spelling = NormalizeTag(To);
  // When To only respells From (same key), the search is skipped and NormalizeTag(To) is kept, so
  // the new spelling wins over the old one.
  if (toKey != fromKey) {
    bool found = false;
    ForEachTagNote(Top, [&](TQVBaseData& Note) {
      // ForEachTagNote still visits every note; this return only ends the current call once a
      // spelling is found.
      if (found) return;
      for (const std::string& tag : NoteTags(Note))
        if (TagKey(tag) == toKey) {
          spelling = tag;
          found = true;
          return;
        }
    });
  }
  TNewValues values;
  ForEachTagNote(Top, [&](TQVBaseData& Note) {
    std::vector<std::string> tags = NoteTags(Note);
    bool has = false;
    // Every tag with From's key is replaced, not only the first. Example: From "a", To "b" on "a,
    // b" gives ["b","b"], which joins to "b".
    for (std::string& tag : tags)
      if (TagKey(tag) == fromKey) {
        tag = spelling;
        has = true;
      }
    if (!has) return;
    // JoinTags keeps the first of two equal tags: a note that had both keeps one.
    std::string value = JoinTags(tags);
    if (value != CurrentValue(Note)) values.emplace_back(&Note, std::move(value));
  });
  return MakeGroup("Rename tag", std::move(values));
}

std::unique_ptr<TQVCommand> MakeRemoveTagCommand(TQVBaseData& Top, std::string_view Name) {
  const std::string key = TagKey(Name);
  if (key.empty()) return nullptr;
  TNewValues values;
  ForEachTagNote(Top, [&](TQVBaseData& Note) {
    std::vector<std::string> tags = NoteTags(Note);
    const auto end = std::remove_if(tags.begin(), tags.end(),
                                    [&](const std::string& Tag) { return TagKey(Tag) == key; });
    // remove_if leaves end at tags.end() only when no tag matched, so that note adds no command.
    if (end == tags.end()) return;
    tags.erase(end, tags.end());
    values.emplace_back(&Note, JoinTags(tags));
  });
  return MakeGroup("Remove tag", std::move(values));
}
