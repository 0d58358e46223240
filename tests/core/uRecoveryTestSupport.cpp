// SPDX-License-Identifier: GPL-3.0-or-later
#include "uRecoveryTestSupport.h"

#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVXML.h"
#include "program/uGlobalObjects.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVRecoveryTracker.h"

#include <chrono>
#include <memory>

namespace {

// Font name, size, colour in hex, the four style flags as digits and the icon index in one string,
// so any change to a layout shows in the description.
std::string LayoutOf(const TQVBaseItem& Item) {
  const TXFont& font = Item.Layout.Font;
  return " font=" + font.Name + "/" + std::to_string(font.Size) + "/" + HexToText(font.Color) +
         "/" + std::to_string(font.Style.Bold) + std::to_string(font.Style.Italic) +
         std::to_string(font.Style.Underline) + std::to_string(font.Style.Strikeout) +
         " icon=" + std::to_string(Item.Layout.IconIndex);
}

// Each byte is picked independently from the table, excluding its terminating zero.
std::string Random(std::mt19937& Random, std::size_t Length) {
  static const char letters[] = "abcdefghij \t\"<&>\\{}\xc3\xa4\xe2\x82\xac";
  std::string text;
  for (std::size_t i = 0; i < Length; ++i)
    text += letters[Random() % (sizeof letters - 1)];
  return text;
}

// Returns nullptr for an empty vector.
template <typename T> T* Pick(std::mt19937& Random, const std::vector<T*>& From) {
  return From.empty() ? nullptr : From[Random() % From.size()];
}

} // namespace

// Depth-first with an explicit stack. Children are pushed in reverse so that they print in
// document order, indented two spaces per level. Items show their creation date but not their
// change date, and the root adds LastID. Parameter lists print name=value pairs, and where Editor
// has text for the owning note's ID, that text replaces the value of the Note parameter.
std::string DescribeDocument(const TQVBaseData& Document,
                             const std::map<std::int32_t, std::string>& Editor) {
  std::string out;
  std::vector<std::pair<const TQVBaseData*, std::size_t>> pending{{&Document, 0}};
  while (!pending.empty()) {
    const auto [object, depth] = pending.back();
    pending.pop_back();
    out.append(2 * depth, ' ');
    out += object->TagName;
    out += " " + std::to_string(object->ID);
    if (object->IsItem()) {
      // Change dates are compared on their own (see ChangeDateProblems): the next save dates
      // anew whatever has a change in or below it.
      const auto& item = static_cast<const TQVBaseItem&>(*object);
      out += " c=" + DateTimeToXmlText(item.CreateDate);
      if (object != &Document) out += LayoutOf(item);
      if (object->Kind & kfRoot)
        out += " last=" + std::to_string(static_cast<const TQVNoticeRoot&>(item).LastID);
    }
    out += "\n";
    if (object->IsList() && object->IsParameterLike()) {
      // A parameter list without an owner is looked up under key 0.
      const auto editor = Editor.find(object->Owner ? object->Owner->ID : 0);
      for (const auto& child : object->Children) {
        const auto* parameter = static_cast<const TQVParameter*>(child.get());
        const bool replaced = editor != Editor.end() && parameter->Name == "Note";
        out.append(2 * depth + 2, ' ');
        out += parameter->Name + "=" + (replaced ? editor->second : parameter->Value) + "\n";
      }
      continue;
    }
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      pending.push_back({it->get(), depth + 1});
  }
  return out;
}

// Indexes the restored notes by ID, then checks each live note that the restored document also
// has. A note changed live, either modified or with text in Editor, must be modified after the
// restore as well. A note not changed live must keep the same change date, compared as XML text.
// Notes present on one side only are not compared, and the result has one line per problem.
std::string ChangeDateProblems(const TQVAllData& Live, const TQVAllData& Restored,
                               const std::map<std::int32_t, std::string>& Editor) {
  std::map<std::int32_t, const TQVBaseItem*> restored;
  std::vector<const TQVBaseData*> pending{&Restored};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsNotice()) restored[object->ID] = static_cast<const TQVBaseItem*>(object);
    for (const auto& child : object->Children)
      if (!child->IsParameterLike()) pending.push_back(child.get());
  }
  std::string problems;
  pending = {&Live};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    for (const auto& child : object->Children)
      if (!child->IsParameterLike()) pending.push_back(child.get());
    if (!object->IsNotice()) continue;
    const auto& live = static_cast<const TQVBaseItem&>(*object);
    const auto found = restored.find(live.ID);
    if (found == restored.end()) continue;
    const bool changedHere = live.GetModified() || Editor.count(live.ID);
    const bool changedThere = found->second->GetModified();
    if (changedHere && !changedThere)
      problems += "note " + std::to_string(live.ID) + " lost its change\n";
    if (!changedHere &&
        DateTimeToXmlText(live.ChangeDate) != DateTimeToXmlText(found->second->ChangeDate))
      problems += "note " + std::to_string(live.ID) + " has another change date\n";
  }
  return problems;
}

