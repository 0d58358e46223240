// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/uQVTrashCommands.h"

#include "commands/uQVTreeCommands.h"
#include "model/uQVAllData.h"
#include "model/uQVXML.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

namespace {

// How many trashed siblings a restore follows to find its place: the marks are the file's, and
// a file can make them a circle.
constexpr int MaxSiblingHops = 10000;

constexpr std::array<const char*, 3> MarkNames{TrashParentParameter, TrashNextParameter,
                                               TrashDateParameter};
// The values of the three marks; nullopt: the parameter is absent.
using TMarks = std::array<std::optional<std::string>, 3>;

TMarks ReadMarks(const TQVBaseData& Note) {
  TMarks marks;
  for (std::size_t i = 0; i < MarkNames.size(); ++i)
    if (const TQVParameter* p = Note.FindParameter(MarkNames[i])) marks[i] = p->Value;
  return marks;
}

void WriteMarks(TQVBaseData& Note, const TMarks& Marks) {
  for (std::size_t i = 0; i < MarkNames.size(); ++i) {
    if (Marks[i]) {
      Note.SetParameter(MarkNames[i], *Marks[i]);
    } else if (TQVParameter* p = const_cast<TQVParameter*>(Note.FindParameter(MarkNames[i]))) {
      Note.GetParameterList()->Remove(p);
      Note.SetOwnModified(true);
    }
  }
}

// One note into the trash or out of it: its marks change, then it moves, by the tree's move.
// The undo moves it back and puts the marks back as they were.
class TMarkedMove : public TQVCommand {
public:
  TMarkedMove(std::int32_t ItemID, TMarks NewMarks)
      : ItemID(ItemID), NewMarks(std::move(NewMarks)) {}
  // Where the note goes; set by the command that makes the step.
  std::int32_t TargetID = 0;
  std::int32_t BeforeID = 0;
  // Back out of the trash: a target that is gone, or in the trash itself, is the top level,
  // and a next sibling counts only under the target.
  bool Restoring = false;
  // Into the trash: the target is the document's trash as it is when the step runs (a redo may
  // find another one than the first run made).
  bool Trashing = false;

  void Execute() override {
    TQVCommand::Execute();
    TQVBaseItem* item = FindItem(ItemID);
    TQVBaseItem* target = Trashing ? CurrentTrash() : FindItem(TargetID);
    if (Restoring) {
      // A next sibling that went into the trash from the same place stands for the one it was
      // before in turn: siblings deleted one after the other come back in their order.
      const TQVBaseItem* before = FindItem(BeforeID);
      for (int hops = 0; before && IsInTrash(*before) && hops < MaxSiblingHops; ++hops) {
        const TQVTrashPlace place = ReadTrashPlace(*before);
        before = place.ParentID == TargetID ? FindItem(place.NextID) : nullptr;
      }
      if (!target || !target->IsNotice() || IsInTrash(*target)) target = Document->GetNoticeRoot();
      BeforeID = before && before->Owner == target ? before->ID : 0;
    }
    if (!item || !target) return;
    TargetID = target->ID;
    OldMarks = ReadMarks(*item);
    FMove = std::make_unique<TQVTreeMoveCmd>(*item, *target);
    FMove->BeforeID = BeforeID;
    FMove->CrossesTrash = true;
    FMove->Commander = Commander;
    FMove->Document = Document;
    MoveMarked(NewMarks, OldMarks, [this] { FMove->Execute(); });
  }
  void Undo() override {
    TQVCommand::Undo();
    if (!FMove) return;
    FMove->Undo();
    // A move back the document refused leaves the note where it is, with its marks.
    TQVBaseItem* item = FindItem(ItemID);
    if (item && item->Owner != FindItem(TargetID)) WriteMarks(*item, OldMarks);
  }
  void Redo() override {
    TQVCommand::Redo();
    if (!FMove) return;
    if (Trashing) {
      TQVBaseItem* trash = CurrentTrash();
      if (!trash) return;
      TargetID = FMove->NewParentID = trash->ID;
    }
    MoveMarked(NewMarks, ReadMarksOf(ItemID), [this] { FMove->Redo(); });
  }

private:
  // The marks go with the note (they are written before the move, which carries the note as
  // it is); a move the document refuses (its target gone meanwhile) takes them back.
  template <typename TMove> void MoveMarked(const TMarks& Marks, const TMarks& Before, TMove Move) {
    TQVBaseItem* item = FindItem(ItemID);
    if (!item) return;
    WriteMarks(*item, Marks);
    Move();
    item = FindItem(ItemID);
    const TQVBaseItem* target = FindItem(TargetID);
    if (item && (!target || item->Owner != target)) WriteMarks(*item, Before);
  }
  TQVBaseItem* CurrentTrash() const {
    const TQVNoticeRoot* root = Document ? Document->GetNoticeRoot() : nullptr;
    return root ? FindTrash(*root) : nullptr;
  }
  TMarks ReadMarksOf(std::int32_t ID) const {
    const TQVBaseItem* item = FindItem(ID);
    return item ? ReadMarks(*item) : TMarks{};
  }

