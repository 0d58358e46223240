// SPDX-License-Identifier: GPL-3.0-or-later
// Imported notes join the document as one step, and quillery-tool import makes a document of
// them.

#include "commands/uQVCommander.h"
#include "convert/uQVImport.h"
#include "convert/uQVImportCmd.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVDocumentStats.h"
#include "model/uQVNotData.h"
#include "model/uQVNoteLinks.h"
#include "uTestGlobals.h"
#include "uToolRun.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <gmock/gmock.h>
#include <sys/wait.h>

namespace {

// Builds the path of a CherryTree file in the cherrytree folder of the test data directory that
// the build names in QV_TEST_DATA_DIR.
std::string Fixture(const std::string& Name) {
  return std::string(QV_TEST_DATA_DIR) + "/cherrytree/" + Name;
}

// Returns the captions of Parent's direct children, in order. GetChildList is not const, hence the
// const_cast. Each child is cast to TQVNotice unchecked, so Parent must hold only notices.
std::vector<std::string> Captions(const TQVBaseItem& Parent) {
  std::vector<std::string> captions;
  for (const auto& child : const_cast<TQVBaseItem&>(Parent).GetChildList()->Children)
    captions.push_back(static_cast<const TQVNotice*>(child.get())->Caption());
  return captions;
}

class ImportCommand : public TGlobalsTest {};

// One import is one entry on the undo list. Undo takes every imported note away, and redo brings
// back notes whose saved XML is identical, identifiers included.
TEST_F(ImportCommand, AddsAllNotesAsOneStepThatUndoAndRedoTakeAndGiveBack) {
  OpenTemplate();
  const TQVImportTree tree = ReadImport(TQVImportSource::CherryTree, Fixture("garden.ctb"));
  const std::size_t before = CountNotices(*Root());
  // The command gets the target parent's ID and the strings of tree.ToXml(), not the tree itself.
  Commander->Execute(std::make_unique<TQVImportCmd>(Welcome()->ID, tree.ToXml()));
  EXPECT_EQ(Commander->UndoList.size(), 1u);
  EXPECT_EQ(Captions(*Welcome()), (std::vector<std::string>{"Garden", "Plain notes"}));
  auto* garden = static_cast<TQVNotice*>(Welcome()->GetChildList()->Children[0]);
  EXPECT_EQ(Captions(*garden), (std::vector<std::string>{"Compost & soil", "script.sh"}));
  EXPECT_TRUE(garden->Layout.Font.Style.Bold);
  EXPECT_EQ(garden->Layout.Font.Color, 0x0000AA) << "stored blue-green-red";
  // The link to the compost node (2 in the file) names the imported compost note.
  const std::int32_t compost = garden->GetChildList()->Children[0]->ID;
  // RemapNoteLinks with the map {2 -> compost} turns the file's node number 2 in the read body
  // into the new note's ID. The stored body must equal that result.
  EXPECT_EQ(garden->FindParameter("Note")->Value,
            RemapNoteLinks(tree.Notes[0].Body, {{2, compost}}));
  // The four added notices are Garden, Plain notes, and Garden's two children.
  EXPECT_EQ(CountNotices(*Root()), before + 4);
  EXPECT_TRUE(AllData->GetModified());
  // Kept so that after redo the recreated note can be compared with it byte for byte.
  const std::string imported = garden->SaveToXmlString();

  Commander->Undo();
  EXPECT_TRUE(Captions(*Welcome()).empty());
  EXPECT_EQ(CountNotices(*Root()), before);
  Commander->Redo();
  // Looked up again, since undo and redo remove and re-add Welcome's children.
  garden = static_cast<TQVNotice*>(Welcome()->GetChildList()->Children[0]);
  EXPECT_EQ(garden->SaveToXmlString(), imported) << "the same notes with the same identifiers";
}

// Every listener (the trees above all) hears of an import once, however many notes it brings,
// and of its undo and redo once each.
TEST_F(ImportCommand, IsAnnouncedAsOneBlock) {
  OpenTemplate();
  // Records the kind of every event except evCommandsChanged. For block events it also keeps First
  // and Count of the last one seen.
  struct TListener : IEvent {
    std::vector<TQVEventKind> Kinds;
    std::size_t First = 0, Count = 0;
    void HandleEvent(TQVEvent& Event) override {
      if (Event.Kind == evCommandsChanged) return;
      Kinds.push_back(Event.Kind);
      if (const auto* block = dynamic_cast<const TQVEventBlock*>(&Event)) {
        First = block->First;
        Count = block->Count;
      }
    }
  } listener;
  EventFIFO->Register(&listener);
  TQVImportTree tree;
  // Each note's parent is read before Add, so it is the note just added. Notes 0, 5, 10, ..., 45
  // are top-level, and each is followed by a chain of four, each nested in the one before. That
  // gives 10 top-level notes and 50 in all.
  for (int i = 0; i < 50; ++i)
    tree.Add(i % 5 ? tree.Notes.size() - 1 : TQVImportNote::NoParent, TQVImportNote{});
  // Called for its effect, so that ChildList exists before it is read directly below.
  Root()->GetChildList();
  const std::size_t before = Root()->ChildList->Children.Count();
  const std::size_t notes = CountNotices(*Root());
  Commander->Execute(std::make_unique<TQVImportCmd>(Root()->ID, tree.ToXml()));
  EXPECT_EQ(listener.Kinds, std::vector<TQVEventKind>{evItemsAdded});
  // First equals the old child count, so the block is appended after the existing top-level notes.
  // Count is 10, the top-level notes only.
  EXPECT_EQ(listener.First, before);
  EXPECT_EQ(listener.Count, 10u);
  EXPECT_EQ(Root()->ChildList->Children.Count(), before + 10);
  listener.Kinds.clear();
  Commander->Undo();
  EXPECT_EQ(listener.Kinds, std::vector<TQVEventKind>{evItemsRemoved});
  EXPECT_EQ(listener.First, before);
  EXPECT_EQ(Root()->ChildList->Children.Count(), before);
  listener.Kinds.clear();
  Commander->Redo();
  EXPECT_EQ(listener.Kinds, std::vector<TQVEventKind>{evItemsAdded});
  // After redo all 50 notes are back, nested ones included, though only one event was heard.
  EXPECT_EQ(CountNotices(*Root()), notes + 50);
  EventFIFO->Unregister(&listener);
}

TEST_F(ImportCommand, TasksAndDatesArrive) {
  OpenTemplate();
  TQVImportTree tree;
  TQVImportNote note;
  note.Caption = "Due soon";
  note.Task = true;
  EncodeDateTime(2027, 1, 2, 8, 15, 0, 0, note.Due);
  EncodeDateTime(2020, 5, 6, 7, 8, 9, 0, note.Created);
  tree.Add(TQVImportNote::NoParent, note);
  Commander->Execute(std::make_unique<TQVImportCmd>(Root()->ID, tree.ToXml()));
  const auto* added = static_cast<TQVNotice*>(
      Root()->GetChildList()->Children[Root()->GetChildList()->Children.Count() - 1]);
  EXPECT_TRUE(added->IsTask());
  // The imported due time lands in the TaskDT parameter, and the creation time in CreateDate.
  EXPECT_EQ(added->FindParameter("TaskDT")->GetAsDateTime(), note.Due);
  EXPECT_EQ(added->CreateDate, note.Created);
  EXPECT_EQ(CollectDocumentStats(*AllData).Tasks, 1u);
  // A second import of the same note, now with a Changed time, is appended as the last top-level
  // note.
  TQVImportNote changed = note;
  EncodeDateTime(2021, 1, 1, 0, 0, 0, 0, changed.Changed);
  TQVImportTree second;
  second.Add(TQVImportNote::NoParent, changed);
  Commander->Execute(std::make_unique<TQVImportCmd>(Root()->ID, second.ToXml()));
  // The change date is read after a save, so the save must leave the imported time in place.
  Root()->SaveToXmlString();
  const auto* kept = static_cast<TQVNotice*>(
      Root()->GetChildList()->Children[Root()->GetChildList()->Children.Count() - 1]);
  EXPECT_EQ(kept->ChangeDate, changed.Changed) << "a save keeps the time of the last change";
}

// "late" names A as its parent but comes after B. The tree then yields three top-level XML blocks,
// and the import places "late" after B rather than inside A.
TEST_F(ImportCommand, ANoteAddedAfterAnotherTopLevelNoteGoesToTheTopLevel) {
  OpenTemplate();
  TQVImportTree tree;
  const auto add = [&tree](std::size_t Parent, const char* Caption) {
    TQVImportNote note;
    note.Caption = Caption;
    return tree.Add(Parent, note);
  };
  const std::size_t a = add(TQVImportNote::NoParent, "A");
  add(a, "A1");
  add(TQVImportNote::NoParent, "B");
  add(a, "late");
  const std::vector<std::string> xml = tree.ToXml();
  ASSERT_EQ(xml.size(), 3u);
  Commander->Execute(std::make_unique<TQVImportCmd>(Welcome()->ID, xml));
  EXPECT_EQ(Captions(*Welcome()), (std::vector<std::string>{"A", "B", "late"}));
  EXPECT_EQ(Captions(*static_cast<TQVNotice*>(Welcome()->GetChildList()->Children[0])),
            std::vector<std::string>{"A1"});
}

// Exit code and the two captured outputs of one run of the tool.
struct TRun {
  int Code;
  std::string Out, Err;
};

// Runs the tool with Arguments through RunTool and copies its code and outputs into a TRun.
TRun Tool(const std::string& Arguments, const TTempFolder&) {
  const TToolRun run = RunTool(Arguments);
  return {run.Code, run.Out, run.Err};
}

TEST(QuilleryToolImport, MakesADocumentOrSaysWhyNotInOneLine) {
  TTempFolder folder;
  const std::string out = folder.File("garden.qvx");
  const TRun run = Tool("import --from cherrytree " + Fixture("garden.ctd") + " " + out, folder);
  EXPECT_EQ(run.Code, 0) << run.Err;
  // Garden, Plain notes, Compost & soil and script.sh make the four.
  EXPECT_THAT(run.Out, testing::HasSubstr("4 notes imported"));
  const TRun text = Tool("text " + out, folder);
  EXPECT_THAT(text.Out, testing::HasSubstr("Garden/Compost & soil: Turn it every two weeks.\n"));

  // What was left out is listed, in words.
  std::filesystem::create_directories(folder.File("md"));
  WriteFileBytes(folder.File("md/a.md"), "*a*\n");
  // A directory link to its own folder. Following it would recurse without end, so the import
  // reports it and carries on with exit code 0.
  std::filesystem::create_directory_symlink(".", folder.File("md/loop"));
  const TRun markdown =
      Tool("import --from markdown " + folder.File("md") + " " + folder.File("md.qvx"), folder);
  EXPECT_EQ(markdown.Code, 0) << markdown.Err;
  EXPECT_THAT(markdown.Out, testing::EndsWith("Left out:\n  loop: a link, not followed\n"));

  WriteFileBytes(folder.File("fake.ctd"), "not xml at all");
  // Unreadable input, text of the wrong format, a missing input file and a missing output folder
  // each give code 1. An unknown source name gives code 2.
  const struct {
    std::string Arguments;
    int Code;
  } failures[] = {
      {"import --from cherrytree " + folder.File("fake.ctd") + " " + folder.File("a.qvx"), 1},
      {"import --from markdown " + folder.File("fake.ctd") + " " + folder.File("a.qvx"), 1},
      {"import --from cherrytree " + folder.File("none.ctb") + " " + folder.File("a.qvx"), 1},
      {"import --from cherrytree " + Fixture("garden.ctd") + " " + folder.File("no/a.qvx"), 1},
      {"import --from word " + Fixture("garden.ctd") + " " + folder.File("a.qvx"), 2},
  };
  for (const auto& f : failures) {
    const TRun failed = Tool(f.Arguments, folder);
    EXPECT_EQ(failed.Code, f.Code) << f.Arguments;
    if (f.Code == 1) {
      // Each code-1 failure writes exactly one line to the error output.
      EXPECT_EQ(std::count(failed.Err.begin(), failed.Err.end(), '\n'), 1) << failed.Err;
    }
    // No failure may leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.qvx"))) << f.Arguments;
  }
}

} // namespace
