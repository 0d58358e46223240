// SPDX-License-Identifier: GPL-3.0-or-later
// Export to a Markdown folder, then import it: the same tree, captions, task data, visible
// text, bold, italic, strike-through, links, lists and tables.

#include "convert/uQVExport.h"
#include "convert/uQVMarkdownFolder.h"
#include "convert/uQVRtfBuilder.h"
#include "model/uQVNotData.h"
#include "rtf/uRtfPlainTextSink.h"
#include "rtf/uRtfReader.h"
#include "uTestGlobals.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// What a note body keeps through Markdown: each paragraph or cell as a line with its list
// kind and level, its runs of text with their bold, italic and strike-through and links.
class TShapeSink : public TRtfSink {
public:
  // One line per paragraph or cell end, of the form "par list1:0 text" or "cell text", plus "row"
  // at each row end; comparing two of these compares only what Markdown can carry.
  std::string Shape;
  void Begin(const TRtfTables& Tables) override { FTables = &Tables; }
  void Text(std::string_view Utf8, const TRtfCharFormat& F) override {
    // A bold, italic run inside a link to "x" gives the marks "bi<x>". A bracket is written only
    // when the marks change, so neighbouring runs with the same format read as one. Plain text at
    // the start of a line gets no bracket, because End resets FMarks to "".
    std::string marks = std::string(F.Bold ? "b" : "") + (F.Italic ? "i" : "") +
                        (F.Strike ? "s" : "") + (FLink.empty() ? "" : "<" + FLink + ">");
    if (marks != FMarks) {
      FLine += "[" + marks + "]";
      FMarks = marks;
    }
    FLine += Utf8;
  }
  // A line break becomes a visible backslash and "n" inside the line, so one paragraph still makes
  // exactly one line of Shape.
  void LineBreak(const TRtfCharFormat& F) override { Text("\\n", F); }
  void Picture(const TRtfPicture& P, const TRtfCharFormat&) override {
    // Only the size of the picture data is kept. The 17-byte JPEG in the test shows as "{picture
    // 17}".
    FLine += "{picture " + std::to_string(P.Data.size()) + "}";
  }
  // The target stays in FLink until LinkEnd, so every run in between carries "<target>" in its
  // marks.
  void LinkBegin(std::string_view Target) override { FLink = Target; }
  void LinkEnd() override { FLink.clear(); }
  void ParagraphEnd(const TRtfParaFormat& F) override { End(F, "par"); }
  void CellEnd(const TRtfParaFormat& F) override { End(F, "cell"); }
  void RowEnd(const TRtfRowFormat&) override { Shape += "row\n"; }

private:
  const TRtfTables* FTables = nullptr;
  std::string FLine, FMarks, FLink;
  // FTables must have been set by Begin before the first paragraph or cell ends. A list level of
  // kind 1 at level 0 adds " list1:0". Clearing FMarks makes the next line start its marks afresh.
  void End(const TRtfParaFormat& F, const char* Kind) {
    std::string list;
    if (const TRtfListLevel* level = FTables->FindListLevel(F.ListOverride, F.ListLevel))
      list = " list" + std::to_string(int(level->Kind)) + ":" + std::to_string(F.ListLevel);
    // An empty paragraph at the very end of a body is not worth a line either way.
    Shape += std::string(Kind) + list + " " + FLine + "\n";
    FLine.clear();
    FMarks.clear();
  }
};

std::string ShapeOf(const std::string& Rtf) {
  TShapeSink sink;
  ReadRtf(Rtf, sink);
  std::string shape = sink.Shape;
  // Strips repeated trailing "par \n", which are empty paragraphs outside any list, 5 characters
  // each. A last paragraph with text or a list level is kept.
  while (shape.size() >= 5 && shape.compare(shape.size() - 5, 5, "par \n") == 0)
    shape.resize(shape.size() - 5);
  return shape;
}

struct TFlatNote {
  std::size_t Depth;
  const TQVNotice* Note;
};

