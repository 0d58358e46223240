// SPDX-License-Identifier: GPL-3.0-or-later
// Markdown bodies and folders of Markdown files as notes.

#include "convert/uQVHtmlSink.h"
#include "convert/uQVImportError.h"
#include "convert/uQVMarkdown.h"
#include "convert/uQVMarkdownFolder.h"
#include "rtf/uRtfPlainTextSink.h"
#include "test_rtf_recorder.h"
#include "uTestGlobals.h"

#include <algorithm>
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace fs = std::filesystem;

namespace {

using testing::HasSubstr;

// Reads Rtf into a TRtfRecorder and returns its log. The tests match substrings of this text, one
// event per line.
std::string Events(const std::string& Rtf) {
  TRtfRecorder recorder;
  ReadRtf(Rtf, recorder);
  return recorder.Log;
}

// A 2 by 1 PNG.
std::string SmallPng() {
  static const unsigned char bytes[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
      0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78,
      0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x56, 0xc7,
      0x2f, 0x0d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The length comes from sizeof, so the zero bytes inside are kept in the string.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Each case pairs a Markdown text with substrings that must all appear in the event log of its
// RTF, so the order between them is not checked.
TEST(MarkdownBody, GivesTheFormatsAsTheEditorReadsThem) {
  const struct {
    const char* Markdown;
    std::vector<const char*> Expected;
  } cases[] = {
      {"Plain **bold** *italic* ~~gone~~ `code`\n",
       {"text \"bold\" b fs20", "text \"italic\" i fs20", "text \"gone\" s fs20",
        "text \"code\" fs20 font=Courier New"}},
      {"# Title\n\ntext\n", {"text \"Title\" b fs32\npar", "text \"text\" fs20\npar"}},
      {"[site](https://example.org/a?b=1&amp;c=2) and <https://x.org>\n",
       {"link https://example.org/a?b=1&c=2\ntext \"site\" u1 fs20 cf0000ff\n/link",
        "link https://x.org\ntext \"https://x.org\""}},
      {"- one\n- two\n  - inner\n- three\n",
       {"text \"one\" fs20\npar li360 fi-360 list1:0",
        "text \"inner\" fs20\npar li720 fi-360 list1:1",
        "text \"three\" fs20\npar li360 fi-360 list1:0"}},
      {"1. first\n2. second\n", {"text \"second\" fs20\npar li360 fi-360 list2:0"}},
      {"| **a** | b |\n|---|:-:|\n| 1 | x<br>y |\n",
       {"row 2\ntext \"a\" b fs20\ncell\ntext \"b\" b fs20\ncell qc",
        "text \"x\" fs20\nline\ntext \"y\" fs20\ncell qc"}},
      {"```\nint a;\nint b;\n```\n",
       {"text \"int a;\" fs20 font=Courier New\npar bgf0f0f0",
        "text \"int b;\" fs20 font=Courier New\npar bgf0f0f0"}},
      {"line one  \nline two\nsame paragraph\n",
       {"text \"line one\" fs20\nline\ntext \"line two same paragraph\" fs20\npar"}},
      {"> quoted\n", {"text \"quoted\" fs20\npar li360"}},
      {"- [x] done\n- [ ] open\n", {"text \"\xE2\x98\x91 done\"", "text \"\xE2\x98\x90 open\""}},
      {"\\*not bold\\* &lt;tag&gt; &#8364;\n", {"text \"*not bold* <tag> \xE2\x82\xAC\" fs20"}},
  };
  for (const auto& c : cases) {
    const std::string events = Events(MarkdownToRtf(c.Markdown).Rtf);
    for (const char* expected : c.Expected)
      EXPECT_THAT(events, HasSubstr(expected)) << c.Markdown;
  }
}

// The start of a JPEG file of 3 by 2 pixels: its frame header is what gives the size.
std::string SmallJpeg() {
  static const unsigned char bytes[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46,
                                        0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x02, 0x00,
                                        0x03, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(MarkdownBody, EmbedsPicturesItIsGivenAndCountsTheOthers) {
  const TQVMarkdownBody body =
      MarkdownToRtf("![a dot](dot.png) ![photo](p.jpg) and ![gone](missing.png) ![not](x.png)\n",
                    [](std::string_view Link) -> std::optional<std::string> {
                      // The callback hands back file bytes by link. missing.png gets nullopt, and
                      // x.png gets bytes that are no PNG or JPEG, so those two are counted in
                      // PicturesLeftOut.
                      if (Link == "dot.png") return SmallPng();
                      if (Link == "p.jpg") return SmallJpeg();
                      if (Link == "x.png") return std::string("GIF89a");
                      return std::nullopt;
                    });
  EXPECT_EQ(body.PicturesLeftOut, 2u);
  const std::string events = Events(body.Rtf);
  // 70 and 23 are the sizes of the two byte tables. The shown sizes scale with the pixels, 15 per
  // pixel: 2x1 gives 30x15 and 3x2 gives 45x30.
  EXPECT_THAT(events, HasSubstr("pict png 70 bytes 30x15"));
  EXPECT_THAT(events, HasSubstr("pict jpeg 23 bytes 45x30"));
  // The alternative text is not shown beside the picture.
  EXPECT_THAT(events, testing::Not(HasSubstr("a dot")));
}

// Inputs with zero bytes, invalid UTF-8, and thousands of brackets, quote markers, dashes or
// pipes. Each must still give RTF starting with {\rtf1 (rfind at 0 tests the start) that
// RtfToPlainText reads to the end.
TEST(MarkdownBody, SurvivesHostileText) {
  for (const std::string& text :
       {std::string("\0\0**\0", 5), std::string("\xFF\xFE broken \xC3", 11),
        std::string(20000, '['), std::string(20000, '>') + "x", std::string(5000, '-') + " x",
        std::string("| a |\n|---|\n") + std::string(3000, '|')}) {
    const std::string rtf = MarkdownToRtf(text).Rtf;
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    RtfToPlainText(rtf);
  }
}

// Every named reference HTML knows, in text and in link addresses.
TEST(MarkdownBody, ReadsCharacterReferences) {
  // Unknown names and a reference without its semicolon stay as written. References are decoded in
  // link destinations too, and in autolink addresses.
  const struct {
    const char* Markdown;
    const char* Expected;
  } cases[] = {
      {"caf&eacute; &reg; &trade; &auml; &mdash; &copy; &ngE; &#x1F600;\n",
       "text \"caf\u00E9 \u00AE \u2122 \u00E4 \u2014 \u00A9 \u2267\u0338 \U0001F600\" fs20"},
      {"&nosuch; &amp\n", "text \"&nosuch; &amp\" fs20"},
      {"[foo](/f&ouml;&ouml; \"t&auml;\")\n", "link /f\u00F6\u00F6\ntext \"foo\""},
      {"<https://x.org/?a=1&amp;b=2>\n", "link https://x.org/?a=1&b=2\n"},
  };
  for (const auto& c : cases)
    EXPECT_THAT(Events(MarkdownToRtf(c.Markdown).Rtf), HasSubstr(c.Expected)) << c.Markdown;
}

TEST(MarkdownBody, ReadsTablesAsGitHubDoes) {
  // The header row is bold, the others are not.
  const std::string table = Events(MarkdownToRtf("| a | b |\n|---|---|\n| 1 | 2 |\n").Rtf);
  // Header cells carry b and body cells do not. Each row starts with its cell count.
  EXPECT_THAT(table, HasSubstr("row 2\ntext \"a\" b fs20\ncell\ntext \"b\" b fs20\ncell"));
  EXPECT_THAT(table, HasSubstr("row 2\ntext \"1\" fs20\ncell\ntext \"2\" fs20\ncell"));
  // "\|" is a "|" of the cell, inside code as well.
  EXPECT_THAT(Events(MarkdownToRtf("| `a\\|b` x\\|y |\n|---|\n").Rtf),
              HasSubstr("text \"a|b\" b fs20 font=Courier New\ntext \" x|y\" b fs20\ncell"));
  // A delimiter row of another width makes no table: the lines are a paragraph, all their
  // cells kept; the text around is read as before.
  const std::string broken =
      Events(MarkdownToRtf("before\n\n| abc | **def** |\n| --- |\n| bar |\n\nafter *x*\n").Rtf);
  // The header has two cells and the delimiter row only one, so no table is made. All three lines
  // become one paragraph, with the bold inside still read.
  EXPECT_EQ(broken,
            "text \"before\" fs20\npar\n"
            "text \"| abc | \" fs20\ntext \"def\" b fs20\ntext \" | | --- | | bar |\" fs20\npar\n"
            "text \"after \" fs20\ntext \"x\" i fs20\npar\n");
}

// What a list shows: its start number, the quote it is in, its empty items, items that hold
// only a list.
TEST(MarkdownBody, KeepsListsAsWritten) {
  // The first list starts at 3, so its HTML carries start="3". The bullet list ends it, and the
  // list starting at 1 gets a plain <ol>.
  const std::string start = MarkdownToRtf("3. a\n4. b\n\n- x\n\n1. c\n").Rtf;
  EXPECT_THAT(RtfToHtml(start), HasSubstr("<ol start=\"3\"><li>"));
  EXPECT_THAT(RtfToHtml(start), HasSubstr("<ol><li>"));
  // For readers that know no lists, the numbers as text.
  EXPECT_THAT(start, HasSubstr("\\levelstartat3{"));
  // Besides the list table, each item also carries its number as text before a tab.
  EXPECT_THAT(start, HasSubstr(" 4.\\tab}"));

  // The quote adds 360 to the list's 360, giving li720. The continuation paragraph "more" keeps
  // that indent but has no list marker.
  EXPECT_THAT(Events(MarkdownToRtf("> - a\n>\n>   more\n").Rtf),
              HasSubstr("text \"a\" fs20\npar li720 fi-360 list"));
  EXPECT_THAT(Events(MarkdownToRtf("> - a\n>\n>   more\n").Rtf),
              HasSubstr("text \"more\" fs20\npar li720\n"));

  // An empty item still gives a paragraph with the list's properties, just no text.
  const std::string empty = Events(MarkdownToRtf("- a\n-\n- c\n").Rtf);
  EXPECT_EQ(empty, "text \"a\" fs20\npar li360 fi-360 list1:0\n"
                   "par li360 fi-360 list1:0\n"
                   "text \"c\" fs20\npar li360 fi-360 list1:0\n");

  // An item that holds only a list gives an empty level-0 paragraph, then "foo" at level 1 with
  // li720.
  EXPECT_EQ(Events(MarkdownToRtf("- - foo\n").Rtf),
            "par li360 fi-360 list1:0\ntext \"foo\" fs20\npar li720 fi-360 list1:1\n");
}

// A picture that cannot be embedded is a link to it, its description (plain text, as for a
// picture) the link's text.
TEST(MarkdownBody, KeepsPicturesItCannotEmbedAsLinks) {
  // Empty alternative text falls back to the address as the link text. Pictures nested in a link
  // or in another picture's description give their plain text.
  const struct {
    const char* Markdown;
    const char* Expected;
  } cases[] = {
      {"![a *cat*](https://x.org/cat.png)\n",
       "link https://x.org/cat.png\ntext \"a cat\" u1 fs20 cf0000ff\n/link\n"},
      {"![](gone.png)\n", "link gone.png\ntext \"gone.png\" u1 fs20 cf0000ff\n/link\n"},
      {"[![inner](gone.png) text](https://site)\n",
       "link https://site\ntext \"inner text\" u1 fs20 cf0000ff\n/link\n"},
      {"![outer ![inner](b.png)](a.png)\n",
       "link a.png\ntext \"outer inner\" u1 fs20 cf0000ff\n/link\n"},
  };
  for (const auto& c : cases) {
    const TQVMarkdownBody body = MarkdownToRtf(c.Markdown);
    // No callback is given, so no picture can be embedded. Each case counts one, because a picture
    // nested in another's description is not counted on its own.
    EXPECT_EQ(body.PicturesLeftOut, 1u) << c.Markdown;
    EXPECT_EQ(Events(body.Rtf), std::string(c.Expected) + "par\n") << c.Markdown;
  }
}

// A snapshot of a folder: every entry with its bytes, links as their targets.
std::map<std::string, std::string> Snapshot(const fs::path& Root) {
  // The recursive iterator does not follow directory links by default, so a link to "." is listed
  // once instead of looping. Links map to their target, files to their bytes, and anything else to
  // "/".
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(Root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().lexically_relative(Root).string();
    if (it->is_symlink())
      entries[name] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      entries[name] = ReadFileBytes(it->path().string());
    else
      entries[name] = "/";
  }
  return entries;
}

// One line per note, two spaces per level. A note's depth is its parent's depth plus one, so every
// parent must come before its children in Tree.Notes.
std::string Shape(const TQVImportTree& Tree) {
  std::string shape;
  std::vector<int> depth(Tree.Notes.size(), 0);
  for (std::size_t i = 0; i < Tree.Notes.size(); ++i) {
    const std::size_t parent = Tree.Notes[i].Parent;
    depth[i] = parent == TQVImportNote::NoParent ? 0 : depth[parent] + 1;
    shape += std::string(2 * depth[i], ' ') + Tree.Notes[i].Caption + "\n";
  }
  return shape;
}

// Groups the Where of each skip by its reason, keeping the order of Tree.Skipped.
std::map<TQVSkipReason, std::vector<std::string>> Skips(const TQVImportTree& Tree) {
  std::map<TQVSkipReason, std::vector<std::string>> skips;
  for (const TQVImportSkip& skip : Tree.Skipped)
    skips[skip.Reason].push_back(skip.Where);
  return skips;
}

// "01 Garden.md" and the folder "01 Garden" make one note, named by its front matter. Number
// prefixes order siblings as numbers (2 before 10) and are cut from captions. Hidden entries, the
// PDF and the attachments folder give no note. The invalid byte in a name becomes U+FFFD. Links
// are skipped, not followed.
TEST(MarkdownFolder, MakesTheTreeInOrderWithValuesPicturesAndOddNames) {
  TTempFolder temp;
  const fs::path root = temp.Path / "notes";
  fs::create_directories(root / "01 Garden" / "attachments");
  fs::create_directories(root / "02 Work");
  fs::create_directories(root / ".git");
  WriteFileBytes((root / "01 Garden.md").string(),
                 "---\ncaption: \"Garden plans\"\ntask: true\ndue: 2027-01-02\n"
                 "caption_style: [bold]\n---\nSow **now**.\n");
  WriteFileBytes((root / "01 Garden" / "10 Later.md").string(), "Later.\n");
  WriteFileBytes((root / "01 Garden" / "2 Sooner.txt").string(), "plain\nlines\n");
  WriteFileBytes((root / "01 Garden" / "attachments" / "dot.png").string(), SmallPng());
  WriteFileBytes((root / "01 Garden" / "Pictures.md").string(),
                 "![dot](attachments/dot.png) ![out](../../outside.png)\n");
  WriteFileBytes((root / "02 Work" / "a.md").string(), "a\n");
  WriteFileBytes((root / "notes.md").string(), "no number\n");
  WriteFileBytes((root / "3.md").string(), "a number alone\n");
  WriteFileBytes((root / "bin.md").string(), std::string("\x89PNG\0\0\0", 7));
  WriteFileBytes((root / "line\nbreak \xFF.md").string(), "odd\n");
  WriteFileBytes((root / ".hidden.md").string(), "hidden\n");
  WriteFileBytes((root / "readme.pdf").string(), "%PDF");
  WriteFileBytes((temp.Path / "outside.png").string(), SmallPng());
  fs::create_directory_symlink(".", root / "loop");
  fs::create_symlink("notes.md", root / "link.md");
  const auto before = Snapshot(temp.Path);

  TQVImportTree tree;
  TQVImportProgress progress;
  ImportMarkdownFolder(root.string(), tree, &progress);
  EXPECT_EQ(Shape(tree), "Garden plans\n  Sooner\n  Later\n  Pictures\nWork\n  a\n3\n"
                         "line\nbreak \xEF\xBF\xBD\nnotes\n");
  // The progress counter ends at the number of notes made.
  EXPECT_EQ(progress.Done.load(), tree.Notes.size());
  const TQVImportNote& garden = tree.Notes[0];
  EXPECT_TRUE(garden.Task);
  EXPECT_GT(garden.Due, 0);
  EXPECT_TRUE(garden.CaptionStyle.Bold);
  EXPECT_THAT(Events(garden.Body), HasSubstr("text \"now\" b fs20"));
  EXPECT_EQ(RtfToPlainText(tree.Notes[1].Body), "plain\nlines");
  EXPECT_THAT(Events(tree.Notes[3].Body), HasSubstr("pict png"));
  const auto skips = Skips(tree);
  // Both the file link and the directory link are reported as links, by their path under the root.
  EXPECT_EQ(skips.at(TQVSkipReason::Link), (std::vector<std::string>{"link.md", "loop"}));
  EXPECT_EQ(skips.at(TQVSkipReason::NotUnderstood), std::vector<std::string>{"bin.md"});
  // The picture outside the imported folder is left out, and the note holding it is named once.
  EXPECT_EQ(skips.at(TQVSkipReason::PictureLeftOut),
            std::vector<std::string>{"01 Garden/Pictures.md"});
  // Importing must not write, move or delete anything under the temp folder.
  EXPECT_EQ(Snapshot(temp.Path), before) << "the source changed";
}

// Text between "---" lines that is not front matter is the note's text; a block of ours with a
// value that does not read is named and gives nothing; values are checked.
TEST(MarkdownFolder, ReadsFrontMatterOnlyWhereItIsSo) {
  // The first file's "---" starts with a blank line, and the second holds a heading, not values.
  // Both are text, with each rule read as three em dashes. The third has a bad value, so its whole
  // block is dropped and the caption comes from the file name.
  TTempFolder temp;
  WriteFileBytes(temp.File("1 rule.md"),
                 "---\n\n# Title\n\nAn important paragraph.\n\n---\n\nMore text.\n");
  WriteFileBytes(temp.File("2 heading.md"), "---\n# Only a heading\n---\nbody\n");
  WriteFileBytes(temp.File("3 broken.md"),
                 "---\ncaption: \"Kept out\"\ntask: maybe\nicon: 4\n---\nbody\n");
  WriteFileBytes(temp.File("4 odd.md"), "---\ncaption: \"a\\x01\\nb\\0c\\x85d\"\n"
                                        "icon: 2147483647\ncaption_size: 2147483647\n---\nbody\n");
  TQVImportTree tree;
  ImportMarkdownFolder(temp.Path.string(), tree);
  ASSERT_EQ(tree.Notes.size(), 4u);
  EXPECT_EQ(RtfToPlainText(tree.Notes[0].Body),
            "\u2014\u2014\u2014\nTitle\nAn important paragraph.\n\u2014\u2014\u2014\nMore text.");
  EXPECT_EQ(RtfToPlainText(tree.Notes[1].Body),
            "\u2014\u2014\u2014\nOnly a heading\n\u2014\u2014\u2014\nbody");
  EXPECT_EQ(tree.Notes[1].Caption, "heading");
  EXPECT_EQ(tree.Notes[2].Caption, "broken");
  EXPECT_FALSE(tree.Notes[2].Task);
  EXPECT_EQ(tree.Notes[2].Icon, 0);
  EXPECT_EQ(RtfToPlainText(tree.Notes[2].Body), "body");
  // The escapes \x01 and \0 are dropped, while the line break and \x85 each become a space, giving
  // "a bc d".
  EXPECT_EQ(tree.Notes[3].Caption, "a bc d");
  // Too-large icon and caption size values are clamped, to 22 and 72 here, instead of refusing the
  // block.
  EXPECT_EQ(tree.Notes[3].Icon, 22);
  EXPECT_EQ(tree.Notes[3].CaptionSize, 72);
  EXPECT_EQ(Skips(tree).at(TQVSkipReason::NotUnderstood),
            std::vector<std::string>{"3 broken.md: line 3: task: needs true or false"});
  EXPECT_EQ(tree.Skipped.size(), 1u);
}

// A folder with pictures and no notes shows its pictures; those that cannot be embedded are
// links to them, and named.
TEST(MarkdownFolder, FolderOfPicturesShowsThem) {
  // The folder holds pictures and no notes, so it becomes one note showing them in name order. The
  // GIF cannot be embedded and becomes a link whose address escapes the space and brackets. The
  // PDF gives nothing.
  TTempFolder temp;
  fs::create_directories(temp.Path / "pics");
  WriteFileBytes((temp.Path / "pics" / "a dot.png").string(), SmallPng());
  WriteFileBytes((temp.Path / "pics" / "b.jpg").string(), SmallJpeg());
  WriteFileBytes((temp.Path / "pics" / "c [1].gif").string(), "GIF89a");
  WriteFileBytes((temp.Path / "pics" / "notes.pdf").string(), "%PDF");
  TQVImportTree tree;
  ImportMarkdownFolder(temp.Path.string(), tree);
  ASSERT_EQ(tree.Notes.size(), 1u);
  const std::string events = Events(tree.Notes[0].Body);
  EXPECT_THAT(events, HasSubstr("pict png 70 bytes 30x15\npar\npict jpeg 23 bytes 45x30\npar\n"
                                "link c%20%5B1%5D.gif\ntext \"c [1].gif\""));
  EXPECT_EQ(Skips(tree).at(TQVSkipReason::PictureLeftOut), std::vector<std::string>{"pics"});
}

// The input is 30 small files, big.md, long.md, and a chain of nine nested folders. With MaxNotes
// 20, reading stops at 20 notes with one TooMany skip.
TEST(MarkdownFolder, StopsAtItsLimitsAndSaysSo) {
  TTempFolder temp;
  for (int i = 0; i < 30; ++i)
    WriteFileBytes(temp.File(std::to_string(i) + ".md"), "x\n");
  fs::path deep = temp.Path / "d";
  for (int i = 0; i < 8; ++i)
    deep /= "d";
  fs::create_directories(deep);
  WriteFileBytes(temp.File("big.md"), std::string(2000, 'x'));
  std::string paragraphs;
  for (int i = 0; i < 60; ++i)
    paragraphs += "Paragraph " + std::to_string(i) + "\n\n";
  WriteFileBytes(temp.File("long.md"), paragraphs);
  TQVMarkdownLimits limits;
  limits.MaxBodyBytes = 1000;
  limits.MaxNotes = 20;
  limits.MaxDepth = 5;
  limits.MaxFileBytes = 1000;
  TQVImportTree few;
  ImportMarkdownFolder(temp.Path.string(), few, nullptr, limits);
  EXPECT_EQ(few.Notes.size(), 20u);
  EXPECT_EQ(Skips(few).count(TQVSkipReason::TooMany), 1u);

  // Now the note limit is out of the way. Depth 5 lets five folders of the chain become notes and
  // reports the deeper one once, giving 30 + 2 + 5 notes. big.md is 2000 bytes, over MaxFileBytes.
  // long.md is 830 bytes (10 × 13 + 50 × 14), so it is read, and its body is cut at MaxBodyBytes.
  limits.MaxNotes = 1000;
  TQVImportTree all;
  ImportMarkdownFolder(temp.Path.string(), all, nullptr, limits);
  const auto skips = Skips(all);
  EXPECT_EQ(skips.at(TQVSkipReason::TooDeep).size(), 1u);
  EXPECT_EQ(skips.at(TQVSkipReason::TooLarge), (std::vector<std::string>{"big.md", "long.md"}));
  // The large file is still a note, without its text; the long one has its first part.
  EXPECT_EQ(all.Notes.size(), 30u + 2u + 5u);
  const auto cut = std::find_if(all.Notes.begin(), all.Notes.end(),
                                [](const TQVImportNote& Note) { return Note.Caption == "long"; });
  ASSERT_NE(cut, all.Notes.end());
  const std::string text = RtfToPlainText(cut->Body);
  // The text must start with the first paragraphs and must not reach the last one.
  EXPECT_EQ(text.rfind("Paragraph 0\nParagraph 1\n", 0), 0u);
  EXPECT_EQ(text.find("Paragraph 59"), std::string::npos);
}

// A plain file and a missing path each throw EQVImportError rather than yielding an empty tree.
TEST(MarkdownFolder, RefusesWhatIsNoFolder) {
  TTempFolder temp;
  WriteFileBytes(temp.File("a.md"), "x");
  TQVImportTree tree;
  EXPECT_THROW(ImportMarkdownFolder(temp.File("a.md"), tree), EQVImportError);
  EXPECT_THROW(ImportMarkdownFolder(temp.File("missing"), tree), EQVImportError);
}

} // namespace
