// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of every tree change, with identifiers kept across deletes and moves.

#include "commands/uQVCommandGroup.h"
#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "commands/uQVTreeDeleteNotesCmd.h"
#include "core/uQVError.h"
#include "model/uQVIdIndex.h"
#include "program/uGlobalObjects.h"
#include "uTestGlobals.h"

#include <functional>
#include <regex>

namespace {

TQVNotice* Note(std::int32_t ID) {
  return static_cast<TQVNotice*>(AllData->FindByID(ID));
}

// The XML of a note without its change dates, which every save of a modified note refreshes.
std::string Stable(const std::string& Xml) {
  return std::regex_replace(Xml, std::regex("ChangeDate=\"[^\"]*\""), "");
}

std::vector<std::string> Captions(TQVBaseItem* Parent) {
  std::vector<std::string> out;
  for (const auto& child : Parent->GetChildList()->Children)
    out.push_back(static_cast<TQVNotice*>(child.get())->Caption());
  return out;
}

class TCommandsTest : public TGlobalsTest {
protected:
  void SetUp() override {
    TGlobalsTest::SetUp();
    OpenTemplate();
    // Root: Welcome(3) [A, B, C], D
    for (const char* caption : {"A", "B", "C"})
      Named(Welcome(), caption);
    Named(Root(), "D");
  }
  TQVNotice* Named(TQVBaseItem* Parent, const char* Caption) {
    auto* note = static_cast<TQVNotice*>(Parent->CreateChild());
    note->GetParameter("Caption")->SetValue(Caption);
    return note;
  }
  TQVNotice* Child(TQVBaseItem* Parent, std::size_t Index) {
    return static_cast<TQVNotice*>(Parent->GetChildList()->Children[Index]);
  }
  void Run(std::unique_ptr<TQVCommand> Command) { Commander->Execute(std::move(Command)); }
};

} // namespace

TEST_F(TCommandsTest, EmptyStacksDoNothing) {
  Commander->Undo();
  Commander->Redo();
  EXPECT_FALSE(Commander->CanUndo());
  EXPECT_FALSE(Commander->CanRedo());
}

TEST_F(TCommandsTest, RenameUndoRedo) {
  TQVNotice* a = Child(Welcome(), 0);
  Run(std::make_unique<TQVParaCommand>(a, "A2", "Caption"));
  EXPECT_EQ(a->Caption(), "A2");
  Commander->Undo();
  EXPECT_EQ(a->Caption(), "A");
  Commander->Redo();
  EXPECT_EQ(a->Caption(), "A2");
  Commander->Undo();
  EXPECT_EQ(a->Caption(), "A");
  // The redo list survives a new command.
  Run(std::make_unique<TQVTreeCreateCmd>(Root()->ID));
  EXPECT_TRUE(Commander->CanRedo());
  Commander->Redo();
  EXPECT_EQ(a->Caption(), "A2");
}

