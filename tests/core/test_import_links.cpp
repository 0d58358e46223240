// SPDX-License-Identifier: GPL-3.0-or-later
// Links between imported notes point at the imported notes: CherryTree's links to other nodes,
// and the note links of a Markdown folder this program exported. Links to notes outside the
// import stay as they are.

#include "commands/uQVCommander.h"
#include "convert/uQVExport.h"
#include "convert/uQVImport.h"
#include "convert/uQVImportCmd.h"
#include "convert/uQVRtfBuilder.h"
#include "model/uQVNotData.h"
#include "model/uQVNoteLinks.h"
#include "rtf/uRtfPlainTextSink.h"
#include "uTestGlobals.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::int32_t> Links(const TQVBaseData& Note) {
  std::vector<std::int32_t> ids;
  ForEachNoteLink(NoticeBody(Note),
                  [&](std::int32_t ID, std::size_t, std::size_t) { ids.push_back(ID); });
  return ids;
}

TQVBaseItem* Child(TQVBaseItem& Parent, std::size_t Index) {
  return static_cast<TQVBaseItem*>(Parent.GetChildList()->Children[Index]);
}

class ImportLinks : public TGlobalsTest {};

TEST_F(ImportLinks, CherryTreeNodeLinksPointAtTheNotesMadeFromThoseNodes) {
  OpenTemplate();
  const TQVImportTree tree = ReadImport(
      TQVImportSource::CherryTree, std::string(QV_TEST_DATA_DIR) + "/cherrytree/links-by-hand.ctd");
  // Imported twice: each copy links to its own notes, never to the other's.
  for (int run = 0; run < 2; ++run)
    Commander->Execute(std::make_unique<TQVImportCmd>(Welcome()->ID, tree.ToXml()));
  ASSERT_EQ(Welcome()->GetChildList()->Children.Count(), 4u);
  const auto check = [&](const char* When) {
    SCOPED_TRACE(When);
    for (std::size_t copy = 0; copy < 2; ++copy) {
      TQVBaseItem* index = Child(*Welcome(), 2 * copy);
      TQVBaseItem* recipes = Child(*Welcome(), 2 * copy + 1);
      // The link to a place inside a node goes to its note; the one to a node that is not in
      // the file stays text.
      EXPECT_EQ(Links(*index), (std::vector<std::int32_t>{recipes->ID, recipes->ID}));
      EXPECT_EQ(Links(*recipes), std::vector<std::int32_t>{index->ID});
      EXPECT_EQ(RtfToPlainText(std::string(NoticeBody(*index))),
                "See Recipes, the soup and a lost node.");
    }
  };
  check("after the import");
  Commander->Undo();
  Commander->Redo();
  check("after undo and redo");
}

// Two notes that link to each other, exported as a Markdown folder and imported into the same
// document: the copies link to each other, not to the originals, across top-level notes.
TEST_F(ImportLinks, ExportedMarkdownKeepsTheLinksBetweenTheImportedCopies) {
  OpenTemplate();
  TQVBaseItem* first = Root()->CreateChild();
  TQVBaseItem* second = Root()->CreateChild();
  const auto link = [](std::int32_t ID, const char* Text) {
    TQVRtfBuilder body;
    body.BeginLink(NoteLinkTarget(ID));
    body.Text(Text, {});
    body.EndLink();
    return body.Finish();
  };
  first->SetParameter("Caption", "First");
  second->SetParameter("Caption", "Second");
  // 2147483000 names no note of the document: such a link stays broken.
  const std::int32_t outside = 2147483000;
  first->SetParameter("Note", link(second->ID, "to second"));
  second->SetParameter("Note", link(first->ID, "to first"));
  TQVBaseItem* third = Root()->CreateChild();
  third->SetParameter("Caption", "Third");
  third->SetParameter("Note", link(outside, "elsewhere"));
  TTempFolder temp;
  const std::string folder = temp.File("out");
  ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Markdown, folder);
  const std::size_t before = Root()->GetChildList()->Children.Count();

  const TQVImportTree tree = ReadImport(TQVImportSource::Markdown, folder);
  Commander->Execute(std::make_unique<TQVImportCmd>(Root()->ID, tree.ToXml()));
  ASSERT_EQ(Root()->GetChildList()->Children.Count(), 2 * before);
  TQVBaseItem* firstCopy = Child(*Root(), before + before - 3);
  TQVBaseItem* secondCopy = Child(*Root(), before + before - 2);
  TQVBaseItem* thirdCopy = Child(*Root(), before + before - 1);
  ASSERT_EQ(static_cast<TQVNotice*>(firstCopy)->Caption(), "First");
  EXPECT_EQ(Links(*firstCopy), std::vector<std::int32_t>{secondCopy->ID});
  EXPECT_EQ(Links(*secondCopy), std::vector<std::int32_t>{firstCopy->ID});
  ASSERT_EQ(Links(*thirdCopy).size(), 1u);
  EXPECT_EQ(AllData->FindByID(Links(*thirdCopy)[0]), nullptr);
  // The originals are untouched.
  EXPECT_EQ(Links(*first), std::vector<std::int32_t>{second->ID});
}

// A link to a note that was not exported names a note of the document it came from. Imported
// into a new document, it must not point at whatever note has that number there, now or later.
TEST_F(ImportLinks, ALinkToANoteThatWasNotExportedStaysBroken) {
  OpenTemplate();
  // The note left behind has the lowest number: the first an import into a new document draws.
  TQVBaseItem* left = Root()->CreateChild();
  TQVBaseItem* exported = Root()->CreateChild();
  TQVBaseItem* sub = exported->CreateChild();
  exported->SetParameter("Caption", "Exported");
  sub->SetParameter("Caption", "Sub");
  TQVRtfBuilder body;
  body.BeginLink(NoteLinkTarget(left->ID));
  body.Text("left behind", {});
  body.EndLink();
  body.Text(" and ", {});
  body.BeginLink(NoteLinkTarget(sub->ID));
  body.Text("sub", {});
  body.EndLink();
  exported->SetParameter("Note", body.Finish());
  const std::int32_t leftID = left->ID;
  TTempFolder temp;
  const std::string folder = temp.File("out");
  ExportNotes(*exported, TQVExportScope::Branch, TQVExportFormat::Markdown, folder);

  // A new document, where the numbers start again.
  OpenTemplate();
  const TQVImportTree tree = ReadImport(TQVImportSource::Markdown, folder);
  Commander->Execute(std::make_unique<TQVImportCmd>(Root()->ID, tree.ToXml()));
  // Notes made afterwards draw the numbers that follow.
  for (int i = 0; i < 2 * leftID; ++i)
    Root()->CreateChild();
  TQVBaseItem* copy = Child(*Root(), 1);
  ASSERT_EQ(static_cast<TQVNotice*>(copy)->Caption(), "Exported");
  ASSERT_EQ(copy->GetChildList()->Children.Count(), 1u);
  const std::vector<std::int32_t> links = Links(*copy);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(AllData->FindByID(links[0]), nullptr)
      << "the link to the note left behind points at note " << links[0];
  EXPECT_EQ(links[1], Child(*copy, 0)->ID);
}

} // namespace
