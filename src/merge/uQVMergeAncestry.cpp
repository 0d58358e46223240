// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/uQVMergeAncestry.h"

#include "merge/uQVMergeNotes.h"
#include "model/uQVAllData.h"

#include <algorithm>
#include <vector>

namespace {

// Visits every note below Doc's root, with a stack of its own.
template <typename TVisit> void ForEachNote(const TQVAllData& Doc, TVisit Visit) {
  // A stack rather than recursion, so deep trees cannot overflow the call stack; children are
  // pushed in order and popped last first, so notes are visited in no document order, which the
  // callers here do not need.
  std::vector<const TQVBaseData*> pending;
  if (const TQVNoticeRoot* root = Doc.GetNoticeRoot()) pending.push_back(root);
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    // The root itself is skipped, and only notices reach Visit.
    if (object->IsNotice() && !(object->Kind & kfRoot)) Visit(*object);
    // Parameter-like objects are not descended into: what they hold is never a note.
    if (object->IsParameterLike()) continue;
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
}

} // namespace

bool CanGrowInto(const TQVAllData& Older, const TQVAllData& Newer) {
  std::int32_t newest = 0;
  // First pass: Newer's highest note identifier, e.g. 50; with no notes it stays 0.
  ForEachNote(Newer, [&](const TQVBaseData& Note) { newest = std::max(newest, Note.ID); });
  bool grows = true;
  ForEachNote(Older, [&](const TQVBaseData& Note) {
    // ForEachNote cannot stop early, so once the answer is no the remaining notes are skipped
    // here.
    if (!grows) return;
    const TQVBaseData* found = Newer.FindByID(Note.ID);
    if (!found || !found->IsNotice()) {
      // Missing from Newer, or there but not a notice: with newest 50, note 40 counts as deleted
      // in Newer and passes, while note 60 fails.
      grows = Note.ID < newest;
      return;
    }
    const auto& older = static_cast<const TQVBaseItem&>(Note);
    const auto& newer = static_cast<const TQVBaseItem&>(*found);
    if (older.CreateDate != newer.CreateDate) {
      grows = false;
      return;
    }
    // A later change in Older still passes when its parameters match Newer's.
    if (older.ChangeDate > newer.ChangeDate && !SameParameters(older, newer)) grows = false;
  });
  return grows;
}
