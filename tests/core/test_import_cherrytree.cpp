// SPDX-License-Identifier: GPL-3.0-or-later
// CherryTree documents written by CherryTree itself (garden.ctd and garden.ctb, saved by
// CherryTree 0.99 from garden-by-hand.ctd) beside CherryTree's own text export of them
// (garden.ctb.txt): the import must give the same tree, the same text and the formats.

#include "convert/uQVCherryTree.h"
#include "convert/uQVImportError.h"
#include "rtf/uRtfPlainTextSink.h"
#include "test_rtf_recorder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <sstream>

namespace {

using testing::HasSubstr;
using testing::Not;

std::string Fixture(const std::string& Name) {
  return std::string(QV_TEST_DATA_DIR) + "/cherrytree/" + Name;
}

// Reads the file in binary mode so its bytes come back unchanged; a file that cannot be opened
// gives an empty string, as the stream then has nothing to copy.
std::string ReadFile(const std::string& Path) {
  std::ifstream file(Path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The tree as lines: the caption led by two spaces per level.
std::string Shape(const TQVImportTree& Tree) {
  // Depths come from one forward pass, so each note's parent must stand before it in Notes; for
  // example, Garden (no parent) and then Compost (parent 0) give depths 0 and 1, and so "Garden\n
  // Compost & soil\n".
  std::string shape;
  std::vector<int> depth(Tree.Notes.size(), 0);
  for (std::size_t i = 0; i < Tree.Notes.size(); ++i) {
    const std::size_t parent = Tree.Notes[i].Parent;
    depth[i] = parent == TQVImportNote::NoParent ? 0 : depth[parent] + 1;
    shape += std::string(2 * depth[i], ' ') + Tree.Notes[i].Caption + "\n";
  }
  return shape;
}

// Returns the first note with that caption; throwing instead of returning a placeholder makes a
// missing note fail the test with its caption named.
const TQVImportNote& Note(const TQVImportTree& Tree, const std::string& Caption) {
  for (const TQVImportNote& note : Tree.Notes)
    if (note.Caption == Caption) return note;
  throw std::runtime_error("no note " + Caption);
}

// The recorder's log of RTF events, so that checks can look for pieces such as "text \"x\" b fs20"
// without matching the whole body.
std::string Events(const std::string& Rtf) {
  TRtfRecorder recorder;
  ReadRtf(Rtf, recorder);
  return recorder.Log;
}

// CherryTree's text export, one entry per node: its caption and its text as our plain text
// shows it (table rows as cells between tabs, code boxes without their frame lines).
std::map<std::string, std::string> CherryTreeTexts(const std::string& Export) {
  // A map keeps each caption once and in sorted order, so the test walks the export's nodes by
  // name, not by position.
  std::map<std::string, std::string> texts;
  std::istringstream in(Export);
  std::string caption, line;
  // CherryTree leaves an empty line below a table or a code box.
  bool afterBlock = false, inCode = false;
  while (std::getline(in, line)) {
    // Only the first empty line straight after a table row or a closing fence is dropped; any
    // other line clears the flag, so later empty lines stay in the text.
    if (afterBlock && line.empty()) {
      afterBlock = false;
      continue;
    }
    afterBlock = false;
    // A heading of level one or two starts a node, and its caption is everything after the first
    // space; texts[caption] alone makes the entry, so a node without text still gets an empty one.
    if (line.rfind("# ", 0) == 0 || line.rfind("## ", 0) == 0) {
      caption = line.substr(line.find(' ') + 1);
      texts[caption];
      continue;
    }
    // A fence line switches code mode on and off; only the closing fence (inCode still true before
    // the switch) sets afterBlock, so the empty line after the opening fence is kept.
    if (line.rfind("~~~~", 0) == 0) {
      afterBlock = inCode;
      inCode = !inCode;
      continue;
    }
    // A row "| a | b |" loses its leading "| " and trailing " |" (substr(2, size - 4)), and each
    // inner " | " becomes a tab, giving "a\tb".
    if (line.size() > 2 && line.front() == '|' && line.back() == '|') {
      afterBlock = true;
      std::string cells = line.substr(2, line.size() - 4);
      for (std::size_t at; (at = cells.find(" | ")) != std::string::npos;)
        cells.replace(at, 3, "\t");
      line = cells;
    }
    texts[caption] += line + "\n";
  }
  // Trailing line ends are cut so each text compares with plain text that has no final line end.
  for (auto& [name, text] : texts)
    while (!text.empty() && text.back() == '\n')
      text.pop_back();
  return texts;
}

class CherryTreeFixture : public testing::TestWithParam<const char*> {};

// Runs once for each fixture form; all forms must give the same shape and match the one export,
// which has exactly four nodes.
TEST_P(CherryTreeFixture, GivesCherryTreesTreeAndText) {
  TQVImportTree tree;
  ImportCherryTree(Fixture(GetParam()), tree);
  EXPECT_EQ(Shape(tree), "Garden\n  Compost & soil\n  script.sh\nPlain notes\n");
  const auto expected = CherryTreeTexts(ReadFile(Fixture("garden.ctb.txt")));
  ASSERT_EQ(expected.size(), 4u);
  for (const auto& [caption, text] : expected)
    EXPECT_EQ(RtfToPlainText(Note(tree, caption).Body), text) << caption;
  EXPECT_TRUE(tree.Skipped.empty());
}

TEST_P(CherryTreeFixture, KeepsFormatsLinksPicturesAndCode) {
  TQVImportTree tree;
  ImportCherryTree(Fixture(GetParam()), tree);
  const TQVImportNote& garden = Note(tree, "Garden");
  EXPECT_TRUE(garden.CaptionStyle.Bold);
  // The caption colour is compared as a 0xRRGGBB number.
  EXPECT_EQ(garden.CaptionColor, 0xAA0000u);
  EXPECT_GT(garden.Changed, garden.Created);
  const std::string events = Events(garden.Body);
  for (const char* expected : {
           "text \"Spring plan\" fs32",
           "text \"tomatoes\" b fs20",
           "text \"March\" i fs20",
           "text \"underlined\" u1 fs20",
           "text \"struck\" s fs20",
           "text \"coloured\" fs20 cf0000ff bgffff00",
           "link https://example.org/seeds\ntext \"Seed shop\"",
           "link file:///tmp/some file.txt\ntext \"a file\"",
           // A link to another node of the file, named by the node's identifier.
           "link quillery://note/2\ntext \"the compost note\"",
           "text \"small print\" fs16",
           "pict png",
           "120x90",
           "row 2",
           "text \"Day\" b fs20",
           "text \"print(\"hi\")\" fs20 font=Courier New\npar bgf0f0f0",
       })
    EXPECT_THAT(events, HasSubstr(expected)) << expected;
  EXPECT_THAT(events, Not(HasSubstr("link node")));
  EXPECT_EQ(Note(tree, "Compost & soil").SourceID, 2);
  EXPECT_THAT(events, HasSubstr("par qc")) << "the centred line";
  EXPECT_THAT(Events(Note(tree, "script.sh").Body),
              HasSubstr("text \"echo \"a <b>\"\" fs20 font=Courier New"));
}

// Each fixture name reaches the tests through GetParam: the XML form, the database form and the
// hand-written XML they were saved from.
INSTANTIATE_TEST_SUITE_P(BothForms, CherryTreeFixture,
                         testing::Values("garden.ctd", "garden.ctb", "garden-by-hand.ctd"));

// The ASSERT in this void helper returns only from the helper; the calling test goes on and fails
// later if the statements did not run.
void Sql(const std::string& File, const char* Statement) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, Statement, nullptr, nullptr, nullptr), SQLITE_OK) << Statement;
  sqlite3_close(db);
}

