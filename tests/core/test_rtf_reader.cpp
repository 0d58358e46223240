// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's interpretation of RTF, case by case: each input beside the calls a sink hears.

#include "test_rtf_recorder.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Name gives the generated test its name; Rtf follows Header, and Expected is the recorder's log.
struct TCase {
  const char* Name;
  const char* Rtf;
  const char* Expected;
};

// Every body starts with this header: Arial as the default font, red and blue colours.
const std::string Header = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}"
                           "{\\f1\\fcharset204 Cyr;}{\\f2\\fcharset128 Gothic;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

// Each Rtf ends with the brace that closes the header's group. The log has one line per sink call,
// listing only formats that differ from the default. As a worked example, the scaled jpeg reports
// 75x600: its \picw10 and \pich20 times 15 make 150 and 300, which \picscalex50 and \picscaley200
// turn into 75 and 600. \expnd-2 gives expand-10 at 5 per unit, and the bounded lengths clamp
// 99999999 to 31680 and negative tab stops to 0.
const TCase Cases[] = {
    {"paragraphs", "one\\par two\\par}", "text \"one\"\npar\ntext \"two\"\npar\n"},
    {"last paragraph without par", "one\\par two}", "text \"one\"\npar\ntext \"two\"\npar\n"},
    {"empty paragraphs count", "\\par\\par x}", "par\npar\ntext \"x\"\npar\n"},
    {"groups restore the format", "a{\\b b{\\i c}d}e}",
     "text \"a\"\ntext \"b\" b\ntext \"c\" b i\ntext \"d\" b\ntext \"e\"\npar\n"},
    {"plain resets", "\\b\\i\\fs40 a\\plain b}", "text \"a\" b i fs40\ntext \"b\"\npar\n"},
    {"character formats",
     "\\ul u\\ulnone\\uldb d\\ulwave w\\ul0 \\strike s\\strike0\\caps c\\caps0\\scaps k\\scaps0"
     "\\super p\\nosupersub\\sub q\\sub0\\cf1\\highlight2 x\\cf0\\highlight0\\cb1 y}",
     "text \"u\" u1\ntext \"d\" u2\ntext \"w\" u7\ntext \"s\" s\ntext \"c\" caps\n"
     "text \"k\" scaps\ntext \"p\" sup\ntext \"q\" sub\ntext \"x\" cfff0000 bg0000ff\n"
     "text \"y\" bgff0000\npar\n"},
    {"paragraph formats",
     "\\qc\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1\\cbpat1 a\\par"
     "\\pard\\qj\\sl-300 b\\par\\pard\\qr\\sl280\\slmult0\\box\\brdrs\\brdrw15 c\\par}",
     "text \"a\"\npar qc li720 ri360 fi-360 sb120 sa240 sl3:360 bgff0000\n"
     "text \"b\"\npar qj sl2:300\n"
     "text \"c\"\npar qr sl1:280 border0:1:15 border1:1:15 border2:1:15 border3:1:15\n"},
    {"bottom border only", "\\brdrb\\brdrdb\\brdrw30\\brdrcf1 a\\par}",
     "text \"a\"\npar border2:2:30\n"},
    {"code page escapes", "Gr\\'fc\\'dfe \\'80}", "text \"Grüße €\"\npar\n"},
    {"raw 8-bit text is in the code page", "caf\xe9}", "text \"café\"\npar\n"},
    {"font charset picks the code page", "{\\f1 \\'cf\\'f0\\'e8}}", "text \"При\" font=Cyr\npar\n"},
    {"double-byte code page", "{\\f2 \\'82\\'a0\\'82\\'a2}}", "text \"あい\" font=Gothic\npar\n"},
    {"unicode with fallback", "\\u228?\\u-3937?x}", "text \"ä\xEF\x82\x9Fx\"\npar\n"},
    {"uc0 skips nothing", "\\uc0\\u228 x}", "text \"äx\"\npar\n"},
    {"uc2 skips an escape pair", "{\\uc2\\u8364\\'80\\'80 x}y}", "text \"€ x\"\ntext \"y\"\npar\n"},
    {"uc counts a control word as one", "\\uc1\\u228\\tab x}", "text \"äx\"\npar\n"},
    {"surrogate pair", "\\u-10179?\\u-8704?}", "text \"😀\"\npar\n"},
    {"lone surrogates", "\\u-10179?x\\u-8704?}", "text \"\xEF\xBF\xBDx\xEF\xBF\xBD\"\npar\n"},
    {"control symbols", "a\\~b\\-c\\_d\\{\\}\\\\e}",
     "text \"a\xC2\xA0"
     "bc\xE2\x80\x91"
     "d{}\\e\"\npar\n"},
    {"special characters", "\\lquote\\rquote\\ldblquote\\rdblquote\\emdash\\endash\\bullet}",
     "text \"‘’“”—–•\"\npar\n"},
    {"tab, line and page", "a\\tab b\\line c\\page d\\par}",
     "text \"a\"\ntab\ntext \"b\"\nline\ntext \"c\"\npar\ntext \"d\"\npar pagebreak\n"},
    {"binary data is skipped", "a\\bin4 {}\\\\b}", "text \"ab\"\npar\n"},
    {"ignorable destinations", "a{\\*\\unknown {x}y}{\\*\\generator G;}b}",
     "text \"a\"\ntext \"b\"\npar\n"},
    {"text-less destinations",
     "{\\info{\\title T}}{\\stylesheet{\\s1 S;}}{\\header H}{\\footnote F}a{\\pntext 1.}b}",
     "text \"a\"\ntext \"b\"\npar\n"},
    {"unknown words are ignored", "\\foo12 a\\bar b}", "text \"a\"\ntext \"b\"\npar\n"},
    {"hidden text", "a{\\v hidden}b}", "text \"a\"\ntext \"b\"\npar\n"},
    {"hyperlink", "{\\field{\\*\\fldinst{HYPERLINK \"http://x.org/a b\"}}{\\fldrslt{\\ul see}}}.}",
     "link http://x.org/a b\ntext \"see\" u1\n/link\ntext \".\"\npar\n"},
    {"hyperlink to a bookmark", "{\\field{\\*\\fldinst HYPERLINK \\\\l \"top\"}{\\fldrslt up}}}",
     "link #top\ntext \"up\"\n/link\npar\n"},
    {"a backslash before a non-ASCII letter is no switch",
     "{\\field{\\*\\fldinst HYPERLINK \\\\\\'e4x}{\\fldrslt a}}}",
     "link \\\xc3\xa4x\ntext \"a\"\n/link\npar\n"},
    {"other fields show their result", "{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}",
     "text \"3\"\npar\n"},
    {"field without result", "{\\field{\\*\\fldinst HYPERLINK \"x\"}}a}", "text \"a\"\npar\n"},
    {"png picture", "{\\pict\\pngblip\\picw10\\pich20\\picwgoal300\\pichgoal600 89504e47}}",
     "pict png 4 bytes 300x600\npar\n"},
    {"jpeg picture scaled",
     "{\\pict\\jpegblip\\picw10\\pich20\\picscalex50\\picscaley200 ff d8\nff}}",
     "pict jpeg 3 bytes 75x600\npar\n"},
    {"binary picture data", "{\\pict\\pngblip\\bin3 {}\\}}", "pict png 3 bytes 0x0\npar\n"},
    {"other pictures are placeholders", "{\\pict\\wmetafile8\\picwgoal100\\pichgoal50 0102}}",
     "pict other 0 bytes 100x50\npar\n"},
    {"fallback pictures are skipped",
     "{\\*\\shppict{\\pict\\pngblip 00}}{\\nonshppict{\\pict\\wmetafile8 00}}}",
     "pict png 1 bytes 0x0\npar\n"},
    {"list levels",
     "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}"
     "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}\\listid7}}"
     "{\\*\\listoverridetable{\\listoverride\\listid7\\ls3}}"
     "\\ls3\\ilvl0 a\\par\\ilvl1 b\\par\\pard c\\par}",
     "text \"a\"\npar list1:0\ntext \"b\"\npar list3:1\ntext \"c\"\npar\n"},
    {"old-style numbering", "{\\*\\pn\\pnlvlbody\\pndec}a\\par{\\*\\pn\\pnlvlblt}b\\par}",
     "text \"a\"\npar pn2:0\ntext \"b\"\npar pn1:0\n"},
    {"table",
     "\\trowd\\clcbpat1\\cellx1000\\clbrdrt\\brdrs\\brdrw20\\cellx2000\\pard\\intbl a\\cell b\\cell"
     "\\row\\pard after\\par}",
     "row 2\ntext \"a\"\ncell\ntext \"b\"\ncell\n/row 1000bgff0000 2000b20\n/table\n"
     "text \"after\"\npar\n"},
    {"row properties repeated at the end", "\\pard\\intbl a\\cell\\trowd\\cellx500\\row}",
     "row 0\ntext \"a\"\ncell\n/row 500\n/table\n"},
    {"merged cells", "\\trowd\\clmgf\\clvmgf\\cellx1\\clmrg\\cellx2\\intbl\\cell\\cell\\row}",
     "row 2\ncell\ncell\n/row 1mfvf 2mc\n/table\n"},
    {"document background",
     "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}}}}a}",
     "text \"a\"\npar\n"},
    {"overline and character spacing",
     "{\\qvoverline o}{\\expnd4\\expndtw18 e}{\\expnd-2 c}{\\expndtw-30 d}\\qvoverline0\\plain x}",
     "text \"o\" ovl\ntext \"e\" expand18\ntext \"c\" expand-10\ntext \"d\" expand-30\n"
     "text \"x\"\npar\n"},
    {"keep with next, keep together, direction",
     "\\keepn\\keep\\qvnowrap\\rtlpar a\\par\\keepn0\\qvnowrap0\\ltrpar b\\par\\pard c\\par}",
     "text \"a\"\npar keepn keep nowrap rtl\ntext \"b\"\npar keep\ntext \"c\"\npar\n"},
    {"tab stops",
     "\\tx720\\tqc\\tx2880\\tqr\\tldot\\tx4320\\tqdec\\tx5040\\tb6000\\tx7000 a\\par\\pard\\tqc "
     "b\\par}",
     "text \"a\"\npar tabl720 tabc2880 tabr4320 tabd5040 tabl7000\ntext \"b\"\npar\n"},
    {"border spacing and thick borders",
     "\\brdrt\\brdrs\\brdrw15\\brsp80\\brdrl\\brdrthtnsg\\brdrw30\\brdrb\\brdrtnthlg"
     "\\brdrw10\\brsp40 a\\par\\pard\\box\\brdrdb\\brdrw15\\brsp20 b\\par}",
     "text \"a\"\npar border0:1:15+80 border1:5:30 border2:6:10+40\n"
     "text \"b\"\npar border0:2:15+20 border1:2:15+20 border2:2:15+20 border3:2:15+20\n"},
    {"horizontal lines",
     "\\qvhr\\brdrb\\brdrs\\brdrw15\\par\\pard\\qvhr2\\qvhrpct50 a\\par"
     "\\pard\\qvhr\\qvhrw2880\\par\\pard\\qvhr0\\par}",
     "par border2:1:15 hr1\ntext \"a\"\npar hr2:50%\npar hr1:2880\npar\n"},
    {"cell vertical alignment",
     "\\trowd\\clvertalc\\cellx1000\\clvertalb\\cellx2000\\clvertalt\\cellx3000\\cellx4000"
     "\\intbl a\\cell b\\cell c\\cell d\\cell\\row}",
     "row 4\ntext \"a\"\ncell\ntext \"b\"\ncell\ntext \"c\"\ncell\ntext \"d\"\ncell\n"
     "/row 1000va2 2000va3 3000va1 4000\n/table\n"},
    {"preferred widths of tables and cells",
     "\\trowd\\trftsWidth2\\trwWidth5000\\clftsWidth2\\clwWidth2500\\cellx4680\\clwWidth1440"
     "\\clftsWidth3\\cellx6120\\clftsWidth1\\cellx7000\\clftsWidth9\\clwWidth99999999\\cellx8000"
     "\\intbl a\\cell\\row\\trowd\\cellx100\\intbl b\\cell\\row}",
     "row 4\ntext \"a\"\ncell\n/row w%5000 4680w%2500 6120w1440 7000wauto 8000\n"
     "row 1\ntext \"b\"\ncell\n/row 100\n/table\n"},
    {"hostile lengths are bounded",
     "{\\expndtw99999999 a}{\\expnd-99999999 b}\\tx99999999\\tx-5\\brdrt\\brdrs\\brsp-7 c\\par}",
     "text \"a\" expand31680\ntext \"b\" expand-31680\ntext \"c\"\npar border0:1:0 "
     "tabl31680 tabl0\n"},
};