  std::int32_t ItemID;
  TMarks NewMarks;
  TMarks OldMarks;
  std::unique_ptr<TQVTreeMoveCmd> FMove;
};

// Makes the trash unless the document has one by then: a redo after other deletes finds the
// one they made, and a document keeps one trash.
class TMakeTrash : public TQVCommand {
public:
  TMakeTrash(std::int32_t RootID, std::string Xml)
      : FAdd(std::make_unique<TQVTreeAddXmlCmd>(RootID, std::move(Xml))) {}
  void Execute() override {
    Run([this] { FAdd->Execute(); });
  }
  void Undo() override {
    TQVCommand::Undo();
    if (FMade) FAdd->Undo();
    FMade = false;
  }
  void Redo() override {
    Run([this] { FRan ? FAdd->Redo() : FAdd->Execute(); });
  }

private:
  std::unique_ptr<TQVTreeAddXmlCmd> FAdd;
  bool FMade = false;
  bool FRan = false;
  template <typename TRun> void Run(TRun Make) {
    TQVCommand::Execute();
    const TQVNoticeRoot* root = Document ? Document->GetNoticeRoot() : nullptr;
    FMade = root && !FindTrash(*root);
    if (!FMade) return;
    FAdd->Commander = Commander;
    FAdd->Document = Document;
    Make();
    FRan = true;
  }
};

// Runs a group made by the command, given the command's processor and document.
void RunGroup(TQVCommandGroup& Group, const TQVCommand& Owner) {
  Group.Commander = Owner.Commander;
  Group.Document = Owner.Document;
  Group.Execute();
}

// The notes among IDs that lie directly in Trash, latest deleted (lowest in the list) first,
// each once.
std::vector<TQVBaseItem*> InTrash(const TQVNotice* Trash, const std::vector<std::int32_t>& IDs,
                                  TQVAllData& Document) {
  std::vector<TQVBaseItem*> notes;
  if (!Trash) return notes;
  std::unordered_set<std::int32_t> seen;
  for (std::int32_t id : IDs) {
    TQVBaseData* item = Document.FindByID(id);
    if (item && item->IsNotice() && item->Owner == Trash && seen.insert(id).second)
      notes.push_back(static_cast<TQVBaseItem*>(item));
  }
  std::sort(notes.begin(), notes.end(), [](const TQVBaseItem* A, const TQVBaseItem* B) {
    return A->IndexInList() > B->IndexInList();
  });
  return notes;
}

// A detached trash note, as XML with a fresh identifier, which ID is given.
std::string NewTrashXml(const std::string& Caption, std::int32_t& ID) {
  TQVNotice trash;
  trash.GetParameter("Caption")->SetValue(Caption);
  trash.GetParameter(TrashMarkParameter)->SetValue("1");
  // Made now, the list gets its identifier now: made when the first note goes in, it would
  // get none.
  trash.GetChildList();
  ID = trash.ID;
  return trash.SaveToXmlString();
}

} // namespace