// Notes are compared by index, so both forms must give them in the same order as well as with the
// same content.
TEST(CherryTreeImport, BothFormsGiveTheSameNotes) {
  TQVImportTree xml, database;
  ImportCherryTree(Fixture("garden.ctd"), xml);
  ImportCherryTree(Fixture("garden.ctb"), database);
  ASSERT_EQ(xml.Notes.size(), database.Notes.size());
  for (std::size_t i = 0; i < xml.Notes.size(); ++i) {
    EXPECT_EQ(xml.Notes[i].Caption, database.Notes[i].Caption);
    EXPECT_EQ(xml.Notes[i].Parent, database.Notes[i].Parent);
    EXPECT_EQ(xml.Notes[i].Body, database.Notes[i].Body) << xml.Notes[i].Caption;
    EXPECT_EQ(xml.Notes[i].Icon, database.Notes[i].Icon) << xml.Notes[i].Caption;
  }
}

// A node's icon becomes the nearest of ours: CherryTree's list is long and ours short, so many
// share one, and what has nothing near keeps the default sheet.
TEST(CherryTreeImport, NodeIconsBecomeTheNearestOfOurs) {
  // Values outside the mapped set (negatives, 23, 127, 128 and 2^40) all map to 0, the default
  // sheet.
  const struct {
    long long CherryTree;
    int Ours;
  } table[] = {{0, 0},
               {1, 3},
               {2, 6},
               {3, 2},
               {4, 0},
               {10, 17},
               {31, 21},
               {32, 17},
               {53, 19},
               {91, 20},
               {85, 22},
               {23, 0},
               {127, 0},
               {128, 0},
               {-1, 0},
               {-20, 0},
               {std::int64_t(1) << 40, 0}};
  for (const auto& icon : table)
    EXPECT_EQ(CherryTreeIcon(icon.CherryTree), icon.Ours) << icon.CherryTree;

  TQVImportTree xml;
  // The hand-written file holds exactly the six nodes listed below, so the size check also catches
  // extra or lost nodes.
  ImportCherryTree(Fixture("icons-by-hand.ctd"), xml);
  const std::map<std::string, int> expected{{"Warning", 17}, {"People", 21}, {"Red circle", 2},
                                            {"Python", 0},   {"None", 0},    {"Unknown", 0}};
  ASSERT_EQ(xml.Notes.size(), expected.size());
  for (const auto& [caption, icon] : expected)
    EXPECT_EQ(Note(xml, caption).Icon, icon) << caption;

  // The database form keeps the icon above the node's read-only bit.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-ct-icons";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "garden.ctb").string();
  std::filesystem::copy_file(Fixture("garden.ctb"), file,
                             std::filesystem::copy_options::overwrite_existing);
  // The column holds icon * 2 + read-only bit: 10 * 2 + 1 is icon 10, read-only, which the table
  // maps to 17; 31 * 2 is icon 31, not read-only, which maps to 21; the untouched node stays 0.
  Sql(file, "UPDATE node SET is_ro = 10 * 2 + 1 WHERE node_id = 1;"
            "UPDATE node SET is_ro = 31 * 2 WHERE node_id = 3;");
  TQVImportTree database;
  ImportCherryTree(file, database);
  EXPECT_EQ(Note(database, "Garden").Icon, 17);
  EXPECT_EQ(Note(database, "script.sh").Icon, 21);
  EXPECT_EQ(Note(database, "Plain notes").Icon, 0);
  std::filesystem::remove_all(dir);
}

