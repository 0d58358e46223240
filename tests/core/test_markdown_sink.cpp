// SPDX-License-Identifier: GPL-3.0-or-later
// Note bodies as Markdown: what each kind of content becomes, and text that must not turn
// into markup.

#include "convert/uQVMarkdown.h"
#include "convert/uQVMarkdownSink.h"
#include "rtf/uRtfPlainTextSink.h"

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
    // An empty paragraph shows as one holding a no-break space; those at the end show nothing.
    {"paragraphs", "{\\rtf1 one\\par two\\par\\par\\par three\\par\\par}",
     "one\n\ntwo\n\n&nbsp;\n\n&nbsp;\n\nthree\n"},
    {"empty", "{\\rtf1 }", ""},
    {"one empty paragraph, as the editor writes an empty note", "{\\rtf1\\pard\\plain\\par}", ""},
    {"a paragraph of a no-break space alone", "{\\rtf1 a\\par\\u160?\\par b\\par}",
     "a\n\n&nbsp;\n\nb\n"},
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
     " x\\line - after break}",
     "\\# h\n\n\\- i\n\n\\+ j\n\n12\\. k\n\n3\\) l\n\n\\> q\n\n\\===\n\nx\\\n\\- after "
     "break\n"},
    // The first blank of a line as a character reference keeps the blanks and makes no code
    // block, list or heading of what follows.
    {"blanks that start a line",
     "{\\rtf1     four\\par\\tab tab\\par  - item\\line   # after break\\par\\tab\\tab x\\par}",
     "&#32;   four\n\n&#9;tab\n\n&#32;- item\\\n&#32; # after break\n\n&#9;\tx\n"},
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
                                "&nbsp;\n\n"
                                "- new list\n");
}

TEST(MarkdownSink, Tables) {
  const char* rtf =
      "{\\rtf1 before\\par"
      "\\trowd\\cellx1\\cellx2\\intbl {\\b A}\\cell B|b\\cell\\row"
      "\\trowd\\cellx1\\cellx2\\cellx3\\intbl one\\par two\\cell\\cell x\\line y\\cell\\row"
      "\\pard after\\par}";
  // The header row shows bold by itself: its bold is not written.
  EXPECT_EQ(RtfToMarkdown(rtf), "before\n\n"
                                "| A | B\\|b |  |\n"
                                "| --- | --- | --- |\n"
                                "| one<br>two |  | x<br>y |\n\n"
                                "after\n");
}

// Runs in a fixed-width font are code spans, their text as it is: fenced by more backticks than
// they hold, marks around them, "|" escaped in a table.
TEST(MarkdownSink, Code) {
  const char* rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}{\\f2 DejaVu Sans Mono;}"
                    "{\\f3 Monotype Corsiva;}}\\deff0 "
                    "call {\\f1 run(*a, b_c)} or {\\f2 a`b} and {\\b\\f1 x}{\\b\\f1\\i y} {\\f1 "
                    "`q}{\\f3 *z*}\\par"
                    "{\\f1     four blanks}\\tab{\\f1\\tab t}\\par"
                    "\\trowd\\cellx1\\intbl{\\f1 a|b}\\cell\\row\\pard{\\f1 end}}";
  EXPECT_EQ(RtfToMarkdown(rtf),
            "call `run(*a, b_c)` or ``a`b`` and **`x`*`y`*** `` `q ``\\*z\\*\n\n"
            "`    four blanks`\t`\tt`\n\n"
            "| `a\\|b` |\n"
            "| --- |\n\n"
            "`end`\n");
}

// A link in a table row whose target holds "|": GitHub's tables split the row at every "|"
// not escaped, before the link is read.
TEST(MarkdownSink, TableLinkTargets) {
  const char* rtf = "{\\rtf1\\trowd\\cellx1\\cellx2\\intbl "
                    "{\\field{\\*\\fldinst HYPERLINK \"http://x/a|b\"}{\\fldrslt go}}\\cell"
                    "{\\field{\\*\\fldinst HYPERLINK \"http://x/a b|c\"}{\\fldrslt }}\\cell\\row"
                    "\\pard {\\field{\\*\\fldinst HYPERLINK \"http://x/a|b\"}{\\fldrslt out}}}";
  EXPECT_EQ(RtfToMarkdown(rtf),
            "| [go](http://x/a\\|b) | [http://x/a b\\|c](<http://x/a b\\|c>) |\n"
            "| --- | --- |\n\n"
            "[out](http://x/a|b)\n");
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

// What the export writes, the import reads back: the same Markdown comes out again, and the text
// is the same.
TEST(MarkdownSink, ThroughTheImport) {
  const struct {
    const char* Name;
    const char* Rtf;
  } cases[] = {
      {"a link in a table whose target holds |",
       "{\\rtf1\\trowd\\cellx1\\cellx2\\intbl "
       "{\\field{\\*\\fldinst HYPERLINK \"http://x/a|b\"}{\\fldrslt go (a|b)}}\\cell"
       "{\\field{\\*\\fldinst HYPERLINK \"http://x/a b|c\"}{\\fldrslt c}}\\cell\\row\\pard}"},
      {"code", "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\deff0 "
               "call {\\f1 run(*a, b_c)} or {\\f1 a`b} and {\\b\\f1 x}{\\f1  two  }\\par}"},
      {"blanks that start a line", "{\\rtf1     four\\par\\tab tab\\line  two\\par}"},
      {"empty paragraphs", "{\\rtf1 a\\par\\par\\par b\\par}"},
  };
  for (const auto& c : cases) {
    const std::string markdown = RtfToMarkdown(c.Rtf);
    const std::string back = MarkdownToRtf(markdown).Rtf;
    EXPECT_EQ(RtfToMarkdown(back), markdown) << c.Name;
    if (std::string(c.Name) != "empty paragraphs") {
      EXPECT_EQ(RtfToPlainText(back), RtfToPlainText(c.Rtf)) << c.Name << "\n" << markdown;
    }
  }
}

} // namespace