void TQVTreeTrashCmd::Execute() {
  TQVCommand::Execute();
  FSteps.reset();
  if (!Document) return;
  TQVNoticeRoot* root = Document->GetNoticeRoot();
  if (!root) return;
  if (Deleted == 0) Deleted = NowDateTime();
  // The notes that go, each once, a descendant of another not at all.
  std::unordered_set<std::int32_t> chosen(IDs.begin(), IDs.end());
  std::vector<TQVBaseItem*> notes;
  std::unordered_set<std::int32_t> taken;
  for (std::int32_t id : IDs) {
    TQVBaseData* item = Document->FindByID(id);
    if (!item || !item->IsNotice() || (item->Kind & kfRoot) || IsInTrash(*item) ||
        !taken.insert(id).second)
      continue;
    bool under = false;
    for (const TQVBaseData* p = item->Owner; p && !under; p = p->Owner)
      under = p->IsNotice() && chosen.count(p->ID);
    if (!under) notes.push_back(static_cast<TQVBaseItem*>(item));
  }
  if (notes.empty()) return;
  auto steps = std::make_unique<TQVCommandGroup>(GetName());
  TQVNotice* trash = FindTrash(*root);
  std::int32_t trashID = trash ? trash->ID : 0;
  if (!trash) {
    std::string xml = NewTrashXml(TrashCaption, trashID);
    steps->Add(std::make_unique<TMakeTrash>(root->ID, std::move(xml)));
  }
  const std::string date = DateTimeToXmlText(Deleted);
  for (TQVBaseItem* note : notes) {
    // A note deleted before the sibling after it finds it in the trash, and goes last there.
    TMarks marks{std::to_string(note->Owner->ID), std::string("0"), date};
    if (TQVBaseData* next = note->NextSibling(); next && !IsTrashNote(*next))
      marks[1] = std::to_string(next->ID);
    auto step = std::make_unique<TMarkedMove>(note->ID, std::move(marks));
    step->Trashing = true;
    steps->Add(std::move(step));
  }
  RunGroup(*steps, *this);
  FSteps = std::move(steps);
}

void TQVTreeTrashCmd::Undo() {
  TQVCommand::Undo();
  if (FSteps) FSteps->Undo();
}

void TQVTreeTrashCmd::Redo() {
  TQVCommand::Redo();
  if (FSteps) FSteps->Redo();
}

void TQVTrashRestoreCmd::Execute() {
  TQVCommand::Execute();
  FSteps.reset();
  if (!Document) return;
  TQVNoticeRoot* root = Document->GetNoticeRoot();
  if (!root) return;
  std::vector<TQVBaseItem*> notes = InTrash(FindTrash(*root), IDs, *Document);
  if (notes.empty()) return;
  auto steps = std::make_unique<TQVCommandGroup>(GetName());
  for (TQVBaseItem* note : notes) {
    const TQVTrashPlace place = ReadTrashPlace(*note);
    auto step = std::make_unique<TMarkedMove>(note->ID, TMarks{});
    // The place is looked up when the step runs: an earlier step may have brought it back.
    step->Restoring = true;
    step->TargetID = place.ParentID;
    step->BeforeID = place.NextID;
    steps->Add(std::move(step));
  }
  RunGroup(*steps, *this);
  FSteps = std::move(steps);
}

void TQVTrashRestoreCmd::Undo() {
  TQVCommand::Undo();
  if (FSteps) FSteps->Undo();
}

void TQVTrashRestoreCmd::Redo() {
  TQVCommand::Redo();
  if (FSteps) FSteps->Redo();
}

void TQVTrashDeleteCmd::Execute() {
  TQVCommand::Execute();
  FSteps.reset();
  if (!Document) return;
  TQVNoticeRoot* root = Document->GetNoticeRoot();
  if (!root) return;
  std::vector<TQVBaseItem*> notes = InTrash(FindTrash(*root), IDs, *Document);
  if (notes.empty()) return;
  auto steps = std::make_unique<TQVCommandGroup>(GetName());
  for (TQVBaseItem* note : notes)
    steps->Add(std::make_unique<TQVTreeDeleteCmd>(note->ID));
  RunGroup(*steps, *this);
  FSteps = std::move(steps);
}

void TQVTrashDeleteCmd::Undo() {
  TQVCommand::Undo();
  if (FSteps) FSteps->Undo();
}

void TQVTrashDeleteCmd::Redo() {
  TQVCommand::Redo();
  if (FSteps) FSteps->Redo();
}

void TQVTrashEmptyCmd::Execute() {
  TQVCommand::Execute();
  FSteps.reset();
  const TQVNoticeRoot* root = Document ? Document->GetNoticeRoot() : nullptr;
  const TQVNotice* trash = root ? FindTrash(*root) : nullptr;
  if (!trash) return;
  auto steps = std::make_unique<TQVCommandGroup>(GetName());
  steps->Add(std::make_unique<TQVTreeDeleteCmd>(trash->ID));
  RunGroup(*steps, *this);
  FSteps = std::move(steps);
}

void TQVTrashEmptyCmd::Undo() {
  TQVCommand::Undo();
  if (FSteps) FSteps->Undo();
}

void TQVTrashEmptyCmd::Redo() {
  TQVCommand::Redo();
  if (FSteps) FSteps->Redo();
}
