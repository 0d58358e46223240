// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVBaseData.h"

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVEventFIFO.h"
#include "model/uController.h"
#include "model/uQVIdIndex.h"
#include "model/uQVNotData.h"
#include "model/uQVTrash.h"
#include "model/uQVWritePass.h"
#include "model/uQVXmlParse.h"
#include "model/uQVXmlWriter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>

// ---------------------------------------------------------------------------------------------

std::ptrdiff_t TDataObjectList::IndexOf(const TQVBaseData* Item) const {
  // Linear scan comparing the owned pointers; -1 when Item is not one of them. NextSibling,
  // IndexInList, Remove and Detach pay this scan on every call.
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

TQVBaseData* TDataObjectList::Add(TEntry Item) {
  // Ownership passes to the list; the raw pointer returned lets the caller set Owner and List
  // after the move.
  FItems.push_back(std::move(Item));
  return FItems.back().get();
}

TQVBaseData* TDataObjectList::InsertAt(std::size_t Index, TEntry Item) {
  // Index may equal the size, which appends; the entries from Index on shift one place back.
  return FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(Index), std::move(Item))->get();
}

TDataObjectList::TEntry TDataObjectList::Extract(std::size_t Index) {
  // at() throws std::out_of_range for an Index past the end before anything is erased; the caller
  // owns the entry afterwards.
  TEntry entry = std::move(FItems.at(Index));
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(Index));
  return entry;
}

void TDataObjectList::Delete(std::size_t Index) {
  // The extracted entry dies with the temporary, which destroys the object and its whole subtree.
  Extract(Index);
}

void TDataObjectList::Move(std::size_t From, std::size_t To) {
  // To counts positions after the removal: with A B C, Move(0, 2) takes out A, leaving B C, and
  // inserts it at 2, giving B C A.
  TEntry entry = Extract(From);
  FItems.insert(FItems.begin() + static_cast<std::ptrdiff_t>(To), std::move(entry));
}