// A redo brings back the note the undo took away, under the same identifiers: the steps after
// it (here a rename of a sub-note) and what was typed into it meanwhile are not lost.
TEST_F(TCommandsTest, RedoOfAMadeNoteBringsBackTheSameNote) {
  TQVNotice* a = Child(Welcome(), 0);
  Named(a, "A.1");
  Globals->NoIDs = true;
  const std::string clip = a->SaveToXmlString();
  Globals->NoIDs = false;
  const struct {
    const char* Name;
    std::function<std::unique_ptr<TQVCommand>()> Make;
  } cases[] = {
      {"create", [&] { return std::make_unique<TQVTreeCreateCmd>(Welcome()->ID); }},
      {"paste", [&] { return std::make_unique<TQVTreeAddXmlCmd>(Welcome()->ID, clip); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Commander->Clear(); // a new command leaves the redo list as it is
    Run(c.Make());
    TQVNotice* made = Child(Welcome(), Welcome()->GetChildList()->Children.Count() - 1);
    const std::int32_t id = made->ID;
    if (made->GetChildList()->Children.Count() == 0) Named(made, "Sub");
    TQVNotice* sub = Child(made, 0);
    const std::int32_t subID = sub->ID;
    sub->GetParameter("Note")->SetValue("{\\rtf1 typed}");
    Run(std::make_unique<TQVParaCommand>(sub, "Renamed", "Caption"));
    Commander->Undo(); // the rename
    Commander->Undo(); // the note
    EXPECT_EQ(Note(id), nullptr);
    Commander->Redo();
    ASSERT_NE(Note(id), nullptr);
    EXPECT_EQ(Note(id)->Owner, Welcome());
    ASSERT_NE(Note(subID), nullptr);
    EXPECT_EQ(Note(subID)->GetParameter("Note")->Value, "{\\rtf1 typed}");
    Commander->Redo();
    EXPECT_EQ(Note(subID)->Caption(), "Renamed");
    EXPECT_FALSE(Commander->CanRedo());
    // Undone and redone again, still the same note.
    Commander->Undo();
    Commander->Undo();
    Commander->Redo();
    EXPECT_EQ(Child(Welcome(), Welcome()->GetChildList()->Children.Count() - 1)->ID, id);
  }
}

TEST_F(TCommandsTest, DeleteUndoRestoresEverythingInPlace) {
  TQVNotice* b = Child(Welcome(), 1);
  TQVNotice* sub = Named(b, "B.1");
  sub->GetParameter("Task")->SetAsBoolean(true);
  sub->GetParameter("TaskDT")->SetAsDateTime(45000.25);
  sub->GetParameter("Note")->SetValue("{\\rtf1 body}");
  sub->Layout.IconIndex = 9;
  sub->Layout.Font.Style.Italic = true;
  sub->Layout.Font.Color = 0xFF;
  sub->CreateDate = 40000.5;
  const std::int32_t bID = b->ID, subID = sub->ID, listID = sub->GetChildList()->ID;
  const std::string before = b->SaveToXmlString();
  Run(std::make_unique<TQVTreeDeleteCmd>(bID));
  EXPECT_EQ(Note(bID), nullptr);
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"A", "C"}));
  Listener.Events.clear();
  Commander->Undo();
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_EQ(Listener.Count(evItemAdded), 1u);
  TQVNotice* back = Note(subID);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetChildList()->ID, listID);
  EXPECT_EQ(back->Layout.IconIndex, 9);
  EXPECT_TRUE(back->Layout.Font.Style.Italic);
  EXPECT_EQ(back->Layout.Font.Color, 0xFF);
  EXPECT_DOUBLE_EQ(back->CreateDate, 40000.5);
  EXPECT_DOUBLE_EQ(back->FindParameter("TaskDT")->GetAsDateTime(), 45000.25);
  EXPECT_EQ(back->FindParameter("Note")->Value, "{\\rtf1 body}");
  EXPECT_EQ(Stable(Note(bID)->SaveToXmlString()), Stable(before));
  EXPECT_FALSE(Globals->Busy);
  Commander->Redo();
  EXPECT_EQ(Note(bID), nullptr);
}

TEST_F(TCommandsTest, DeleteOfTheLastNoteComesBackLast) {
  const std::int32_t c = Child(Welcome(), 2)->ID;
  Run(std::make_unique<TQVTreeDeleteCmd>(c));
  Commander->Undo();
  EXPECT_EQ(Child(Welcome(), 2)->ID, c);
}

TEST_F(TCommandsTest, RenameThenDeleteThenUndoBoth) {
  TQVNotice* a = Child(Welcome(), 0);
  const std::int32_t id = a->ID;
  Run(std::make_unique<TQVParaCommand>(a, "A2", "Caption"));
  Run(std::make_unique<TQVTreeDeleteCmd>(id));
  Commander->Undo();
  EXPECT_EQ(Note(id)->Caption(), "A2");
  Commander->Undo();
  EXPECT_EQ(Note(id)->Caption(), "A"); // applied to the re-created note
}

