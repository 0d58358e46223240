// SPDX-License-Identifier: GPL-3.0-or-later
// Elements a file puts where our format has no place for them: what can be kept is put where
// its kind belongs, the rest is left out, so that nothing takes one kind for another; the load
// says what it did, and the first save over such a file keeps a copy of it as it was.

#include "core/uQVError.h"
#include "model/uFileQVX.h"
#include "model/uQVDocumentStats.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "uTestGlobals.h"

#include <sys/stat.h>

namespace {

// Whether every object below the document sits where its kind belongs.
std::string Misplaced(const TQVBaseData& Document) {
  std::vector<const TQVBaseData*> pending{&Document};
  while (!pending.empty()) {
    const TQVBaseData* owner = pending.back();
    pending.pop_back();
    for (const auto& entry : owner->Children) {
      const TQVBaseData* child = entry.get();
      bool fits;
      if (owner == &Document)
        fits = dynamic_cast<const TQVNoticeRoot*>(child) ||
               dynamic_cast<const TQVParameterList*>(child);
      else if (dynamic_cast<const TQVParameterList*>(owner))
        fits = dynamic_cast<const TQVParameter*>(child) != nullptr;
      else if (dynamic_cast<const TQVNoticeList*>(owner))
        fits = dynamic_cast<const TQVNotice*>(child) && !(child->Kind & kfRoot);
      else if (dynamic_cast<const TQVNotice*>(owner))
        fits = dynamic_cast<const TQVParameterList*>(child) ||
               dynamic_cast<const TQVNoticeList*>(child);
      else
        fits = false;
      if (!fits) return std::string(child->TagName) + " in " + owner->TagName;
      pending.push_back(child);
    }
  }
  return {};
}

} // namespace

TEST_F(TGlobalsTest, MisplacedElementsEndWhereTheirKindBelongs) {
  TTempFolder folder;
  const std::string note = "<Notice ID=\"5\"><ParameterList ID=\"-5\"><Parameter Name=\"Caption\" "
                           "Value=\"kept\"/><Parameter Name=\"Task\" Value=\"-1\"/></ParameterList>"
                           "</Notice>";
  // Each case puts something where it does not belong, next to one note that does.
  const struct {
    const char* Name;
    std::string Inside;
  } cases[] = {
      {"list in parameter list",
       "<NoticeList><ParameterList><NoticeList/></ParameterList>" + note + "</NoticeList>"},
      {"note in parameter list",
       "<NoticeList>" + note + "</NoticeList><ParameterList><Notice ID=\"9\"/></ParameterList>"},
      {"parameter list in note list",
       "<NoticeList><ParameterList><Parameter Name=\"Caption\"/></ParameterList>" + note +
           "</NoticeList>"},
      {"parameter in note list",
       "<NoticeList><Parameter Name=\"Caption\"/>" + note + "</NoticeList>"},
      {"note list in note list",
       "<NoticeList><NoticeList>" + note + "</NoticeList>" + note + "</NoticeList>"},
      {"root in note list", "<NoticeList><NoticeRoot ID=\"7\"/>" + note + "</NoticeList>"},
      {"note in parameter",
       "<NoticeList><Notice ID=\"6\"><ParameterList><Parameter Name=\"Caption\">"
       "<Notice ID=\"8\"/></Parameter></ParameterList></Notice>" +
           note + "</NoticeList>"},
      {"note directly in note",
       "<NoticeList><Notice ID=\"6\"><Notice ID=\"8\"/></Notice>" + note + "</NoticeList>"},
  };
  for (const auto& c : cases) {
    const std::string xml =
        "<Quillery><NoticeRoot ID=\"2\">" + c.Inside + "</NoticeRoot><Notice/></Quillery>";
    const std::string file = folder.File("misplaced.xml");
    WriteFileBytes(file, xml);
    LoadDocument(file, false);
    EXPECT_EQ(Misplaced(*AllData), "") << c.Name;
    // Everything that looks at notes works on what was read.
    const TQVDocumentStats stats = CollectDocumentStats(*AllData);
    EXPECT_GE(stats.Notices, 1u) << c.Name;
    EXPECT_NE(AllData->FindByID(5), nullptr) << c.Name;
    const auto* kept = dynamic_cast<TQVNotice*>(AllData->FindByID(5));
    ASSERT_NE(kept, nullptr) << c.Name;
    EXPECT_EQ(kept->Caption(), "kept") << c.Name;
    EXPECT_TRUE(kept->IsTask()) << c.Name;
    // What is saved reads back to the same document.
    AllData->SaveToFile(folder.File("again.xml"), false);
    const std::string saved = ReadFileBytes(folder.File("again.xml"));
    LoadDocument(folder.File("again.xml"), false);
    AllData->SaveToFile(folder.File("again.xml"), false);
    EXPECT_EQ(ReadFileBytes(folder.File("again.xml")), saved) << c.Name;
  }
}