// Each case must fail with the NotCherryTree kind, not with any other error; fake.ctb is 40 bytes
// long so that the NUL after the database header stays in the content.
TEST(CherryTreeImport, RefusesWhatIsNotCherryTree) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-ct-bad";
  std::filesystem::create_directories(dir);
  const struct {
    const char* Name;
    std::string Content;
  } cases[] = {
      {"text.ctd", "just some text"},
      {"other.ctd", "<?xml version=\"1.0\"?><html><body/></html>"},
      {"cut.ctd", "<?xml version=\"1.0\"?><cherrytree><node name=\"a\"><rich_text>x"},
      {"empty.ctb", ""},
      {"fake.ctb", std::string("SQLite format 3\0garbage garbage garbage", 40)},
  };
  for (const auto& c : cases) {
    const std::string path = (dir / c.Name).string();
    // The temporary stream is flushed and closed at the end of this statement, before the import
    // opens the file.
    std::ofstream(path, std::ios::binary) << c.Content;
    TQVImportTree tree;
    try {
      ImportCherryTree(path, tree);
      ADD_FAILURE() << c.Name << " was read";
    } catch (const EQVImportError& error) {
      EXPECT_EQ(error.Failure, TQVImportFailure::NotCherryTree) << c.Name;
    }
    // The source stays as it was.
    EXPECT_EQ(ReadFile(path), c.Content) << c.Name;
  }
  // A missing file and a folder need only throw EQVImportError; their failure kind is not checked.
  TQVImportTree tree;
  EXPECT_THROW(ImportCherryTree((dir / "missing.ctd").string(), tree), EQVImportError);
  EXPECT_THROW(ImportCherryTree(dir.string(), tree), EQVImportError);
  std::filesystem::remove_all(dir);
}

// Nesting 100000 nodes deep would exhaust the stack of a recursive reader; each node's parent is
// the one before it, so the last note's parent is index 99998, and progress counts every node both
// as total and as done.
TEST(CherryTreeImport, ReadsDeepTreesWithoutRecursion) {
  std::string text = "<?xml version=\"1.0\"?><cherrytree>";
  constexpr int depth = 100000;
  for (int i = 0; i < depth; ++i)
    text += "<node name=\"n" + std::to_string(i) + "\" prog_lang=\"custom-colors\">";
  for (int i = 0; i < depth; ++i)
    text += "</node>";
  text += "</cherrytree>";
  TQVImportTree tree;
  TQVImportProgress progress;
  ImportCherryTreeXml(text, "deep", tree, &progress);
  ASSERT_EQ(tree.Notes.size(), std::size_t(depth));
  EXPECT_EQ(tree.Notes.back().Parent, std::size_t(depth - 2));
  EXPECT_EQ(progress.Total.load(), std::size_t(depth));
  EXPECT_EQ(progress.Done.load(), std::size_t(depth));
}

// Cancel is set before the call, so no node is taken: the tree is marked cancelled and holds no
// notes.
TEST(CherryTreeImport, CancelKeepsWhatWasRead) {
  TQVImportTree tree;
  TQVImportProgress progress;
  progress.Cancel = true;
  ImportCherryTree(Fixture("garden.ctb"), tree, &progress);
  EXPECT_TRUE(tree.Cancelled);
  EXPECT_TRUE(tree.Notes.empty());
}

} // namespace