namespace {

// What an object may hold: the document its notes' root and parameters of its own, a note its
// lists, a note list notes, a parameter list parameters. Everywhere the children are taken for
// what their place promises; what a file puts elsewhere is moved or left out by the reader.
bool MayHold(const TQVBaseData& Owner, const TQVBaseData& Child) {
  // Only a non-note item (the document) may hold a root directly; a note list never takes one.
  const bool root = Child.Kind & kfRoot;
  if (Owner.IsList())
    return Owner.IsParameterLike() ? Child.IsParameterLike() && !Child.IsList()
                                   : Child.IsItem() && !root;
  if (!Owner.IsItem()) return false; // a parameter holds nothing
  // A non-note item takes the root and parameter lists, nothing else.
  if (!Owner.IsNotice()) return root || (Child.IsList() && Child.IsParameterLike());
  // A note takes its lists of either kind; notes and parameters directly in it are out of place.
  return Child.IsList();
}

// The note list that takes a note found out of place below Object: a note's own, or for the
// document its root's, the root being made when the file has none.
TQVItemList* NoticeListFor(TQVBaseData& Object) {
  // GetChildList makes the note's list when it has none.
  if (Object.IsNotice()) return static_cast<TQVBaseItem&>(Object).GetChildList();
  // The first child flagged as root is taken.
  for (const auto& child : Object.Children)
    if (child->Kind & kfRoot) return static_cast<TQVBaseItem*>(child.get())->GetChildList();
  std::unique_ptr<TQVBaseData> root = CreateDataObjectByTag("NoticeRoot");
  root->Owner = &Object;
  root->List = nullptr;
  auto* added = static_cast<TQVBaseItem*>(Object.Children.Add(std::move(root)));
  // Registered at once so that FindByID reaches the new root while the reading goes on.
  if (TQVIdIndex* index = DocumentIdIndex(Object)) index->Add(*added);
  return added->GetChildList();
}

// Puts the notes and parameters found out of place below Object where their kind belongs.
void Settle(TQVBaseData& Object, std::vector<std::unique_ptr<TQVBaseData>>& Found) {
  // Called only when the frame is popped, so a note or parameter list that the file put after the
  // misplaced objects is found and used rather than made a second time.
  for (auto& object : Found) {
    TQVBaseList* list = object->IsNotice() ? static_cast<TQVBaseList*>(NoticeListFor(Object))
                                           : Object.GetParameterList();
    // Entries of a list have the list's owner as Owner, as the reader sets at the list branch
    // below.
    object->List = list;
    object->Owner = list->Owner;
    list->Children.Add(std::move(object));
  }
  // The vector now holds only moved-from nulls.
  Found.clear();
}

// Exact, case-sensitive match of element names.
bool Named(const char* Name, const char* Expected) {
  return std::strcmp(Name, Expected) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TQVBaseData::TQVBaseData(std::uint8_t Kind) : Kind(Kind) {
  // While busy (as during a load) or with no controller, ID keeps its default, to be set from the
  // file or later; otherwise items draw from the positive counter and all else from the negative
  // one.
  if (IsBusy() || !Controller) return;
  ID =
      (Kind & kfItem) ? Controller->Generator.NextPositive() : Controller->Generator.NextNegative();
}

TQVBaseData::~TQVBaseData() {
  // Dismantle the subtree without recursion, as a deep document would overflow the stack if
  // every level destroyed the next one, and without allocating, as freeing must work when
  // memory has run out: the objects waiting to die are chained through their Owner field.
  TQVBaseData* waiting = nullptr;
  auto release = [&waiting](TQVBaseData& Object) {
    for (auto& child : Object.Children.Raw()) {
      TQVBaseData* released = child.release();
      released->Owner = waiting;
      waiting = released;
    }
    Object.Children.Raw().clear();
  };
  release(*this);
  while (waiting) {
    TQVBaseData* object = waiting;
    // Read before release(*object) puts object's children in front of the chain, each linked on to
    // the rest.
    waiting = object->Owner;
    release(*object);
    delete object; // its children are gone already: no further work in there
  }
}

// Depth-first over the whole subtree, lists and parameters included; stops at the first object
// whose own flag is set.
bool TQVBaseData::GetModified() const {
  std::vector<const TQVBaseData*> pending{this};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->OwnModified()) return true;
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
  return false;
}

// Sets the flag on this object and every descendant, not only on the objects already marked.
void TQVBaseData::SetModified(bool Value) {
  std::vector<TQVBaseData*> pending{this};
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    object->SetOwnModified(Value);
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
}

// An absent or empty ID attribute leaves ID as it was; text TextToInt rejects throws.
void TQVBaseData::ReadAttributes(pugi::xml_node Node) {
  pugi::xml_attribute attr = Node.attribute("ID");
  const char* text = attr.value();
  if (!*text) return;
  std::int32_t value;
  if (!TextToInt(text, value))
    throw EQVError(std::string("The file holds an invalid identifier \"") + text + "\".");
  ID = value;
}

void TQVBaseData::WriteAttributes(pugi::xml_node Node) {
  // With NoIDs the element carries no ID, so reading it back leaves the identifier unset from the
  // file.
  if (Globals && Globals->NoIDs) return;
  SetAttrInt(Node, "ID", ID);
}

// No progress and no report: misplaced content is still moved or left out, just not counted.
void TQVBaseData::ReadFromXml(pugi::xml_node Node) {
  ReadTree(Node, nullptr, nullptr, nullptr);
}

void TQVBaseData::ReadTree(pugi::xml_node Node, TReadProgress Progress, void* Context,
                           TQVLoadReport* Report) {
  ReadAttributes(Node);
  // Reading into a document: the index starts from what the document holds already.
  TQVBaseData* top = this;
  // The index is rebuilt from the top, so objects the document already held stay findable while
  // new ones are added as they are read.
  while (top->Owner)
    top = top->Owner;
  TQVIdIndex* index = top->IdIndex();
  if (index) index->Rebuild(*top);
  // Iterative: a file may nest notes far deeper than the stack would allow.
  struct TFrame {
    TQVBaseData* Object;
    pugi::xml_node Next;
    // Reading the content of a note list out of place, as if it stood where the list does.
    bool Borrowed;
    // The frames that take what is found out of place here: Object's own, and the nearest
    // item's (a note's, or the document's), for notes.
    std::size_t Own, NoteKeeper;
    // Notes and parameters found out of place, to join Object once all of it is read (a note
    // list of its own may still follow).
    std::vector<std::unique_ptr<TQVBaseData>> Found;
  };
  std::vector<TFrame> stack;
  // Frame 0 is this object; its Own and NoteKeeper indices point at itself.
  stack.push_back({this, Node.first_child(), false, 0, 0, {}});
  while (!stack.empty()) {
    pugi::xml_node child = stack.back().Next;
    // A frame ends once its element has no children left; its Found objects join after everything
    // it read, so they come last in their lists.
    if (!child) {
      Settle(*stack.back().Object, stack.back().Found);
      stack.pop_back();
      continue;
    }
    // Advanced first, so every continue below still moves on; pushing may reallocate the stack,
    // which is why frames are reached through stack.back() afresh.
    stack.back().Next = child.next_sibling();
    TQVBaseData* reader = stack.back().Object;
    // Text, comments and other non-element nodes are passed over.
    if (child.type() != pugi::node_element) continue;
    const char* name = child.name();
    // The load's callback takes this name pointer as the position up to which the text may be
    // given back.
    if (Progress) Progress(Context, name);
    // An item's layout is read with the item; these two are known and have no use here.
    if ((Named(name, "Layout") && reader->IsItem()) || Named(name, "Settings") ||
        Named(name, "AddressList"))
      continue;
    // Tells the report what was found where the file put it; for the content of a misplaced
    // note list, also where that stood.
    const bool borrowed = stack.back().Borrowed;
    // Count is a pointer to one counter of the report, e.g. &TQVLoadReport::MergedLists; the
    // example names the element and its parent, plus " in " and the reader's tag for borrowed
    // content.
    auto found = [&](std::size_t TQVLoadReport::*Count) {
      if (!Report) return;
      ++(Report->*Count);
      std::string where = child.parent().name();
      if (borrowed) where += std::string(" in ") + reader->TagName;
      Report->AddExample(name, where);
    };
    // A null result, for an element the program does not know, is counted as left out.
    std::unique_ptr<TQVBaseData> created = CreateDataObject(child);
    TFrame* keeper = nullptr; // holds the object until it can join its place
    if (created && !MayHold(*reader, *created)) {
      // A note list out of place, e.g. one inside another note list: its content is read as if it
      // stood in the reader, through a borrowed frame that keeps the same keepers; the list object
      // itself is dropped.
      if (created->IsList() && !created->IsParameterLike()) {
        found(&TQVLoadReport::MergedLists);
        const TFrame& top = stack.back();
        stack.push_back({reader, child.first_child(), true, top.Own, top.NoteKeeper, {}});
        continue;
      }
      if (created->IsNotice()) {
        // A second root is one more note.
        if (created->Kind & kfRoot) created = CreateDataObjectByTag("Notice");
        // Still misplaced, e.g. a note directly in a note: it waits with the nearest item's frame;
        // when reading began below any item, frame 0 is no item and the note is dropped.
        if (!MayHold(*reader, *created)) {
          TFrame& candidate = stack[stack.back().NoteKeeper];
          if (candidate.Object->IsItem())
            keeper = &candidate;
          else
            created.reset();
        }
        if (created) found(&TQVLoadReport::MovedNotices);
      } else if (!created->IsList() && created->IsParameterLike() && reader->IsItem()) {
        keeper = &stack[stack.back().Own];
        found(&TQVLoadReport::MovedParameters);
      } else {
        // Anything else out of place, e.g. a parameter list in a note list, is dropped with all it
        // holds; only the element itself is counted.
        created.reset();
      }
    }
    if (!created) {
      found(&TQVLoadReport::LeftOut);
      continue;
    }
    // Kept because created is moved from below while the object is still read and indexed.
    TQVBaseData* object = created.get();
    // A kept object joins its place at Settle; its own content is read meanwhile through the frame
    // pushed below.
    if (keeper) {
      keeper->Found.push_back(std::move(created));
    } else if (reader->IsList()) {
      created->List = static_cast<TQVBaseList*>(reader);
      created->Owner = reader->Owner;
      reader->Children.Add(std::move(created));
    } else {
      created->List = nullptr;
      created->Owner = reader;
      reader->Children.Add(std::move(created));
    }
    if (object->IsItem()) static_cast<TQVBaseItem*>(object)->Layout.ReadFromXml(child);
    object->ReadAttributes(child);
    // Taken in while the object is at hand: a walk afterwards would cost a good part of a load.
    if (index && !object->IsParameterLike()) index->Add(*object);
    // This index is the new frame's position, its Own; for an item it is also the NoteKeeper its
    // descendants use.
    const std::size_t index = stack.size();
    const std::size_t noteKeeper = object->IsItem() ? index : stack.back().NoteKeeper;
    stack.push_back({object, child.first_child(), false, index, noteKeeper, {}});
  }
}

pugi::xml_node TQVBaseData::WriteElement(pugi::xml_node Parent) {
  // An object without a tag cannot be written and throws.
  if (!TagName || !*TagName) throw EQVError("Was ist das");
  pugi::xml_node element = Parent.append_child(TagName);
  WriteAttributes(element);
  return element;
}

void TQVBaseData::WriteToXml(pugi::xml_node Parent) {
  // The pass lives for the whole write; TQVBaseItem::WriteAttributes asks TQVWritePass::Active()
  // to choose between the pass's check and a walk of its own.
  TQVWritePass pass(*this);
  TQVWritePass::Write(*this, Parent);
}

// The caller seeds both bounds and they only widen: seeds 0 and 0 with IDs 5 and -3 end at 5 and
// -3. Parameters count too.
void TQVBaseData::CollectIdRange(std::int32_t& MaxID, std::int32_t& MinID) const {
  std::vector<const TQVBaseData*> pending{this};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->ID > MaxID) MaxID = object->ID;
    if (object->ID < MinID) MinID = object->ID;
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
}

