// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVSubtree.h"

#include "model/uQVBaseData.h"

#include <vector>

// Parameters and their lists are passed over together with everything below them. The order of the
// walk does not matter, since the set also absorbs identifiers seen twice.
void CollectNoteIDs(const TQVBaseData& Top, std::unordered_set<std::int32_t>& IDs) {
  std::vector<const TQVBaseData*> pending{&Top};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike()) continue;
    if (object->IsNotice()) IDs.insert(object->ID);
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
}