// Collects every notice in AllData except the root, in document order; parameter lists are skipped
// with their whole subtree.
std::vector<TQVNotice*> AllNotes() {
  std::vector<TQVNotice*> notes;
  std::vector<TQVBaseData*> pending{AllData};
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike()) continue;
    if (object->IsNotice() && !(object->Kind & kfRoot))
      notes.push_back(static_cast<TQVNotice*>(object));
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      pending.push_back(it->get());
  }
  return notes;
}

// Makes one random edit. It picks a note, or nullptr when there are none, and a parent that is the
// root about one time in four or when there is no note. Most cases run a command through
// Commander, while cases 6, 8 and 9 change the note directly. Afterwards, about one time in five,
// a random note's ID becomes the root's LastID.
void RandomEdit(std::mt19937& Random) {
  const std::vector<TQVNotice*> notes = AllNotes();
  TQVNotice* note = Pick(Random, notes);
  TQVBaseItem* parent = Random() % 4 == 0 || !note ? AllData->GetNoticeRoot() : note;
  auto run = [](std::unique_ptr<TQVCommand> Command) {
    try {
      Commander->Execute(std::move(Command));
    } catch (const EQVError&) {
      // A move past the end of its list is refused, as in the windows.
    }
  };
  switch (Random() % 11) {
  case 0:
    run(std::make_unique<TQVTreeCreateCmd>(parent->ID));
    break;
  case 1:
    if (note) run(std::make_unique<TQVTreeDeleteCmd>(note->ID));
    break;
  case 2:
    // The parent != note check keeps a note from being moved under itself.
    if (note && parent != note) run(std::make_unique<TQVTreeMoveCmd>(*note, *parent));
    break;
  case 3:
    if (note && note->List) run(std::make_unique<TQVTreeMoveUpDown>(note, Random() % 2));
    break;
  case 4:
  case 5:
    try {
      Random() % 2 ? Commander->Undo() : Commander->Redo();
    } catch (const EQVError&) {
      // Undoing a move whose neighbours have changed since can find no place.
    }
    break;
  case 6:
    if (note) note->GetParameter("Note")->SetValue("{\\rtf1 " + ::Random(Random, 20) + "}");
    break;
  case 7:
    if (note) run(std::make_unique<TQVParaCommand>(note, ::Random(Random, 8), "Caption"));
    break;
  case 8:
    if (note) {
      note->Layout.Font.Color = static_cast<std::int32_t>(Random() % 0xFFFFFF);
      note->Layout.Font.Style.Bold = Random() % 2;
      note->Layout.IconIndex = static_cast<int>(Random() % 23);
      note->Layout.Modified = true;
      PostEvent(TQVEvent(evRefreshTrees, note));
    }
    break;
  case 9:
    if (note) {
      note->GetParameter("TaskDT")->SetAsDateTime(45000.5 + Random() % 100);
      note->GetParameter("Task")->SetAsBoolean(Random() % 2);
    }
    break;
  case 10:
    if (note) {
      // A copy without identifiers, pasted: a whole subtree comes in at once.
      Globals->NoIDs = true;
      const std::string xml = note->SaveToXmlString();
      Globals->NoIDs = false;
      run(std::make_unique<TQVTreeAddXmlCmd>(parent->ID, xml));
    }
    break;
  }
  // A selection in the tree.
  if (TQVNotice* selected = Random() % 5 == 0 ? Pick(Random, AllNotes()) : nullptr)
    AllData->GetNoticeRoot()->LastID = selected->ID;
}

// Loads the template into the globals, captures all of its objects in a tracker, and writes the
// journal bytes by hand. The bytes are the magic, then a header block, a records block and a
// commit block holding Changed and the tracker's notes, in that order.
std::string TemplateJournal(const TQVJournalHeader& Header, std::int64_t Changed) {
  LoadDocument("");
  TQVRecoveryTracker tracker;
  tracker.Follow(AllData);
  tracker.TakeAll();
  pugi::xml_document records;
  tracker.Capture(records.append_child("Records"), std::chrono::hours(1));
  std::string bytes(JournalMagic);
  bytes += EncodeJournalBlock(TQVJournalBlock::Header, EncodeJournalHeader(Header));
  bytes += EncodeJournalBlock(TQVJournalBlock::Records, CompressJournalXml(records));
  TQVJournalCommit commit;
  commit.Changed = Changed;
  commit.Notes = tracker.Notes();
  bytes += EncodeJournalBlock(TQVJournalBlock::Commit, EncodeJournalCommit(commit));
  return bytes;
}

// Restores the journal and then describes the restored document. If the restore leaves the
// document unmodified, a fixed message is returned instead. With Editor given, the change-date
// problems against other.Live() are appended.
std::string RestoredDescription(const std::string& JournalBytes,
                                const std::map<std::int32_t, std::string>* Editor) {
  TOtherGlobals other;
  RestoreJournal(ReadJournal(JournalBytes), "the journal",
                 [](const std::function<void(TQVAllData&)>& Read) { LoadDocument(Read); });
  if (!AllData->GetModified()) return "restored document not modified";
  std::string description = DescribeDocument(*AllData);
  if (Editor) description += ChangeDateProblems(*other.Live(), *AllData, *Editor);
  return description;
}