TQVBaseData* TQVBaseData::FindByID(std::int32_t SearchID) const {
  // With an index its Find answers; without one, a walk of the subtree does.
  if (const TQVIdIndex* index = IdIndex()) return index->Find(SearchID, *this);
  return WalkForID(SearchID);
}

// Preorder over the descendants, this object excluded, skipping parameter-like objects and what
// they hold; the first match in document order wins.
TQVBaseData* TQVBaseData::WalkForID(std::int32_t SearchID) const {
  struct TFrame {
    const TQVBaseData* Object;
    std::size_t Next;
  };
  std::vector<TFrame> stack;
  stack.reserve(32);
  stack.push_back({this, 0});
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    if (frame.Next >= frame.Object->Children.Count()) {
      stack.pop_back();
      continue;
    }
    // Next is advanced before a push that may reallocate the stack and leave frame dangling; frame
    // is not used after it.
    TQVBaseData* child = frame.Object->Children[frame.Next++];
    if (child->IsParameterLike()) continue;
    if (child->ID == SearchID) return child;
    if (!child->Children.Empty()) stack.push_back({child, 0});
  }
  return nullptr;
}

TQVBaseData* TQVBaseData::NextSibling() const {
  // An object placed directly in an item has a null List and so no siblings.
  if (!List) return nullptr;
  const std::ptrdiff_t index = List->Children.IndexOf(this);
  if (index < 0 || static_cast<std::size_t>(index) + 1 >= List->Children.Count()) return nullptr;
  return List->Children[static_cast<std::size_t>(index) + 1];
}

