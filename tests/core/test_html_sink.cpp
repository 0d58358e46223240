// Note bodies as HTML: what the page keeps of each kind of content, and links and text that
// must not become markup or script.

#include "convert/uQVHtmlSink.h"

#include <gtest/gtest.h>

namespace {

struct TCase {
  const char* Name;
  const char* Rtf;
  const char* Html;
};

const TCase Cases[] = {
    {"escaped text", "{\\rtf1 a<b>&\"c\"}", "<p>a&lt;b&gt;&amp;&quot;c&quot;</p>\n"},
    {"runs alike share a span",
     "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red255\\green0\\blue0;}"
     "{\\cf1 red}{\\cf2  too}\\par}",
     "<p><span style=\"color:#ff0000;\">red too</span></p>\n"},
    {"character formats",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 O'Brien Sans;}}\\deff0 "
     "{\\f1\\fs40\\b\\i\\ul\\strike\\super x}\\par}",
     "<p><span style=\"font-family:'O\\'Brien Sans';font-size:20pt;font-weight:bold;"
     "font-style:italic;text-decoration: underline line-through;vertical-align:super;"
     "font-size:smaller;\">x</span></p>\n"},
    {"paragraph formats", "{\\rtf1\\qr\\li720\\fi-360\\sb120 x\\par}",
     "<p style=\"text-align:right;margin-left:36pt;text-indent:-18pt;margin-top:6pt;\">x</p>\n"},
    {"empty paragraph keeps its line", "{\\rtf1 a\\par\\par b}",
     "<p>a</p>\n<p><br></p>\n<p>b</p>\n"},
    {"link", "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"https://x.org/?a=1&b=2\"}{\\fldrslt x}}}",
     "<p><a href=\"https://x.org/?a=1&amp;b=2\">x</a></p>\n"},
    {"script links lose their target",
     "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \" JavaScript:alert(1)\"}{\\fldrslt x}}"
     "{\\field{\\*\\fldinst HYPERLINK \"data:text/html,x\"}{\\fldrslt y}}}",
     "<p><a>x</a><a>y</a></p>\n"},
    {"merged and coloured cells",
     "{\\rtf1{\\colortbl;\\red0\\green255\\blue0;}\\trowd\\clmgf\\cellx1\\clmrg\\cellx2"
     "\\clcbpat1\\cellx3\\intbl a\\cell\\cell b\\cell\\row\\pard}",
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
                    "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                    "\\ls1\\ilvl0 a\\par\\ls1\\ilvl1 b\\par\\ls1\\ilvl1 c\\par\\ls1\\ilvl0 d\\par"
                    "\\pard e\\par}";
  EXPECT_EQ(RtfToHtml(rtf), "<ul><li>a<ol type=\"a\" start=\"3\"><li>b</li><li>c</li></ol></li>"
                            "<li>d</li></ul>\n<p>e</p>\n");
}

} // namespace
