// SPDX-License-Identifier: GPL-3.0-or-later
// Note bodies as HTML: what the page keeps of each kind of content, and links and text that
// must not become markup or script.

#include "convert/uQVHtmlSink.h"
#include "rtf/uRtfReader.h"

#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TCase {
  const char* Name;
  const char* Rtf;
  const char* Html;
};

// Text in the page's own size (10 pt, \\fs20) says no size.
const TCase Cases[] = {
    {"escaped text", "{\\rtf1\\fs20 a<b>&\"c\"}", "<p>a&lt;b&gt;&amp;&quot;c&quot;</p>\n"},
    {"runs alike share a span",
     "{\\rtf1\\fs20{\\colortbl;\\red255\\green0\\blue0;\\red255\\green0\\blue0;}"
     "{\\cf1 red}{\\cf2  too}\\par}",
     "<p><span style=\"color:#ff0000;\">red too</span></p>\n"},
    // 12 pt is RTF's own default and the size of a level-3 heading: it is no longer the page's.
    {"sizes other than the page's",
     "{\\rtf1{\\fs24 heading}\\par{\\fs20 body}\\par no size given\\par}",
     "<p><span style=\"font-size:12pt;\">heading</span></p>\n<p>body</p>\n"
     "<p><span style=\"font-size:12pt;\">no size given</span></p>\n"},
    {"character formats",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 O'Brien Sans;}}\\deff0 "
     "{\\f1\\fs40\\b\\i\\ul\\strike\\super x}\\par}",
     "<p><span style=\"font-family:'O\\'Brien Sans';font-size:20pt;font-weight:bold;"
     "font-style:italic;text-decoration: underline line-through;vertical-align:super;"
     "font-size:smaller;\">x</span></p>\n"},
    {"paragraph formats", "{\\rtf1\\fs20\\qr\\li720\\fi-360\\sb120 x\\par}",
     "<p style=\"text-align:right;margin-left:36pt;text-indent:-18pt;margin-top:6pt;\">x</p>\n"},
    {"empty paragraph keeps its line", "{\\rtf1\\fs20 a\\par\\par b}",
     "<p>a</p>\n<p><br></p>\n<p>b</p>\n"},
    {"link",
     "{\\rtf1\\fs20 {\\field{\\*\\fldinst HYPERLINK \"https://x.org/?a=1&b=2\"}{\\fldrslt x}}}",
     "<p><a href=\"https://x.org/?a=1&amp;b=2\">x</a></p>\n"},
    {"script links lose their target",
     "{\\rtf1\\fs20 {\\field{\\*\\fldinst HYPERLINK \" JavaScript:alert(1)\"}{\\fldrslt x}}"
     "{\\field{\\*\\fldinst HYPERLINK \"data:text/html,x\"}{\\fldrslt y}}}",
     "<p><a>x</a><a>y</a></p>\n"},
    {"merged and coloured cells",
     "{\\rtf1{\\colortbl;\\red0\\green255\\blue0;}\\trowd\\clmgf\\cellx1\\clmrg\\cellx2"
     "\\clcbpat1\\cellx3\\intbl\\fs20 a\\cell\\cell b\\cell\\row\\pard}",
     "<table>\n<tr><td colspan=\"2\"><p>a</p></td><td style=\"background:#00ff00\"><p>b</p></td>"
     "</tr>\n</table>\n"},
    {"picture as data",
     "{\\rtf1 {\\pict\\pngblip\\picw2\\pich1\\picwgoal300\\pichgoal150 "
     "89504e470d}}",
     "<p><img alt=\"\" style=\"width:20px;height:10px\" src=\"data:image/png;base64,iVBORw0=\">"
     "</p>\n"},
};

TEST(HtmlSink, Cases) {
  for (const TCase& c : Cases)
    EXPECT_EQ(RtfToHtml(c.Rtf), c.Html) << c.Name;
}

TEST(HtmlSink, Lists) {
  const char* rtf = "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23}"
                    "{\\listlevel\\levelnfc4\\levelstartat3}\\listid1}}"
                    "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\fs20"
                    "\\ls1\\ilvl0 a\\par\\ls1\\ilvl1 b\\par\\ls1\\ilvl1 c\\par\\ls1\\ilvl0 d\\par"
                    "\\pard e\\par}";
  EXPECT_EQ(RtfToHtml(rtf), "<ul><li>a<ol type=\"a\" start=\"3\"><li>b</li><li>c</li></ol></li>"
                            "<li>d</li></ul>\n<p>e</p>\n");
  // A level without numbers (\\levelnfc255) shows no marker; an <ol> would count "1.".
  const char* plain = "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc255}\\listid1}}"
                      "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\fs20"
                      "\\ls1\\ilvl0 a\\par\\ls1\\ilvl0 b\\par}";
  EXPECT_EQ(RtfToHtml(plain), "<ul style=\"list-style-type:none;\"><li>a</li><li>b</li></ul>\n");
}

// A paragraph's border shows with its background, side by side, in its style, width and colour.
TEST(HtmlSink, ParagraphBorders) {
  const char* rtf = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\fs20"
                    "\\cbpat1\\brdrt\\brdrs\\brdrw20\\brdrcf1\\brsp40"
                    "\\brdrb\\brdrdb\\brdrw10 x\\par"
                    "\\pard\\box\\brdrdot y\\par}";
  EXPECT_EQ(RtfToHtml(rtf),
            "<p style=\"background:#ff0000;border-top:1pt solid #ff0000;padding-top:2pt;"
            "border-bottom:2.25pt double;\">x</p>\n"
            "<p style=\"border-top:0.75pt dotted;border-right:0.75pt dotted;"
            "border-bottom:0.75pt dotted;border-left:0.75pt dotted;\">y</p>\n");
}

