// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trash: one top-level note marked by the parameter "Trash" holds the deleted notes as its
// sub-notes, each with where it was and when it was deleted. It lives in the data file as an
// ordinary note, so a program that does not know it loses nothing; it is made when a note is
// first deleted and stays last among the top-level notes. Everything that shows, finds or
// exports the live notes walks past it.

#include "model/uQVNotData.h"

#include <cstdint>
#include <utility>
#include <vector>

// The mark of the trash note ("1").
inline constexpr const char* TrashMarkParameter = "Trash";
// On a deleted note: the identifier of the note it was under (0 for the top level), of the
// sibling it was before (0 when it was last), and when it was deleted (a date-time).
inline constexpr const char* TrashParentParameter = "TrashParent";
inline constexpr const char* TrashNextParameter = "TrashNext";
inline constexpr const char* TrashDateParameter = "TrashDate";
// The caption a new trash gets when no language is loaded.
inline constexpr const char* DefaultTrashCaption = "Trash";

// Whether Item is the trash note: a note directly under the notes' root, marked.
bool IsTrashNote(const TQVBaseData& Item);
// The trash note of the document whose notes' root (or document object) is Top; nullptr when
// there is none yet. The last top-level note is looked at first.
TQVNotice* FindTrash(const TQVBaseData& Top);
// Whether Item is the trash note or lies below it. Walks up to the top level: as cheap as the
// note is deep.
bool IsInTrash(const TQVBaseData& Item);
// The trash note at the end of List when List is the notes' root's list, else nullptr: what is
// appended there goes before it.
TQVBaseData* TrashAtEnd(const TQVBaseData& List);

// Where a deleted note was and when it went, as its parameters say.
struct TQVTrashPlace {
  std::int32_t ParentID = 0;
  std::int32_t NextID = 0;
  TDateTime Deleted = 0;
};
TQVTrashPlace ReadTrashPlace(const TQVBaseData& Note);

// Visit(TQVNotice*) for every live note below Top, the notes' root left out (parents first,
// siblings in order): the trash and everything in it are passed over. The one place that decides
// what is live.
template <typename TVisit> void ForEachLiveNotice(const TQVBaseData& Top, TVisit Visit) {
  std::vector<std::pair<const TQVBaseData*, std::size_t>> stack{{&Top, 0}};
  while (!stack.empty()) {
    auto& [object, next] = stack.back();
    if (next >= object->Children.Count()) {
      stack.pop_back();
      continue;
    }
    TQVBaseData* child = object->Children[next++];
    if (child->IsParameterLike()) continue;
    if (child->IsNotice() && !(child->Kind & kfRoot)) {
      if (IsTrashNote(*child)) continue;
      Visit(static_cast<TQVNotice*>(child));
    }
    if (!child->Children.Empty()) stack.emplace_back(child, 0); // object, next unused now
  }
}
