// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/uQVTreeCommands.h"

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVTrash.h"

namespace {

// Removes Item through its owner: announced, then destroyed with its subtree.
void RemoveItem(TQVBaseItem* Item) {
  auto* owner = static_cast<TQVBaseItem*>(Item->Owner);
  owner->RemoveChild(Item);
}

// Re-creates a kept note with its old identifiers.
void Recreate(TQVBaseItem* Parent, const std::string& XmlText, TQVBaseData* Before) {
  TBusyScope busy;
  Parent->InsertChildFromXml(XmlText, Before);
}

// The editor's pending text belongs in the note before the note is kept as XML: once it is
// removed, storing it into the dying note would lose it from the undo copy.
void StorePendingText() {
  PostEvent(TQVEvent(evStoreNote, nullptr));
}

// Removes a note a command made, kept as XML with its identifiers (and what was typed into
// it meanwhile) for the redo; empty when it is gone already.
std::string TakeCreated(TQVBaseItem* Created) {
  if (!Created) return {};
  StorePendingText();
  std::string xml = Created->SaveToXmlString();
  RemoveItem(Created);
  return xml;
}

// The redo of a made note: the note the undo took away comes back, last under its parent, as
// it went. A parent that is gone, or the note there already, makes it do nothing, as every
// tree command does.
void RestoreCreated(TQVBaseItem* Parent, const TQVBaseItem* Existing, const std::string& XmlText) {
  if (Parent && !Existing) Recreate(Parent, XmlText, nullptr);
}

// Whether Candidate is Item itself or lies inside Item's subtree.
bool IsWithin(const TQVBaseData* Candidate, const TQVBaseData* Item) {
  for (const TQVBaseData* p = Candidate; p; p = p->Owner)
    if (p == Item) return true;
  return false;
}

// Whether a move of Item under Parent keeps it on its side of the trash (or may cross it).
bool SameSideOfTrash(const TQVBaseData& Item, const TQVBaseData& Parent, bool MayCross) {
  return MayCross || IsInTrash(Item) == IsInTrash(Parent);
}

// Whether moving Item by Delta in its list would pass the trash, which stays last.
bool PassesTrash(const TQVBaseItem& Item, int Delta) {
  const std::ptrdiff_t target = Item.IndexInList() + Delta;
  return Item.List && target >= 0 &&
         target < static_cast<std::ptrdiff_t>(Item.List->Children.Count()) &&
         IsTrashNote(*Item.List->Children[static_cast<std::size_t>(target)]);
}

} // namespace

void TQVTreeCreateCmd::Execute() {
  TQVCommand::Execute();
  if (TQVBaseItem* parent = FindItem(ParentID)) CreatedID = parent->CreateChild()->ID;
}

void TQVTreeCreateCmd::Undo() {
  TQVCommand::Undo();
  UndoneXml = TakeCreated(FindItem(CreatedID));
}

void TQVTreeCreateCmd::Redo() {
  // The undo found the note gone already: it is made anew, as the first time.
  if (UndoneXml.empty()) return Execute();
  TQVCommand::Redo();
  RestoreCreated(FindItem(ParentID), FindItem(CreatedID), UndoneXml);
}

void TQVTreeAddXmlCmd::Execute() {
  TQVCommand::Execute();
  if (TQVBaseItem* parent = FindItem(ParentID))
    CreatedID = parent->InsertChildFromXml(XmlText, nullptr)->ID;
}

void TQVTreeAddXmlCmd::Undo() {
  TQVCommand::Undo();
  UndoneXml = TakeCreated(FindItem(CreatedID));
}

void TQVTreeAddXmlCmd::Redo() {
  // The undo found the note gone already: it is made anew, as the first time.
  if (UndoneXml.empty()) return Execute();
  TQVCommand::Redo();
  RestoreCreated(FindItem(ParentID), FindItem(CreatedID), UndoneXml);
}

