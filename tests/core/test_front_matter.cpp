// SPDX-License-Identifier: GPL-3.0-or-later
// The block of note values at the top of an exported Markdown file: written, read back, and
// what it makes of text people edit by hand.

#include "convert/uQVFrontMatter.h"
#include "model/uQVNotData.h"
#include "uTestGlobals.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TDateTime Date(int Y, int Mo, int D, int H = 0, int Mi = 0, int S = 0) {
  TDateTime value = 0;
  EXPECT_TRUE(EncodeDateTime(Y, Mo, D, H, Mi, S, 0, value));
  return value;
}

using FrontMatter = TGlobalsTest;

TEST_F(FrontMatter, NoteWrittenAndReadBack) {
  TQVNotice note;
  note.ID = 42;
  note.GetParameter("Caption")->SetValue("Garden \"plans\" \\ 2026: a\tb\nc\x01 \u2028 ü");
  note.Layout.IconIndex = 7;
  note.CreateDate = Date(2026, 12, 13, 14, 5, 0);
  note.ChangeDate = Date(2026, 12, 14, 9, 30, 15);
  note.GetParameter("Task")->SetAsBoolean(true);
  note.GetParameter("TaskDT")->SetAsDateTime(Date(2027, 1, 2));
  note.Layout.Font.Color = 0x00563412; // red 0x12, green 0x34, blue 0x56
  note.Layout.Font.Style = {true, false, true, false};
  note.Layout.Font.Name = "DejaVu Serif";
  note.Layout.Font.Size = 14;

  const std::string text = WriteFrontMatter(FrontMatterOfNote(note));
  EXPECT_EQ(text, "---\n"
                  "caption: \"Garden \\\"plans\\\" \\\\ 2026: a\\tb\\nc\\x01 \\L ü\"\n"
                  "icon: 7\n"
                  "created: 2026-12-13T14:05:00\n"
                  "changed: 2026-12-14T09:30:15\n"
                  "task: true\n"
                  "due: 2027-01-02\n"
                  "caption_color: \"#123456\"\n"
                  "caption_style: [bold, underline]\n"
                  "caption_font: \"DejaVu Serif\"\n"
                  "caption_size: 14\n"
                  "id: 42\n"
                  "---\n");

  TQVFrontMatter read;
  const TQVFrontMatterRead result = ReadFrontMatter(text + "# Body\n", read);
  ASSERT_TRUE(result.Found);
  EXPECT_EQ(result.Error, "");
  EXPECT_EQ(text.size(), result.BodyStart);

  TQVNotice copy;
  ApplyFrontMatter(read, copy);
  // Line ends, tabs and control characters do not belong in a caption a tree shows.
  EXPECT_EQ(copy.Caption(), "Garden \"plans\" \\ 2026: a b c   ü");
  EXPECT_EQ(copy.Layout.IconIndex, 7);
  EXPECT_EQ(copy.CreateDate, note.CreateDate);
  EXPECT_EQ(copy.ChangeDate, note.ChangeDate);
  EXPECT_TRUE(copy.IsTask());
  EXPECT_EQ(copy.FindParameter("TaskDT")->GetAsDateTime(), Date(2027, 1, 2));
  EXPECT_EQ(copy.Layout.Font.Color, note.Layout.Font.Color);
  EXPECT_EQ(copy.Layout.Font.Style, note.Layout.Font.Style);
  EXPECT_EQ(copy.Layout.Font.Name, "DejaVu Serif");
  EXPECT_EQ(copy.Layout.Font.Size, 14);
  EXPECT_EQ(read.Id, 42);
}

// A new note says only what it has: the caption font, colour and style of a new note and an
// unset due date are left out, a system colour is never written.
TEST_F(FrontMatter, NewNoteGivesOnlyItsOwnValues) {
  TQVNotice note;
  note.ID = 3;
  note.CreateDate = note.ChangeDate = 0; // a note of a file that never had dates
  note.GetParameter("Caption")->SetValue("Plain");
  EXPECT_EQ(WriteFrontMatter(FrontMatterOfNote(note)),
            "---\ncaption: \"Plain\"\nicon: 0\ntask: false\nid: 3\n---\n");
}

