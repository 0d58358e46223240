// SPDX-License-Identifier: GPL-3.0-or-later
// The three-way merge of two documents grown apart from one base: what each side changed is
// taken, nothing is lost, what cannot be joined is listed.

#include "merge/uQVMerge.h"
#include "model/uQVNoteLinks.h"
#include "model/uQVTrash.h"
#include "uMergeTestSupport.h"
#include "uTestGlobals.h"

#include <algorithm>

namespace {

std::string LinkBody(std::int32_t Target) {
  return "{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"" + NoteLinkTarget(Target) +
         "\"}}{\\fldrslt{x}}}}";
}

// Gathers the targets of every note link in note ID's body, in the order ForEachNoteLink reports
// them; the two position arguments are ignored. The note must exist, since NoteOf's result is
// dereferenced.
std::vector<std::int32_t> LinksOf(const TQVAllData& Doc, std::int32_t ID) {
  std::vector<std::int32_t> ids;
  ForEachNoteLink(NoticeBody(*NoteOf(Doc, ID)),
                  [&](std::int32_t Target, std::size_t, std::size_t) { ids.push_back(Target); });
  return ids;
}

// True when any entry of the merge report has both this kind and this ID; other entries for the
// same ID do not matter.
bool Listed(const TQVMergeResult& Result, TQVMergeKind Kind, std::int32_t ID) {
  return std::any_of(Result.Entries.begin(), Result.Entries.end(),
                     [&](const TQVMergeEntry& e) { return e.Kind == Kind && e.ID == ID; });
}

// Holds three documents: Ours and Theirs start as copies of Base, and the merge writes its result
// into Ours, which is why every test reads DescribeNotes(*Ours) after Merge.
class TMergeTest : public TGlobalsTest {
protected:
  std::unique_ptr<TQVAllData> Base, Ours, Theirs;
  // Base: 10 "A" { 11 "A1", 12 "A2", 13 "A3" }, 20 "B" { 21 "B1" }, 30 "C".
  void SetUp() override {
    TGlobalsTest::SetUp();
    // TGlobalsTest::SetUp runs first, so whatever it prepares is in place before any document is
    // built.
    MakeDocuments();
  }
  // Tests that loop call this again, so each pass starts from fresh copies of the base rather than
  // from the previous pass's merged Ours.
  void MakeDocuments() {
    Base = EmptyDocument();
    AddNote(*Base, 0, 10, "A", "a");
    AddNote(*Base, 10, 11, "A1", "a1");
    AddNote(*Base, 10, 12, "A2", "a2");
    AddNote(*Base, 10, 13, "A3", "a3");
    AddNote(*Base, 0, 20, "B", "b");
    AddNote(*Base, 20, 21, "B1", "b1");
    AddNote(*Base, 0, 30, "C", "c");
    Base->SetModified(false);
    Ours = CopyDocument(*Base);
    Theirs = CopyDocument(*Base);
  }
  // WithBase false passes a null base, as WithoutABaseOnlyAdds needs. "laptop" is the name that
  // shows in the captions of kept other versions, e.g. "A2 (other version, laptop, ...)".
  TQVMergeResult Merge(bool WithBase = true) {
    const TQVMergeResult result =
        MergeDocuments(WithBase ? Base.get() : nullptr, *Ours, *Theirs, {"laptop"});
    // The merged document is whole: it saves and loads back as it is.
    EXPECT_EQ(DescribeNotes(*CopyDocument(*Ours)), DescribeNotes(*Ours));
    return result;
  }
};

// Changes to different fields of one note join: Ours' caption on 11 and Theirs' icon on 11 both
// survive.
TEST_F(TMergeTest, WhatOneSideChangedIsTakenAndTheSameChangeOnce) {
  SetValue(*Ours, 11, "Caption", "A1 ours");
  SetValue(*Theirs, 12, "Note", "a2 theirs");
  NoteOf(*Theirs, 11)->Layout.IconIndex = 7;
  SetValue(*Theirs, 30, "Task", "1");
  SetValue(*Ours, 21, "Note", "b1 both");
  SetValue(*Theirs, 21, "Note", "b1 both");
  // The last argument places 40 at index 1 among A's children, right after A1.
  AddNote(*Theirs, 10, 40, "New theirs", "", 1);
  AddNote(*Ours, 20, 50, "New ours");
  DeleteNote(*Theirs, 13);
  const TQVMergeResult result = Merge();
  const auto notes = DescribeNotes(*Ours);
  EXPECT_EQ(notes.at(11).Caption, "A1 ours");
  EXPECT_EQ(notes.at(11).Icon, 7);
  EXPECT_EQ(notes.at(12).Body, "a2 theirs");
  EXPECT_EQ(notes.at(30).Task, "1");
  EXPECT_EQ(notes.at(21).Body, "b1 both");
  EXPECT_EQ(notes.at(50).Parent, 20);
  // Theirs' new note stands where theirs put it: after A1.
  EXPECT_EQ(ChildrenOf(*Ours, 10), (std::vector<std::int32_t>{11, 40, 12}));
  EXPECT_FALSE(notes.count(13)) << "deleted by theirs, unchanged by ours";
  EXPECT_FALSE(result.Conflicts());
  EXPECT_TRUE(Listed(result, TQVMergeKind::Added, 40));
  EXPECT_TRUE(Listed(result, TQVMergeKind::Changed, 12));
  EXPECT_TRUE(Listed(result, TQVMergeKind::Removed, 13));
  // Note 21 got the same body on both sides, so it is neither a conflict nor reported as changed.
  EXPECT_FALSE(Listed(result, TQVMergeKind::Changed, 21));
  // 7 base notes, plus 40 and 50, minus 13, gives 8.
  EXPECT_EQ(notes.size(), 8u);
}

TEST_F(TMergeTest, DeletedOnOneSideAndChangedOnTheOtherIsKept) {
  // Each way round, and with a changed note deep below the deleted one.
  for (const bool oursDeletes : {false, true}) {
    // Rebuilt each pass because the previous merge already rewrote Ours.
    MakeDocuments();
    TQVAllData& deleter = oursDeletes ? *Ours : *Theirs;
    TQVAllData& changer = oursDeletes ? *Theirs : *Ours;
    DeleteNote(deleter, 10);
    SetValue(changer, 12, "Note", "a2 changed");
    DeleteNote(deleter, 30);
    // Moving 30 counts as a change, so the other side's deletion of 30 does not win.
    MoveNote(changer, 30, 20);
    const TQVMergeResult result = Merge();
    const auto notes = DescribeNotes(*Ours);
    ASSERT_TRUE(notes.count(12)) << oursDeletes;
    EXPECT_EQ(notes.at(12).Body, "a2 changed");
    EXPECT_EQ(notes.at(12).Parent, 10) << "its parent comes back with it";
    EXPECT_EQ(notes.at(10).Caption, "A");
    EXPECT_EQ(notes.at(30).Parent, 20) << "a move is a change";
    // A1 and A3 were not changed, so the deletion of A takes them; only the path to the changed A2
    // comes back.
    EXPECT_FALSE(notes.count(11)) << "unchanged below the deleted note";
    EXPECT_TRUE(Listed(result, TQVMergeKind::KeptDeleted, 12));
    EXPECT_TRUE(Listed(result, TQVMergeKind::KeptDeleted, 10));
  }
}

// Ours stays in place, and theirs is added as a new sibling right after it. So A's children become
// 11, 12, new, 13, and the top level gains a fourth note after C.
TEST_F(TMergeTest, BothChangedDifferentlyKeepsTheirsAsASibling) {
  SetValue(*Ours, 12, "Note", "a2 ours");
  SetValue(*Theirs, 12, "Note", "a2 theirs");
  SetValue(*Ours, 30, "Caption", "C ours");
  SetValue(*Theirs, 30, "Caption", "C theirs");
  const TQVMergeResult result = Merge();
  EXPECT_TRUE(result.Conflicts());
  EXPECT_EQ(result.Count(TQVMergeKind::BothVersions), 2u);
  const auto notes = DescribeNotes(*Ours);
  EXPECT_EQ(notes.at(12).Body, "a2 ours");
  const std::vector<std::int32_t> kids = ChildrenOf(*Ours, 10);
  ASSERT_EQ(kids.size(), 4u);
  EXPECT_EQ(kids[0], 11);
  EXPECT_EQ(kids[1], 12);
  EXPECT_EQ(kids[3], 13);
  const TMergedNote& other = notes.at(kids[2]);
  EXPECT_EQ(other.Body, "a2 theirs");
  // rfind with position 0 returns 0 only when the caption starts with the prefix.
  EXPECT_EQ(other.Caption.rfind("A2 (other version, laptop, ", 0), 0u) << other.Caption;
  EXPECT_EQ(other.Caption.back(), ')');
  EXPECT_EQ(notes.at(30).Caption, "C ours");
  const std::vector<std::int32_t> top = ChildrenOf(*Ours, 0);
  ASSERT_EQ(top.size(), 4u);
  EXPECT_EQ(notes.at(top[3]).Caption.rfind("C theirs (other version, laptop, ", 0), 0u);
  // New identifiers stand beyond every side's.
  EXPECT_GT(kids[2], 30);
  EXPECT_NE(kids[2], top[3]);
}

// The first two moves put C under two different parents. The next two would make a cycle if both
// were taken.
TEST_F(TMergeTest, MovedToTwoPlacesStaysAtOneAndIsListed) {
  MoveNote(*Ours, 30, 10);
  MoveNote(*Theirs, 30, 20);
  // A below B on one side, B below A on the other: no cycle, nothing lost.
  MoveNote(*Ours, 10, 20);
  MoveNote(*Theirs, 20, 10);
  const TQVMergeResult result = Merge();
  const auto notes = DescribeNotes(*Ours);
  // No note is lost or duplicated: still the 7 of the base.
  EXPECT_EQ(notes.size(), 7u);
  EXPECT_TRUE(notes.at(30).Parent == 10 || notes.at(30).Parent == 20);
  EXPECT_TRUE(Listed(result, TQVMergeKind::MovedTwice, 30));
  // At least one of A and B stays at the top level, so the tree keeps a root path.
  EXPECT_TRUE(notes.at(10).Parent == 0 || notes.at(20).Parent == 0);
}

// Two different notes with ID 100: Ours keeps 100 and its self-link. Theirs' note gets a fresh ID,
// and the links to it from 101 and from 12 are rewritten to that ID.
TEST_F(TMergeTest, CollidingNewNotesAreToldApartAndLinksFollow) {
  // Both computers counted up to 100: two different notes. Theirs' links to its 100 follow it.
  AddNote(*Ours, 0, 100, "Ours new", LinkBody(100));
  AddNote(*Theirs, 0, 100, "Theirs new", "");
  AddNote(*Theirs, 0, 101, "Theirs other", LinkBody(100));
  SetValue(*Theirs, 12, "Note", LinkBody(100));
  // The same new note on both sides (one copy made twice) stays one.
  AddNote(*Ours, 30, 102, "Same", "same");
  AddNote(*Theirs, 30, 102, "Same", "same");
  const TQVMergeResult result = Merge();
  // Exactly one renumbering, because 102 has the same caption and body on both sides and stays one
  // note.
  ASSERT_EQ(result.Count(TQVMergeKind::Renumbered), 1u);
  const TQVMergeEntry renumbered =
      *std::find_if(result.Entries.begin(), result.Entries.end(),
                    [](const TQVMergeEntry& e) { return e.Kind == TQVMergeKind::Renumbered; });
  EXPECT_EQ(renumbered.Other, 100);
  const std::int32_t fresh = renumbered.ID;
  const auto notes = DescribeNotes(*Ours);
  EXPECT_EQ(notes.at(100).Caption, "Ours new");
  EXPECT_EQ(notes.at(fresh).Caption, "Theirs new");
  EXPECT_EQ(LinksOf(*Ours, 100), (std::vector<std::int32_t>{100}));
  EXPECT_EQ(LinksOf(*Ours, 101), (std::vector<std::int32_t>{fresh}));
  EXPECT_EQ(LinksOf(*Ours, 12), (std::vector<std::int32_t>{fresh}));
  EXPECT_EQ(ChildrenOf(*Ours, 30), (std::vector<std::int32_t>{102}));
}

// Each side made a note, linked to it and deleted it. Then the other side made an unrelated note
// under that same ID.
TEST_F(TMergeTest, ALinkToADeletedNoteNamesNoNoteOfTheOtherSide) {
  // Ours made 100, linked to it and deleted it; theirs made its own 100. The link named
  // nothing, and must not come to name theirs' note; the same the other way round with 101.
  AddNote(*Ours, 0, 100, "Ours, deleted");
  SetValue(*Ours, 11, "Note", LinkBody(100));
  DeleteNote(*Ours, 100);
  AddNote(*Theirs, 0, 100, "Theirs new");
  AddNote(*Theirs, 0, 101, "Theirs, deleted");
  SetValue(*Theirs, 12, "Note", LinkBody(101));
  DeleteNote(*Theirs, 101);
  AddNote(*Ours, 0, 101, "Ours new");
  Merge();
  const auto notes = DescribeNotes(*Ours);
  EXPECT_EQ(notes.at(101).Caption, "Ours new");
  const std::vector<std::int32_t> fromOurs = LinksOf(*Ours, 11), fromTheirs = LinksOf(*Ours, 12);
  ASSERT_EQ(fromOurs.size(), 1u);
  ASSERT_EQ(fromTheirs.size(), 1u);
  // The gtest message is streamed only on failure, and only then is the note the link wrongly
  // names looked up.
  EXPECT_FALSE(notes.count(fromOurs[0])) << notes.at(fromOurs[0]).Caption;
  EXPECT_FALSE(notes.count(fromTheirs[0])) << notes.at(fromTheirs[0]).Caption;
  // Theirs' 100 appears once, under whatever ID it ends up with.
  EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                          [](const auto& n) { return n.second.Caption == "Theirs new"; }),
            1);
}