// Links a browser can follow: a link to a note on the page goes to its section, one to a note
// elsewhere stays as it is, and what a URL cannot hold is percent-encoded.
TEST(HtmlSink, LinkTargets) {
  const auto link = [](const std::string& Target, const TQVNoteAnchors* Anchors = nullptr) {
    TQVHtmlSink sink(Anchors);
    ReadRtf("{\\rtf1\\fs20{\\field{\\*\\fldinst HYPERLINK \"" + Target + "\"}{\\fldrslt x}}}",
            sink);
    return sink.TakeHtml();
  };
  const TQVNoteAnchors anchors{{12, 3}, {40, 1}};
  EXPECT_EQ(link("quillery://note/12", &anchors), "<p><a href=\"#n3\">x</a></p>\n");
  EXPECT_EQ(link("QUILLERY://note/40", &anchors), "<p><a href=\"#n1\">x</a></p>\n");
  EXPECT_EQ(link("quillery://note/13", &anchors), "<p><a href=\"quillery://note/13\">x</a></p>\n");
  EXPECT_EQ(link("quillery://note/12"), "<p><a href=\"quillery://note/12\">x</a></p>\n");
  const struct {
    const char* Target;
    const char* Url;
  } urls[] = {
      {"https://x.org/a b.html", "https://x.org/a%20b.html"},
      {"file:///C:\\My Notes\\a.txt", "file:///C:%5CMy%20Notes%5Ca.txt"},
      {"https://x.org/?q=\"a\"", "https://x.org/?q=%22a%22"},
      {"https://x.org/?q=<b>&r={1}|^`", "https://x.org/?q=%3Cb%3E&r=%7B1%7D%7C%5E%60"},
      {"https://x.org/100%25/50% off", "https://x.org/100%25/50%25%20off"},
      {"https://x.org/\xC3\xA4#frag", "https://x.org/\xC3\xA4#frag"},
      {"https://x.org/tab\tend", "https://x.org/tab%09end"},
  };
  for (const auto& u : urls)
    EXPECT_EQ(HtmlUrl(u.Target), u.Url) << u.Target;
  EXPECT_EQ(link("https://x.org/a b?x=1&y=2"),
            "<p><a href=\"https://x.org/a%20b?x=1&amp;y=2\">x</a></p>\n");
}

// A font name is data inside a CSS string: whatever it holds, the style attribute keeps it inside
// the string and holds no control character. A line end once ended the string there and let the
// rest of the name be read as declarations (a background image fetched from anywhere).
TEST(HtmlSink, FontNamesStayInsideTheirString) {
  // Reads a CSS string as a browser does (CSS Syntax 4.3.5), from the quote at Start: its value,
  // and where it ends; a raw line end makes it a bad string, and the declarations go on after.
  struct TCssString {
    std::string Value;
    std::size_t End = 0;
    bool Bad = false;
  };
  const auto readString = [](const std::string& Css, std::size_t Start) {
    TCssString s;
    const char quote = Css[Start];
    std::size_t i = Start + 1;
    for (; i < Css.size(); ++i) {
      const char c = Css[i];
      if (c == quote) break;
      if (c == '\n' || c == '\r' || c == '\f') {
        s.Bad = true;
        break;
      }
      if (c != '\\') {
        s.Value += c;
        continue;
      }
      ++i;
      std::size_t digits = 0;
      unsigned code = 0;
      while (digits < 6 && i + digits < Css.size() &&
             std::isxdigit(static_cast<unsigned char>(Css[i + digits]))) {
        code = code * 16 + std::stoul(std::string(1, Css[i + digits]), nullptr, 16);
        ++digits;
      }
      if (digits) {
        i += digits;
        if (i < Css.size() && Css[i] != ' ') --i; // a blank after the digits belongs to them
        s.Value += code == 0xFFFD ? std::string("\xEF\xBF\xBD") : std::string(1, char(code));
      } else if (i < Css.size()) {
        s.Value += Css[i];
      }
    }
    s.End = i;
    return s;
  };
  // The attribute's value as the browser hands it to CSS.
  const auto styleOf = [](const std::string& Html) {
    const std::size_t start = Html.find("style=\"") + 7;
    std::string style = Html.substr(start, Html.find('"', start) - start);
    for (const auto& [entity, text] : std::initializer_list<std::pair<std::string, std::string>>{
             {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
      for (std::size_t at; (at = style.find(entity)) != std::string::npos;)
        style.replace(at, entity.size(), text);
    return style;
  };
  std::vector<std::string> names = {"X\nbackground-image:url(http://127.0.0.1:8765/beacon);x:",
                                    "X\rcolor:red",
                                    "X\fcolor:red",
                                    "O'Brien\\';color:red;'",
                                    "a\"b<c>&d}e;f",
                                    "tab\there",
                                    "nul\x01\x1F\x7F end"};
  for (int c = 1; c < 0x20; ++c)
    names.push_back("c" + std::string(1, char(c)) + "d");
  for (const std::string& name : names) {
    // The name as the RTF font table holds it: each byte as \'hh, so that it arrives whole.
    std::string escaped;
    for (const char c : name) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned char>(c));
      escaped += hex;
    }
    const std::string html =
        RtfToHtml("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 " + escaped + ";}}\\deff0\\fs20{\\f1 x}}");
    const std::string style = styleOf(html);
    for (const char c : style)
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << "raw control in " << style;
    ASSERT_EQ(style.rfind("font-family:'", 0), 0u) << style;
    const TCssString value = readString(style, std::string("font-family:").size());
    EXPECT_FALSE(value.Bad) << style;
    EXPECT_EQ(value.Value, name) << style;
    // Nothing follows the string but the end of its declaration.
    EXPECT_EQ(style.substr(value.End), "';") << style;
  }
}

} // namespace
