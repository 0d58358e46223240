// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVManyNotes.h"

#include "commands/uQVCommandGroup.h"
#include "commands/uQVTreeCommands.h"
#include "model/uQVAllData.h"
#include "trees/uQVTreeNotes.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace {

// The moving notes of each list with their places, in the order of the list: one pass over
// each list, however many of its notes move.
std::map<TQVBaseList*, std::vector<std::pair<std::size_t, TQVBaseItem*>>>
PlacesByList(const std::vector<TQVBaseItem*>& Notes) {
  std::map<TQVBaseList*, std::vector<std::pair<std::size_t, TQVBaseItem*>>> places;
  // The second pass tests membership in this set, so each list is walked once whatever the size of
  // Notes.
  std::unordered_set<const TQVBaseData*> moving(Notes.begin(), Notes.end());
  for (TQVBaseItem* note : Notes)
    if (note && note->List) places[note->List];
  // Entries come out sorted by place in the list, whatever order Notes had. The lists themselves
  // follow the map's pointer order.
  for (auto& [list, entries] : places)
    for (std::size_t i = 0; i < list->Children.Count(); ++i)
      if (moving.count(list->Children[i]))
        entries.emplace_back(i, static_cast<TQVBaseItem*>(list->Children[i]));
  return places;
}

std::unique_ptr<TQVCommandGroup> NoneIfEmpty(std::unique_ptr<TQVCommandGroup> Group) {
  // Callers get null instead of an empty group, and ExecuteKeepingSelection runs nothing for null,
  // so no empty undo step is recorded.
  return Group->Empty() ? nullptr : std::move(Group);
}

} // namespace

std::vector<TQVBaseItem*> ActedNotes(const TffTreeNotes& Tree) {
  std::vector<TQVBaseItem*> notes = Tree.SelectedNotes();
  if (notes.empty())
    if (TQVBaseItem* focused = Tree.FocusedItem()) notes.push_back(focused);
  return notes;
}

std::vector<std::int32_t> IDsOf(const std::vector<TQVBaseItem*>& Notes) {
  std::vector<std::int32_t> ids;
  ids.reserve(Notes.size());
  // Every note must be non-null.
  for (const TQVBaseItem* note : Notes)
    ids.push_back(note->ID);
  return ids;
}

void ExecuteKeepingSelection(TffTreeNotes& Tree, std::unique_ptr<TQVCommand> Command) {
  if (!Commander || !Command) return;
  // Focus and selection are remembered by identifier, not by pointer, so they survive items the
  // command replaces or destroys.
  const std::int32_t focused = Tree.FocusedItem() ? Tree.FocusedItem()->ID : 0;
  const std::vector<std::int32_t> selected = IDsOf(Tree.AllSelectedNotes());
  Commander->Execute(std::move(Command));
  const auto find = [](std::int32_t ID) -> TQVBaseItem* {
    TQVBaseData* item = AllData ? AllData->FindByID(ID) : nullptr;
    return item && item->IsItem() ? static_cast<TQVBaseItem*>(item) : nullptr;
  };
  if (TQVNode* node = Tree.NodeOfItem(find(focused))) Tree.FocusNode(node);
  std::vector<TQVBaseItem*> again;
  for (const std::int32_t id : selected)
    if (TQVBaseItem* item = find(id)) again.push_back(item);
  Tree.SelectNotes(again);
}

bool MoveNotesUnder(TffTreeNotes& Tree, const std::vector<TQVBaseItem*>& Notes,
                    TQVBaseItem& Target) {
  // Walks the owner chain from Target upwards. A moving note found on it means moving it under
  // Target would put it inside itself, so the whole move is refused.
  for (const TQVBaseItem* note : Notes)
    for (const TQVBaseData* p = &Target; p; p = p->Owner)
      if (p == note) return false;
  auto group = std::make_unique<TQVCommandGroup>("Tree-MoveNotes");
  for (TQVBaseItem* note : Notes)
    group->Add(std::make_unique<TQVTreeMoveCmd>(*note, Target));
  // An empty Notes gives an empty group, which is reported as no move.
  if (group->Empty()) return false;
  ExecuteKeepingSelection(Tree, std::move(group));
  return true;
}

std::unique_ptr<TQVCommandGroup> MoveUpDownSteps(const std::vector<TQVBaseItem*>& Notes,
                                                 int Direction) {
  auto group = std::make_unique<TQVCommandGroup>("Tree-MoveNotesUpDown");
  // Any Direction other than 1 counts as up.
  const bool down = Direction == 1;
  for (auto& [list, entries] : PlacesByList(Notes)) {
    const std::size_t count = list->Children.Count();
    // From the end the notes move towards: a note moves when the place beyond it is free.
    std::ptrdiff_t stuck = down ? static_cast<std::ptrdiff_t>(count) : -1;
    const auto step = [&](std::size_t Place, TQVBaseItem* Note) {
      const std::ptrdiff_t place = static_cast<std::ptrdiff_t>(Place);
      if (place + (down ? 1 : -1) == stuck) {
        stuck = place;
        return;
      }
      group->Add(std::make_unique<TQVTreeMoveUpDown>(Note, Direction));
    };
    // Going down, the notes are handled from the back, so the note ahead has moved out before the
    // one behind it takes its place. Going up, they are handled from the front.
    if (down)
      for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        step(it->first, it->second);
    else
      for (const auto& [place, note] : entries)
        step(place, note);
  }
  return NoneIfEmpty(std::move(group));
}

std::unique_ptr<TQVCommandGroup> MoveLeftSteps(const std::vector<TQVBaseItem*>& Notes,
                                               TQVBaseItem& Root) {
  auto group = std::make_unique<TQVCommandGroup>("Tree-MoveNotesLeft");
  for (TQVBaseItem* note : Notes) {
    TQVBaseData* parent = note->Owner;
    // A note is skipped when its parent is Root, has no owner, or has an owner that is no item.
    // Otherwise it goes to its parent's owner.
    if (!parent || parent == &Root || !parent->Owner || !parent->Owner->IsItem()) continue;
    group->Add(std::make_unique<TQVTreeMoveCmd>(*note, *static_cast<TQVBaseItem*>(parent->Owner)));
  }
  return NoneIfEmpty(std::move(group));
}

std::unique_ptr<TQVCommandGroup> MoveRightSteps(const std::vector<TQVBaseItem*>& Notes) {
  auto group = std::make_unique<TQVCommandGroup>("Tree-MoveNotesRight");
  for (auto& [list, entries] : PlacesByList(Notes)) {
    std::size_t next = 0;
    // Only a sibling that stays sets before. A child that is no item resets it to null, so a note
    // after such a child stays where it is.
    TQVBaseItem* before = nullptr; // the nearest sibling before that stays
    // Merges the list with its sorted entries. Children A B C D, moving B and C: A sets before,
    // and B and C both go under A, in order. Moving A alone finds no before, and A stays. The walk
    // stops once every entry is used.
    for (std::size_t i = 0; i < list->Children.Count() && next < entries.size(); ++i) {
      if (entries[next].first != i) {
        before =
            list->Children[i]->IsItem() ? static_cast<TQVBaseItem*>(list->Children[i]) : nullptr;
        continue;
      }
      if (before) group->Add(std::make_unique<TQVTreeMoveCmd>(*entries[next].second, *before));
      ++next;
    }
  }
  return NoneIfEmpty(std::move(group));
}