std::int32_t TQVBaseData::NextSiblingID() const {
  const TQVBaseData* next = NextSibling();
  // 0 stands for no next sibling.
  return next ? next->ID : 0;
}

std::ptrdiff_t TQVBaseData::IndexInList() const {
  return List ? List->Children.IndexOf(this) : -1;
}

// Appends without looking for an existing list; GetParameterList calls it only when none is found.
// It is not indexed, being parameter-like.
TQVParameterList* TQVBaseData::CreateParameterList() {
  auto list = std::make_unique<TQVParameterList>();
  list->Owner = this;
  list->List = nullptr;
  return static_cast<TQVParameterList*>(Children.Add(std::move(list)));
}

TQVParameterList* TQVBaseData::GetParameterList() {
  // Cached after the first call. The loop does not stop, so with several parameter lists the last
  // one is taken.
  if (ParameterList) return ParameterList;
  for (const auto& child : Children)
    if (child->IsList() && child->IsParameterLike())
      ParameterList = static_cast<TQVParameterList*>(child.get());
  if (!ParameterList) ParameterList = CreateParameterList();
  return ParameterList;
}

const TQVParameter* TQVBaseData::FindParameter(std::string_view Name) const {
  // Const: neither makes nor caches a list; null when there is no list or no such name.
  const TQVParameterList* list = ParameterList;
  if (!list)
    for (const auto& child : Children)
      if (child->IsList() && child->IsParameterLike())
        list = static_cast<const TQVParameterList*>(child.get());
  if (!list) return nullptr;
  for (const auto& child : list->Children) {
    auto* parameter = static_cast<const TQVParameter*>(child.get());
    if (parameter->Name == Name) return parameter;
  }
  return nullptr;
}

