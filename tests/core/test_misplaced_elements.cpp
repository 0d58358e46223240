// Elements a file puts where our format has no place for them: they are passed over, so that
// every object sits where its kind belongs and nothing takes one kind for another.

#include "core/uQVError.h"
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
        fits = dynamic_cast<const TQVNoticeRoot*>(child) != nullptr;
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

TEST_F(TGlobalsTest, MisplacedElementsArePassedOver) {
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