TEST_F(TGlobalsTest, APastedItemMustBeANote) {
  OpenTemplate();
  const std::size_t before = CountNotices(*AllData);
  for (const char* xml : {"<Quillery><NoticeRoot/></Quillery>",
                          "<Quillery><NoticeList><Notice/></NoticeList></Quillery>",
                          "<Quillery><Parameter Name=\"Caption\"/></Quillery>"})
    EXPECT_THROW(Welcome()->InsertChildFromXml(xml, nullptr), EQVError) << xml;
  EXPECT_EQ(CountNotices(*AllData), before);
  EXPECT_EQ(Misplaced(*AllData), "");
}

namespace {

// Every note's path, in tree order.
std::string Paths() {
  std::string out;
  ForEachNoticePath(*AllData, [&out](const TQVNotice&, std::string_view Path) {
    out += std::string(Path) + ";";
  });
  return out;
}

std::string Caption(const char* Text) {
  return std::string("<ParameterList><Parameter Name=\"Caption\" Value=\"") + Text +
         "\"/></ParameterList>";
}

std::string Note(const char* Text, const std::string& Inside = "") {
  return "<Notice>" + Caption(Text) + Inside + "</Notice>";
}

} // namespace

TEST_F(TGlobalsTest, WhatIsOutOfPlaceIsKeptOrLeftOutAndReported) {
  TTempFolder folder;
  const struct {
    const char* Name;
    std::string Inside; // the content of the document element
    const char* Paths;
    std::size_t Moved, MovedParameters, Merged, LeftOut;
  } cases[] = {
      {"note directly in a note",
       "<NoticeRoot><NoticeList><Notice>" + Caption("A") + Note("B") + "<NoticeList>" + Note("C") +
           "</NoticeList></Notice></NoticeList></NoticeRoot>",
       "A;A/C;A/B;", 1, 0, 0, 0},
      {"note list in a note list",
       "<NoticeRoot><NoticeList><NoticeList>" + Note("B") + "</NoticeList>" + Note("A") +
           "</NoticeList></NoticeRoot>",
       "B;A;", 0, 0, 1, 0},
      {"note in a parameter list",
       "<NoticeRoot><NoticeList><Notice><ParameterList><Parameter Name=\"Caption\" "
       "Value=\"A\"/>" +
           Note("B") + "</ParameterList></Notice></NoticeList></NoticeRoot>",
       "A;A/B;", 1, 0, 0, 0},
      {"note in a parameter",
       "<NoticeRoot><NoticeList><Notice><ParameterList><Parameter Name=\"Caption\" "
       "Value=\"A\">" +
           Note("B") + "</Parameter></ParameterList></Notice></NoticeList></NoticeRoot>",
       "A;A/B;", 1, 0, 0, 0},
      {"root in a note list",
       "<NoticeRoot><NoticeList><NoticeRoot LastID=\"3\">" + Caption("R") + "<NoticeList>" +
           Note("S") + "</NoticeList></NoticeRoot></NoticeList></NoticeRoot>",
       "R;R/S;", 1, 0, 0, 0},
      {"notes without a root",
       "<Notice>" + Caption("A") + "</Notice><NoticeList>" + Note("B") + "</NoticeList>", "A;B;", 2,
       0, 1, 0},
      {"parameter directly in a note",
       "<NoticeRoot><NoticeList><Notice><Parameter Name=\"Caption\" Value=\"A\"/>"
       "</Notice></NoticeList></NoticeRoot>",
       "A;", 0, 1, 0, 0},
      {"unknown elements and a parameter list in a note list",
       "<NoticeRoot><NoticeList><Unknown>" + Note("lost") + "</Unknown>" + Caption("lost") +
           "<Layout/>" + Note("A") + "</NoticeList></NoticeRoot>",
       "A;", 0, 0, 0, 3},
      {"known elements of no use and a parameter list of the document",
       "<NoticeRoot><NoticeList><Notice><AddressList/><Settings/>" + Caption("A") +
           "</Notice></NoticeList></NoticeRoot><ParameterList><Parameter Name=\"Kept\" "
           "Value=\"1\"/></ParameterList>",
       "A;", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string file = folder.File("case.xml");
    WriteFileBytes(file, "<Quillery>" + c.Inside + "</Quillery>");
    LoadDocument(file, false);
    const TQVLoadReport& report = AllData->LoadReport;
    EXPECT_EQ(Paths(), c.Paths) << c.Name;
    EXPECT_EQ(report.MovedNotices, c.Moved) << c.Name;
    EXPECT_EQ(report.MovedParameters, c.MovedParameters) << c.Name;
    EXPECT_EQ(report.MergedLists, c.Merged) << c.Name;
    EXPECT_EQ(report.LeftOut, c.LeftOut) << c.Name;
    EXPECT_EQ(report.Changed(), c.Moved + c.MovedParameters + c.Merged + c.LeftOut > 0) << c.Name;
    EXPECT_EQ(report.Examples.empty(), !report.Changed()) << c.Name;
    EXPECT_EQ(Misplaced(*AllData), "") << c.Name;
    // Saved and read again, the document is what it was, and nothing is out of place.
    AllData->SaveToFile(folder.File("again.xml"), false);
    LoadDocument(folder.File("again.xml"), false);
    EXPECT_EQ(Paths(), c.Paths) << c.Name;
    EXPECT_FALSE(AllData->LoadReport.Changed()) << c.Name;
  }
  const TQVParameter* kept = AllData->FindParameter("Kept");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Value, "1");
}