TQVParameter* TQVBaseData::GetParameter(std::string_view Name) {
  TQVParameterList* list = GetParameterList();
  for (const auto& child : list->Children) {
    auto* parameter = static_cast<TQVParameter*>(child.get());
    if (parameter->Name == Name) return parameter;
  }
  // A missing name is appended as a new parameter at the end of the list.
  return list->AddParameter(Name);
}

void TQVBaseData::SetParameter(std::string_view Name, std::string_view Value) {
  TQVParameter* parameter = GetParameter(Name);
  parameter->SetValue(Value);
  // Marks this object and every descendant modified.
  SetModified(true);
  // Announced even while busy, on top of the announcement SetValue makes when not busy.
  PostEvent(TQVEvent(evParameterChanged, parameter));
}

void TQVBaseData::SaveToXmlDocument(pugi::xml_document& Doc) {
  // A fresh document with a data root holds this object's subtree.
  pugi::xml_node root = NewDataDocument(Doc);
  WriteToXml(root);
}

std::string TQVBaseData::SaveToXmlString() {
  pugi::xml_document doc;
  SaveToXmlDocument(doc);
  return XmlToText(doc);
}

// Object itself counts when it is a note; parameter-like objects are not entered.
std::size_t CountNotices(const TQVBaseData& Object) {
  std::size_t count = 0;
  std::vector<const TQVBaseData*> pending{&Object};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsNotice()) ++count;
    if (object->IsParameterLike()) continue;
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
  return count;
}

// ---------------------------------------------------------------------------------------------

TQVBaseData* TQVBaseList::Insert(std::unique_ptr<TQVBaseData> Item, TQVBaseData* Before) {
  // The trash stays last among the top-level notes: what is appended there goes before it.
  if (!Before) Before = TrashAtEnd(*this);
  // Null Before with no trash, or a Before not in this list, gives -1 and the item is appended.
  const std::ptrdiff_t index = Before ? Children.IndexOf(Before) : -1;
  TQVBaseData* item = index < 0
                          ? Children.Add(std::move(Item))
                          : Children.InsertAt(static_cast<std::size_t>(index), std::move(Item));
  // Entries of a list take the list's owner as Owner.
  item->Owner = Owner;
  item->List = this;
  Modified = true;
  // Listeners of the announcement may look the new object up already.
  if (TQVIdIndex* index = DocumentIdIndex(*this)) index->AddSubtree(*item);
  PostEvent(TQVEvent(evItemAdded, item));
  return item;
}

void TQVBaseList::Remove(TQVBaseData* Item) {
  // An item not in this list is ignored; not even Modified is set.
  std::ptrdiff_t index = Children.IndexOf(Item);
  if (index < 0) return;
  // Listeners still see the intact object.
  PostEvent(TQVEvent(evItemRemoved, Item));
  // Looked up again after the posting rather than reused, in case the list changed meanwhile; if
  // the item is gone, only Modified is set.
  index = Children.IndexOf(Item);
  if (index >= 0) {
    if (TQVIdIndex* ids = DocumentIdIndex(*this)) ids->RemoveSubtree(*Item);
    Children.Delete(static_cast<std::size_t>(index));
  }
  Modified = true;
}

void TQVBaseList::InsertBlock(std::vector<std::unique_ptr<TQVBaseData>> Items) {
  if (Items.empty()) return;
  // Before the trash, which stays last among the top-level notes.
  const std::size_t first = Children.Count() - (TrashAtEnd(*this) ? 1 : 0);
  TQVIdIndex* index = DocumentIdIndex(*this);
  auto& raw = Children.Raw();
  raw.insert(raw.begin() + static_cast<std::ptrdiff_t>(first),
             std::make_move_iterator(Items.begin()), std::make_move_iterator(Items.end()));
  for (std::size_t i = first; i < first + Items.size(); ++i) {
    TQVBaseData* item = raw[i].get();
    item->Owner = Owner;
    item->List = this;
    if (index) index->AddSubtree(*item);
  }
  Modified = true;
  // One event for the whole block, carrying the owner, the first position and the count.
  PostEvent(TQVEventBlock(evItemsAdded, Owner, first, Items.size()));
}

