// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVJournalRestore.h"

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "model/uQVAllData.h"
#include "model/uQVWritePass.h"
#include "model/uQVXML.h"

#include <charconv>
#include <cstring>
#include <libdeflate.h>
#include <utility>

namespace {

bool Named(const pugi::xml_node& Node, const char* Name) {
  return std::strcmp(Node.name(), Name) == 0;
}

// False when TextToInt refuses the ID attribute's text.
bool ReadID(pugi::xml_node Node, std::int32_t& ID) {
  return TextToInt(Node.attribute("ID").value(), ID);
}

// The identifiers of a note list's record, in order; what is no number is passed over.
std::vector<std::int32_t> ListedIDs(pugi::xml_node List) {
  std::vector<std::int32_t> ids;
  const char* p = List.text().get();
  const char* end = p + std::strlen(p);
  while (p < end) {
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
      ++p;
    const char* start = p;
    while (p < end && !(*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n'))
      ++p;
    std::int32_t id = 0;
    const auto [last, error] = std::from_chars(start, p, id);
    if (error == std::errc() && last == p && id > 0) ids.push_back(id);
  }
  return ids;
}

// Copied only when present, so an absent attribute stays absent instead of becoming empty.
void CopyAttribute(pugi::xml_node From, pugi::xml_node To, const char* Name) {
  if (pugi::xml_attribute value = From.attribute(Name)) SetAttr(To, Name, value.value());
}

// An identifier only when it is one: the reader refuses a file with another, and one record
// written by no program of ours must not cost the rest of the work.
void CopyID(pugi::xml_node From, pugi::xml_node To) {
  std::int32_t id = 0;
  if (ReadID(From, id)) SetAttrInt(To, "ID", id);
}

// A parameter list as records hold it, rebuilt of what a parameter list is: its identifier and
// its parameters' names and values.
void CopyParameters(pugi::xml_node From, pugi::xml_node Element) {
  pugi::xml_node list = Element.append_child("ParameterList");
  CopyID(From, list);
  for (pugi::xml_node parameter : From.children("Parameter")) {
    pugi::xml_node copy = list.append_child("Parameter");
    SetAttr(copy, "Name", parameter.attribute("Name").value());
    SetAttr(copy, "Value", parameter.attribute("Value").value());
  }
}

// Builds the tree of notes from the journal's records, falling back to the loaded base object for
// a note the journal does not hold. FVisited lets a note listed twice, or inside a cycle, be
// written only once.
class TBuilder {
public:
  TBuilder(const TQVJournalState& State, TQVAllData* Base,
           std::unordered_set<std::int32_t>& Modified)
      : FState(State), FModified(Modified) {
    // Indexes every notice of Base by ID without recursion. Parameter-like objects are skipped
    // with their children, and try_emplace keeps the first object found for a duplicate ID.
    if (!Base) return;
    std::vector<TQVBaseData*> pending{Base};
    while (!pending.empty()) {
      TQVBaseData* object = pending.back();
      pending.pop_back();
      if (object->IsParameterLike()) continue;
      if (object->IsNotice()) FBase.try_emplace(object->ID, static_cast<TQVBaseItem*>(object));
      for (const auto& child : object->Children)
        pending.push_back(child.get());
    }
  }

  // Emits the note ID below Parent, then everything its lists hold, without recursion.
  void Emit(std::int32_t ID, pugi::xml_node Parent) {
    FStack.push_back({ID, Parent});
    while (!FStack.empty()) {
      const auto [id, parent] = FStack.back();
      FStack.pop_back();
      // Marked before the lookup, so an ID that neither the journal nor the base holds is dropped
      // once and silently. A journal record wins over the base object with the same ID.
      if (!FVisited.insert(id).second) continue;
      const auto record = FState.Notes().find(id);
      if (record != FState.Notes().end())
        EmitRecord(id, record->second, parent);
      else if (const auto base = FBase.find(id); base != FBase.end())
        EmitBase(*base->second, parent);
    }
  }

  // A null node for a note not emitted, which tests false.
  pugi::xml_node ElementOf(std::int32_t ID) const {
    const auto found = FElements.find(ID);
    return found == FElements.end() ? pugi::xml_node() : found->second;
  }

private:
  struct TPending {
    std::int32_t ID;
    pugi::xml_node Parent;
  };
  const TQVJournalState& FState;
  std::unordered_set<std::int32_t>& FModified;
  std::unordered_map<std::int32_t, TQVBaseItem*> FBase;
  std::unordered_set<std::int32_t> FVisited;
  std::unordered_map<std::int32_t, pugi::xml_node> FElements;
  std::vector<TPending> FStack;

  // The notes of a list, first one on top of the stack.
  void Push(const std::vector<std::int32_t>& IDs, pugi::xml_node List) {
    // Pushed in reverse so the list's first ID is popped first: {4, 5, 6} pushes 6, 5, 4. Notes
    // listed under 4 are pushed on top and written before 5, each appended to its own list node.
    for (auto it = IDs.rbegin(); it != IDs.rend(); ++it)
      FStack.push_back({*it, List});
  }

  // The element takes the record's tag, Notice or NoticeRoot, as TQVJournalState admits only
  // those. Only three attributes, the Layout and the lists are copied. An M attribute marks the
  // note as modified, and a list's M marks the list's ID.
  void EmitRecord(std::int32_t ID, pugi::xml_node Record, pugi::xml_node Parent) {
    pugi::xml_node element = Parent.append_child(Record.name());
    FElements[ID] = element;
    SetAttrInt(element, "ID", ID);
    for (const char* name : {"CreateDate", "ChangeDate", "LastID"})
      CopyAttribute(Record, element, name);
    if (Record.attribute("M")) FModified.insert(ID);
    if (pugi::xml_node layout = Record.child("Layout")) element.append_copy(layout);
    for (pugi::xml_node child : Record.children()) {
      if (Named(child, "ParameterList")) {
        CopyParameters(child, element);
      } else if (Named(child, "NoticeList")) {
        pugi::xml_node list = element.append_child("NoticeList");
        CopyID(child, list);
        std::int32_t listID = 0;
        if (child.attribute("M") && ReadID(child, listID)) FModified.insert(listID);
        Push(ListedIDs(child), list);
      }
    }
  }

  // The notes in each list are only pushed here and written later by Emit; a list's children that
  // are not items are left out.
  void EmitBase(TQVBaseItem& Object, pugi::xml_node Parent) {
    pugi::xml_node element = Parent.append_child(Object.TagName);
    FElements[Object.ID] = element;
    SetAttrInt(element, "ID", Object.ID);
    SetAttrDate(element, "CreateDate", Object.CreateDate);
    SetAttrDate(element, "ChangeDate", Object.ChangeDate);
    if (Object.Kind & kfRoot)
      SetAttrInt(element, "LastID", static_cast<TQVNoticeRoot&>(Object).LastID);
    Object.Layout.WriteToXml(element);
    for (const auto& child : Object.Children) {
      if (child->IsList() && child->IsParameterLike()) {
        child->WriteToXml(element);
      } else if (child->IsList()) {
        pugi::xml_node list = element.append_child("NoticeList");
        SetAttrInt(list, "ID", child->ID);
        std::vector<std::int32_t> ids;
        for (const auto& entry : child->Children)
          if (entry->IsItem()) ids.push_back(entry->ID);
        Push(ids, list);
      }
    }
  }
};

// Sets the Value of the first parameter named Note in the note's first ParameterList, creating the
// list or the parameter when it is absent.
void PutEditorText(pugi::xml_node Note, const std::string& Text) {
  pugi::xml_node list = Note.child("ParameterList");
  if (!list) list = Note.append_child("ParameterList");
  for (pugi::xml_node parameter : list.children("Parameter"))
    if (std::strcmp(parameter.attribute("Name").value(), "Note") == 0) {
      SetAttr(parameter, "Value", Text);
      return;
    }
  pugi::xml_node parameter = list.append_child("Parameter");
  SetAttr(parameter, "Name", "Note");
  SetAttr(parameter, "Value", Text);
}

} // namespace

// Blocks are unpacked in order and FNotes is overwritten per ID, so the last record of a note
// wins, and the last Quillery record becomes FDocument. The nodes point into FBlocks, which lives
// as long as the state. An error names its block by its 1-based number.
TQVJournalState::TQVJournalState(const TQVJournalContents& Contents) : FCommit(Contents.Commit) {
  for (std::size_t i = 0; i < Contents.Records.size(); ++i) {
    auto block = std::make_unique<TQVXmlDocument>();
    InflateJournalXml(Contents.Records[i], *block, "record block " + std::to_string(i + 1));
    for (pugi::xml_node record : block->Dom.document_element().children()) {
      if (Named(record, "Quillery")) {
        FDocument = record;
        continue;
      }
      std::int32_t id = 0;
      if ((Named(record, "Notice") || Named(record, "NoticeRoot")) && ReadID(record, id) && id > 0)
        FNotes[id] = record;
    }
    FBlocks.push_back(std::move(block));
  }
}

// Copies the records, so the result does not depend on FBlocks.
std::unique_ptr<pugi::xml_document> TQVJournalState::Merged() const {
  auto merged = std::make_unique<pugi::xml_document>();
  NewXmlDocument(*merged);
  pugi::xml_node records = merged->append_child("Records");
  if (FDocument) records.append_copy(FDocument);
  for (const auto& [id, record] : FNotes)
    records.append_copy(record);
  return merged;
}

void BuildJournalDocument(const TQVJournalState& State, TQVAllData* Base, pugi::xml_document& Doc,
                          std::unordered_set<std::int32_t>& Modified) {
  // The journal's document record is preferred to Base for the root's attributes and its top-level
  // items.
  pugi::xml_node document = State.Document();
  if (!document && !Base) throw EQVError("it holds no document");
  // One pass knows for the whole base which of its objects are modified (none are).
  std::unique_ptr<TQVWritePass> pass;
  if (Base) pass = std::make_unique<TQVWritePass>(*Base);
  pugi::xml_node root = NewDataDocument(Doc);
  TBuilder builder(State, Base, Modified);
  std::vector<std::int32_t> items;
  if (document) {
    CopyID(document, root);
    for (const char* name : {"CreateDate", "ChangeDate"})
      CopyAttribute(document, root, name);
    for (pugi::xml_node child : document.children()) {
      std::int32_t id = 0;
      if (Named(child, "ParameterList"))
        CopyParameters(child, root);
      else if (Named(child, "Item") && ReadID(child, id))
        items.push_back(id);
    }
  } else {
    SetAttrInt(root, "ID", Base->ID);
    SetAttrDate(root, "CreateDate", Base->CreateDate);
    SetAttrDate(root, "ChangeDate", Base->ChangeDate);
    for (const auto& child : Base->Children) {
      if (child->IsList() && child->IsParameterLike())
        child->WriteToXml(root);
      else if (child->IsItem())
        items.push_back(child->ID);
    }
  }
  for (const std::int32_t id : items)
    builder.Emit(id, root);
  const TQVJournalCommit& commit = State.Commit();
  // The commit's selection is set on the first NoticeRoot directly under the root, overriding what
  // its record or base object held.
  if (pugi::xml_node noticeRoot = root.child("NoticeRoot"))
    SetAttrInt(noticeRoot, "LastID", commit.LastID);
  // The editor text is placed, and its note marked modified, only when that note was actually
  // emitted.
  if (commit.EditorNote)
    if (pugi::xml_node note = builder.ElementOf(commit.EditorNote)) {
      PutEditorText(note, commit.EditorText);
      Modified.insert(commit.EditorNote);
    }
}

TQVFileStamp BaseStampOf(const TQVJournalContents& Contents) {
  const TQVJournalFileStamp& file = Contents.Header.File;
  TQVFileStamp stamp;
  if (!file.Known) return stamp;
  stamp.Identity.Device = static_cast<dev_t>(file.Device);
  stamp.Identity.Inode = static_cast<ino_t>(file.Inode);
  stamp.Size = file.Size;
  stamp.Modified = file.ModifiedNs;
  // The CRC is taken only when the base's length equals the recorded size, since otherwise the
  // base cannot be the stamped file.
  if (Contents.Header.HasBase && Contents.Base.data() && Contents.Base.size() == file.Size) {
    stamp.Crc = libdeflate_crc32(0, Contents.Base.data(), Contents.Base.size());
    stamp.Hashed = true;
  }
  return stamp;
}

void RestoreJournal(const TQVJournalContents& Contents, const std::string& What,
                    const TQVDocumentLoader& Load) {
  // Both refusals come before anything is loaded, so the open document stays as it was.
  if (Contents.Commits == 0) throw EQVError(What + " holds no changes to restore.");
  if (Contents.Locked) throw EQVError(What + " is protected by a password.");
  try {
    const TQVJournalState state(Contents);
    const std::string& name = Contents.Header.Document;
    TQVAllData* base = nullptr;
    TQVLoadReport baseReport;
    TQVKeyHandle baseKey;
    if (Contents.Header.HasBase) {
      Load([&](TQVAllData& Document) {
        TQVXmlDocument doc;
        TQVFileOperation::LoadFromMemory(doc, Contents.Base.data(), Contents.Base.size(),
                                         "the copy of " + name);
        Document.LoadFromXml(doc, name);
      });
      // base points at the data this first Load left in AllData, so BuildJournalDocument has to
      // run before the second Load.
      base = AllData;
      // The base's report and key are saved here, before the second Load replaces AllData.
      baseReport = AllData->LoadReport;
      baseKey = AllData->Protection;
    }
    TQVXmlDocument built;
    // Still the file the journal began from: its first save treats it as the file it was
    // read from (a file with parts out of place is kept as it was, see KeepOriginal).
    if (Contents.Header.File.Known && JournalStampOf(name) == Contents.Header.File)
      built.Source = BaseStampOf(Contents);
    std::unordered_set<std::int32_t> modified;
    BuildJournalDocument(state, base, built.Dom, modified);
    Load([&](TQVAllData& Document) {
      Document.LoadFromXml(built, name);
      // The base's report is kept when it reports changes, so problems found while reading the
      // file are not lost.
      if (baseReport.Changed()) Document.LoadReport = baseReport;
    });
    // What the journal changed counts as changed, so that the next save dates it as the
    // save would have; the rest keeps the dates it had.
    std::vector<TQVBaseData*> pending{AllData};
    while (!pending.empty()) {
      TQVBaseData* object = pending.back();
      pending.pop_back();
      if (object->IsParameterLike()) continue;
      if (modified.count(object->ID)) object->SetOwnModified(true);
      for (const auto& child : object->Children)
        pending.push_back(child.get());
    }
    // Set so that the restored work counts as unsaved.
    AllData->Modified = true;
    // The work of a protected document stays protected.
    AllData->Protection = Contents.Key ? Contents.Key : baseKey;
    // A save compares the file on disk with the one the work began from: a file changed
    // since then is asked about before it is overwritten.
    AllData->FileStamp = BaseStampOf(Contents);
  } catch (const EQVError& error) {
    std::string reason = error.what();
    // The trailing period is removed so that the message ends in exactly one.
    if (!reason.empty() && reason.back() == '.') reason.pop_back();
    throw EQVError("Could not restore " + What + ": " + reason + ".");
  }
}
