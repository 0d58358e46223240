// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/uQVMergeNotes.h"

#include "model/uQVBaseData.h"

// Returns the first parameter-like list among the note's children; none is created.
const TQVBaseList* ParametersOf(const TQVBaseData& Note) {
  for (const auto& child : Note.Children)
    if (child->IsList() && child->IsParameterLike())
      return static_cast<const TQVBaseList*>(child.get());
  return nullptr;
}

bool SameParameters(const TQVBaseData& A, const TQVBaseData& B) {
  const TQVBaseList* a = ParametersOf(A);
  const TQVBaseList* b = ParametersOf(B);
  // A note without a list counts as holding zero parameters, so it equals a note with an empty
  // list.
  const std::size_t count = a ? a->Children.Count() : 0;
  if (count != (b ? b->Children.Count() : 0)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const auto* p = dynamic_cast<const TQVParameter*>(a->Children[i]);
    const auto* q = dynamic_cast<const TQVParameter*>(b->Children[i]);
    // A child that is not a TQVParameter makes the lists differ, even at the same place on both
    // sides.
    if (!p || !q || p->Name != q->Name || p->Value != q->Value) return false;
  }
  return true;
}