TEST_F(TGlobalsTest, TheFirstSaveOverAFileNotFullyUnderstoodKeepsItAsItWas) {
  TTempFolder folder;
  const std::string odd =
      ZlibDeflate("<Quillery><NoticeRoot><NoticeList><Notice>" + Caption("A") + Note("B") +
                      "<Unknown/>" + "</Notice></NoticeList></NoticeRoot></Quillery>",
                  6);
  const std::string file = folder.File("notes.qvx"), link = folder.File("link.qvx");
  WriteFileBytes(file, odd);
  std::filesystem::create_symlink(file, link);
  // Through the link: the copy is made beside the name the user opened.
  LoadDocument(link);
  ASSERT_TRUE(AllData->LoadReport.Changed());
  EXPECT_EQ(TQVFileOperation::OriginalCopyName(link), link + ".original");
  AllData->SaveToFile(folder.File("elsewhere.qvx"), true, true); // not over it: no copy
  EXPECT_FALSE(std::filesystem::exists(link + ".original"));
  AllData->SaveToFile(link, true, true);
  EXPECT_EQ(AllData->OriginalCopy, link + ".original");
  EXPECT_TRUE(ReadFileBytes(link + ".original") == odd);
  EXPECT_FALSE(std::filesystem::is_symlink(link + ".original"));
  AllData->SaveToFile(link, true, true); // once is enough
  EXPECT_FALSE(std::filesystem::exists(link + ".original.2"));
  // A copy already there is never replaced: the next one takes the next name.
  WriteFileBytes(file, odd);
  LoadDocument(file);
  WriteFileBytes(file + ".original", "an older copy");
  AllData->SaveToFile(file, true, false);
  EXPECT_EQ(ReadFileBytes(file + ".original"), "an older copy");
  EXPECT_TRUE(ReadFileBytes(file + ".original.2") == odd);
  // A file read as it was written keeps no copy.
  LoadDocument(file);
  EXPECT_FALSE(AllData->LoadReport.Changed());
  AllData->SaveToFile(file, true, false);
  EXPECT_FALSE(std::filesystem::exists(file + ".original.3"));
  EXPECT_EQ(Paths(), "A;A/B;");
}

namespace {

std::string Notes(int Count) {
  std::string notes;
  for (int i = 0; i < Count; ++i)
    notes += Note("n");
  return notes;
}

} // namespace

TEST_F(TGlobalsTest, MisplacedElementsNestedVeryDeepLoadWhole) {
  TTempFolder folder;
  constexpr int Depth = 100000;
  const struct {
    const char* Name;
    std::string Open, Close, Bottom;
    std::size_t Notes;
  } cases[] = {
      // Every note directly in the one before: each goes into its parent's note list.
      {"notes in notes", "<Notice>", "</Notice>", "", Depth},
      // Note lists in note lists under the document: the notes at the bottom go to the root.
      {"note lists in note lists", "<NoticeList>", "</NoticeList>", Notes(10000), 10000},
  };
  for (const auto& c : cases) {
    std::string xml = "<Quillery><NoticeRoot/>";
    for (int i = 0; i < Depth; ++i)
      xml += c.Open;
    xml += c.Bottom;
    for (int i = 0; i < Depth; ++i)
      xml += c.Close;
    xml += "</Quillery>";
    WriteFileBytes(folder.File("deep.xml"), xml);
    LoadDocument(folder.File("deep.xml"), false);
    EXPECT_EQ(CountNotices(*AllData), c.Notes + 1) << c.Name;
    EXPECT_TRUE(AllData->LoadReport.Changed()) << c.Name;
    EXPECT_EQ(Misplaced(*AllData), "") << c.Name;
  }
  NewDocument(); // frees the deep document without recursion
}
