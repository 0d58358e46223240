// SPDX-License-Identifier: GPL-3.0-or-later
// A merge in the program is one step of undo: undo gives back the document as it was, redo the
// merged one, and the identifier index and the listeners follow each step. And the mark a note
// kept in both versions carries, by which Find all lists the pair.

#include "commands/uQVCommander.h"
#include "model/uQVContentDigest.h"
#include "model/uQVIdIndex.h"
#include "model/uQVOtherVersion.h"
#include "session/uQVMergeCommand.h"
#include "uMergeTestSupport.h"
#include "uTestGlobals.h"

#include <algorithm>

namespace {

// Every note below the root is found by its identifier as the object the tree holds, and knows
// its place.
void ExpectIndexMatchesTree(const TQVAllData& Doc) {
  std::vector<const TQVBaseData*> pending{Doc.GetNoticeRoot()};
  std::size_t notes = 0;
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    for (const auto& child : object->Children) {
      if (child->IsParameterLike()) continue;
      EXPECT_EQ(child->Owner, object->IsList() ? object->Owner : object);
      if (child->IsNotice()) {
        ++notes;
        EXPECT_EQ(Doc.FindByID(child->ID), child.get()) << child->ID;
      }
      pending.push_back(child.get());
    }
  }
  EXPECT_GT(notes, 0u);
}

std::vector<std::int32_t> PairIDs(const TQVAllData& Doc) {
  std::vector<std::int32_t> ids;
  for (const TQVBaseData* note : NotesInBothVersions(Doc))
    ids.push_back(note->ID);
  return ids;
}

class TMergeCommandTest : public TGlobalsTest {
protected:
  std::unique_ptr<TQVAllData> Base, Ours, Theirs;
  TQVCommander Commands;
  void SetUp() override {
    TGlobalsTest::SetUp();
    // Base: 10 "A" { 11 "A1", 12 "A2" }, 20 "B", 30 "C".
    Base = EmptyDocument();
    AddNote(*Base, 0, 10, "A", "a");
    AddNote(*Base, 10, 11, "A1", "a1");
    AddNote(*Base, 10, 12, "A2", "a2");
    AddNote(*Base, 0, 20, "B", "b");
    AddNote(*Base, 0, 30, "C", "c");
    Base->SetModified(false);
    Ours = CopyDocument(*Base);
    Theirs = CopyDocument(*Base);
    Commands.Document = Ours.get();
  }
  TQVMergeCmd* Merge() {
    auto command = std::make_unique<TQVMergeCmd>(Base.get(), *Theirs, TQVMergeOptions{"laptop"});
    TQVMergeCmd* merge = command.get();
    Commands.Execute(std::move(command));
    return Commands.UndoList.empty() ? nullptr : merge;
  }
};

TEST_F(TMergeCommandTest, UndoGivesBackTheDocumentAndRedoTheMergedOne) {
  // Ours: an edit not saved, a note deleted, one moved; theirs: an edit, a new note, a move,
  // and a caption both changed.
  SetValue(*Ours, 11, "Note", "a1 ours");
  DeleteNote(*Ours, 20);
  MoveNote(*Ours, 30, 10, 0);
  SetValue(*Ours, 12, "Caption", "A2 ours");
  SetValue(*Theirs, 12, "Caption", "A2 theirs");
  SetValue(*Theirs, 10, "Note", "a theirs");
  AddNote(*Theirs, 10, 40, "New", "n");
  MoveNote(*Theirs, 11, 0);
  const TQVContentDigest before = DigestOfDocument(*Ours);
  const auto notesBefore = DescribeNotes(*Ours);

  // The same merge on a plain copy is what the command must give.
  auto expected = CopyDocument(*Ours);
  MergeDocuments(Base.get(), *expected, *Theirs, {"laptop"});
  const auto merged = DescribeNotes(*expected);
  ASSERT_NE(merged, notesBefore);

  Listener.Events.clear();
  TQVMergeCmd* merge = Merge();
  ASSERT_NE(merge, nullptr);
  EXPECT_EQ(Commands.UndoList.size(), 1u);
  EXPECT_TRUE(merge->Result().Conflicts());
  EXPECT_EQ(DescribeNotes(*Ours), merged);
  EXPECT_TRUE(Ours->GetModified());
  ExpectIndexMatchesTree(*Ours);
  // The views let go of the top level and take it again, as one block each, in that order.
  ASSERT_EQ(Listener.Count(evItemsRemoved), 1u);
  ASSERT_EQ(Listener.Count(evItemsAdded), 1u);
  const auto removed = std::find_if(Listener.Events.begin(), Listener.Events.end(),
                                    [](const auto& e) { return e.Kind == evItemsRemoved; });
  const auto added = std::find_if(Listener.Events.begin(), Listener.Events.end(),
                                  [](const auto& e) { return e.Kind == evItemsAdded; });
  EXPECT_LT(removed, added);
  EXPECT_EQ(removed->Data, Ours->GetNoticeRoot());
  const TQVContentDigest after = DigestOfDocument(*Ours);
  EXPECT_NE(after, before);

  for (int round = 0; round < 2; ++round) {
    Commands.Undo();
    EXPECT_EQ(DigestOfDocument(*Ours), before) << round;
    EXPECT_EQ(DescribeNotes(*Ours), notesBefore);
    EXPECT_EQ(Ours->FindByID(40), nullptr);
    ExpectIndexMatchesTree(*Ours);
    Commands.Redo();
    EXPECT_EQ(DigestOfDocument(*Ours), after) << round;
    EXPECT_EQ(DescribeNotes(*Ours), merged);
    ExpectIndexMatchesTree(*Ours);
  }
  // A command after the merge finds its note in the merged document, and undoes alone.
  Commands.Execute(std::make_unique<TQVParaCommand>(NoteOf(*Ours, 40), "renamed", "Caption"));
  EXPECT_EQ(DescribeNotes(*Ours).at(40).Caption, "renamed");
  Commands.Undo();
  EXPECT_EQ(DigestOfDocument(*Ours), after);
}