// Text edited by hand: other quoting, comments, CRLF line ends, a byte order mark, keys of a
// later version.
TEST_F(FrontMatter, ReadsWhatPeopleWrite) {
  const std::string text = "\xEF\xBB\xBF---\r\n"
                           "# written by hand\r\n"
                           "caption: Shopping list   # plain\r\n"
                           "\r\n"
                           "task: True\r\n"
                           "due: 2027-03-04T08:15:00\r\n"
                           "caption_style: [ italic , strikeout ]\r\n"
                           "colour_of_mood: \"blue\"\r\n"
                           "icon: 12\r\n"
                           "...\r\n"
                           "body";
  TQVFrontMatter m;
  const TQVFrontMatterRead result = ReadFrontMatter(text, m);
  ASSERT_TRUE(result.Found);
  EXPECT_EQ(result.Error, "");
  EXPECT_EQ(text.substr(result.BodyStart), "body");
  EXPECT_EQ(m.Caption, "Shopping list");
  EXPECT_EQ(m.Task, true);
  EXPECT_EQ(m.Due, Date(2027, 3, 4, 8, 15));
  ASSERT_TRUE(m.CaptionStyle);
  EXPECT_EQ(*m.CaptionStyle, (TFontStyles{false, true, false, true}));
  EXPECT_EQ(m.Icon, 12);
  EXPECT_EQ(m.UnknownKeys, std::vector<std::string>{"colour_of_mood"});

  TQVFrontMatter single;
  ASSERT_EQ(ReadFrontMatter("---\ncaption: 'It''s \\n'\ndue: ~\n---\n", single).Error, "");
  EXPECT_EQ(single.Caption, "It's \\n");
  EXPECT_FALSE(single.Due);
}

// Text between "---" lines that is not a block of ours is body: a thematic break, a setext
// heading, YAML of other programs, a line that is not "key: value".
TEST_F(FrontMatter, NoBlock) {
  const char* const texts[] = {"",
                               "# Title\n",
                               "--- \nno end\n",
                               "----\ncaption: x\n---\n",
                               "text\n---\ncaption: x\n---\n",
                               "---\n\n# Title\n\nAn important paragraph.\n\n---\n\nMore text.\n",
                               "---\n# Only a heading\n---\nbody\n",
                               "---\n---\nbody\n",
                               "---\ntitle: Other program\ntags: x\n---\nbody\n",
                               "---\ncaption: x\nA sentence.\n---\n",
                               "---\nicon: 3\ncaption \"x\"\n---\n",
                               "---\nicon: 3\n  caption: x\n---\n",
                               "---\nicon: 3\ncaption:x\n...\n"};
  for (const char* text : texts) {
    TQVFrontMatter m;
    const TQVFrontMatterRead result = ReadFrontMatter(text, m);
    EXPECT_FALSE(result.Found) << text;
    EXPECT_EQ(result.BodyStart, 0u) << text;
    EXPECT_EQ(result.Error, "") << text;
    EXPECT_FALSE(m.Caption) << text;
    EXPECT_FALSE(m.Icon) << text;
  }
}

// A block of ours with a value that does not read is named with its line, and gives nothing:
// not the keys before the broken line, not those after it.
TEST_F(FrontMatter, BrokenLines) {
  const struct {
    const char* Line;
    const char* Error;
  } cases[] = {
      {"caption: \"open", "line 3: a quoted string is not closed"},
      {"caption: \"a\\qb\"", "line 3: unknown escape \\q"},
      {"caption: \"\\u12\"", "line 3: escape \\u needs 4 hex digits"},
      {"caption: \"\\uD800\"", "line 3: escape names no character"},
      {"caption: \"x\" y", "line 3: text after the value"},
      {"caption: [a, b]", "line 3: caption: needs a text"},
      {"icon: -1", "line 3: icon: needs a number, 0 or more"},
      {"icon: seven", "line 3: icon: needs a number, 0 or more"},
      {"created: yesterday", "line 3: created: needs a date like 2026-12-13T14:05:00"},
      {"due: 2026-02-30", "line 3: due: needs a date like 2026-12-13T14:05:00"},
      {"task: yes", "line 3: task: needs true or false"},
      {"caption_color: red", "line 3: caption_color: needs a colour like #1a2b3c"},
      {"caption_color: #12345g", "line 3: caption_color: needs a colour like #1a2b3c"},
      {"caption_style: bold", "line 3: caption_style: needs a list like [bold, italic]"},
      {"caption_style: [bold, shiny]",
       "line 3: caption_style: knows bold, italic, underline and strikeout"},
      {"caption_style: [bold,, italic]", "line 3: an empty list item"},
      {"caption_style: [bold", "line 3: a list is not closed"},
  };
  for (const auto& c : cases) {
    TQVFrontMatter m;
    const std::string text = std::string("---\nid: 5\n") + c.Line + "\nicon: 1\n---\nbody";
    const TQVFrontMatterRead result = ReadFrontMatter(text, m);
    EXPECT_TRUE(result.Found) << c.Line;
    EXPECT_EQ(result.Error, c.Error) << c.Line;
    EXPECT_EQ(text.substr(result.BodyStart), "body") << c.Line;
    EXPECT_FALSE(m.Id) << c.Line;
    EXPECT_FALSE(m.Caption) << c.Line;
    EXPECT_FALSE(m.Icon) << c.Line;
  }
}

