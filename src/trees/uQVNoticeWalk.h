// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Walks over the notes below a document object that create nothing on the way (asking an item
// for its child list would make an empty one) and need no recursion.

#include "model/uQVNotData.h"

#include <utility>
#include <vector>

// The list that holds Object's sub-notes, or nullptr.
inline const TQVBaseData* ChildNoticeList(const TQVBaseData& Object) {
  if (Object.IsItem())
    if (const TQVItemList* list = static_cast<const TQVBaseItem&>(Object).ChildList) return list;
  for (const auto& child : Object.Children)
    if (child->IsList() && !child->IsParameterLike()) return child.get();
  return nullptr;
}

inline bool HasChildNotices(const TQVBaseData& Object) {
  const TQVBaseData* list = ChildNoticeList(Object);
  return list && !list->Children.Empty();
}

// Visit(TQVNotice*) for each direct sub-note, in list order.
template <typename TVisit> void ForEachChildNotice(const TQVBaseData& Object, TVisit Visit) {
  const TQVBaseData* list = ChildNoticeList(Object);
  if (!list) return;
  for (const auto& child : list->Children)
    if (child->IsNotice()) Visit(static_cast<TQVNotice*>(child.get()));
}

// Visit(TQVNotice*) for every note below Object, parents before their children, siblings in
// list order.
template <typename TVisit> void ForEachDescendantNotice(const TQVBaseData& Object, TVisit Visit) {
  std::vector<std::pair<const TQVBaseData*, std::size_t>> stack;
  if (const TQVBaseData* list = ChildNoticeList(Object)) stack.emplace_back(list, 0);
  while (!stack.empty()) {
    auto& [list, next] = stack.back();
    if (next >= list->Children.Count()) {
      stack.pop_back();
      continue;
    }
    TQVBaseData* child = list->Children[next++];
    if (!child->IsNotice()) continue;
    Visit(static_cast<TQVNotice*>(child));
    if (const TQVBaseData* childList = ChildNoticeList(*child))
      if (!childList->Children.Empty()) stack.emplace_back(childList, 0); // list, next unused now
  }
}
