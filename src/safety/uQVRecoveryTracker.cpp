// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVRecoveryTracker.h"

#include "model/uQVAllData.h"
#include "model/uQVXML.h"

#include <algorithm>
#include <string>

namespace {

// Walks with its own stack rather than recursion; a parameter-like object is skipped together with
// everything below it, and a root notice is not counted.
std::size_t CountNotes(const TQVBaseData& Top) {
  std::size_t count = 0;
  std::vector<const TQVBaseData*> pending{&Top};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike()) continue;
    if (object->IsNotice() && !(object->Kind & kfRoot)) ++count;
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
  return count;
}

// The item an object belongs to: itself, or the note whose parameter (list) it is.
TQVBaseItem* ItemOf(TQVBaseData* Object) {
  // Climbs the owners until an item is found; nullptr when none lies above.
  while (Object && !Object->IsItem())
    Object = Object->Owner;
  return static_cast<TQVBaseItem*>(Object);
}

// One object as a record: its element with its attributes, its layout, its parameter lists
// with every parameter, its note lists with the identifiers of their notes, and the items it
// holds directly (the document its root). Items receives the items it holds.
void WriteRecord(const TQVBaseItem& Object, bool IsDocument, pugi::xml_node Records,
                 std::vector<TQVBaseItem*>& Items) {
  pugi::xml_node element = Records.append_child(Object.TagName);
  SetAttrInt(element, "ID", Object.ID);
  SetAttrDate(element, "CreateDate", Object.CreateDate);
  SetAttrDate(element, "ChangeDate", Object.ChangeDate);
  // Only a root carries LastID; the cast relies on kfRoot marking a TQVNoticeRoot.
  if (Object.Kind & kfRoot)
    SetAttrInt(element, "LastID", static_cast<const TQVNoticeRoot&>(Object).LastID);
  // "M" is set when the object itself, any of its parameter lists or any parameter in them is
  // modified; a note list carries its own "M".
  bool modified = Object.OwnModified();
  // The document's own layout is never written.
  if (!IsDocument) Object.Layout.WriteToXml(element);
  std::string identifiers;
  for (const auto& child : Object.Children) {
    // A parameter list is written whole, every parameter by name and value; a note list below
    // writes only the identifiers of its items.
    if (child->IsList() && child->IsParameterLike()) {
      pugi::xml_node list = element.append_child("ParameterList");
      SetAttrInt(list, "ID", child->ID);
      modified = modified || child->Modified;
      for (const auto& entry : child->Children) {
        const auto* parameter = static_cast<const TQVParameter*>(entry.get());
        pugi::xml_node node = list.append_child("Parameter");
        // Name and value are copied by their size, not up to a first zero byte.
        node.append_attribute("Name").set_value(parameter->Name.c_str(), parameter->Name.size());
        node.append_attribute("Value").set_value(parameter->Value.c_str(), parameter->Value.size());
        modified = modified || parameter->Modified;
      }
    } else if (child->IsList()) {
      pugi::xml_node list = element.append_child("NoticeList");
      SetAttrInt(list, "ID", child->ID);
      if (child->Modified) SetAttr(list, "M", "1");
      identifiers.clear();
      for (const auto& entry : child->Children) {
        if (!entry->IsItem()) continue;
        if (!identifiers.empty()) identifiers += ' ';
        identifiers += std::to_string(entry->ID);
        Items.push_back(static_cast<TQVBaseItem*>(entry.get()));
      }
      // The identifiers are space-separated in list order, e.g. "3 7 12"; the order is what a
      // replay can rebuild the list from.
      list.text().set(identifiers.c_str(), identifiers.size());
    } else if (child->IsItem()) {
      // An item held directly rather than through a list is written as an Item element and also
      // handed back in Items.
      SetAttrInt(element.append_child("Item"), "ID", child->ID);
      Items.push_back(static_cast<TQVBaseItem*>(child.get()));
    }
  }
  if (modified) SetAttr(element, "M", "1");
}

} // namespace

// Wall-clock time, comparable with times from earlier runs; Capture's budget uses the steady clock
// instead, which no clock change can move.
std::int64_t JournalNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TQVRecoveryTracker::TQVRecoveryTracker() {
  // Without a dispatcher the tracker is never told of a change and marks nothing by itself.
  if (EventFIFO) EventFIFO->Register(this);
}

TQVRecoveryTracker::~TQVRecoveryTracker() {
  if (EventFIFO) EventFIFO->Unregister(this);
}

void TQVRecoveryTracker::Follow(TQVAllData* Document) {
  FDocument = Document;
  // The marks point into the previous document; clearing them keeps Capture from writing any of
  // its objects.
  FPending.clear();
  FOrder.clear();
  FNext = 0;
  FNotes = Document ? CountNotes(*Document) : 0;
  FLastChange = 0;
}

void TQVRecoveryTracker::TakeAll() {
  if (FDocument) Mark(FDocument, true);
}

bool TQVRecoveryTracker::InDocument(const TQVBaseData* Object) const {
  // Follows the owner chain up to the top; an object of another document, or one already detached,
  // is ignored.
  for (const TQVBaseData* p = Object; p; p = p->Owner)
    if (p == FDocument) return true;
  return false;
}

