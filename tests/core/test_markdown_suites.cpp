// SPDX-License-Identifier: GPL-3.0-or-later
// The Markdown import measured against example suites nobody here wrote: the CommonMark
// examples and GitHub's table examples, each made into a note body by the import
// and written out by the HTML export, and compared with the suite's own page as a reader sees
// them (uReaderView). The floor is the count this import reaches: a regression fails.

#include "convert/uQVHtmlEntities.h"
#include "convert/uQVHtmlSink.h"
#include "convert/uQVMarkdown.h"
#include "uReaderView.h"
#include "uTestJson.h"

#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <regex>
#include <set>

namespace {

struct TExample {
  std::string Markdown, Html, Section;
  int Number = 0;
};

std::vector<TExample> Examples(const TJsonValue& List) {
  std::vector<TExample> examples;
  for (const TJsonValue& item : List.Items)
    examples.push_back({item["markdown"].String, item["html"].String, item["section"].String,
                        static_cast<int>(item["example"].Number)});
  return examples;
}

// The note the import makes of the Markdown, as the HTML export writes it, as a reader sees it.
std::string Imported(const std::string& Markdown) {
  return ReaderViewOfExport(RtfToHtml(MarkdownToRtf(Markdown).Rtf));
}

// Raw HTML reaches the page: a tag Markdown has no syntax for, a comment or declaration, or a
// tag of the Markdown itself that the page holds as written. A note holds no HTML; these
// examples measure nothing of the import. 580 of the 652 examples are left.
bool HasRawHtml(const TExample& E) {
  static const std::set<std::string> markdownTags = {
      "p",  "h1",         "h2",    "h3",    "h4", "h5", "h6",     "ul", "ol",
      "li", "blockquote", "pre",   "code",  "hr", "em", "strong", "a",  "img",
      "br", "table",      "thead", "tbody", "tr", "th", "td",     "del"};
  static const std::regex tagName("</?([A-Za-z][A-Za-z0-9-]*)");
  for (auto it = std::sregex_iterator(E.Html.begin(), E.Html.end(), tagName);
       it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1];
    for (char& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!markdownTags.count(name)) return true;
  }
  if (E.Html.find("<!") != std::string::npos || E.Html.find("<?") != std::string::npos) return true;
  static const std::regex rawTag(
      R"(<[A-Za-z][A-Za-z0-9-]*(?:\s[^<>]*)?/?>|</[A-Za-z][A-Za-z0-9-]*\s*>|<!--|<\?|<![A-Z])");
  for (auto it = std::sregex_iterator(E.Markdown.begin(), E.Markdown.end(), rawTag);
       it != std::sregex_iterator(); ++it)
    if (E.Html.find(it->str()) != std::string::npos) return true;
  return false;
}

// The count this import reaches of the 580 examples without raw HTML. The 13 others: empty
// headings, which show nothing (79), quotes inside list items and a paragraph after a list in
// a nested quote, which the note's indents cannot tell apart (259 260 292 293), bare addresses
// the import makes links on purpose (608 611 612), links with an empty address (200 485 486
// 567), and emphasis after a currency sign that md4c 0.4.8 reads by an older rule (354).
constexpr int CommonMarkFloor = 567;

TEST(MarkdownSuites, CommonMarkExamplesComeOutAsWritten) {
  const std::vector<TExample> examples = Examples(ReadJsonTestData("commonmark/examples.json"));
  ASSERT_EQ(examples.size(), 652u);
  int measured = 0, exact = 0;
  std::map<std::string, std::vector<int>> failed;
  for (const TExample& e : examples) {
    if (HasRawHtml(e)) continue;
    ++measured;
    if (Imported(e.Markdown) == ReaderViewOfPage(e.Html))
      ++exact;
    else
      failed[e.Section].push_back(e.Number);
  }
  std::string list;
  for (const auto& [section, numbers] : failed) {
    list += "  " + section + ":";
    for (const int n : numbers)
      list += " " + std::to_string(n);
    list += "\n";
  }
  std::cout << "CommonMark examples without raw HTML: " << exact << " of " << measured
            << " exact; the others:\n"
            << list;
  EXPECT_EQ(measured, 580);
  EXPECT_GE(exact, CommonMarkFloor) << list;
}

TEST(MarkdownSuites, GitHubTableExamplesKeepTextAndHeader) {
  const TJsonValue suite = ReadJsonTestData("gfm/tables.json");
  const std::vector<TExample> examples = Examples(suite["examples"]);
  ASSERT_EQ(examples.size(), 8u);
  for (const TExample& e : examples)
    EXPECT_EQ(Imported(e.Markdown), ReaderViewOfPage(e.Html)) << "example " << e.Number;
}