TEST_F(TMergeCommandTest, ADocumentOpenForReadingOnlyIsNotMerged) {
  AddNote(*Theirs, 0, 40, "New");
  Ours->ReadOnly = true;
  const TQVContentDigest before = DigestOfDocument(*Ours);
  EXPECT_EQ(Merge(), nullptr);
  EXPECT_EQ(DigestOfDocument(*Ours), before);
}

TEST_F(TMergeCommandTest, NotesKeptInBothVersionsAreListedWhileBothAreThere) {
  SetValue(*Ours, 12, "Note", "a2 ours");
  SetValue(*Theirs, 12, "Note", "a2 theirs");
  SetValue(*Ours, 20, "Caption", "B ours");
  SetValue(*Theirs, 20, "Caption", "B theirs");
  SetValue(*Theirs, 30, "Note", "only theirs");
  TQVMergeCmd* merge = Merge();
  ASSERT_NE(merge, nullptr);
  std::vector<std::int32_t> siblings;
  for (const TQVMergeEntry& entry : merge->Result().Entries)
    if (entry.Kind == TQVMergeKind::BothVersions) siblings.push_back(entry.Other);
  ASSERT_EQ(siblings.size(), 2u);
  EXPECT_EQ(OtherVersionOf(*NoteOf(*Ours, siblings[0])), 12);
  EXPECT_EQ(OtherVersionOf(*NoteOf(*Ours, 12)), 0);
  // Each note in place comes before its other version, in document order; a note only one
  // side changed is no pair.
  EXPECT_EQ(PairIDs(*Ours), (std::vector<std::int32_t>{12, siblings[0], 20, siblings[1]}));
  // Deleting either of a pair ends it; so does undoing the merge.
  DeleteNote(*Ours, siblings[0]);
  DeleteNote(*Ours, 20);
  EXPECT_EQ(PairIDs(*Ours), std::vector<std::int32_t>());
  Commands.UndoList.clear();
  Merge();
  EXPECT_FALSE(PairIDs(*Ours).empty());
  Commands.Undo();
  EXPECT_EQ(PairIDs(*Ours), std::vector<std::int32_t>());
}

TEST_F(TMergeCommandTest, TheOtherVersionsMarkReadsOnlyAWholeNumber) {
  struct TCase {
    const char* Value;
    std::int32_t Expected;
  };
  for (const TCase& c : {TCase{"12", 12}, TCase{"", 0}, TCase{"12x", 0}, TCase{"x", 0},
                         TCase{"99999999999", 0}, TCase{"-4", -4}}) {
    TQVNotice note;
    note.GetParameter(OtherVersionParameter)->SetValue(c.Value);
    EXPECT_EQ(OtherVersionOf(note), c.Expected) << c.Value;
  }
}

} // namespace
