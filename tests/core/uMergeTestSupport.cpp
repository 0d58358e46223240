// SPDX-License-Identifier: GPL-3.0-or-later
#include "uMergeTestSupport.h"

#include "model/uFileQVX.h"
#include "model/uQVIdIndex.h"

#include <stdexcept>

// Loads with an empty file name, then removes every top-level note so the root has no children.
// SetModified(false) comes last so the removals do not count as unsaved changes in a test.
std::unique_ptr<TQVAllData> EmptyDocument() {
  auto doc = std::make_unique<TQVAllData>();
  doc->LoadFromFile("");
  TQVItemList* top = doc->GetNoticeRoot()->GetChildList();
  // Always removes index 0 until the list is empty, because each Remove shifts the remaining
  // children down.
  while (!top->Children.Empty())
    top->Remove(top->Children[0]);
  doc->SetModified(false);
  return doc;
}

// Round-trips through XML text. SaveToNode fills a pugixml DOM, the writer collects the serialized
// bytes into a string, and LoadFromMemory parses them into a fresh document, so the copy shares no
// objects with Doc.
std::unique_ptr<TQVAllData> CopyDocument(const TQVAllData& Doc) {
  // Written as the data file would be, without the save's new change dates.
  pugi::xml_document dom;
  const_cast<TQVAllData&>(Doc).SaveToNode(NewDataDocument(dom));
  std::string xml;
  // Appends pugixml's output chunks in the order they arrive. Out must be set before dom.save is
  // called.
  struct TWriter : pugi::xml_writer {
    std::string* Out;
    void write(const void* Data, std::size_t Size) override {
      Out->append(static_cast<const char*>(Data), Size);
    }
  } writer;
  writer.Out = &xml;
  dom.save(writer);
  TQVXmlDocument parsed;
  TQVFileOperation::LoadFromMemory(parsed, xml.data(), xml.size(), "copy");
  auto copy = std::make_unique<TQVAllData>();
  copy->LoadFromXml(parsed, "");
  copy->SetModified(false);
  return copy;
}

TQVNotice* NoteOf(const TQVAllData& Doc, std::int32_t ID) {
  // ID 0 stands for the root. An ID that resolves to an object that is not a notice also yields
  // nullptr.
  TQVBaseData* found = ID == 0 ? Doc.GetNoticeRoot() : Doc.FindByID(ID);
  return found && found->IsNotice() ? static_cast<TQVNotice*>(found) : nullptr;
}

static TQVNotice& Need(const TQVAllData& Doc, std::int32_t ID) {
  TQVNotice* note = NoteOf(Doc, ID);
  // Throws so that a test with a wrong identifier fails at once instead of dereferencing nullptr.
  if (!note) throw std::runtime_error("no note " + std::to_string(ID));
  return *note;
}

TQVNotice* AddNote(TQVAllData& Doc, std::int32_t Parent, std::int32_t ID,
                   const std::string& Caption, const std::string& Body, int Position) {
  auto note = std::make_unique<TQVNotice>();
  note->ID = ID;
  note->GetParameter("Caption")->SetValue(Caption);
  note->GetParameter("Note")->SetValue(Body);
  // Each note made at a moment of its own, as on two computers.
  static int made = 0;
  // made is shared by every call in the process, whichever document it targets. For example, the
  // third call gives both dates 40000.003, so the notes' creation moments differ by a thousandth
  // each.
  note->CreateDate = note->ChangeDate = 40000 + ++made / 1000.0;
  TQVItemList* list = Need(Doc, Parent).GetChildList();
  // A negative Position, or one at or past the count, finds no successor, so the note goes last.
  TQVBaseData* before = Position >= 0 && static_cast<std::size_t>(Position) < list->Children.Count()
                            ? list->Children[static_cast<std::size_t>(Position)]
                            : nullptr;
  return static_cast<TQVNotice*>(list->Insert(std::move(note), before));
}

void MoveNote(TQVAllData& Doc, std::int32_t ID, std::int32_t Parent, int Position) {
  TQVNotice& note = Need(Doc, ID);
  TQVBaseList* from = note.List;
  // The note's own list gives it up before the target list is looked up. Within the same list,
  // Position therefore counts the siblings without the moved note.
  auto taken = from->Children.Extract(static_cast<std::size_t>(from->Children.IndexOf(&note)));
  // The moved subtree's identifiers leave the document's index before Insert places the subtree
  // under its new parent.
  Doc.IdIndex()->RemoveSubtree(*taken);
  TQVItemList* list = Need(Doc, Parent).GetChildList();
  TQVBaseData* before = Position >= 0 && static_cast<std::size_t>(Position) < list->Children.Count()
                            ? list->Children[static_cast<std::size_t>(Position)]
                            : nullptr;
  list->Insert(std::move(taken), before);
}

void DeleteNote(TQVAllData& Doc, std::int32_t ID) {
  TQVNotice& note = Need(Doc, ID);
  note.List->Remove(&note);
}

void SetValue(TQVAllData& Doc, std::int32_t ID, const std::string& Name, const std::string& Value) {
  TQVNotice& note = Need(Doc, ID);
  note.GetParameter(Name)->SetValue(Value);
  // Each call adds 1 to ChangeDate, so two edits of a note created at 40000.003 leave it at
  // 40002.003.
  note.ChangeDate += 1;
}

std::vector<std::int32_t> ChildrenOf(const TQVAllData& Doc, std::int32_t Parent) {
  std::vector<std::int32_t> ids;
  // Only child lists that are not parameter-like hold notes. A Parent that is not a note gives an
  // empty vector.
  if (TQVNotice* note = NoteOf(Doc, Parent))
    for (const auto& list : note->Children)
      if (list->IsList() && !list->IsParameterLike())
        for (const auto& child : list->Children)
          ids.push_back(child->ID);
  return ids;
}

// Depth-first walk from the root (0) with an explicit stack, recording each note's parent and its
// zero-based index among its siblings. The visiting order does not matter, because the result is a
// map keyed by ID.
std::map<std::int32_t, TMergedNote> DescribeNotes(const TQVAllData& Doc) {
  std::map<std::int32_t, TMergedNote> notes;
  std::vector<std::int32_t> pending{0};
  while (!pending.empty()) {
    const std::int32_t parent = pending.back();
    pending.pop_back();
    const std::vector<std::int32_t> kids = ChildrenOf(Doc, parent);
    for (std::size_t i = 0; i < kids.size(); ++i) {
      const TQVNotice& note = *NoteOf(Doc, kids[i]);
      TMergedNote& d = notes[kids[i]];
      d.Parent = parent;
      d.Position = i;
      d.Caption = note.Caption();
      const TQVParameter* body = note.FindParameter("Note");
      // A missing parameter reads as empty text, so a note that never set it compares equal to one
      // with an empty value.
      d.Body = body ? body->Value : "";
      const TQVParameter* task = note.FindParameter("Task");
      d.Task = task ? task->Value : "";
      d.Icon = note.Layout.IconIndex;
      pending.push_back(kids[i]);
    }
  }
  return notes;
}