// Walks the tree depth first, parent before children, without recursion. Children are pushed in
// reverse so the first child is popped first. Top itself is left out, so its children get depth 1.
// The importer's Notes are compared against this order index by index.
std::vector<TFlatNote> Flatten(const TQVBaseItem& Top) {
  std::vector<TFlatNote> notes;
  std::vector<std::pair<const TQVBaseItem*, std::size_t>> pending{{&Top, 0}};
  while (!pending.empty()) {
    const auto [item, depth] = pending.back();
    pending.pop_back();
    // Every item below Top is taken as a TQVNotice.
    if (item != &Top) notes.push_back({depth, static_cast<const TQVNotice*>(item)});
    const auto& children = const_cast<TQVBaseItem*>(item)->GetChildList()->Children;
    for (std::size_t i = children.Count(); i-- > 0;)
      pending.emplace_back(static_cast<const TQVBaseItem*>(children[i]), depth + 1);
  }
  return notes;
}

// Gives an empty string when the note has no "Note" parameter, so a note without a body compares
// equal to an empty imported body.
std::string Body(const TQVBaseData& Note) {
  const TQVParameter* body = Note.FindParameter("Note");
  return body ? body->Value : std::string();
}

// Takes TDateTime as days and rounds it to whole seconds: 0.5 becomes 43200.
double Seconds(TDateTime Value) {
  return std::round(Value * 86400);
}

class ImportRoundTrip : public TGlobalsTest {};

TEST_F(ImportRoundTrip, ExportedMarkdownImportsAsItWas) {
  LoadDocument(std::string(QV_TEST_DATA_DIR) + "/export/notes.xml", false);
  // A JPEG picture travels as a file of its own kind.
  static const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x02,
                                       0x00, 0x03, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
  TQVRtfBuilder photo;
  photo.Text("Photo: ", {});
  // These 17 bytes come back as "{picture 17}" in the last assertion.
  photo.Picture(std::string_view(reinterpret_cast<const char*>(jpeg), sizeof jpeg), 3, 2, true);
  TQVBaseItem* added = Root()->CreateChild();
  added->SetParameter("Caption", "Photo");
  added->SetParameter("Note", photo.Finish());
  // Flattened after the photo note is added, so that note is last both here and in tree.Notes.
  const std::vector<TFlatNote> original = Flatten(*Root());
  ASSERT_GE(original.size(), 3u);
  TTempFolder temp;
  const std::string folder = temp.File("out");
  ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Markdown, folder);

  TQVImportTree tree;
  ImportMarkdownFolder(folder, tree);
  EXPECT_TRUE(tree.Skipped.empty());
  // The loop below indexes both lists by the same position, so their sizes must match first.
  ASSERT_EQ(tree.Notes.size(), original.size());
  std::vector<std::size_t> depth(tree.Notes.size());
  for (std::size_t i = 0; i < tree.Notes.size(); ++i) {
    const TQVImportNote& imported = tree.Notes[i];
    const TQVNotice& note = *original[i].Note;
    // A parent's index is always lower than its child's, so its depth is already known. A note
    // without a parent gets depth 1, as Root's children do in Flatten.
    depth[i] = imported.Parent == TQVImportNote::NoParent ? 1 : depth[imported.Parent] + 1;
    SCOPED_TRACE(note.Caption());
    EXPECT_EQ(depth[i], original[i].Depth);
    EXPECT_EQ(imported.Caption, note.Caption());
    EXPECT_EQ(imported.Task, note.IsTask());
    const TQVParameter* due = note.FindParameter("TaskDT");
    // A note without "TaskDT" compares as 0, so its import must have no due time either.
    EXPECT_EQ(Seconds(imported.Due), Seconds(due ? due->GetAsDateTime() : 0));
    // Kept to the second.
    EXPECT_NEAR(imported.Created * 86400, note.CreateDate * 86400, 1.0);
    EXPECT_NEAR(imported.Changed * 86400, note.ChangeDate * 86400, 1.0);
    EXPECT_EQ(imported.Icon, note.Layout.IconIndex);
    EXPECT_EQ(RtfToPlainText(imported.Body), RtfToPlainText(Body(note)));
    EXPECT_EQ(ShapeOf(imported.Body), ShapeOf(Body(note)));
  }
  EXPECT_EQ(ShapeOf(tree.Notes.back().Body), "par Photo: {picture 17}\n");
}

} // namespace