TEST_F(TCommandsTest, MoveToAnotherParentAndBack) {
  TQVNotice* b = Child(Welcome(), 1);
  TQVNotice* d = Child(Root(), 1);
  const std::int32_t bID = b->ID;
  Named(b, "B.1");
  Listener.Events.clear();
  Run(std::make_unique<TQVTreeMoveCmd>(*b, *d));
  EXPECT_EQ(Captions(d), (std::vector<std::string>{"B"}));
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(Note(bID)->Owner, d);
  EXPECT_EQ(Globals->MovingItemID, bID); // the notes tree resets it when it focuses the note
  ASSERT_EQ(Listener.Events.size(), 4u);
  EXPECT_EQ(Listener.Events[0].Kind, evStoreNote);
  EXPECT_EQ(Listener.Events[1].Kind, evItemRemoved);
  EXPECT_EQ(Listener.Events[2].Kind, evItemAdded);
  EXPECT_EQ(Listener.Events[3].Kind, evCommandsChanged);
  Globals->MovingItemID = 0;
  Commander->Undo();
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(CountNotices(*Note(bID)), 2u);
  // With the old next sibling deleted meanwhile, undo appends.
  Commander->Redo();
  Run(std::make_unique<TQVTreeDeleteCmd>(Child(Welcome(), 1)->ID)); // C
  Commander->UndoList.erase(Commander->UndoList.end() - 1);         // keep C deleted
  Commander->Undo();                                                // the move
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"A", "B"}));
}

TEST_F(TCommandsTest, MoveIntoItsOwnSubtreeIsRefused) {
  TQVNotice* b = Child(Welcome(), 1);
  TQVNotice* inner = Named(b, "inner");
  Run(std::make_unique<TQVTreeMoveCmd>(*Welcome(), *inner));
  Run(std::make_unique<TQVTreeMoveCmd>(*b, *b));
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(inner->Owner, b);
}

TEST_F(TCommandsTest, PasteTwiceGivesIndependentCopies) {
  TQVNotice* a = Child(Welcome(), 0);
  Named(a, "A.1");
  Globals->NoIDs = true;
  const std::string clip = a->SaveToXmlString();
  Globals->NoIDs = false;
  Run(std::make_unique<TQVTreeAddXmlCmd>(Root()->ID, clip));
  Run(std::make_unique<TQVTreeAddXmlCmd>(Root()->ID, clip));
  EXPECT_EQ(Captions(Root()), (std::vector<std::string>{"Welcome", "D", "A", "A"}));
  TQVNotice* first = Child(Root(), 2);
  TQVNotice* second = Child(Root(), 3);
  EXPECT_NE(first->ID, second->ID);
  EXPECT_NE(Child(first, 0)->ID, Child(second, 0)->ID);
  EXPECT_NE(Child(first, 0)->ID, Child(a, 0)->ID);
  Commander->Undo();
  EXPECT_EQ(Captions(Root()), (std::vector<std::string>{"Welcome", "D", "A"}));
  Commander->Redo();
  EXPECT_EQ(Captions(Root()).size(), 4u);
}

TEST_F(TCommandsTest, MoveUpAndDown) {
  TQVNotice* c = Child(Welcome(), 2);
  Run(std::make_unique<TQVTreeMoveUpDown>(c, 0));
  Run(std::make_unique<TQVTreeMoveUpDown>(c, 0));
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"C", "A", "B"}));
  Commander->Undo();
  Commander->Undo();
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"A", "B", "C"}));
  Commander->Redo();
  Commander->Redo();
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"C", "A", "B"}));
  // At the end of the list the move fails; the command stays in the list it was in.
  Commander->Undo();
  Commander->Undo();
  const std::size_t undoCount = Commander->UndoList.size();
  EXPECT_THROW(Run(std::make_unique<TQVTreeMoveUpDown>(c, 1)), EQVError);
  EXPECT_EQ(Commander->UndoList.size(), undoCount);
  TQVNotice* b = Child(Welcome(), 1);
  Run(std::make_unique<TQVTreeMoveUpDown>(b, 1)); // A C B
  Welcome()->GetChildList()->Move(b, -2);         // B A C, outside the commands
  EXPECT_THROW(Commander->Undo(), EQVError);
  EXPECT_EQ(Commander->UndoList.size(), undoCount + 1);
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"B", "A", "C"}));
}

