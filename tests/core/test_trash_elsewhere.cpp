// SPDX-License-Identifier: GPL-3.0-or-later
// Everything that lists, finds, counts or exports the document's notes leaves the trash out;
// Find all and quillery-tool find look in it when asked.

#include "find/uFindScan.h"
#include "model/uQVTrash.h"
#include "uTestGlobals.h"
#include "uToolRun.h"

#include <algorithm>

namespace {

// Garden (task) [Beans], and in the trash: Old (task) [Older], each holding "plum".
constexpr const char* TrashedDocument = R"(<Quillery><NoticeRoot ID="1"><NoticeList ID="-1">
  <Notice ID="2"><ParameterList ID="-2"><Parameter Name="Caption" Value="Garden"/>
    <Parameter Name="Task" Value="1"/>
    <Parameter Name="Note" Value="{\rtf1 plum garden}"/></ParameterList>
    <NoticeList ID="-3"><Notice ID="3"><ParameterList ID="-4"><Parameter Name="Caption" Value="Beans"/>
      <Parameter Name="Note" Value="{\rtf1 plum beans}"/></ParameterList></Notice></NoticeList>
  </Notice>
  <Notice ID="4"><ParameterList ID="-5"><Parameter Name="Caption" Value="Trash"/>
    <Parameter Name="Trash" Value="1"/><Parameter Name="Note" Value="{\rtf1 plum bin}"/></ParameterList>
    <NoticeList ID="-6"><Notice ID="5"><ParameterList ID="-7"><Parameter Name="Caption" Value="Old"/>
      <Parameter Name="Task" Value="1"/><Parameter Name="TrashParent" Value="1"/>
      <Parameter Name="Note" Value="{\rtf1 plum old}"/></ParameterList>
      <NoticeList ID="-8"><Notice ID="6"><ParameterList ID="-9"><Parameter Name="Caption" Value="Older"/>
        <Parameter Name="Note" Value="{\rtf1 plum older}"/></ParameterList></Notice></NoticeList>
    </Notice></NoticeList>
  </Notice>
</NoticeList></NoticeRoot></Quillery>)";

// Casts each entry to TQVNotice and collects its caption in the order given, so the expectations
// below also check the order of the walk.
std::vector<std::string> Captions(const std::vector<const TQVBaseData*>& Notes) {
  std::vector<std::string> out;
  for (const TQVBaseData* note : Notes)
    out.push_back(static_cast<const TQVNotice*>(note)->Caption());
  return out;
}

} // namespace

// Notes 2 (Garden) and 3 (Beans) lie outside the trash; note 4 is the trash itself, and notes 5
// (Old) and 6 (Older) lie under it.
TEST_F(TGlobalsTest, FindScopesLeaveTheTrashOutUnlessAskedFor) {
  TTempFolder folder;
  const std::string file = folder.File("t.xml");
  WriteFileBytes(file, TrashedDocument);
  LoadDocument(file, false);
  const TQVNoticeRoot& root = *AllData->GetNoticeRoot();
  using TStrings = std::vector<std::string>;
  // All skips note 4 and its subtree. Tasks gives only Garden, since Old is the other note with
  // Task set and it is trashed. Trash lists what lies under the trash note but not the trash note
  // itself.
  EXPECT_EQ(Captions(CollectFindNotes(root, TFindScope::All)), (TStrings{"Garden", "Beans"}));
  EXPECT_EQ(Captions(CollectFindNotes(root, TFindScope::Tasks)), (TStrings{"Garden"}));
  EXPECT_EQ(Captions(CollectFindNotes(root, TFindScope::Trash)), (TStrings{"Old", "Older"}));
  // The test a changed note goes through agrees with the walk.
  const struct {
    std::int32_t ID;
    TFindScope Scope;
    bool In;
  } cases[] = {
      {2, TFindScope::All, true},   {3, TFindScope::All, true},    {4, TFindScope::All, false},
      {5, TFindScope::All, false},  {6, TFindScope::All, false},   {5, TFindScope::Tasks, false},
      {2, TFindScope::Tasks, true}, {4, TFindScope::Trash, false}, {5, TFindScope::Trash, true},
      {6, TFindScope::Trash, true}, {2, TFindScope::Trash, false}, {1, TFindScope::All, false},
  };
  // Each case asks InFindScope about a single note by itself. Note 1, the NoticeRoot, is in no
  // scope, and note 4 is in neither All nor Trash.
  for (const auto& c : cases)
    EXPECT_EQ(InFindScope(*AllData->FindByID(c.ID), c.Scope), c.In)
        << c.ID << " in scope " << static_cast<int>(c.Scope);
}

// Each command that lists or finds notes, on a file with a trash: what it prints.
TEST(QuilleryTool, CommandsLeaveTheTrashOut) {
  // The text file is only written by the export step at the end.
  TTempFolder folder;
  const std::string file = folder.File("t.xml"), text = folder.File("t.txt");
  WriteFileBytes(file, TrashedDocument);
  const struct {
    std::string Arguments;
    std::string Out;
  } cases[] = {
      {"text --from-xml " + file, "Garden: plum garden\nGarden/Beans: plum beans\n"},
      {"find --from-xml " + file + " plum",
       "Garden [1]: plum garden\nGarden/Beans [1]: plum beans\n"},
      {"find --from-xml --tasks " + file + " plum", "Garden [1]: plum garden\n"},
      {"find --from-xml --trash " + file + " plum",
       "Trash/Old [1]: plum old\nTrash/Old/Older [1]: plum older\n"},
  };
  // Every command must succeed. Output lines are slash-joined caption paths, so trashed notes
  // appear under the trash note's caption as "Trash/...".
  for (const auto& c : cases) {
    const TToolRun run = RunTool(c.Arguments);
    EXPECT_EQ(run.Code, 0) << c.Arguments << ": " << run.Err;
    EXPECT_EQ(run.Out, c.Out) << c.Arguments;
  }
  // The rfind at position 0 is a starts-with test: two notes, one task and depth two count only
  // Garden and Beans.
  const TToolRun info = RunTool("info --from-xml " + file);
  EXPECT_EQ(info.Out.rfind("notes: 2\ntasks: 1\ndeepest level: 2\n", 0), 0u) << info.Out;
  // The export must hold Beans' body but neither a trashed note's body nor the body of the trash
  // note itself.
  ASSERT_EQ(RunTool("export --to text --from-xml " + file + " " + text).Code, 0);
  const std::string exported = ReadFileBytes(text);
  EXPECT_NE(exported.find("plum beans"), std::string::npos) << exported;
  EXPECT_EQ(exported.find("plum old"), std::string::npos) << exported;
  EXPECT_EQ(exported.find("plum bin"), std::string::npos) << exported;
}