void TQVRecoveryTracker::Mark(TQVBaseItem* Item, bool Deep) {
  if (!Item) return;
  // The first mark queues the item in FOrder once; a later mark can only turn shallow into deep,
  // never back. An item already captured is no longer in FPending, so a new mark queues it again.
  const auto [entry, inserted] = FPending.try_emplace(Item, Deep);
  if (inserted)
    FOrder.push_back(Item);
  else if (Deep)
    entry->second = true;
}

void TQVRecoveryTracker::Forget(TQVBaseData* Removed) {
  std::vector<TQVBaseData*> pending{Removed};
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike()) continue;
    // A removed item leaves FPending, so Capture never writes it; its FOrder entry stays and is
    // skipped there. FNotes never goes below zero.
    if (object->IsItem()) FPending.erase(static_cast<TQVBaseItem*>(object));
    if (object->IsNotice() && !(object->Kind & kfRoot) && FNotes > 0) --FNotes;
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
}

void TQVRecoveryTracker::HandleEvent(TQVEvent& Event) {
  if (!FDocument) return;
  TQVBaseData* data = Event.Data;
  switch (Event.Kind) {
  case evParameterChanged:
  case evRefreshTrees: {
    // A parameter, or the layout of the item the event names; a layout changed somewhere
    // unnamed could be any note's.
    if (!data && Event.Kind == evRefreshTrees) {
      TakeAll();
      break;
    }
    TQVBaseItem* item = ItemOf(data);
    if (!item || !InDocument(item)) return;
    Mark(item, false);
    break;
  }
  case evItemAdded:
    if (!data || !data->IsItem() || !InDocument(data)) return;
    Mark(static_cast<TQVBaseItem*>(data), true);
    // The owner's note list has changed too, so the item holding it gets a shallow mark and its
    // record lists the new order.
    Mark(ItemOf(data->Owner), false);
    // The whole subtree is new, so all of its notes are counted, not just the one added.
    FNotes += CountNotes(*data);
    break;
  case evItemRemoved:
    if (!data || !data->IsItem() || !InDocument(data)) return;
    // The removed subtree leaves pending and the note count; the owner gets a shallow mark so its
    // list is rewritten without it.
    Forget(data);
    Mark(ItemOf(data->Owner), false);
    break;
  case evItemsAdded:
  case evItemsRemoved: {
    if (!data || !data->IsItem() || !InDocument(data)) return;
    const auto& block = static_cast<const TQVEventBlock&>(Event);
    const TQVBaseItem* list = static_cast<TQVBaseItem*>(data);
    const TQVBaseData* children = list->ChildList;
    if (!children) return;
    // The range is clipped to the children present: First 8 and Count 5 over 10 children visit
    // only 8 and 9.
    const std::size_t end = std::min(block.First + block.Count, children->Children.Count());
    for (std::size_t i = block.First; i < end; ++i) {
      TQVBaseData* item = children->Children[i];
      if (!item->IsItem()) continue;
      if (Event.Kind == evItemsAdded) {
        Mark(static_cast<TQVBaseItem*>(item), true);
        FNotes += CountNotes(*item);
      } else {
        Forget(item);
      }
    }
    Mark(static_cast<TQVBaseItem*>(data), false);
    break;
  }
  case evItemMoved:
    if (!data || !InDocument(data)) return;
    Mark(ItemOf(data->Owner), false);
    break;
  default:
    return;
  }
  // Reached only by a handled event; every early return leaves LastChange as it was.
  FLastChange = JournalNow();
}

bool TQVRecoveryTracker::Capture(pugi::xml_node Records, std::chrono::steady_clock::duration Budget,
                                 std::size_t* Copied) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t copied = 0;
  std::vector<TQVBaseItem*> below;
  while (FNext < FOrder.size()) {
    TQVBaseItem* item = FOrder[FNext++];
    const auto entry = FPending.find(item);
    // Items already copied or removed from the document are skipped.
    if (entry == FPending.end()) continue;
    const bool deep = entry->second;
    // Taken out before its record is written: a later mark of the same item queues it anew.
    FPending.erase(entry);
    below.clear();
    WriteRecord(*item, item == FDocument, Records, below);
    ++copied;
    // A deep mark spreads one level per record: the children are queued deep behind it and copied
    // in this or a later call, so a whole subtree is written parents first.
    if (deep)
      for (TQVBaseItem* child : below)
        Mark(child, true);
    // The clock is read only after every fourth record, so a call copies at least four records
    // unless fewer remain.
    if (copied % 4 == 0 && std::chrono::steady_clock::now() - start >= Budget) break;
  }
  // Once every queued item has been walked, the queue is emptied so it does not grow across
  // captures; after a break FNext keeps its place for the next call.
  if (FNext >= FOrder.size()) {
    FOrder.clear();
    FNext = 0;
  }
  if (Copied) *Copied = copied;
  // Marks made during this call that were not reached yet make the result false.
  return FPending.empty();
}
