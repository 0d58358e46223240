// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/uQVMergeNotes.h"

#include "model/uQVAllData.h"
#include "model/uQVBaseData.h"

#include <charconv>
#include <unordered_set>

const TQVBaseList* ParametersOf(const TQVBaseData& Note) {
  for (const auto& child : Note.Children)
    if (child->IsList() && child->IsParameterLike())
      return static_cast<const TQVBaseList*>(child.get());
  return nullptr;
}

bool SameParameters(const TQVBaseData& A, const TQVBaseData& B) {
  const TQVBaseList* a = ParametersOf(A);
  const TQVBaseList* b = ParametersOf(B);
  const std::size_t count = a ? a->Children.Count() : 0;
  if (count != (b ? b->Children.Count() : 0)) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const auto* p = dynamic_cast<const TQVParameter*>(a->Children[i]);
    const auto* q = dynamic_cast<const TQVParameter*>(b->Children[i]);
    if (!p || !q || p->Name != q->Name || p->Value != q->Value) return false;
  }
  return true;
}

std::int32_t OtherVersionOf(const TQVBaseData& Note) {
  const TQVParameter* mark = Note.FindParameter(OtherVersionParameter);
  if (!mark) return 0;
  std::int32_t id = 0;
  const char* end = mark->Value.data() + mark->Value.size();
  const auto [at, error] = std::from_chars(mark->Value.data(), end, id);
  return error == std::errc() && at == end ? id : 0;
}

std::vector<std::int32_t> NotesInBothVersions(const TQVAllData& Doc) {
  const TQVNoticeRoot* root = Doc.GetNoticeRoot();
  if (!root) return {};
  // Notes in document order, walked with a stack of their own (trees may be deep).
  std::vector<const TQVBaseData*> order, pending{root};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object != root && object->IsNotice()) order.push_back(object);
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      if (!(*it)->IsParameterLike()) pending.push_back(it->get());
  }
  std::unordered_set<std::int32_t> listed;
  for (const TQVBaseData* note : order)
    if (const std::int32_t in = OtherVersionOf(*note);
        in != 0 && in != note->ID && Doc.FindByID(in) && Doc.FindByID(in)->IsNotice()) {
      listed.insert(in);
      listed.insert(note->ID);
    }
  std::vector<std::int32_t> ids;
  for (const TQVBaseData* note : order)
    if (listed.count(note->ID)) ids.push_back(note->ID);
  return ids;
}