// Records what could be undone and redone each time the processor announced a change.
struct TStackWatcher : IEvent {
  std::vector<std::pair<bool, bool>> Seen;
  void HandleEvent(TQVEvent& Event) override {
    if (Event.Kind == evCommandsChanged)
      Seen.emplace_back(Commander->CanUndo(), Commander->CanRedo());
  }
};

TEST_F(TCommandsTest, EveryStepIsAnnouncedOnceTheListsAreFinal) {
  TStackWatcher watcher;
  Dispatcher.Register(&watcher);
  TQVNotice* c = Child(Welcome(), 2);
  Run(std::make_unique<TQVTreeCreateCmd>(Root()->ID));
  Commander->Undo();
  Commander->Redo();
  // A step that fails is announced too: the document may have changed before it failed.
  EXPECT_THROW(Run(std::make_unique<TQVTreeMoveUpDown>(c, 1)), EQVError);
  Commander->Clear();
  Commander->Undo(); // nothing to undo: no step, nothing to announce
  using TState = std::pair<bool, bool>;
  EXPECT_EQ(watcher.Seen,
            (std::vector<TState>{
                {true, false}, {false, true}, {true, false}, {true, false}, {false, false}}));
}

TEST_F(TCommandsTest, LoadingClearsBothStacks) {
  Run(std::make_unique<TQVTreeCreateCmd>(Root()->ID));
  Run(std::make_unique<TQVTreeCreateCmd>(Root()->ID));
  Commander->Undo();
  LoadDocument("");
  EXPECT_FALSE(Commander->CanUndo());
  EXPECT_FALSE(Commander->CanRedo());
}

// Stands in for the main window: on evStoreNote it writes the editor's pending text.
struct TPendingEditor : IEvent {
  std::int32_t NoteID = 0;
  std::string Pending;
  void HandleEvent(TQVEvent& Event) override {
    if (Event.Kind != evStoreNote || Pending.empty()) return;
    if (TQVNotice* note = Note(NoteID)) note->GetParameter("Note")->SetValue(Pending);
    Pending.clear();
  }
};

TEST_F(TCommandsTest, PendingEditorTextIsKeptByDeleteAndMove) {
  TPendingEditor editor;
  Dispatcher.Register(&editor);
  TQVNotice* b = Child(Welcome(), 1);
  const std::int32_t id = b->ID;
  editor.NoteID = id;
  editor.Pending = "typed before the delete";
  Run(std::make_unique<TQVTreeDeleteCmd>(id));
  Commander->Undo();
  EXPECT_EQ(Note(id)->FindParameter("Note")->Value, "typed before the delete");
  editor.Pending = "typed before the move";
  Run(std::make_unique<TQVTreeMoveCmd>(*Note(id), *Root()));
  EXPECT_EQ(Note(id)->FindParameter("Note")->Value, "typed before the move");
  editor.Pending = "typed before the move back";
  Commander->Undo();
  EXPECT_EQ(Note(id)->FindParameter("Note")->Value, "typed before the move back");
}

