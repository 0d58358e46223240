// SPDX-License-Identifier: GPL-3.0-or-later
// The trash: deleting moves notes into it with their place and date, a restore puts them back
// (or at the top level when the place is gone), a permanent delete and emptying remove them;
// each is one step of undo, and the trash travels in the data file as an ordinary note.

#include "commands/uQVCommander.h"
#include "commands/uQVTrashCommands.h"
#include "commands/uQVTreeCommands.h"
#include "model/uQVTrash.h"
#include "model/uQVXML.h"
#include "uTestGlobals.h"

#include <functional>
#include <map>
#include <regex>

namespace {

std::string Stable(const std::string& Xml) {
  return std::regex_replace(Xml, std::regex(" ChangeDate=\"[^\"]*\""), "");
}

class TTrashTest : public TGlobalsTest {
public: // the cases of a table reach the fixture
  // Root: P [A [A1], B, C], D
  TQVNotice *P, *A, *A1, *B, *C, *D;
  void SetUp() override {
    TGlobalsTest::SetUp();
    OpenTemplate();
    // Only the notes made here: the template's own first note becomes P.
    P = Welcome();
    P->GetParameter("Caption")->SetValue("P");
    while (P->GetChildList()->Children.Count() > 0)
      P->RemoveChild(P->GetChildList()->Children[0]);
    A = Named(P, "A");
    A1 = Named(A, "A1");
    B = Named(P, "B");
    C = Named(P, "C");
    D = Named(Root(), "D");
    while (Root()->GetChildList()->Children.Count() > 2)
      Root()->RemoveChild(Root()->GetChildList()->Children[1]);
    IdsOf = {{"P", P->ID}, {"A", A->ID}, {"A1", A1->ID}, {"B", B->ID}, {"C", C->ID}, {"D", D->ID}};
  }
  std::map<std::string, std::int32_t> IdsOf;
  TQVNotice* Named(TQVBaseItem* Parent, const char* Caption) {
    auto* note = static_cast<TQVNotice*>(Parent->CreateChild());
    note->GetParameter("Caption")->SetValue(Caption);
    return note;
  }
  TQVNotice* Note(const std::string& Caption) const {
    return static_cast<TQVNotice*>(AllData->FindByID(IdsOf.at(Caption)));
  }
  void Run(std::unique_ptr<TQVCommand> Command) { Commander->Execute(std::move(Command)); }
  void Trash(std::vector<std::string> Captions) {
    std::vector<std::int32_t> ids;
    for (const auto& c : Captions)
      ids.push_back(IdsOf.at(c));
    Run(std::make_unique<TQVTreeTrashCmd>(ids));
  }
  std::vector<std::int32_t> Ids(std::vector<std::string> Captions) const {
    std::vector<std::int32_t> ids;
    for (const auto& c : Captions)
      ids.push_back(IdsOf.at(c));
    return ids;
  }
  // The tree as "caption[children]" text, the trash shown as "#"; marks left out.
  static std::string Shape(const TQVBaseData& Item) {
    std::string out;
    bool first = true;
    for (const auto& list : Item.Children) {
      if (!list->IsList() || list->IsParameterLike()) continue;
      for (const auto& child : list->Children) {
        if (!first) out += ',';
        first = false;
        const auto& note = static_cast<const TQVNotice&>(*child);
        out += IsTrashNote(note) ? "#" : note.Caption();
        const std::string inner = Shape(note);
        if (!inner.empty()) out += "[" + inner + "]";
      }
    }
    return out;
  }
  std::string Shape() const { return Shape(*Root()); }
  TQVNotice* TheTrash() const { return FindTrash(*AllData); }
};

} // namespace

TEST_F(TTrashTest, TrashKeepsThePlaceAndTheDateAndIsOneStep) {
  const std::string before = Stable(Root()->SaveToXmlString());
  const TDateTime now = NowDateTime();
  Trash({"B"});
  EXPECT_EQ(Shape(), "P[A[A1],C],D,#[B]");
  ASSERT_TRUE(TheTrash());
  EXPECT_TRUE(IsInTrash(*Note("B")));
  EXPECT_TRUE(IsInTrash(*TheTrash()));
  EXPECT_FALSE(IsInTrash(*Note("C")));
  const TQVTrashPlace place = ReadTrashPlace(*Note("B"));
  EXPECT_EQ(place.ParentID, IdsOf["P"]);
  EXPECT_EQ(place.NextID, IdsOf["C"]);
  EXPECT_NEAR(place.Deleted, now, 1.0 / 24 / 60);
  // The undo takes away the trash it made and the marks: the document is as it was.
  Commander->Undo();
  EXPECT_EQ(Shape(), "P[A[A1],B,C],D");
  EXPECT_EQ(Stable(Root()->SaveToXmlString()), before);
  Commander->Redo();
  EXPECT_EQ(Shape(), "P[A[A1],C],D,#[B]");
  EXPECT_EQ(ReadTrashPlace(*Note("B")).Deleted, place.Deleted);
}