void TQVBaseList::RemoveBlock(std::size_t First, std::size_t Count) {
  // A First past the end does nothing; Count is clipped, e.g. First 3 and Count 10 in a list of 5
  // remove 2.
  if (First >= Children.Count()) return;
  Count = std::min(Count, Children.Count() - First);
  if (Count == 0) return;
  // Listeners still see the intact objects.
  PostEvent(TQVEventBlock(evItemsRemoved, Owner, First, Count));
  // Checked and clipped again, in case the list changed meanwhile.
  if (First >= Children.Count()) return;
  Count = std::min(Count, Children.Count() - First);
  auto& raw = Children.Raw();
  const auto begin = raw.begin() + static_cast<std::ptrdiff_t>(First);
  const auto end = begin + static_cast<std::ptrdiff_t>(Count);
  if (TQVIdIndex* ids = DocumentIdIndex(*this))
    for (auto it = begin; it != end; ++it)
      ids->RemoveSubtree(**it);
  // Taken out first, destroyed after: the list is whole again while the objects go.
  std::vector<std::unique_ptr<TQVBaseData>> removed(std::make_move_iterator(begin),
                                                    std::make_move_iterator(end));
  raw.erase(begin, end);
  Modified = true;
}

std::unique_ptr<TQVBaseData> TQVBaseList::Detach(TQVBaseData* Item) {
  // The caller owns the detached object; its links are nulled and its subtree leaves the index
  // until it is inserted again.
  if (Children.IndexOf(Item) < 0) return nullptr;
  // Listeners still see the object in its place.
  PostEvent(TQVEvent(evItemRemoved, Item));
  const std::ptrdiff_t index = Children.IndexOf(Item);
  if (index < 0) return nullptr;
  if (TQVIdIndex* ids = DocumentIdIndex(*this)) ids->RemoveSubtree(*Item);
  std::unique_ptr<TQVBaseData> detached = Children.Extract(static_cast<std::size_t>(index));
  detached->Owner = nullptr;
  detached->List = nullptr;
  Modified = true;
  return detached;
}

std::vector<std::unique_ptr<TQVBaseData>> TQVBaseList::DetachBlock(std::size_t First,
                                                                   std::size_t Count) {
  std::vector<std::unique_ptr<TQVBaseData>> detached;
  if (First >= Children.Count()) return detached;
  Count = std::min(Count, Children.Count() - First);
  if (Count == 0) return detached;
  // As with RemoveBlock, one event for the block, then the range is clipped anew.
  PostEvent(TQVEventBlock(evItemsRemoved, Owner, First, Count));
  if (First >= Children.Count()) return detached;
  Count = std::min(Count, Children.Count() - First);
  auto& raw = Children.Raw();
  const auto begin = raw.begin() + static_cast<std::ptrdiff_t>(First);
  const auto end = begin + static_cast<std::ptrdiff_t>(Count);
  TQVIdIndex* ids = DocumentIdIndex(*this);
  detached.reserve(Count);
  for (auto it = begin; it != end; ++it) {
    if (ids) ids->RemoveSubtree(**it);
    (*it)->Owner = nullptr;
    (*it)->List = nullptr;
    detached.push_back(std::move(*it));
  }
  raw.erase(begin, end);
  Modified = true;
  return detached;
}

void TQVBaseList::InsertBlockAt(std::size_t Index,
                                std::vector<std::unique_ptr<TQVBaseData>> Items) {
  if (Items.empty()) return;
  // An Index past the end appends; unlike InsertBlock, no place is kept for the trash.
  const std::size_t first = std::min(Index, Children.Count());
  TQVIdIndex* index = DocumentIdIndex(*this);
  auto& raw = Children.Raw();
  const std::size_t count = Items.size();
  // Links and index entries are set while Items still holds the objects, before they move into the
  // list.
  for (std::unique_ptr<TQVBaseData>& entry : Items) {
    entry->Owner = Owner;
    entry->List = this;
    if (index) index->AddSubtree(*entry);
  }
  raw.insert(raw.begin() + static_cast<std::ptrdiff_t>(first),
             std::make_move_iterator(Items.begin()), std::make_move_iterator(Items.end()));
  Modified = true;
  PostEvent(TQVEventBlock(evItemsAdded, Owner, first, count));
}