class RtfReaderCase : public testing::TestWithParam<TCase> {};

TEST_P(RtfReaderCase, Reads) {
  // Header is prepended so that colour and font numbers resolve: \cf1 is red ff0000, and \f1 picks
  // code page 1251 through charset 204.
  EXPECT_EQ(RecordRtf(Header + GetParam().Rtf), GetParam().Expected) << GetParam().Name;
}

// GoogleTest names may hold only letters, digits and underscores, so every other character becomes
// '_'. For example, "tab, line and page" becomes "tab__line_and_page".
INSTANTIATE_TEST_SUITE_P(Cases, RtfReaderCase, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& Info) {
                           std::string name;
                           for (const char* c = Info.param.Name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// Only the tables are checked here; the text serves to show that \f9 names no font.
TEST(RtfReader, TablesOfTheDocument) {
  TRtfRecorder recorder;
  ReadRtf(Header + "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 16711680}}}}}"
                   "{\\f1 x}{\\f9 y}}",
          recorder);
  ASSERT_NE(recorder.Tables, nullptr);
  const TRtfTables& tables = *recorder.Tables;
  // The three fonts from Header; \f9 names a font that does not exist and adds no entry.
  ASSERT_EQ(tables.Fonts.size(), 3u);
  EXPECT_EQ(tables.Fonts[0].Name, "Arial");
  EXPECT_EQ(tables.Fonts[1].Charset, 204);
  EXPECT_EQ(tables.DefaultFont, 0);
  // The first entry is -1, the auto colour standing for the empty entry before the first
  // semicolon.
  EXPECT_EQ(tables.Colors, (std::vector<std::int32_t>{-1, 0xFF0000, 0x0000FF}));
  // fillColor is blue-green-red.
  EXPECT_EQ(tables.Background, 0x0000FF);
  // An unknown font number stands for no font.
  EXPECT_NE(recorder.Log.find("text \"y\" font=?"), std::string::npos);
}

// Each case adds shape properties to a background whose fillColor is 255. fillType 2 tiles and 3
// stretches, regardless of whether it comes before or after fillBlip. A quilleryPicturePlace in
// range overrides the fillType, while 99 is ignored in favour of it.
TEST(RtfReader, BackgroundPicture) {
  struct TCase {
    const char* Name;
    std::string Shape;
    TRtfPicturePlace Place;
  };
  const std::string png = "{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip\\picw2\\pich1 89504e47}}}";
  const TCase cases[] = {
      {"texture", "{\\sp{\\sn fillType}{\\sv 2}}" + png, TRtfPicturePlace::Tiled},
      {"picture", png + "{\\sp{\\sn fillType}{\\sv 3}}", TRtfPicturePlace::Stretched},
      {"our own placement",
       "{\\sp{\\sn fillType}{\\sv 3}}" + png + "{\\sp{\\sn quilleryPicturePlace}{\\sv 6}}",
       TRtfPicturePlace::BottomLeft},
      {"placement out of range",
       "{\\sp{\\sn fillType}{\\sv 2}}" + png + "{\\sp{\\sn quilleryPicturePlace}{\\sv 99}}",
       TRtfPicturePlace::Tiled},
      {"solid fill shows no picture", "{\\sp{\\sn fillType}{\\sv 0}}" + png,
       TRtfPicturePlace::None},
      {"no picture", "{\\sp{\\sn fillType}{\\sv 2}}", TRtfPicturePlace::None},
      {"a metafile is no picture",
       "{\\sp{\\sn fillType}{\\sv 2}}{\\sp{\\sn fillBlip}{\\sv {\\pict\\wmetafile8 0102}}}",
       TRtfPicturePlace::None},
      {"pictures of other properties are skipped",
       "{\\sp{\\sn fillType}{\\sv 2}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 00}}}",
       TRtfPicturePlace::None},
  };
  for (const TCase& c : cases) {
    TRtfRecorder recorder;
    ReadRtf(Header + "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 255}}" +
                c.Shape + "}}}text}",
            recorder);
    ASSERT_NE(recorder.Tables, nullptr);
    EXPECT_EQ(recorder.Tables->PicturePlace(), c.Place) << c.Name;
    // fillColor 255, read as blue-green-red, is 0xFF0000 in every case.
    EXPECT_EQ(recorder.Tables->Background, 0xFF0000) << c.Name;
    // The picture stays out of the text.
    EXPECT_EQ(recorder.Log, "text \"text\"\npar\n") << c.Name;
    // Data and size are checked only when a picture is placed. A metafile, or a picture under
    // another property such as pib, leaves no background picture.
    if (c.Place != TRtfPicturePlace::None) {
      // The hex digits 89504e47 are turned into these four bytes, and Width comes from \picw2.
      EXPECT_EQ(recorder.Tables->BackgroundPicture.Data, "\x89PNG") << c.Name;
      EXPECT_EQ(recorder.Tables->BackgroundPicture.Width, 2) << c.Name;
    }
  }
}

// Hex pairs are decoded regardless of case. The 10-byte expected string keeps the embedded zero
// byte, which a string literal alone would cut short.
TEST(RtfReader, PictureBytesArriveUnchanged) {
  struct TPictureSink : TRtfRecorder {
    std::string Data;
    void Picture(const TRtfPicture& P, const TRtfCharFormat&) override { Data = P.Data; }
  } sink;
  ReadRtf(Header + "{\\pict\\pngblip 89504E470d0a1a0A00ff}}", sink);
  EXPECT_EQ(sink.Data, std::string("\x89PNG\r\n\x1a\n\x00\xff", 10));
}

// A paragraph's mark has the character format in force where the paragraph ends.
TEST(RtfReader, ParagraphMarksCarryTheFormatAtTheirEnd) {
  struct TMarkSink : TRtfRecorder {
    std::string Marks;
    // Records the kind of mark together with its bold, italic and half-point size.
    void Mark(const char* Kind, const TRtfParaFormat& F) {
      Marks += std::string(Kind) + (F.Mark.Bold ? " b" : "") + (F.Mark.Italic ? " i" : "") + " " +
               std::to_string(F.Mark.HalfPoints) + "\n";
    }
    void ParagraphEnd(const TRtfParaFormat& F) override { Mark("par", F); }
    void CellEnd(const TRtfParaFormat& F) override { Mark("cell", F); }
  } sink;
  ReadRtf(Header +
              "{\\b bold text}\\par\\pard\\plain text\\b\\fs40\\par"
              "\\pard\\plain{\\i\\fs18 inside\\par}\\trowd\\cellx900\\pard\\intbl\\i a\\cell\\row"
              "\\pard\\plain\\fs30 last}",
          sink);
  // Tracing the marks: "bold text" ends its group before \par, so the mark is the default 24.
  // \b\fs40 just before \par gives "b 40" even with no text after them. The \i\fs18 group still
  // holds at its \par, giving "i 18". \pard keeps \i but not the size, so the cell is "i 24". The
  // final text gets an implied paragraph with \fs30.
  EXPECT_EQ(sink.Marks, "par 24\npar b 40\npar i 18\ncell i 24\npar 30\n");
}

TEST(RtfReader, PlainTextIsOneParagraphPerLine) {
  // Input that is not RTF is read line by line: \r\n counts as one break, an empty line as an
  // empty paragraph, and a tab as a tab event.
  EXPECT_EQ(
      RecordRtf("first\r\nsecond\n\nth\tird"),
      "text \"first\"\npar\ntext \"second\"\npar\npar\ntext \"th\"\ntab\ntext \"ird\"\npar\n");
  // Not UTF-8: taken as Windows-1252.
  EXPECT_EQ(RecordRtf("Gr\xfc\xdf"
                      "e\n"),
            "text \"Grüße\"\npar\n");
  // Valid UTF-8 passes through unchanged.
  EXPECT_EQ(RecordRtf("Grüße"), "text \"Grüße\"\npar\n");
}

// Whitespace alone, or an RTF group without text, produces no paragraph, unlike "last paragraph
// without par", where text does produce an implied one.
TEST(RtfReader, EmptyBodiesHaveNoParagraphs) {
  EXPECT_EQ(RecordRtf(""), "");
  EXPECT_EQ(RecordRtf(" \r\n"), "");
  EXPECT_EQ(RecordRtf("{\\rtf1}"), "");
  EXPECT_EQ(RecordRtf(Header + "}"), "");
}

} // namespace