TEST_F(TTrashTest, ANoteAndItsDescendantGoOnceAndManyNotesAreOneStep) {
  Trash({"A1", "A", "P", "A", "D"}); // P holds A and A1; D stands alone; a repeat counts once
  EXPECT_EQ(Shape(), "#[P[A[A1],B,C],D]");
  EXPECT_EQ(ReadTrashPlace(*Note("P")).NextID, IdsOf["D"]);
  // D was last: the trash after it is no sibling to go back before.
  EXPECT_EQ(ReadTrashPlace(*Note("D")).NextID, 0);
  Commander->Undo();
  EXPECT_EQ(Shape(), "P[A[A1],B,C],D");
  EXPECT_FALSE(Commander->CanUndo());
}

TEST_F(TTrashTest, NotesInTheTrashTheTrashAndTheRootAreNotTrashedAgain) {
  Trash({"B"});
  const std::size_t steps = Commander->UndoList.size();
  Run(std::make_unique<TQVTreeTrashCmd>(
      std::vector<std::int32_t>{IdsOf["B"], TheTrash()->ID, Root()->ID, 999999}));
  EXPECT_EQ(Shape(), "P[A[A1],C],D,#[B]");
  EXPECT_LE(Commander->UndoList.size(), steps + 1);
  Commander->Undo();
  EXPECT_EQ(Shape(), "P[A[A1],C],D,#[B]");
}

// Where a restore puts a note back, as the place it left looks by then.
TEST_F(TTrashTest, RestoreGoesBackWhereItWasOrAsCloseAsTheDocumentAllows) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Trashed; // one command each, in this order
    std::function<void(TTrashTest&)> Meanwhile;
    std::vector<std::string> Restored; // one command
    const char* Expected;
  } const cases[] = {
      {"intact place", {"B"}, nullptr, {"B"}, "P[A[A1],B,C],D,#"},
      {"next sibling gone for good",
       {"B"},
       [](TTrashTest& t) { t.Run(std::make_unique<TQVTreeDeleteCmd>(t.IdsOf["C"])); },
       {"B"},
       "P[A[A1],B],D,#"},
      {"next sibling moved elsewhere",
       {"B"},
       [](TTrashTest& t) { t.Run(std::make_unique<TQVTreeMoveCmd>(*t.Note("C"), *t.Note("D"))); },
       {"B"},
       "P[A[A1],B],D[C],#"},
      {"parent gone for good: top level, before the trash",
       {"A"},
       [](TTrashTest& t) { t.Run(std::make_unique<TQVTreeDeleteCmd>(t.IdsOf["P"])); },
       {"A"},
       "D,A[A1],#"},
      {"parent in the trash: top level", {"A1", "P"}, nullptr, {"A1"}, "D,A1,#[P[A,B,C]]"},
      {"top-level note", {"D"}, nullptr, {"D"}, "P[A[A1],B,C],D,#"},
      {"siblings deleted together come back in order",
       {"A"},
       [](TTrashTest& t) {
         t.Trash({"B", "C"});
       },
       {"A", "B", "C"},
       "P[A[A1],B,C],D,#"},
      {"siblings deleted one by one, restored apart",
       {"A"},
       [](TTrashTest& t) {
         t.Trash({"B"});
         t.Trash({"C"});
         t.Run(std::make_unique<TQVTrashRestoreCmd>(t.Ids({"C"})));
       },
       {"A"},
       "P[A[A1],C],D,#[B]"},
      {"a circle of trashed siblings ends",
       {"A"},
       [](TTrashTest& t) {
         t.Trash({"B"});
         t.Note("A")->SetParameter(TrashNextParameter, std::to_string(t.IdsOf["B"]));
         t.Note("B")->SetParameter(TrashNextParameter, std::to_string(t.IdsOf["A"]));
       },
       {"A"},
       "P[C,A[A1]],D,#[B]"},
      {"parent restored with its child, child first in the trash",
       {"A1", "A"},
       nullptr,
       {"A1", "A"},
       "P[A[A1],B,C],D,#"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    for (const auto& t : c.Trashed)
      Trash({t});
    if (c.Meanwhile) c.Meanwhile(*this);
    const std::string before = Stable(Root()->SaveToXmlString());
    Run(std::make_unique<TQVTrashRestoreCmd>(Ids(c.Restored)));
    EXPECT_EQ(Shape(), c.Expected);
    for (const auto& r : c.Restored) {
      EXPECT_FALSE(IsInTrash(*Note(r)));
      EXPECT_FALSE(Note(r)->FindParameter(TrashParentParameter)) << r;
      EXPECT_FALSE(Note(r)->FindParameter(TrashDateParameter)) << r;
    }
    Commander->Undo();
    EXPECT_EQ(Stable(Root()->SaveToXmlString()), before);
    Commander->Redo();
    EXPECT_EQ(Shape(), c.Expected);
  }
}

