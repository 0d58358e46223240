// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the paste of a copied note: any clipboard block must be refused or pasted as one note
// under the target, without a crash, a hang or a leak. The pasted notes draw identifiers no
// other object has, undo takes them out and redo puts them back, and a copy of the pasted note
// pastes to the same note.

#include "commands/uQVCommander.h"
#include "commands/uQVNoticeClipboard.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "uFuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

TQVBaseItem* Target() {
  return static_cast<TQVBaseItem*>(AllData->GetNoticeRoot()->GetChildList()->Children[0]);
}

// Every item and list below the document object (which is 0 itself).
bool IdentifiersAreUnique() {
  std::vector<std::int32_t> ids;
  std::vector<const TQVBaseData*> pending;
  for (const auto& child : AllData->Children)
    pending.push_back(child.get());
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike()) continue;
    ids.push_back(object->ID);
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
  std::sort(ids.begin(), ids.end());
  return std::adjacent_find(ids.begin(), ids.end()) == ids.end() &&
         !std::binary_search(ids.begin(), ids.end(), 0);
}

// Pastes Text under the target and returns the new note.
TQVBaseItem* Paste(const std::string& Text) {
  auto command = std::make_unique<TQVTreeAddXmlCmd>(Target()->ID, Text);
  TQVTreeAddXmlCmd* added = command.get();
  Commander->Execute(std::move(command));
  TQVBaseData* created = AllData->FindByID(added->CreatedID);
  Check(created && created->IsNotice() && created->Owner == Target());
  return static_cast<TQVBaseItem*>(created);
}

// The note as the copy command puts it on the clipboard, with the dates it was read with.
std::string Copy(TQVBaseItem* Note) {
  Note->SetModified(false);
  Globals->NoIDs = true;
  std::string text = Note->SaveToXmlString();
  Globals->NoIDs = false;
  return text;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpFuzzGlobals("notice");
  LoadDocument("");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::string text;
  try {
    text = CleanPastedNotice(std::string_view(reinterpret_cast<const char*>(Data), Size));
  } catch (const EQVError&) {
    return 0; // too large: refused with a message
  }
  if (text.empty()) return 0;
  const std::size_t before = CountNotices(*AllData);

  TQVBaseItem* pasted = Paste(text);
  const std::size_t notes = CountNotices(*pasted);
  Check(CountNotices(*AllData) == before + notes);
  Check(IdentifiersAreUnique());

  const std::string copy = Copy(pasted);
  const std::string again = CleanPastedNotice(copy);
  Check(!again.empty());
  TQVBaseItem* repasted = Paste(again);
  Check(CountNotices(*AllData) == before + 2 * notes);
  Check(IdentifiersAreUnique());
  Check(Copy(repasted) == copy);

  Commander->Undo();
  Commander->Undo();
  Check(CountNotices(*AllData) == before);
  Commander->Redo();
  Check(CountNotices(*AllData) == before + notes);
  Check(IdentifiersAreUnique());
  Commander->Undo();
  Commander->Clear();
  Check(CountNotices(*AllData) == before);
  return 0;
}