// With no base, deletions on either side are not taken; additions are. 7 notes plus 60 gives 8.
TEST_F(TMergeTest, WithoutABaseOnlyAdds) {
  DeleteNote(*Theirs, 30);
  DeleteNote(*Ours, 21);
  AddNote(*Theirs, 20, 60, "Theirs new");
  SetValue(*Theirs, 11, "Task", "1");
  const TQVMergeResult result = Merge(false);
  const auto notes = DescribeNotes(*Ours);
  EXPECT_EQ(notes.size(), 8u);
  EXPECT_TRUE(notes.count(30));
  EXPECT_TRUE(notes.count(21));
  EXPECT_EQ(notes.at(60).Parent, 20);
  EXPECT_EQ(result.Count(TQVMergeKind::Removed), 0u);
  EXPECT_FALSE(result.Conflicts());
}

// The fourth argument puts A3 at index 0. Ours' insertion after A1 is kept relative to A1, giving
// 13, 11, 70, 12.
TEST_F(TMergeTest, AReorderOnOneSideIsTaken) {
  MoveNote(*Theirs, 13, 10, 0);          // A3 first
  AddNote(*Ours, 10, 70, "Ours", "", 1); // after A1
  const TQVMergeResult result = Merge();
  EXPECT_EQ(ChildrenOf(*Ours, 10), (std::vector<std::int32_t>{13, 11, 70, 12}));
  EXPECT_FALSE(result.Conflicts());
}