TEST_F(TTrashTest, DeletePermanentlyAndEmptyAreOneStepEachAndUndone) {
  Trash({"A"});
  Trash({"B"});
  Trash({"D"});
  Run(std::make_unique<TQVTrashDeleteCmd>(Ids({"A", "D", "C"}))); // C is no note of the trash
  EXPECT_EQ(Shape(), "P[C],#[B]");
  EXPECT_EQ(AllData->FindByID(IdsOf["A1"]), nullptr);
  Commander->Undo();
  EXPECT_EQ(Shape(), "P[C],#[A[A1],B,D]");
  Commander->Redo();
  EXPECT_EQ(Shape(), "P[C],#[B]");
  Commander->Undo();
  Run(std::make_unique<TQVTrashEmptyCmd>());
  EXPECT_EQ(Shape(), "P[C]");
  EXPECT_EQ(TheTrash(), nullptr);
  Commander->Undo();
  EXPECT_EQ(Shape(), "P[C],#[A[A1],B,D]");
  // Restored from the trash the emptying brought back, the note still knows its place: the
  // sibling it was before is in the trash, and stands for the one it was before in turn.
  Run(std::make_unique<TQVTrashRestoreCmd>(Ids({"A"})));
  EXPECT_EQ(Shape(), "P[A[A1],C],#[B,D]");
  Commander->Undo();
  Commander->Redo();
  Commander->Undo();
  Commander->Redo();
  EXPECT_EQ(Shape(), "P[A[A1],C],#[B,D]");
}

// Whatever is appended to the top level goes before the trash, which stays last.
TEST_F(TTrashTest, NewTopLevelNotesGoBeforeTheTrash) {
  Trash({"B"});
  Run(std::make_unique<TQVTreeCreateCmd>(Root()->ID));
  EXPECT_EQ(Shape(), "P[A[A1],C],D,New Notice,#[B]");
  Run(std::make_unique<TQVTreeMoveCmd>(*Note("A1"), *Root()));
  EXPECT_EQ(Shape(), "P[A,C],D,New Notice,A1,#[B]");
  std::vector<std::unique_ptr<TQVBaseData>> block;
  for (int i = 0; i < 2; ++i) {
    auto note = std::make_unique<TQVNotice>();
    note->GetParameter("Caption")->SetValue("X" + std::to_string(i));
    block.push_back(std::move(note));
  }
  Listener.Events.clear();
  Root()->GetChildList()->InsertBlock(std::move(block));
  EXPECT_EQ(Shape(), "P[A,C],D,New Notice,A1,X0,X1,#[B]");
}

TEST_F(TTrashTest, TheLiveWalkPassesOverTheTrash) {
  Trash({"A", "D"});
  std::string seen;
  ForEachLiveNotice(*AllData, [&](const TQVNotice* Note) { seen += Note->Caption() + " "; });
  EXPECT_EQ(seen, "P B C ");
  std::size_t pathsSeen = 0;
  ForEachNoticePath(*AllData, [&](const TQVNotice&, std::string_view) { ++pathsSeen; });
  EXPECT_EQ(pathsSeen, 3u);
}

// The trash is an ordinary note in the data file: saved, loaded back (by this program, which
// knows it, and as a program that does not would, as plain notes), and restorable after.
TEST_F(TTrashTest, TheTrashIsSavedAndLoadedAsOrdinaryNotes) {
  Trash({"B"});
  Trash({"A"});
  TTempFolder folder;
  const std::string file = folder.File("t.qvx");
  AllData->SaveToFile(file, true, false);
  const std::string saved = Stable(Root()->SaveToXmlString());
  LoadDocument(file);
  EXPECT_FALSE(AllData->LoadReport.Changed());
  EXPECT_EQ(Stable(Root()->SaveToXmlString()), saved);
  EXPECT_EQ(Shape(), "P[C],D,#[B,A[A1]]");
  // Nothing but notes and parameters: what any loader of notes reads.
  const std::string xml = Root()->SaveToXmlString();
  EXPECT_NE(xml.find("<Parameter Name=\"Trash\" Value=\"1\""), std::string::npos);
  EXPECT_NE(xml.find("Name=\"TrashParent\" Value=\"" + std::to_string(IdsOf["P"]) + "\""),
            std::string::npos);
  Run(std::make_unique<TQVTrashRestoreCmd>(Ids({"A", "B"})));
  EXPECT_EQ(Shape(), "P[A[A1],B,C],D,#");
}