TEST_F(TCommandsTest, ADocumentOpenForReadingOnlyTakesNoCommand) {
  TQVNotice* a = Child(Welcome(), 0);
  Run(std::make_unique<TQVParaCommand>(a, "renamed", "Caption"));
  Run(std::make_unique<TQVParaCommand>(a, "again", "Caption"));
  Commander->Undo();
  ASSERT_TRUE(Commander->CanUndo() && Commander->CanRedo());
  const std::string before = Stable(Root()->SaveToXmlString());
  const std::size_t undo = Commander->UndoList.size(), redo = Commander->RedoList.size();
  AllData->SetModified(false);
  AllData->ReadOnly = true;

  EXPECT_FALSE(Commander->CanUndo());
  EXPECT_FALSE(Commander->CanRedo());
  Run(std::make_unique<TQVTreeCreateCmd>(Welcome()->ID));
  Run(std::make_unique<TQVTreeDeleteCmd>(a->ID));
  Run(std::make_unique<TQVParaCommand>(a, "changed", "Caption"));
  Commander->Undo();
  Commander->Redo();
  EXPECT_EQ(Stable(Root()->SaveToXmlString()), before);
  EXPECT_FALSE(AllData->GetModified());
  EXPECT_EQ(Commander->UndoList.size(), undo);
  EXPECT_EQ(Commander->RedoList.size(), redo);

  // Once the document may be changed again, so may its history.
  AllData->ReadOnly = false;
  Commander->Redo();
  EXPECT_EQ(a->Caption(), "again");
}

namespace {

// A step that fails the way a full disk or a damaged note would, after others have run.
class TFailingStep : public TQVCommand {
public:
  void Execute() override { throw EQVError("step failed"); }
};

} // namespace

TEST_F(TCommandsTest, AGroupIsOneStepOfUndoAndRedo) {
  TQVNotice* a = Child(Welcome(), 0);
  TQVNotice* b = Child(Welcome(), 1);
  TQVNotice* d = Child(Root(), 1);
  const std::int32_t aID = a->ID, bID = b->ID;
  auto group = std::make_unique<TQVCommandGroup>("Tree-Many");
  // The later steps find the notes the earlier ones moved: each runs on the document as the
  // one before left it.
  group->Add(std::make_unique<TQVTreeMoveCmd>(*b, *d));
  group->Add(std::make_unique<TQVParaCommand>(a, "A2", "Caption"));
  group->Add(std::make_unique<TQVTreeDeleteCmd>(aID));
  Run(std::move(group));
  ASSERT_EQ(Commander->UndoList.size(), 1u);
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"C"}));
  EXPECT_EQ(Captions(d), (std::vector<std::string>{"B"}));
  Commander->Undo();
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(Note(aID)->Caption(), "A");
  EXPECT_EQ(Note(bID)->Owner, Welcome());
  Commander->Redo();
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"C"}));
  EXPECT_EQ(Note(bID)->Owner, d);
  EXPECT_EQ(Note(aID), nullptr);
}

TEST_F(TCommandsTest, AGroupThatFailsHalfwayLeavesTheDocumentAsItWas) {
  const std::int32_t bID = Child(Welcome(), 1)->ID;
  auto group = std::make_unique<TQVCommandGroup>("Tree-Many");
  group->Add(std::make_unique<TQVTreeDeleteCmd>(bID));
  group->Add(std::make_unique<TFailingStep>());
  EXPECT_THROW(Run(std::move(group)), EQVError);
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_FALSE(Commander->CanUndo());
}