// Values go into the data file and the trees: text becomes valid UTF-8 on one line, numbers
// stay in the range a tree shows.
TEST_F(FrontMatter, ValuesAreCheckedAndClamped) {
  const struct {
    const char* Text;
    std::optional<std::string> Caption, Font;
    std::optional<int> Icon, Size;
  } cases[] = {
      {"caption: \"a\\0b\"", "ab", {}, {}, {}},
      {"caption: \"x\\x01\\x1Fy\\x7F\\u0085\\u009Fz\"", "xy z", {}, {}, {}},
      {"caption: \"one\\ntwo\\tthree\\rfour\\Lfive\"", "one two three four five", {}, {}, {}},
      {"caption: a\xFF\xC3(b", "a\xEF\xBF\xBD\xEF\xBF\xBD(b", {}, {}, {}},
      {"caption_font: \"Mono\\x07space\"", {}, "Monospace", {}, {}},
      {"icon: 2147483647", {}, {}, 22, {}},
      {"icon: 22", {}, {}, 22, {}},
      {"icon: 0", {}, {}, 0, {}},
      {"caption_size: 2147483647", {}, {}, {}, 72},
      {"caption_size: 0", {}, {}, {}, 6},
      {"caption_size: 14", {}, {}, {}, 14},
  };
  for (const auto& c : cases) {
    TQVFrontMatter m;
    const TQVFrontMatterRead result = ReadFrontMatter(std::string("---\n") + c.Text + "\n---\n", m);
    EXPECT_TRUE(result.Found) << c.Text;
    EXPECT_EQ(result.Error, "") << c.Text;
    EXPECT_EQ(m.Caption, c.Caption) << c.Text;
    EXPECT_EQ(m.CaptionFont, c.Font) << c.Text;
    EXPECT_EQ(m.Icon, c.Icon) << c.Text;
    EXPECT_EQ(m.CaptionSize, c.Size) << c.Text;
  }
}

// Bytes that are not UTF-8 cannot go into the block as they are; they become U+FFFD.
TEST_F(FrontMatter, CaptionThatIsNotUtf8) {
  TQVFrontMatter m;
  m.Caption = std::string("a\xFF\xC3(b");
  const std::string text = WriteFrontMatter(m);
  EXPECT_EQ(text, "---\ncaption: \"a\xEF\xBF\xBD\xEF\xBF\xBD(b\"\n---\n");
}

} // namespace

// Tags travel as a flow list of quoted names and come back as the note's tags; by hand they
// may be a block list, a plain list or one text, and are tidied as the tags field tidies them.
TEST_F(FrontMatter, TagsBothWays) {
  TQVNotice note;
  note.ID = 5;
  note.GetParameter("Caption")->SetValue("T");
  note.GetParameter("Tags")->SetValue("home, two words, a: b #c, \"q\"");
  const std::string text = WriteFrontMatter(FrontMatterOfNote(note));
  EXPECT_NE(text.find("tags: [\"home\", \"two words\", \"a: b #c\", \"\\\"q\\\"\"]\n"),
            std::string::npos)
      << text;
  TQVFrontMatter read;
  ASSERT_EQ(ReadFrontMatter(text, read).Error, "");
  TQVNotice copy;
  ApplyFrontMatter(read, copy);
  EXPECT_EQ(copy.FindParameter("Tags")->Value, "home, two words, a: b #c, \"q\"");

  const struct {
    const char* Block;
    std::vector<std::string> Tags;
  } cases[] = {
      {"---\ncaption: x\ntags: [work, 'two  words', Work]\n---\n", {"work", "two words"}},
      {"---\ntags:\n  - work\n  # a comment\n  - \"two words\"\n-  third\ncaption: x\n---\n",
       {"work", "two words", "third"}},
      {"---\ntags: work, home\nicon: 1\n---\n", {"work", "home"}},
      {"---\ntags:\ncaption: x\n---\n", {}},
      {"---\ntags: []\nid: 4\n---\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Block);
    TQVFrontMatter m;
    const TQVFrontMatterRead result = ReadFrontMatter(c.Block, m);
    ASSERT_TRUE(result.Found);
    EXPECT_EQ(result.Error, "");
    ASSERT_TRUE(m.Tags);
    EXPECT_EQ(*m.Tags, c.Tags);
  }
  // A list item that does not read is an error, not a tag; a list under a key with a value
  // is no block of ours.
  TQVFrontMatter bad;
  EXPECT_NE(ReadFrontMatter("---\nid: 1\ntags:\n  - \"open\n---\n", bad).Error, "");
  EXPECT_FALSE(ReadFrontMatter("---\ncaption: x\n  - item\n---\n", bad).Found);
  // A note without tags writes no key.
  TQVNotice plain;
  EXPECT_EQ(WriteFrontMatter(FrontMatterOfNote(plain)).find("tags"), std::string::npos);
}