// The reading itself, checked by hand: what it makes of a page, and that it tells apart what
// a reader tells apart.
TEST(ReaderView, ReadsPagesAsAReaderDoes) {
  EXPECT_EQ(ReaderViewOfPage(
                "<h2>foo <em>bar</em></h2>\n<p>a  <strong>b</strong>\nc<br />\nd</p>\n"
                "<ol start=\"3\">\n<li>x</li>\n<li><p>y</p><ul><li></li></ul></li>\n</ol>\n"
                "<blockquote>\n<pre><code>k  l\n\nm\n</code></pre>\n</blockquote>\n<hr />\n"
                "<p><a href=\"/f%C3%B6\">f&amp;</a> <img src=\"i.png\" alt=\"pic\" /></p>\n"),
            "H2: foo {i:bar}\n"
            "P: a {b:b} c\u23CEd\n"
            "OL>LI3>P: x\n"
            "OL>LI4>P: y\n"
            "OL>LI4>UL>LI1>EMPTY: \n"
            "Q>CODE: k l\u23CE\u23CEm\n"
            "HR: \n"
            "P: {@/f\u00F6:f&} {@i.png:pic}\n");
  // The export's fragment: a heading by its size, a quote by its indent, code by its background.
  EXPECT_EQ(
      ReaderViewOfExport(
          "<p><span style=\"font-size:16pt;font-weight:bold;\">Title</span></p>\n"
          "<p style=\"margin-left:18pt;\"><span style=\"font-size:10pt;\">quoted </span>"
          "<span style=\"font-family:'Courier New';font-size:10pt;\">x</span></p>\n"
          "<p style=\"background:#f0f0f0;\"><span style=\"font-family:'Courier "
          "New';\">a</span></p>\n"
          "<p style=\"background:#f0f0f0;\"><br></p>\n"
          "<p style=\"background:#f0f0f0;\"><span style=\"font-family:'Courier "
          "New';\">b</span></p>\n"
          "<ul><li><span>one</span></li><li><br></li></ul>\n"
          "<p style=\"margin-left:18pt;\">more of two</p>\n"
          "<table>\n<tr><td><p><span style=\"font-weight:bold;\">h</span></p></td>"
          "<td><p style=\"text-align:right;\"><span "
          "style=\"font-weight:bold;\">i</span></p></td></tr>\n"
          "<tr><td><p>1</p></td><td><p style=\"text-align:right;\"></p></td></tr>\n</table>\n"),
      "H1: Title\n"
      "Q>P: quoted {c:x}\n"
      "CODE: a\u23CE\u23CEb\n"
      "UL>LI1>P: one\n"
      "UL>LI2>P: more of two\n"
      "TABLE: H| h |[r] i || 1 |[r]  |\n");
}

TEST(ReaderView, TellsApartWhatAReaderTellsApart) {
  const std::string page = ReaderViewOfPage("<p><em>a</em> b</p>\n");
  const struct {
    const char* Export;
    const char* Why;
  } different[] = {
      {"<p>a b</p>", "emphasis lost"},
      {"<p><span style=\"font-style:italic;\">a b</span></p>", "emphasis too wide"},
      {"<p><span style=\"font-style:italic;\">a</span> c</p>", "other text"},
      {"<p style=\"margin-left:18pt;\"><span style=\"font-style:italic;\">a</span> b</p>",
       "quoted"},
      {"<ul><li><span style=\"font-style:italic;\">a</span> b</li></ul>", "a list item"},
      {"<p><span style=\"font-style:italic;\">a</span></p><p>b</p>", "two paragraphs"},
  };
  EXPECT_EQ(page, ReaderViewOfExport("<p><span style=\"font-style:italic;\">a</span> b</p>"));
  for (const auto& d : different)
    EXPECT_NE(page, ReaderViewOfExport(d.Export)) << d.Why;
  // Whole examples the import gets wrong on purpose stay wrong: a numbered list from 3 written
  // as one from 1, a heading of level 2 given as level 1.
  EXPECT_NE(ReaderViewOfPage("<ol start=\"3\">\n<li>a</li>\n</ol>\n"),
            ReaderViewOfPage("<ol>\n<li>a</li>\n</ol>\n"));
  EXPECT_NE(ReaderViewOfPage("<h2>a</h2>"), ReaderViewOfPage("<h1>a</h1>"));
}

// The table of named references is the WHATWG list, every name with its text.
TEST(HtmlEntities, TableIsTheWhatwgList) {
  const TJsonValue list = ReadJsonTestData("entities/entities.json");
  ASSERT_EQ(list.Members.size(), 2125u);
  ASSERT_EQ(HtmlEntityCount, list.Members.size());
  for (const auto& [name, text] : list.Members)
    EXPECT_EQ(DecodeHtmlEntity("&" + name + ";"), text.String) << name;
  const struct {
    const char* Reference;
    std::optional<std::string> Text;
  } cases[] = {{"&#228;", "\u00E4"},       {"&#xE4;", "\u00E4"},    {"&#X1F600;", "\U0001F600"},
               {"&#0;", "\uFFFD"},         {"&#xD800;", "\uFFFD"},  {"&#99999999999;", "\uFFFD"},
               {"&#x110000;", "\uFFFD"},   {"&auml", std::nullopt}, {"&Auml;", "\u00C4"},
               {"&nosuch;", std::nullopt}, {"&#;", std::nullopt},   {"&#x;", std::nullopt},
               {"&#12a;", std::nullopt}};
  for (const auto& c : cases)
    EXPECT_EQ(DecodeHtmlEntity(c.Reference), c.Text) << c.Reference;
}

} // namespace