// A move takes the very objects over: the note and everything below it keep their addresses,
// their identifiers and their owners, and the index finds each of them at its new place.
TEST_F(TCommandsTest, AMoveKeepsTheObjectsAndTheIndexRight) {
  TQVNotice* b = Child(Welcome(), 1);
  TQVNotice* inner = Named(b, "B.1");
  TQVNotice* deeper = Named(inner, "B.1.1");
  TQVNotice* d = Child(Root(), 1);
  d->GetChildList(); // the list the first move would make
  const std::size_t indexed = AllData->IdIndex()->Size();
  const struct {
    const char* Name;
    std::function<void()> Step;
    TQVBaseItem* Parent;
    std::vector<std::string> Captions;
  } steps[] = {
      {"to D", [&] { Run(std::make_unique<TQVTreeMoveCmd>(*b, *d)); }, d, {"B"}},
      {"undo", [&] { Commander->Undo(); }, Welcome(), {"A", "B", "C"}},
      {"redo", [&] { Commander->Redo(); }, d, {"B"}},
      {"undo again", [&] { Commander->Undo(); }, Welcome(), {"A", "B", "C"}},
      // Before a given sibling: first among the root's notes.
      {"before Welcome",
       [&] { Run(std::make_unique<TQVTreeMoveCmd>(*b, *Root(), Welcome())); },
       Root(),
       {"B", "Welcome", "D"}},
      {"undo to the middle", [&] { Commander->Undo(); }, Welcome(), {"A", "B", "C"}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Step();
    EXPECT_EQ(Captions(s.Parent), s.Captions);
    EXPECT_EQ(b->Owner, s.Parent);
    EXPECT_EQ(b->List, s.Parent->GetChildList());
    for (TQVNotice* note : {b, inner, deeper})
      EXPECT_EQ(AllData->FindByID(note->ID), note);
    EXPECT_EQ(inner->Owner, b);
    EXPECT_EQ(deeper->Owner, inner);
    EXPECT_EQ(DocumentIdIndex(*b->GetChildList()), AllData->IdIndex());
    EXPECT_EQ(AllData->IdIndex()->Size(), indexed);
  }
}

// Many notes deleted as one step: a note below another selected one goes with it once, the
// neighbours leave as one block, and the undo puts the same objects back in their places.
TEST_F(TCommandsTest, DeletingManyNotesKeepsTheObjectsForTheUndo) {
  // Welcome [A, B, C, E, F], D; A holds A.1.
  TQVNotice* e = Named(Welcome(), "E");
  Named(Welcome(), "F");
  TQVNotice* a = Child(Welcome(), 0);
  TQVNotice* a1 = Named(a, "A.1");
  TQVNotice* b = Child(Welcome(), 1);
  TQVNotice* c = Child(Welcome(), 2);
  TQVNotice* d = Child(Root(), 1);
  const std::size_t indexed = AllData->IdIndex()->Size();
  const std::string before = Stable(Root()->SaveToXmlString());
  Listener.Events.clear();
  // Out of tree order, with a descendant, an unknown identifier and the root.
  auto command = std::make_unique<TQVTreeDeleteNotesCmd>(
      std::vector<std::int32_t>{e->ID, a1->ID, b->ID, 999999, a->ID, d->ID, Root()->ID, c->ID});
  TQVTreeDeleteNotesCmd* deleting = command.get();
  Run(std::move(command));
  EXPECT_EQ(deleting->Taken(), 5u); // A (with A.1), B, C, E; D
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"F"}));
  EXPECT_EQ(Captions(Root()), (std::vector<std::string>{"Welcome"}));
  for (TQVNotice* gone : {a, a1, b, c, d, e})
    EXPECT_EQ(AllData->FindByID(gone->ID), nullptr);
  // One block for A..E, and D alone as a single note always left: two announcements, not one
  // per note.
  std::size_t blocks = 0, singles = 0;
  for (const auto& event : Listener.Events) {
    blocks += event.Kind == evItemsRemoved;
    singles += event.Kind == evItemRemoved;
  }
  EXPECT_EQ(blocks, 1u);
  EXPECT_EQ(singles, 1u);

  Commander->Undo();
  EXPECT_EQ(Stable(Root()->SaveToXmlString()), before);
  EXPECT_EQ(AllData->IdIndex()->Size(), indexed);
  for (TQVNotice* back : {a, a1, b, c, d, e})
    EXPECT_EQ(AllData->FindByID(back->ID), back); // the same objects, not copies
  EXPECT_EQ(a1->Owner, a);
  Commander->Redo();
  EXPECT_EQ(Captions(Welcome()), (std::vector<std::string>{"F"}));
  Commander->Undo();
  EXPECT_EQ(Stable(Root()->SaveToXmlString()), before);
}