void TQVBaseList::Move(TQVBaseData* Item, int Delta) {
  const std::ptrdiff_t current = Children.IndexOf(Item);
  // Delta is relative: at position 2, Delta -1 moves the item to 1; a target outside the list
  // throws with the target in the message.
  const std::ptrdiff_t target = current + Delta;
  if (current < 0 || target < 0 || target >= static_cast<std::ptrdiff_t>(Children.Count()))
    throw EQVError("List index out of bounds (" + std::to_string(target) + ")");
  Children.Move(static_cast<std::size_t>(current), static_cast<std::size_t>(target));
  Modified = true;
  PostEvent(TQVEvent(evItemMoved, Item));
}

// ---------------------------------------------------------------------------------------------

void TQVWritePass::Write(TQVBaseData& Top, pugi::xml_node Parent) {
  struct TFrame {
    TQVBaseData* Object;
    std::size_t Next;
    pugi::xml_node Element;
  };
  // A null element, as a parameter returns, ends the write with no children.
  pugi::xml_node element = Top.WriteElement(Parent);
  if (!element) return;
  std::vector<TFrame> stack{{&Top, 0, element}};
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    if (frame.Next >= frame.Object->Children.Count()) {
      stack.pop_back();
      continue;
    }
    TQVBaseData* child = frame.Object->Children[frame.Next++];
    pugi::xml_node childElement = child->WriteElement(frame.Element);
    // Children of an object with no element, or with none at all, are not visited.
    if (childElement && !child->Children.Empty()) stack.push_back({child, 0, childElement});
  }
}

// ---------------------------------------------------------------------------------------------

TQVParameterList::TQVParameterList() : TQVBaseList(kfParameter) {
  TagName = "ParameterList";
}

TQVParameter* TQVParameterList::AddParameter(std::string_view Name) {
  auto parameter = std::make_unique<TQVParameter>();
  // Parameters take the list's owner as Owner, like other list entries.
  parameter->Owner = Owner;
  parameter->List = this;
  parameter->Name = Name;
  return static_cast<TQVParameter*>(Children.Add(std::move(parameter)));
}

namespace {
// Shared by all parameters: each construction and each SetValue takes the next number, so a larger
// Revision marks a later change.
std::atomic<std::uint64_t> LastRevision{0};
} // namespace

TQVParameter::TQVParameter() : TQVBaseData(kfParameter), Revision(++LastRevision) {
  TagName = "Parameter";
}

void TQVParameter::SetValue(std::string_view Text) {
  // XML 1.0 cannot hold a NUL in any form, escaped or not: a value keeps none, so that a save
  // writes what memory holds and a load gives it back. NUL means nothing in a caption or in
  // RTF, and refusing the save instead would leave the user with a character no one can see.
  if (Text.find('\0') == std::string_view::npos) {
    Value = Text;
  } else {
    Value.clear();
    for (const char c : Text)
      if (c != '\0') Value += c;
  }
  Revision = ++LastRevision;
  Modified = true;
  // No event while busy; SetParameter posts its own either way.
  if (!IsBusy()) PostEvent(TQVEvent(evParameterChanged, this));
}

bool TQVParameter::GetAsBoolean() const {
  bool value = false;
  // Text TextToBool rejects reads as false.
  if (!TextToBool(Value, value)) return false;
  return value;
}

void TQVParameter::SetAsBoolean(bool B) {
  // True is stored as "-1", false as "0".
  SetValue(B ? "-1" : "0");
}

TDateTime TQVParameter::GetAsDateTime() const {
  return XmlTextToDateTime(Value);
}

void TQVParameter::SetAsDateTime(TDateTime D) {
  SetValue(DateTimeToXmlText(D));
}

pugi::xml_node TQVParameter::WriteElement(pugi::xml_node Parent) {
  pugi::xml_node element = Parent.append_child("Parameter");
  // The size is passed so the whole value is written; the null node returned keeps Write from
  // going below a parameter.
  element.append_attribute("Name").set_value(Name.c_str(), Name.size());
  element.append_attribute("Value").set_value(Value.c_str(), Value.size());
  return {};
}

// ---------------------------------------------------------------------------------------------

TQVBaseItem::TQVBaseItem(std::uint8_t Kind)
    : TQVBaseData(static_cast<std::uint8_t>(Kind | kfItem)) {
  // Both dates hold the same moment.
  CreateDate = ChangeDate = NowDateTime();
}

