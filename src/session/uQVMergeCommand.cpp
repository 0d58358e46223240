// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/uQVMergeCommand.h"

#include "core/uQVError.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVIdIndex.h"
#include "model/uQVNotData.h"

#include <pugixml.hpp>

std::vector<std::unique_ptr<TQVBaseData>> CopyChildren(const TQVBaseData& Top) {
  // Through a tree of elements in memory (no text): the same reader and writer as the data
  // file, so the copy holds what a save and a load would give back, and deep trees walk
  // without recursion.
  pugi::xml_document dom;
  pugi::xml_node holder = dom.append_child("Copy");
  for (const auto& child : Top.Children)
    child->WriteToXml(holder);
  std::vector<std::unique_ptr<TQVBaseData>> copies;
  for (pugi::xml_node element : holder.children()) {
    std::unique_ptr<TQVBaseData> copy = CreateDataObject(element);
    if (!copy) continue;
    copy->ReadFromXml(element);
    copies.push_back(std::move(copy));
  }
  return copies;
}

TQVMergeCmd::TQVMergeCmd(const TQVAllData* Base, const TQVAllData& Theirs, TQVMergeOptions Options)
    : FBase(Base), FTheirs(&Theirs), FOptions(std::move(Options)) {}

void TQVMergeCmd::Execute() {
  TQVCommand::Execute();
  TQVNoticeRoot* root = Document->GetNoticeRoot();
  if (!root || !FTheirs) throw EQVError("Nothing to merge.");
  TQVItemList* list = root->GetChildList();
  FHeld = CopyChildren(*list);
  // Everything below the root is about to change: the views let go of it first, while it is
  // still as they know it.
  if (!list->Children.Empty())
    PostEvent(TQVEventBlock(evItemsRemoved, root, 0, list->Children.Count()));
  try {
    FResult = MergeDocuments(FBase, *Document, *FTheirs, FOptions);
  } catch (...) {
    // A merge that stopped halfway is no state of the document: the copy takes its place,
    // told as coming back to the views that let go of everything.
    Exchange(false);
    FHeld.clear();
    throw;
  }
  FBase = FTheirs = nullptr;
  list->Modified = true;
  if (!list->Children.Empty())
    PostEvent(TQVEventBlock(evItemsAdded, root, 0, list->Children.Count()));
}

void TQVMergeCmd::Exchange(bool Leaving) {
  TQVNoticeRoot* root = Document->GetNoticeRoot();
  TQVItemList* list = root->GetChildList();
  auto& raw = list->Children.Raw();
  if (Leaving && !raw.empty()) PostEvent(TQVEventBlock(evItemsRemoved, root, 0, raw.size()));
  TQVIdIndex* index = DocumentIdIndex(*list);
  if (index)
    for (const auto& note : raw)
      index->RemoveSubtree(*note);
  std::swap(raw, FHeld);
  for (const auto& note : raw) {
    note->Owner = root;
    note->List = list;
    if (index) index->AddSubtree(*note);
  }
  list->Modified = true;
  if (!raw.empty()) PostEvent(TQVEventBlock(evItemsAdded, root, 0, raw.size()));
}

void TQVMergeCmd::Undo() {
  TQVCommand::Undo();
  Exchange(true);
}

void TQVMergeCmd::Redo() {
  TQVCommand::Redo();
  Exchange(true);
}