void TQVTreeDeleteCmd::Execute() {
  TQVCommand::Execute();
  StorePendingText();
  TQVBaseItem* item = FindItem(ItemID);
  if (!item) return;
  XmlText = item->SaveToXmlString();
  NextID = item->NextSiblingID();
  ParentID = item->Owner->ID;
  RemoveItem(item);
}

void TQVTreeDeleteCmd::Undo() {
  TQVCommand::Undo();
  TQVBaseItem* parent = FindItem(ParentID);
  // A note that exists already is not made a second time under the same identifiers.
  if (!parent || XmlText.empty() || FindItem(ItemID)) return;
  TQVBaseItem* next = FindItem(NextID);
  if (next && next->Owner != parent) next = nullptr;
  Recreate(parent, XmlText, next);
}

void TQVTreeDeleteCmd::Redo() {
  Execute();
}

TQVTreeMoveCmd::TQVTreeMoveCmd(const TQVBaseItem& Item, const TQVBaseItem& NewParent,
                               const TQVBaseItem* Before)
    : ItemID(Item.ID), NewParentID(NewParent.ID), BeforeID(Before ? Before->ID : 0) {}

namespace {

// Takes Item out of its list and puts the same object under NewParent before Before (a child
// of NewParent, else at the end). The notes tree focuses the note as it arrives.
void MoveObject(TQVBaseItem& Item, TQVBaseItem& NewParent, TQVBaseItem* Before) {
  if (Before && (Before->Owner != &NewParent || Before == &Item)) Before = nullptr;
  std::unique_ptr<TQVBaseData> taken = Item.List->Detach(&Item);
  if (!taken) return;
  TBusyScope busy;
  if (Globals) Globals->MovingItemID = Item.ID;
  NewParent.InsertChild(std::move(taken), Before);
}

} // namespace

void TQVTreeMoveCmd::Execute() {
  TQVCommand::Execute();
  StorePendingText();
  TQVBaseItem* item = FindItem(ItemID);
  TQVBaseItem* newParent = FindItem(NewParentID);
  // A note cannot move into its own subtree: it would hold itself.
  if (!item || !newParent || IsWithin(newParent, item) || !item->List ||
      !SameSideOfTrash(*item, *newParent, CrossesTrash))
    return;
  FormerNextID = item->NextSiblingID();
  FormerParentID = item->Owner->ID;
  MoveObject(*item, *newParent, FindItem(BeforeID));
}

void TQVTreeMoveCmd::Undo() {
  TQVCommand::Undo();
  StorePendingText();
  TQVBaseItem* item = FindItem(ItemID);
  TQVBaseItem* formerParent = FindItem(FormerParentID);
  if (!item || !formerParent || IsWithin(formerParent, item) || !item->List ||
      !SameSideOfTrash(*item, *formerParent, CrossesTrash))
    return;
  MoveObject(*item, *formerParent, FindItem(FormerNextID));
}

void TQVTreeMoveCmd::Redo() {
  Execute();
}

TQVTreeMoveUpDown::TQVTreeMoveUpDown(TQVBaseItem* Item, int Direction)
    : Item(Item), ItemID(Item->ID), Direction(Direction) {}

void TQVTreeMoveUpDown::Execute() {
  TQVCommand::Execute();
  if (Item->List && !PassesTrash(*Item, Direction == 1 ? 1 : -1))
    Item->List->Move(Item, Direction == 1 ? 1 : -1);
}

void TQVTreeMoveUpDown::Undo() {
  TQVCommand::Undo();
  TQVBaseItem* item = FindItem(ItemID);
  if (item && item->List && !PassesTrash(*item, Direction == 1 ? -1 : 1))
    item->List->Move(item, Direction == 1 ? -1 : 1);
}

void TQVTreeMoveUpDown::Redo() {
  TQVCommand::Redo();
  TQVBaseItem* item = FindItem(ItemID);
  if (item && item->List && !PassesTrash(*item, Direction == 1 ? 1 : -1))
    item->List->Move(item, Direction == 1 ? 1 : -1);
}