void TQVBaseItem::ReadAttributes(pugi::xml_node Node) {
  TQVBaseData::ReadAttributes(Node);
  CreateDate = ReadAttrDate(Node, "CreateDate");
  ChangeDate = ReadAttrDate(Node, "ChangeDate");
  // A missing date (read as 0) becomes now, one now for both.
  if (CreateDate == 0 || ChangeDate == 0) {
    const TDateTime now = NowDateTime();
    if (CreateDate == 0) CreateDate = now;
    if (ChangeDate == 0) ChangeDate = now;
  }
}

void TQVBaseItem::WriteAttributes(pugi::xml_node Node) {
  TQVBaseData::WriteAttributes(Node);
  SetAttrDate(Node, "CreateDate", CreateDate);
  // Writing updates ChangeDate when the subtree is modified: by the pass's check and time inside a
  // pass, else by a walk and the clock.
  if (TQVWritePass::Active() ? TQVWritePass::DeepModified(*this) : GetModified())
    ChangeDate = TQVWritePass::Active() ? TQVWritePass::Now() : NowDateTime();
  SetAttrDate(Node, "ChangeDate", ChangeDate);
}

pugi::xml_node TQVBaseItem::WriteElement(pugi::xml_node Parent) {
  pugi::xml_node element = TQVBaseData::WriteElement(Parent);
  // The layout is written into the element after its attributes.
  Layout.WriteToXml(element);
  return element;
}

TQVItemList* TQVBaseItem::CreateChildList() {
  // ChildListClass is the factory for this item's list; without one the item holds no children.
  if (!ChildListClass) throw EQVError("This item cannot hold children.");
  std::unique_ptr<TQVItemList> list = ChildListClass();
  list->Owner = this;
  list->List = nullptr;
  auto* added = static_cast<TQVItemList*>(Children.Add(std::move(list)));
  if (TQVIdIndex* index = DocumentIdIndex(*this)) index->AddSubtree(*added);
  return added;
}

TQVItemList* TQVBaseItem::GetChildList() {
  if (ChildList) return ChildList;
  // Last match wins, as for parameter lists.
  for (const auto& child : Children)
    if (child->IsList() && !child->IsParameterLike())
      ChildList = static_cast<TQVItemList*>(child.get());
  if (!ChildList) ChildList = CreateChildList();
  return ChildList;
}

TQVBaseData* TQVBaseItem::InsertChild(std::unique_ptr<TQVBaseData> Item, TQVBaseData* Before) {
  return GetChildList()->Insert(std::move(Item), Before);
}

TQVBaseItem* TQVBaseItem::InsertChildFromXml(std::string_view XmlText, TQVBaseData* Before) {
  std::unique_ptr<TQVBaseItem> created = ChildFromXml(XmlText);
  return static_cast<TQVBaseItem*>(GetChildList()->Insert(std::move(created), Before));
}

std::unique_ptr<TQVBaseItem> TQVBaseItem::ChildFromXml(std::string_view XmlText) {
  pugi::xml_document doc;
  // XmlText holds a wrapper element whose first element child is the item; nodes before it that
  // are not elements are skipped.
  ParseXmlText(doc, XmlText);
  pugi::xml_node node = doc.document_element().first_child();
  while (node && node.type() != pugi::node_element)
    node = node.next_sibling();
  // No events while the object is built.
  TEventSuppression quiet;
  std::unique_ptr<TQVBaseData> created = CreateDataObject(node);
  // Checked against the child list, which GetChildList makes when missing; a note list accepts
  // only non-root items, so the cast below holds.
  if (!created || !MayHold(*GetChildList(), *created)) throw EQVError("Invalid class typecast");
  auto* item = static_cast<TQVBaseItem*>(created.release());
  std::unique_ptr<TQVBaseItem> owned(item);
  item->Layout.ReadFromXml(node);
  // The item has no Owner yet, so ReadTree works on it alone; Insert registers its subtree in the
  // document index afterwards.
  item->ReadFromXml(node);
  return owned;
}

TQVBaseItem* TQVBaseItem::CreateChild() {
  std::unique_ptr<TQVBaseItem> child = NewChild();
  if (!child) throw EQVError("This item cannot make children.");
  // A null Before appends the child, ahead of a trash at the end.
  return static_cast<TQVBaseItem*>(GetChildList()->Insert(std::move(child), nullptr));
}

void TQVBaseItem::RemoveChild(TQVBaseData* Item) {
  GetChildList()->Remove(Item);
}

std::unique_ptr<TQVBaseItem> TQVBaseItem::NewChild() {
  // Makes no child here, so CreateChild throws unless this is overridden.
  return nullptr;
}
