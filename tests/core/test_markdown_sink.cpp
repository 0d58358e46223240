// Note bodies as Markdown: what each kind of content becomes, and text that must not turn
// into markup.

#include "convert/uQVMarkdownSink.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
  const char* Name;
  const char* Rtf;
  const char* Markdown;
};

const char* const Lists = "{\\rtf1{\\*\\listtable"
                          "{\\list{\\listlevel\\levelnfc23}{\\listlevel\\levelnfc0}\\listid1}"
                          "{\\list{\\listlevel\\levelnfc0\\levelstartat3}\\listid2}}"
                          "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}"
                          "{\\listoverride\\listid2\\ls2}}";

const TCase Cases[] = {
    {"paragraphs", "{\\rtf1 one\\par two\\par\\par\\par three}", "one\n\ntwo\n\nthree\n"},
    {"empty", "{\\rtf1 }", ""},
    {"line break", "{\\rtf1 one\\line two\\line\\line}", "one\\\ntwo\n"},
    {"marks", "{\\rtf1 a {\\b bold} {\\i it} {\\strike gone} {\\b\\i both}.}",
     "a **bold** *it* ~~gone~~ ***both***.\n"},
    {"marks nest and change inside words", "{\\rtf1 {\\b bo{\\i ld}}{\\i er} x}",
     "**bo*ld****er* x\n"},
    {"blanks go outside the marks", "{\\rtf1 a{\\b  b }c}", "a **b** c\n"},
    {"dropped formats", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\qc{\\ul\\cf1\\fs40 u}\\par}",
     "u\n"},
    {"link",
     "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"https://x.org/a_b\"}"
     "{\\fldrslt {\\b the} site}}.}",
     "see [**the** site](https://x.org/a_b).\n"},
    {"link with blanks and no text",
     "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"file:///a b(1).txt\"}{\\fldrslt }}}",
     "[file:///a b(1).txt](<file:///a b(1).txt>)\n"},
    {"escapes", "{\\rtf1 a*b_c d_ [x](y) `c` <b> \\\\ |p| ~s~ &amp; 1&2 snake_case}",
     "a\\*b_c d\\_ \\[x\\](y) \\`c\\` \\<b> \\\\ \\|p\\| \\~s\\~ \\&amp; 1&2 snake_case\n"},
    {"line starts",
     "{\\rtf1 # h\\par - i\\par + j\\par 12. k\\par 3) l\\par > q\\par ===\\par"
     "   indented\\line - after break}",
     "\\# h\n\n\\- i\n\n\\+ j\n\n12\\. k\n\n3\\) l\n\n\\> q\n\n\\===\n\nindented\\\n\\- after "
     "break\n"},
    {"hidden", "{\\rtf1 a{\\v secret}b}", "ab\n"},
};

TEST(MarkdownSink, Cases) {
  for (const TCase& c : Cases)
    EXPECT_EQ(RtfToMarkdown(c.Rtf), c.Markdown) << c.Name;
}

TEST(MarkdownSink, Lists) {
  const std::string rtf = std::string(Lists) + "before\\par"
                                               "\\pard\\ls1\\ilvl0 one\\par"
                                               "\\ls1\\ilvl1 one.one\\par"
                                               "\\ls1\\ilvl1 one.two\\line more\\par"
                                               "\\ls1\\ilvl0 two\\par"
                                               "\\pard after\\par"
                                               "\\ls2\\ilvl0 three\\par"
                                               "\\ls2\\ilvl0 four\\par"
                                               "\\pard\\par"
                                               "\\ls1\\ilvl0 new list\\par}";
  EXPECT_EQ(RtfToMarkdown(rtf), "before\n\n"
                                "- one\n"
                                "  1. one.one\n"
                                "  2. one.two\\\n"
                                "     more\n"
                                "- two\n\n"
                                "after\n\n"
                                "3. three\n"
                                "4. four\n\n"
                                "- new list\n");
}

TEST(MarkdownSink, Tables) {
  const char* rtf =
      "{\\rtf1 before\\par"
      "\\trowd\\cellx1\\cellx2\\intbl {\\b A}\\cell B|b\\cell\\row"
      "\\trowd\\cellx1\\cellx2\\cellx3\\intbl one\\par two\\cell\\cell x\\line y\\cell\\row"
      "\\pard after\\par}";
  EXPECT_EQ(RtfToMarkdown(rtf), "before\n\n"
                                "| **A** | B\\|b |  |\n"
                                "| --- | --- | --- |\n"
                                "| one<br>two |  | x<br>y |\n\n"
                                "after\n");
}

TEST(MarkdownSink, Pictures) {
  const char* rtf = "{\\rtf1 a{\\pict\\pngblip\\picw2\\pich2 89504e47}b"
                    "{\\pict\\wmetafile8 0102}c}";
  int stored = 0;
  const std::string markdown = RtfToMarkdown(rtf, [&](const TRtfPicture& Picture) {
    EXPECT_EQ(Picture.Data, "\x89PNG");
    return "attachments/p" + std::to_string(++stored) + ".png";
  });
  EXPECT_EQ(markdown, "a![](attachments/p1.png)bc\n");
  EXPECT_EQ(RtfToMarkdown(rtf), "abc\n");
}

} // namespace