// A trash written by hand, as the format page describes it, is found and used; a marked note
// that is not at the top level is no trash.
TEST_F(TTrashTest, AHandWrittenTrashIsRead) {
  TTempFolder folder;
  const std::string file = folder.File("hand.xml");
  WriteFileBytes(file, R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0">
 <NoticeRoot ID="1">
  <NoticeList ID="-1">
   <Notice ID="2"><ParameterList ID="-2"><Parameter Name="Caption" Value="Home"/></ParameterList>
    <NoticeList ID="-3">
     <Notice ID="5"><ParameterList ID="-6"><Parameter Name="Caption" Value="Nested"/><Parameter Name="Trash" Value="1"/></ParameterList></Notice>
    </NoticeList>
   </Notice>
   <Notice ID="3"><ParameterList ID="-4"><Parameter Name="Caption" Value="Trash"/><Parameter Name="Trash" Value="1"/></ParameterList>
    <NoticeList ID="-5">
     <Notice ID="4"><ParameterList ID="-7"><Parameter Name="Caption" Value="Gone"/><Parameter Name="TrashParent" Value="2"/><Parameter Name="TrashNext" Value="5"/><Parameter Name="TrashDate" Value="2023-03-15T12:30:00.000Z"/></ParameterList></Notice>
    </NoticeList>
   </Notice>
  </NoticeList>
 </NoticeRoot>
</Quillery>
)");
  LoadDocument(file, false);
  ASSERT_TRUE(TheTrash());
  EXPECT_EQ(TheTrash()->ID, 3);
  EXPECT_FALSE(IsInTrash(*AllData->FindByID(5)));
  EXPECT_EQ(DateTimeToXmlText(ReadTrashPlace(*AllData->FindByID(4)).Deleted),
            "2023-03-15T12:30:00.000Z");
  Run(std::make_unique<TQVTrashRestoreCmd>(std::vector<std::int32_t>{4}));
  EXPECT_EQ(Shape(), "Home[Gone,Nested],#");
}

// A redo that finds its target gone (the trash emptied after the undo) leaves the note where
// it is without the marks of a place it never went to.
TEST_F(TTrashTest, ARedoWhoseTrashIsGoneLeavesNoMarks) {
  Trash({"B"});
  Trash({"C"});
  Commander->Undo();
  Run(std::make_unique<TQVTrashEmptyCmd>());
  Commander->Redo(); // the trash of C, whose trash is gone
  EXPECT_EQ(Shape(), "P[A[A1],C],D");
  EXPECT_EQ(Note("C")->FindParameter(TrashDateParameter), nullptr);
  EXPECT_EQ(Note("C")->FindParameter(TrashParentParameter), nullptr);
}

// The redo of a move made before a delete finds the note in the trash: it stays there, and
// no move takes a live note into it either; a move up or down never passes the trash.
TEST_F(TTrashTest, TreeMovesKeepNotesOnTheirSideOfTheTrash) {
  Run(std::make_unique<TQVTreeMoveCmd>(*Note("B"), *Note("D")));
  Commander->Undo();
  Trash({"B"});
  Commander->Redo(); // the move of B under D
  EXPECT_EQ(Shape(), "P[A[A1],C],D,#[B]");
  Run(std::make_unique<TQVTreeMoveCmd>(*Note("C"), *Note("B")));
  Run(std::make_unique<TQVTreeMoveCmd>(*Note("C"), *TheTrash()));
  EXPECT_EQ(Shape(), "P[A[A1],C],D,#[B]");
  Run(std::make_unique<TQVTreeMoveUpDown>(Note("D"), 1));
  EXPECT_EQ(Shape(), "P[A[A1],C],D,#[B]");
  Run(std::make_unique<TQVTreeMoveUpDown>(Note("P"), 1));
  EXPECT_EQ(Shape(), "D,P[A[A1],C],#[B]");
  Commander->Undo();
  Commander->Redo();
  EXPECT_EQ(Shape(), "D,P[A[A1],C],#[B]");
}

// A redo of the delete that made the trash, after another delete made one anew, uses that one:
// a document never holds two.
TEST_F(TTrashTest, ARedoUsesTheTrashThereIs) {
  Trash({"B"});
  Commander->Undo();
  Trash({"D"});
  Commander->Redo(); // the delete of B, whose trash went with its undo
  EXPECT_EQ(Shape(), "P[A[A1],C],#[D,B]");
  Commander->Undo();
  EXPECT_EQ(Shape(), "P[A[A1],B,C],#[D]");
  Commander->Undo();
  EXPECT_EQ(Shape(), "P[A[A1],B,C],D");
}
