// SPDX-License-Identifier: GPL-3.0-or-later
// Inputs far beyond everyday size: a note body of 50 MB, a pasted note of 100 MB, pastes of
// many or very deeply nested notes. Each is either taken whole or refused with a clear message.

#include "commands/uQVCommander.h"
#include "commands/uQVNoticeClipboard.h"
#include "commands/uQVTreeCommands.h"
#include "core/uQVError.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "rtf/uRtfPlainTextSink.h"
#include "uTestGlobals.h"

#include <fstream>
#include <sys/resource.h>

namespace {

constexpr std::size_t MiB = std::size_t(1) << 20;

// Words of random letters with paragraph marks: text that compresses like real text does not.
std::string RandomRtf(std::size_t Size) {
  std::string rtf = "{\\rtf1\\ansi ";
  rtf.reserve(Size + 16);
  std::uint32_t seed = 11;
  while (rtf.size() < Size) {
    seed = seed * 1103515245 + 12345;
    const std::uint32_t r = seed >> 16;
    rtf += r % 7 == 0 ? ' ' : static_cast<char>('a' + r % 26);
    if (r % 997 == 0) rtf += "\\par\r\n";
  }
  return rtf + "}";
}

std::string ClipboardBlock(const std::string& NoticeXml) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quillery V=\"V1.0\">" + NoticeXml +
         "</Quillery>";
}

// Pastes a clipboard block under the first note as the paste command does; the new note, or
// nullptr when the block was not taken.
TQVBaseItem* Paste(const std::string& Block, TQVBaseItem* Parent) {
  std::string text = CleanPastedNotice(Block);
  if (text.empty()) return nullptr;
  auto command = std::make_unique<TQVTreeAddXmlCmd>(Parent->ID, std::move(text));
  TQVTreeAddXmlCmd* add = command.get();
  Commander->Execute(std::move(command));
  return static_cast<TQVBaseItem*>(AllData->FindByID(add->CreatedID));
}

// The sanitizer's own bookkeeping would blur the memory figures.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasurable = false;
#else
constexpr bool MemoryIsMeasurable = true;
#endif

// Starts a new measure of the peak memory; false where the system cannot.
bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  return !clear.fail();
}

std::size_t PeakMemory() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

} // namespace

TEST_F(TGlobalsTest, AFiftyMegabyteBodySavesAndLoads) {
  TTempFolder folder;
  OpenTemplate();
  const std::string body = RandomRtf(50 * MiB);
  Welcome()->SetParameter("Note", body);
  const std::string file = folder.File("large.qvx");
  AllData->SaveToFile(file, true, true);
  AllData->SaveToFile(file, true, true); // the second save replaces a large file, backup first
  EXPECT_GT(ReadFileBytes(file).size(), 20 * MiB);
  LoadDocument(file);
  ASSERT_NE(Welcome()->FindParameter("Note"), nullptr);
  EXPECT_TRUE(Welcome()->FindParameter("Note")->Value == body);
  const std::string text = RtfToPlainText(Welcome()->FindParameter("Note")->Value);
  EXPECT_GT(text.size(), 40 * MiB);
  LoadDocument(file + ".bak");
  EXPECT_TRUE(Welcome()->FindParameter("Note")->Value == body);
}

TEST_F(TGlobalsTest, AHundredMegabytePasteIsTakenAndUndone) {
  OpenTemplate();
  const std::string body = RandomRtf(100 * MiB);
  // The clipboard block as the copy command makes it.
  std::string block;
  {
    TQVBaseItem* large = Welcome()->CreateChild();
    large->SetParameter("Caption", "large");
    large->SetParameter("Note", body);
    Globals->NoIDs = true;
    block = large->SaveToXmlString();
    Globals->NoIDs = false;
    Welcome()->RemoveChild(large);
  }
  ASSERT_GT(block.size(), 100 * MiB);
  const std::size_t notes = CountNotices(*AllData);
  const bool measured = MemoryIsMeasurable && ResetPeakMemory();
  const std::size_t memoryBefore = PeakMemory();
  TQVBaseItem* pasted = Paste(block, Welcome());
  ASSERT_NE(pasted, nullptr);
  EXPECT_TRUE(pasted->FindParameter("Note")->Value == body);
  // The text is held a few times over (the block, the command's copy for redo, the note), not
  // once per step of the way.
  if (measured) {
    std::cout << "peak memory of the paste: " << (PeakMemory() - memoryBefore) / MiB << " MiB\n";
    EXPECT_LT(PeakMemory() - memoryBefore, 6 * block.size());
  }
  Commander->Undo();
  EXPECT_EQ(CountNotices(*AllData), notes);
  Commander->Redo();
  EXPECT_EQ(CountNotices(*AllData), notes + 1);
  const auto* again =
      dynamic_cast<TQVNotice*>(Welcome()->GetChildList()->Children.Raw().back().get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Caption(), "large");
  EXPECT_TRUE(again->FindParameter("Note")->Value == body);
}

TEST_F(TGlobalsTest, PastesOfManyOrDeeplyNestedNotesAreTaken) {
  constexpr int Many = 200000, Deep = 100000;
  std::string many = "<Notice><NoticeList>", deep;
  for (int i = 0; i < Many; ++i)
    many += "<Notice><ParameterList><Parameter Name=\"Caption\" Value=\"note " + std::to_string(i) +
            "\"/></ParameterList></Notice>";
  many += "</NoticeList></Notice>";
  for (int i = 0; i < Deep; ++i)
    deep += "<Notice><NoticeList>";
  for (int i = 0; i < Deep; ++i)
    deep += "</NoticeList></Notice>";
  const struct {
    const char* Name;
    std::string Xml;
    std::size_t Notes;
  } cases[] = {{"many", many, Many + 1}, {"deep", deep, Deep}};
  for (const auto& c : cases) {
    OpenTemplate();
    const std::size_t before = CountNotices(*AllData);
    TQVBaseItem* pasted = Paste(ClipboardBlock(c.Xml), Welcome());
    ASSERT_NE(pasted, nullptr) << c.Name;
    EXPECT_EQ(CountNotices(*pasted), c.Notes) << c.Name;
    EXPECT_EQ(CountNotices(*AllData), before + c.Notes) << c.Name;
    Commander->Undo();
    EXPECT_EQ(CountNotices(*AllData), before) << c.Name;
    Commander->Redo();
    EXPECT_EQ(CountNotices(*AllData), before + c.Notes) << c.Name;
  }
}
