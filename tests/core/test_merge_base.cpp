// SPDX-License-Identifier: GPL-3.0-or-later
// The base of a merge: the newest older version both files can have grown from, told by the
// notes it holds; none when there is no such version.

#include "merge/uQVMerge.h"
#include "model/uQVDocumentStats.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVProcessInfo.h"
#include "safety/uQVSafetyPaths.h"
#include "safety/uQVVersions.h"
#include "session/uQVMergeBase.h"
#include "test_settings_support.h"
#include "uMergeTestSupport.h"
#include "uTestGlobals.h"
#include "uToolRun.h"

#include <chrono>
#include <thread>

namespace {

class TMergeBaseTest : public TGlobalsTest {
protected:
  TTempFolder Data, Docs;
  settings_test::TEnvScope DataHome{"XDG_DATA_HOME", Data.Path.string()};
  settings_test::TEnvScope StateHome{"XDG_STATE_HOME", Data.File("state")};
  std::string File = Docs.File("notes.qvx");

  // Saves Doc over File as the program does, the file it replaces kept as a version; returns
  // the document as it now loads from the file.
  std::unique_ptr<TQVAllData> Save(TQVAllData& Doc) {
    // Every save on a clock of its own: the notes' change dates tell saves apart.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    TQVVersionKeeper keeper(File, 20);
    Doc.SaveToFile(File, true, false);
    keeper.Commit(CollectDocumentStats(Doc).Notices);
    auto loaded = std::make_unique<TQVAllData>();
    loaded->LoadFromFile(File);
    return loaded;
  }
};

TEST_F(TMergeBaseTest, TheNewestVersionBothCanHaveGrownFromIsTheBase) {
  // This computer saved v1, v2, v3 and the file; the other parted from v2. v3 holds a change
  // the other never saw, each of the three kinds that tell it: a new note the other lacks, a
  // note changed later, a note the other made under the same identifier.
  for (int kind = 0; kind < 3; ++kind) {
    std::filesystem::remove_all(Data.Path);
    std::filesystem::remove(File);
    auto doc = EmptyDocument();
    AddNote(*doc, 0, 10, "A", "a");
    AddNote(*doc, 0, 20, "B", "b");
    auto v1 = Save(*doc);
    AddNote(*v1, 0, 30, "C", "c");
    auto v2 = Save(*v1);
    auto theirs = CopyDocument(*v2);
    SetValue(*theirs, 10, "Note", "a theirs");
    if (kind == 2) AddNote(*theirs, 0, 40, "Theirs' own 40");
    if (kind == 0 || kind == 2) AddNote(*v2, 0, 40, "Ours' 40");
    if (kind == 1) SetValue(*v2, 20, "Note", "b later");
    auto v3 = Save(*v2);
    SetValue(*v3, 30, "Note", "c ours");
    auto ours = Save(*v3);
    ASSERT_EQ(ListVersions(File).size(), 3u);

    const TQVMergeBase base = FindMergeBase(File, *ours, *theirs, nullptr);
    ASSERT_EQ(base.Kind, TQVMergeBase::TKind::Version) << kind;
    EXPECT_EQ(base.Path, ListVersions(File)[1].Path) << kind << ": v2, not v3";
    EXPECT_EQ(DescribeNotes(*base.Data()).size(), 3u);
  }
}

TEST_F(TMergeBaseTest, NoVersionBothShareGivesNone) {
  auto doc = EmptyDocument();
  AddNote(*doc, 0, 10, "A", "a");
  auto v1 = Save(*doc);
  AddNote(*v1, 0, 20, "B");
  auto ours = Save(*v1);
  // Another document altogether, with the same identifiers.
  auto theirs = EmptyDocument();
  AddNote(*theirs, 0, 10, "X");
  AddNote(*theirs, 0, 20, "Y");
  EXPECT_EQ(FindMergeBase(File, *ours, *theirs, nullptr).Kind, TQVMergeBase::TKind::None);
  EXPECT_EQ(FindMergeBase(Docs.File("none.qvx"), *ours, *ours, nullptr).Kind,
            TQVMergeBase::TKind::None);
}

TEST_F(TMergeBaseTest, AMergeSavedOverItsFileReadsBackAsMerged) {
  // A save over the file the document was read from copies the runs of the file that did not
  // change: what the merge moved, removed and added must all be written anew.
  auto doc = EmptyDocument();
  const std::string text(300, 'x');
  for (std::int32_t top = 1; top <= 40; ++top) {
    AddNote(*doc, 0, top * 100, "top " + std::to_string(top), text);
    for (std::int32_t kid = 1; kid <= 40; ++kid)
      AddNote(*doc, top * 100, top * 100 + kid, "kid", text);
  }
  auto base = Save(*doc);
  // Ours as the program holds it after a save: it knows how its file was cut.
  auto ours = CopyDocument(*base);
  ours->SaveToFile(File, true, false);
  auto theirs = CopyDocument(*base);
  MoveNote(*theirs, 105, 3900, 0);
  MoveNote(*theirs, 3905, 100);
  DeleteNote(*theirs, 2000);
  SetValue(*theirs, 1010, "Note", "{\\rtf1 theirs}");
  AddNote(*theirs, 2500, 9000, "new", text, 3);
  SetValue(*ours, 3010, "Note", "{\\rtf1 ours}");
  MergeDocuments(base.get(), *ours, *theirs);
  const auto merged = DescribeNotes(*ours);
  ours->SaveToFile(File, true, false);
  EXPECT_GT(ours->TakenOverByLastSave(), 0u) << "the save should copy the unchanged runs";
  auto reread = std::make_unique<TQVAllData>();
  reread->LoadFromFile(File);
  EXPECT_EQ(DescribeNotes(*reread), merged);
  EXPECT_EQ(merged.at(105).Parent, 3900);
  EXPECT_EQ(merged.at(9000).Parent, 2500);
  EXPECT_FALSE(merged.count(2000));
  EXPECT_FALSE(merged.count(2001));
}

TEST_F(TMergeBaseTest, WithoutAVersionTheRecoveryJournalsFileIsTheBase) {
  // The program opened the file and journals its work on it: the journal holds the file as it
  // was read. Then the file was replaced (no version kept), and another computer's copy came.
  auto doc = EmptyDocument();
  AddNote(*doc, 0, 10, "A", "a");
  AddNote(*doc, 0, 20, "B", "b");
  doc->SaveToFile(File, true, false);
  auto base = std::make_unique<TQVAllData>();
  base->LoadFromFile(File);
  {
    TQVJournalWriter writer(RecoveryFolder(), "work.journal");
    TQVJournalHeader header;
    header.Process = ThisProcess();
    header.Begun = 1000;
    header.Document = File;
    header.File = JournalStampOf(File);
    header.HasBase = true;
    writer.Begin(header);
    TQVJournalCommit commit;
    commit.Changed = 2000;
    writer.Commit(commit);
    writer.Wait();
  }
  auto ours = CopyDocument(*base);
  SetValue(*ours, 10, "Note", "a ours");
  auto theirs = CopyDocument(*base);
  SetValue(*theirs, 20, "Note", "b theirs");
  ours->SaveToFile(File, true, false);
  ASSERT_TRUE(ListVersions(File).empty());
  const TQVMergeBase found = FindMergeBase(File, *ours, *theirs, nullptr);
  ASSERT_EQ(found.Kind, TQVMergeBase::TKind::Recovery);
  EXPECT_EQ(DescribeNotes(*found.Data()), DescribeNotes(*base));
}

TEST_F(TMergeBaseTest, TheToolFindsTheBaseAmongTheDocumentsVersions) {
  // git's base is not there ("-"): the version the document's last save replaced is the one
  // both grew from, so each side's change comes in and nothing is kept twice. Without the
  // versions (another computer's home) the merge has no base: every difference is kept twice.
  auto doc = EmptyDocument();
  AddNote(*doc, 0, 10, "A", "a");
  AddNote(*doc, 0, 20, "B", "b");
  auto base = Save(*doc);
  auto theirs = CopyDocument(*base);
  SetValue(*base, 10, "Note", "a ours");
  Save(*base);
  SetValue(*theirs, 20, "Note", "b theirs");
  const std::string theirsFile = Docs.File("theirs.qvx");
  theirs->SaveToFile(theirsFile, true, false);
  const std::string out = Docs.File("out.qvx");
  const TToolRun alone = RunTool("merge - " + File + " " + theirsFile + " -o " + out,
                                 "XDG_DATA_HOME=" + Docs.File("elsewhere"));
  EXPECT_EQ(alone.Code, 1) << alone.Err;
  EXPECT_NE(alone.Err.find("kept in both versions: A"), std::string::npos) << alone.Err;

  const TToolRun run = RunTool("merge - " + File + " " + theirsFile);
  ASSERT_EQ(run.Code, 0) << run.Err;
  auto merged = std::make_unique<TQVAllData>();
  merged->LoadFromFile(File);
  const auto notes = DescribeNotes(*merged);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes.at(10).Body, "a ours");
  EXPECT_EQ(notes.at(20).Body, "b theirs");
  EXPECT_NE(run.Err.find("0 came in, 1 changed"), std::string::npos) << run.Err;
}

} // namespace