namespace {

TEST(CherryTreeImport, ADamagedTreeOfNodesLosesNoneAndNeverLoops) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-ct-damaged";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "garden.ctb").string();
  std::filesystem::copy_file(Fixture("garden.ctb"), file,
                             std::filesystem::copy_options::overwrite_existing);
  // Garden's parent is gone; Compost and a new node are each other's parent; a node is its
  // own parent.
  Sql(file, "UPDATE children SET father_id = 99 WHERE node_id = 1;"
            "INSERT INTO children VALUES (5, 2, 1); INSERT INTO node (node_id, name, txt, syntax,"
            " is_richtxt) VALUES (5, 'Loop', 'x', 'plain-text', 0);"
            "UPDATE children SET father_id = 5 WHERE node_id = 2;"
            "INSERT INTO children VALUES (6, 6, 1);"
            // Node 6, listed without a row, becomes no note: a link to it has nothing to name.
            "UPDATE node SET txt = replace(txt, 'link=\"node 2\"', 'link=\"node 6\"') "
            "WHERE node_id = 1;"
            // A node of the number 0, which names the top of the tree.
            "INSERT INTO children VALUES (0, 1, 9); INSERT INTO node (node_id, name, txt, syntax,"
            " is_richtxt) VALUES (0, 'Zero', 'y', 'plain-text', 0);");
  TQVImportTree tree;
  ImportCherryTree(file, tree);
  // The expected shape puts the node with the lost parent, the node of number 0's former child and
  // the loop at the top level, with Compost & soil above Loop; no node is dropped and the loop is
  // broken once.
  EXPECT_EQ(Shape(tree), "Plain notes\nGarden\n  script.sh\nCompost & soil\n  Loop\n");
  // What became no note is said, once each.
  std::vector<std::string> skipped;
  // Only NotReadable skips are counted, sorted so their order does not matter; node 6 has no row
  // and is named by its number, and Zero by its name.
  for (const TQVImportSkip& skip : tree.Skipped)
    if (skip.Reason == TQVSkipReason::NotReadable) skipped.push_back(skip.Where);
  std::sort(skipped.begin(), skipped.end());
  EXPECT_EQ(skipped, (std::vector<std::string>{"Zero", "node_id 6"}));
  const std::string garden = Events(Note(tree, "Garden").Body);
  EXPECT_THAT(garden, HasSubstr("text \" and the compost note\""));
  EXPECT_THAT(garden, Not(HasSubstr("quillery://")));
  std::filesystem::remove_all(dir);
}

} // namespace

// A node's tags become the note's, in both forms, and reach the imported notes' "Tags".
TEST(CherryTreeImport, NodeTagsBecomeTheNotesTags) {
  TQVImportTree xml;
  ImportCherryTree(Fixture("tags-by-hand.ctd"), xml);
  // One node separates its tags by spaces, another by commas, where "two words" stays one tag and
  // non-ASCII letters are kept; a node without tags gives an empty list.
  const std::map<std::string, std::vector<std::string>> expected{
      {"Words", {"linux", "python"}}, {"Commas", {"garden", "two words", "Äpfel"}}, {"None", {}}};
  ASSERT_EQ(xml.Notes.size(), expected.size());
  for (const auto& [caption, tags] : expected)
    EXPECT_EQ(Note(xml, caption).Tags, tags) << caption;
  // The first XML text of the tree carries the tags as one "Tags" parameter, joined with ", ".
  const std::vector<std::string> texts = xml.ToXml();
  ASSERT_FALSE(texts.empty());
  EXPECT_THAT(texts[0], HasSubstr("Name=\"Tags\" Value=\"linux, python\""));

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-ct-tags";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "garden.ctb").string();
  std::filesystem::copy_file(Fixture("garden.ctb"), file,
                             std::filesystem::copy_options::overwrite_existing);
  // In the database form the tags are split at spaces and keep their order.
  Sql(file, "UPDATE node SET tags = 'soil compost' WHERE node_id = 2;");
  TQVImportTree database;
  ImportCherryTree(file, database);
  EXPECT_EQ(Note(database, "Compost & soil").Tags, (std::vector<std::string>{"soil", "compost"}));
  EXPECT_TRUE(Note(database, "Garden").Tags.empty());
  // A database without the column (written by something else) reads, without tags.
  Sql(file, "ALTER TABLE node DROP COLUMN tags;");
  TQVImportTree older;
  ImportCherryTree(file, older);
  // The same number of notes shows that the missing column drops only the tags.
  EXPECT_EQ(older.Notes.size(), database.Notes.size());
  std::filesystem::remove_all(dir);
}