// Each side creates its own trash, marked by TrashMarkParameter, and moves one note into it. The
// merge keeps Ours' 90, moves 21 into it, drops 91, and places the trash after Theirs' new 60.
TEST_F(TMergeTest, TwoTrashesBecomeOneLastAtTheTopLevel) {
  // Each computer made its trash when it first deleted a note.
  for (auto [doc, trash, deleted] : {std::tuple{Ours.get(), 90, 11}, {Theirs.get(), 91, 21}}) {
    AddNote(*doc, 0, trash, "Trash");
    SetValue(*doc, trash, TrashMarkParameter, "1");
    MoveNote(*doc, deleted, trash);
  }
  AddNote(*Theirs, 0, 60, "Theirs new"); // after their trash
  const TQVMergeResult result = Merge();
  EXPECT_EQ(ChildrenOf(*Ours, 0), (std::vector<std::int32_t>{10, 20, 30, 60, 90}));
  EXPECT_EQ(ChildrenOf(*Ours, 90), (std::vector<std::int32_t>{11, 21}));
  EXPECT_EQ(NoteOf(*Ours, 91), nullptr);
  EXPECT_EQ(FindTrash(*Ours->GetNoticeRoot()), NoteOf(*Ours, 90));
  // Checked on every entry, so no report line refers to the removed second trash.
  for (const TQVMergeEntry& entry : result.Entries)
    EXPECT_NE(entry.ID, 91) << "the report names a trash that went";
}

} // namespace
