// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVTrash.h"

#include "model/uQVXML.h"

namespace {

// A missing parameter and text that does not read as an integer both give 0, the same value the
// trash parameters use for "top level" and "was last".
std::int32_t ParameterInt(const TQVBaseData& Note, const char* Name) {
  const TQVParameter* p = Note.FindParameter(Name);
  std::int32_t value = 0;
  if (!p || !TextToInt(p->Value.c_str(), value)) return 0;
  return value;
}

// The list of the notes' root that is Top or lies directly below Top (a document).
const TQVBaseData* RootList(const TQVBaseData& Top) {
  // Top may be the notes' root itself; otherwise the first root among Top's children is taken.
  const TQVBaseData* root = (Top.Kind & kfRoot) ? &Top : nullptr;
  for (const auto& child : Top.Children)
    if (!root && (child->Kind & kfRoot)) root = child.get();
  if (!root) return nullptr;
  // The root's parameters are passed over: the first child that is a list and not parameter-like
  // is the list of top-level notes.
  for (const auto& child : root->Children)
    if (child->IsList() && !child->IsParameterLike()) return child.get();
  return nullptr;
}

} // namespace

bool IsTrashNote(const TQVBaseData& Item) {
  // Only a note whose owner is the root qualifies, so a marked note anywhere deeper is never taken
  // for the trash.
  if (!Item.IsNotice() || !Item.Owner || !(Item.Owner->Kind & kfRoot)) return false;
  const TQVParameter* mark = Item.FindParameter(TrashMarkParameter);
  return mark && mark->Value == "1";
}

TQVNotice* FindTrash(const TQVBaseData& Top) {
  const TQVBaseData* list = RootList(Top);
  if (!list || list->Children.Empty()) return nullptr;
  const auto& raw = list->Children.Raw();
  // The trash is kept last, so a backward scan usually stops at once; if several notes are marked,
  // the last one wins.
  for (auto it = raw.rbegin(); it != raw.rend(); ++it)
    if (IsTrashNote(**it)) return static_cast<TQVNotice*>(it->get());
  return nullptr;
}

bool IsInTrash(const TQVBaseData& Item) {
  // The climb stops at the ancestor whose owner is the root: that top-level note alone decides,
  // and an item with no such ancestor is not in the trash.
  for (const TQVBaseData* p = &Item; p; p = p->Owner)
    if (p->Owner && (p->Owner->Kind & kfRoot)) return IsTrashNote(*p);
  return false;
}

TQVBaseData* TrashAtEnd(const TQVBaseData& List) {
  // Only the very last child is checked, since the trash stays last among the top-level notes.
  if (!List.IsList() || !List.Owner || !(List.Owner->Kind & kfRoot) || List.Children.Empty())
    return nullptr;
  TQVBaseData* last = List.Children[List.Children.Count() - 1];
  return IsTrashNote(*last) ? last : nullptr;
}

TQVTrashPlace ReadTrashPlace(const TQVBaseData& Note) {
  TQVTrashPlace place;
  place.ParentID = ParameterInt(Note, TrashParentParameter);
  place.NextID = ParameterInt(Note, TrashNextParameter);
  // Without a date parameter, Deleted stays 0, which means no date.
  if (const TQVParameter* date = Note.FindParameter(TrashDateParameter))
    place.Deleted = date->GetAsDateTime();
  return place;
}
