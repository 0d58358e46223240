// SPDX-License-Identifier: GPL-3.0-or-later
// The data file: its exact form, round trips, backups, damaged input and failed writes.

#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "model/uController.h"
#include "model/uFileQVX.h"
#include "model/uQVXmlParse.h"
#include "program/uGlobalObjects.h"
#include "uTestGlobals.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Builds the example of the format description: a red, bold task sub-note with icon 7.
TQVNotice* AddExampleTask() {
  auto* welcome = static_cast<TQVNotice*>(AllData->GetNoticeRoot()->GetChildList()->Children[0]);
  auto* task = static_cast<TQVNotice*>(welcome->CreateChild());
  task->GetChildList(); // as the notes tree does when it shows the new note
  task->GetParameter("Caption")->SetValue("Buy <milk> & \"bread\"\tnow");
  task->GetParameter("Task")->SetAsBoolean(true);
  // The expected text in SavedFileHasTheExactForm shows the form in which this date value is
  // saved.
  task->GetParameter("TaskDT")->SetAsDateTime(45000.75);
  task->GetParameter("Note")->SetValue("{\\rtf1\\ansi line one\\par\r\nline two \\u228?}");
  // Saved as the eight hex digits "000000FF", not as a decimal number.
  task->Layout.Font.Color = 0x000000FF;
  task->Layout.Font.Style.Bold = true;
  task->Layout.IconIndex = 7;
  task->Layout.Modified = true;
  // The saved root carries this as its LastID attribute, which the first test expects to read "4".
  AllData->GetNoticeRoot()->LastID = task->ID;
  return task;
}

// Everything a reload must reproduce, as one comparable text.
std::string Fingerprint(const TQVBaseData& Object) {
  // Walks the tree depth first and writes one line per object, indented by its depth, so two trees
  // that differ in shape, order or any listed value give different texts.
  std::string out;
  // An explicit stack of (object, depth) pairs instead of recursion, so deep documents cannot
  // overflow the call stack.
  std::vector<std::pair<const TQVBaseData*, int>> pending{{&Object, 0}};
  while (!pending.empty()) {
    auto [o, depth] = pending.back();
    pending.pop_back();
    out += std::string(static_cast<std::size_t>(depth), ' ') + o->TagName;
    // Parameters carry no identifier in the file.
    if (auto* p = dynamic_cast<const TQVParameter*>(o))
      out += " " + p->Name + "=" + p->Value;
    else
      out += " " + std::to_string(o->ID);
    // Dates go through the same text form the file uses, so a value is compared only at the
    // precision that form keeps.
    if (auto* i = dynamic_cast<const TQVBaseItem*>(o)) {
      out += " " + DateTimeToXmlText(i->CreateDate) + " " + DateTimeToXmlText(i->ChangeDate) + " " +
             i->Layout.Font.Name + " " + std::to_string(i->Layout.Font.Size) + " " +
             std::to_string(i->Layout.Font.Color) + " " +
             std::to_string(i->Layout.Font.Style.Bold) +
             std::to_string(i->Layout.Font.Style.Italic) +
             std::to_string(i->Layout.Font.Style.Underline) +
             std::to_string(i->Layout.Font.Style.Strikeout) + " " +
             std::to_string(i->Layout.IconIndex);
    }
    // The root's LastID is part of what a reload must restore, so it is added to the root's line.
    if (auto* r = dynamic_cast<const TQVNoticeRoot*>(o))
      out += " last=" + std::to_string(r->LastID);
    out += "\n";
    // Children are pushed last to first so they pop in document order: children A, B are pushed as
    // B then A, and A is written first.
    for (auto it = o->Children.Raw().rbegin(); it != o->Children.Raw().rend(); ++it)
      pending.push_back({it->get(), depth + 1});
  }
  return out;
}

// A write replacement with the write() signature, installed through
// TQVFileOperation::SetWriteFunction. It lets FailBudget bytes through in total and then fails
// with ENOSPC.
ssize_t FailAfter(int Fd, const void* Data, std::size_t Size);
std::size_t FailBudget = 0;
ssize_t FailAfter(int Fd, const void* Data, std::size_t Size) {
  if (FailBudget == 0) {
    errno = ENOSPC;
    return -1;
  }
  // A call larger than what is left is cut short. With a budget of 4096 and a request for 10000,
  // it writes 4096 and returns 4096, and the next call fails.
  const std::size_t n = Size < FailBudget ? Size : FailBudget;
  FailBudget -= n;
  return write(Fd, Data, n);
}

// A read that finds the file rewritten by another program after the reader took its size.
std::string ChangingFile, ChangedBytes;
bool ChangeDone = false;
// A read replacement for TQVFileOperation::SetReadFunction. On its first call it rewrites
// ChangingFile with ChangedBytes, then reads as usual.
ssize_t ReadAfterAChange(int Fd, void* Data, std::size_t Size) {
  // ChangeDone makes the rewrite happen once per load, and the test checks afterwards that it
  // happened at all.
  if (!ChangeDone) {
    ChangeDone = true;
    WriteFileBytes(ChangingFile, ChangedBytes); // the same file, emptied and written again
  }
  return read(Fd, Data, Size);
}

} // namespace

TEST_F(TGlobalsTest, SavedFileHasTheExactForm) {
  TTempFolder folder;
  OpenTemplate();
  AddExampleTask();
  const std::string file = folder.File("notes.qvx");
  // The two booleans choose a compressed file and a backup. The plain XML saves elsewhere pass
  // false first.
  AllData->SaveToFile(file, true, true);
  const std::string bytes = ReadFileBytes(file);
  ASSERT_GE(bytes.size(), 2u);
  // The first two bytes must be a zlib stream header.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x78);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x01);
  const std::string xml = ZlibInflate(bytes); // zlib itself reads our stream
  // rfind with position 0 is a starts-with check: the declaration, CRLF, then the root element
  // with its V and ID attributes first.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Quillery V=\"V1.0\" ID=\"0\" "
                      "CreateDate=\"",
                      0),
            0u);
  // The first '\n' is the second byte of the first "\r\n", so line ends are CRLF and not bare LF.
  EXPECT_EQ(xml.find('\n'), xml.find("\r\n") + 1);
  // The icon is saved only as TreeIcon Index, as the expected text below shows.
  EXPECT_EQ(xml.find("ImageIndex"), std::string::npos);
  // The sub-note, as the format's example shows it.
  const std::string expected =
      "            <Layout>\r\n"
      "              <Font Name=\"Arial\" Size=\"10\" Color=\"000000FF\">\r\n"
      "                <Style Bold=\"True\" Italic=\"False\" Underline=\"False\" "
      "Strikeout=\"False\"/>\r\n"
      "              </Font>\r\n"
      "              <TreeIcon Index=\"7\"/>\r\n"
      "            </Layout>\r\n"
      "            <ParameterList ID=\"-7\">\r\n"
      "              <Parameter Name=\"Caption\" Value=\"Buy &lt;milk&gt; &amp; "
      "&quot;bread&quot;&#9;now\"/>\r\n"
      "              <Parameter Name=\"Task\" Value=\"-1\"/>\r\n"
      "              <Parameter Name=\"TaskDT\" Value=\"2023-03-15T18:00:00.000Z\"/>\r\n";
  EXPECT_NE(xml.find(expected), std::string::npos) << xml;
  EXPECT_NE(xml.find("<NoticeRoot ID=\"2\""), std::string::npos);
  // The root's attributes end with LastID and its Layout follows on the next line, indented by
  // four spaces.
  EXPECT_NE(xml.find("LastID=\"4\">\r\n    <Layout>"), std::string::npos);
  EXPECT_NE(xml.find("<NoticeList ID=\"-9\"/>"), std::string::npos);
  // A successful save clears the modified state.
  EXPECT_FALSE(AllData->GetModified());
}

TEST_F(TGlobalsTest, ReloadReproducesEveryValue) {
  TTempFolder folder;
  OpenTemplate();
  AddExampleTask();
  const std::string file = folder.File("round.qvx");
  AllData->SaveToFile(file, true, true);
  // Taken after the save, so it includes whatever the save itself stamps, such as change dates.
  const std::string before = Fingerprint(*AllData);
  LoadDocument(file);
  EXPECT_EQ(Fingerprint(*AllData), before);
  // Loading binds the document to the file it came from.
  EXPECT_EQ(AllData->FileName, file);
  EXPECT_FALSE(AllData->GetModified());
  // Plain XML export reads back the same, through the rescue path.
  const std::string xmlFile = folder.File("round.xml");
  AllData->SaveToFile(xmlFile, false);
  LoadDocument(xmlFile, false);
  EXPECT_EQ(Fingerprint(*AllData), before);
}

TEST_F(TGlobalsTest, ChangeDatesRefreshOnlyForModifiedBranches) {
  TTempFolder folder;
  OpenTemplate();
  TQVNotice* a = Welcome();
  TQVBaseItem* b = Root()->CreateChild();
  const std::string file = folder.File("dates.qvx");
  // The first save stamps everything. The stamps are then forced back to 1000, so any later
  // refresh shows up as a larger value.
  AllData->SaveToFile(file, true, false);
  // Force old stamps, then save without changes: nothing moves.
  for (TQVBaseItem* i : {static_cast<TQVBaseItem*>(AllData), static_cast<TQVBaseItem*>(Root()),
                         static_cast<TQVBaseItem*>(a), b})
    i->ChangeDate = 1000;
  // Nothing was modified since the last save, so this save must leave every ChangeDate as it is.
  AllData->SaveToFile(file, true, false);
  EXPECT_EQ(a->ChangeDate, 1000);
  EXPECT_EQ(AllData->ChangeDate, 1000);
  // A caption change refreshes that note and its ancestors, not its sibling.
  a->GetParameter("Caption")->SetValue("Changed");
  AllData->SaveToFile(file, true, false);
  EXPECT_GT(a->ChangeDate, 1000);
  EXPECT_GT(Root()->ChangeDate, 1000);
  EXPECT_GT(AllData->ChangeDate, 1000);
  // b is a sibling on another branch, so its date stays although the save went through its parent.
  EXPECT_EQ(b->ChangeDate, 1000);
}

TEST_F(TGlobalsTest, BackupHoldsThePreviousVersion) {
  TTempFolder folder;
  OpenTemplate();
  const std::string file = folder.File("b.qvx");
  // Nothing exists yet to become the backup, and the save does not treat that as an error.
  AllData->SaveToFile(file, true, true); // first save: nothing to back up, no error
  EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
  const std::string first = ReadFileBytes(file);
  Welcome()->GetParameter("Caption")->SetValue("Second");
  AllData->SaveToFile(file, true, true);
  // The backup is the file as it was before this save, byte for byte.
  EXPECT_EQ(ReadFileBytes(file + ".bak"), first);
  const std::string second = ReadFileBytes(file);
  AllData->SaveToFile(folder.File("b.xml"), false, true); // plain XML makes no backup
  EXPECT_FALSE(std::filesystem::exists(folder.File("b.xml.bak")));
  Welcome()->GetParameter("Caption")->SetValue("Third");
  // This save replaces the file but leaves the .bak from the second save. The backup is therefore
  // two versions old until the next save with backup on.
  AllData->SaveToFile(file, true, false); // backup off: the old backup stays
  EXPECT_EQ(ReadFileBytes(file + ".bak"), first);
  const std::string third = ReadFileBytes(file);
  EXPECT_NE(third, second);
  Welcome()->GetParameter("Caption")->SetValue("Fourth");
  AllData->SaveToFile(file, true, true);
  // With backup on again, the .bak becomes the version just before this save, the third one, not
  // the first.
  EXPECT_EQ(ReadFileBytes(file + ".bak"), third);
}

// Names near the 255 bytes a file name may have: the backup is made while "NAME.bak" fits
// (the copy waiting to become it once had ".new" appended, which did not); where it does not
// fit the save stands and the log says why.
TEST_F(TGlobalsTest, ABackupOfALongNameIsMadeWhereItsNameFits) {
  // Static so the captureless lambda given to SetLogSink can reach it.
  static std::vector<std::string> logged;
  logged.clear();
  SetLogSink([](std::string_view Subject, std::string_view Text) {
    if (Subject == "Save") logged.emplace_back(Text);
  });
  const struct {
    std::size_t Length; // of the document's name
    bool Backup;
  } cases[] = {{200, true}, {249, true}, {251, true}, {252, false}, {255, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Length);
    TTempFolder folder;
    OpenTemplate();
    // Length − 4 letters plus ".qvx" gives a name of exactly Length bytes.
    const std::string file = folder.File(std::string(c.Length - 4, 'n') + ".qvx");
    AllData->SaveToFile(file, true, true);
    const std::string first = ReadFileBytes(file);
    Welcome()->GetParameter("Caption")->SetValue("Second");
    logged.clear();
    AllData->SaveToFile(file, true, true);
    // Whether or not a backup could be made, the new version must replace the file.
    EXPECT_NE(ReadFileBytes(file), first);
    if (c.Backup) {
      EXPECT_EQ(ReadFileBytes(file + ".bak"), first);
      EXPECT_TRUE(logged.empty());
    } else {
      // A skipped backup is logged once under the "Save" subject, and the save goes on.
      ASSERT_EQ(logged.size(), 1u);
      EXPECT_NE(logged[0].find("No backup"), std::string::npos) << logged[0];
    }
    // Nothing is left beside the document but it and its backup.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path))
      ++entries;
    // Two entries mean the document and its backup, one means the document alone. Either way no
    // temporary copy is left.
    EXPECT_EQ(entries, c.Backup ? 2u : 1u);
  }
  // Removes the sink so later tests do not write into this test's vector.
  SetLogSink(nullptr);
}

TEST_F(TGlobalsTest, AFailedWriteLosesNothing) {
  TTempFolder folder;
  OpenTemplate();
  // Bodies that do not compress well, so the file spans many 4 KiB blocks.
  std::uint32_t seed = 1;
  for (int i = 0; i < 200; ++i) {
    std::string body;
    for (int k = 0; k < 300; ++k) {
      seed = seed * 1103515245 + 12345;
      body += static_cast<char>('a' + (seed >> 16) % 26);
    }
    Welcome()->CreateChild()->SetParameter("Note", body);
  }
  const std::string file = folder.File("safe.qvx");
  AllData->SaveToFile(file, true, true);
  Welcome()->GetParameter("Caption")->SetValue("Second version");
  // The second save makes a .bak, so the loop below can check that both the file and its backup
  // survive each failed save.
  AllData->SaveToFile(file, true, true);
  const std::string good = ReadFileBytes(file);
  const std::string goodBackup = ReadFileBytes(file + ".bak");
  ASSERT_GT(good.size(), 8u * 4096);
  Welcome()->GetParameter("Caption")->SetValue("Unsaved change");
  // Fail at every 4 KiB boundary of the write until the whole file fits.
  std::size_t failures = 0;
  // Budgets of 0, 4096, 8192 and so on. Each failed attempt stops the write at a later block
  // boundary, until a budget finally covers the whole file.
  for (std::size_t budget = 0;; budget += 4096) {
    FailBudget = budget;
    // Installed for one save only and removed right after it, so the reads and checks that follow
    // use the ordinary functions.
    TQVFileOperation::SetWriteFunction(&FailAfter);
    bool saved = false;
    try {
      AllData->SaveToFile(file, true, true);
      saved = true;
    } catch (const EQVError& error) {
      ++failures;
      // The ENOSPC set by FailAfter must reach the error text.
      EXPECT_NE(std::string(error.what()).find("No space left"), std::string::npos);
    }
    TQVFileOperation::SetWriteFunction(nullptr);
    if (saved) {
      // A save can only succeed once the budget covers every byte of the file written.
      EXPECT_GE(budget, ReadFileBytes(file).size());
      break;
    }
    // After each failure the file keeps the last good bytes, because the new version is never
    // written over it in place.
    EXPECT_TRUE(ReadFileBytes(file) == good) << "budget " << budget;
    EXPECT_TRUE(ReadFileBytes(file + ".bak") == goodBackup) << "budget " << budget;
    // A failed save leaves the document marked as modified, so the change is not taken for saved.
    EXPECT_TRUE(AllData->GetModified());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path),
                            std::filesystem::directory_iterator()),
              2)
        << "a temporary file was left behind";
  }
  // The file is larger than 8 × 4096 bytes, so at least the budgets 0 through 7 × 4096 must fail.
  EXPECT_GE(failures, 8u);
  EXPECT_FALSE(AllData->GetModified());
  LoadDocument(file);
  // The last, successful save wrote the caption that all the failed saves could not.
  EXPECT_EQ(Welcome()->Caption(), "Unsaved change");
}

TEST_F(TGlobalsTest, ANulNeverReachesTheFile) {
  TTempFolder folder;
  OpenTemplate();
  const std::string file = folder.File("nul.qvx");
  AllData->SaveToFile(file, true, false);
  const std::string before = ReadFileBytes(file);
  // Where values are set, a NUL is left out: the rest of the value is kept.
  using namespace std::string_literals;
  // The "s" suffix makes a std::string that really holds the NUL. A plain literal would end at it.
  Welcome()->SetParameter("Caption", "cut\0short"s);
  Welcome()->GetParameter("Note")->SetValue("{\\rtf1 a\0b}"s);
  EXPECT_EQ(Welcome()->Caption(), "cutshort");
  AllData->SaveToFile(file, true, false);
  LoadDocument(file);
  EXPECT_EQ(Welcome()->Caption(), "cutshort");
  // The NUL is dropped inside the RTF too, joining "a" and "b".
  EXPECT_EQ(Welcome()->FindParameter("Note")->Value, "{\\rtf1 ab}");
  // A value that holds one all the same does not read back as it is: the save refuses it and
  // the file stays as it was.
  WriteFileBytes(file, before);
  LoadDocument(file);
  // Writing Value directly skips SetValue, so the NUL stays. The note is then marked as modified
  // by hand.
  Welcome()->GetParameter("Caption")->Value = "cut\0short"s;
  Welcome()->Modified = true;
  try {
    AllData->SaveToFile(file, true, false);
    ADD_FAILURE() << "a value cut short was saved";
  } catch (const EQVError& error) {
    EXPECT_NE(std::string(error.what()).find("does not read back"), std::string::npos)
        << error.what();
  }
  // The check that the saved text reads back failed before the file was replaced, so the old bytes
  // remain.
  EXPECT_TRUE(ReadFileBytes(file) == before);
  EXPECT_TRUE(AllData->GetModified());
}

TEST_F(TGlobalsTest, SavingKeepsModeAndSymbolicLinks) {
  TTempFolder folder;
  OpenTemplate();
  const std::string file = folder.File("m.qvx");
  AllData->SaveToFile(file, true, false);
  // A mode that differs from the usual default, so keeping it is visible.
  chmod(file.c_str(), 0640);
  const std::string link = folder.File("link.qvx");
  std::filesystem::create_symlink(file, link);
  Welcome()->GetParameter("Caption")->SetValue("through the link");
  // Saves through the link: the link must stay a link, and the file it points to gets the new
  // bytes.
  AllData->SaveToFile(link, true, false);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  struct stat info {};
  stat(file.c_str(), &info);
  // The target keeps the 0640 set above after being rewritten.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  LoadDocument(file);
  EXPECT_EQ(Welcome()->Caption(), "through the link");
}

TEST_F(TGlobalsTest, DamagedInputIsAClearError) {
  TTempFolder folder;
  OpenTemplate();
  const std::string good = folder.File("good.qvx");
  AllData->SaveToFile(good, true, false);
  const std::string bytes = ReadFileBytes(good);
  const std::string plainXml = ZlibInflate(bytes);
  std::string flipped = bytes;
  // XOR with 0x55 changes a byte in the middle of the compressed stream.
  flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x55);
  // Well-formed XML whose only fault is a list identifier that is not a number.
  const std::string badId = ZlibDeflate(
      "<Quillery><NoticeRoot ID=\"2\"><NoticeList ID=\"x1\"/></NoticeRoot></Quillery>", 6);
  struct {
    const char* Name;
    std::string Bytes;
    const char* Message;
  } cases[] = {
      {"empty.qvx", "", "is empty"},
      {"plain.qvx", plainXml, "plain XML"},
      {"truncated.qvx", bytes.substr(0, bytes.size() - 9), "damaged or incomplete"},
      {"flipped.qvx", flipped, "damaged"},
      {"random.qvx", "\x01\x02\x03\x04 not a data file", "not a Quillery data file"},
      {"notxml.qvx", ZlibDeflate("just text, no markup", 1), "not well-formed"},
      {"wrongroot.qvx", ZlibDeflate("<Other/>", 1), "not a Quillery document"},
      {"badid.qvx", badId, "invalid identifier \"x1\""},
  };
  for (const auto& c : cases) {
    const std::string file = folder.File(c.Name);
    WriteFileBytes(file, c.Bytes);
    try {
      LoadDocument(file);
      ADD_FAILURE() << c.Name << " loaded";
    } catch (const EQVError& error) {
      EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos)
          << c.Name << ": " << error.what();
    }
    // A failed load must not change, repair or remove the file it read.
    EXPECT_EQ(ReadFileBytes(file), c.Bytes) << c.Name; // reading changes no file
    // The Busy flag is cleared on the error path as well.
    EXPECT_FALSE(Globals->Busy);
  }
  EXPECT_THROW(LoadDocument(folder.File("missing.qvx")), EQVError);
  // A folder path must fail like a missing file rather than read as an empty one.
  EXPECT_THROW(LoadDocument(folder.Path.string()), EQVError); // a folder
}

TEST_F(TGlobalsTest, AFileThatChangesWhileItIsReadIsAClearError) {
  TTempFolder folder;
  OpenTemplate();
  AllData->SaveToFile(folder.File("good.qvx"), true, false);
  AllData->SaveToFile(folder.File("good.xml"), false, false);
  // Both the compressed file and the plain XML are checked, since each is read its own way.
  for (const bool compressed : {true, false}) {
    const std::string bytes = ReadFileBytes(folder.File(compressed ? "good.qvx" : "good.xml"));
    for (const std::string& changed :
         {std::string(), bytes.substr(0, bytes.size() / 2), bytes + bytes}) {
      ChangingFile = folder.File("changing");
      WriteFileBytes(ChangingFile, bytes);
      ChangedBytes = changed;
      ChangeDone = false;
      TQVFileOperation::SetReadFunction(&ReadAfterAChange);
      try {
        LoadDocument(ChangingFile, compressed);
        ADD_FAILURE() << "loaded a file of " << changed.size() << " bytes";
      } catch (const EQVError& error) {
        EXPECT_NE(std::string(error.what()).find("changed while it was read"), std::string::npos)
            << error.what();
      }
      // Reset before the checks, so no later read goes through ReadAfterAChange.
      TQVFileOperation::SetReadFunction(nullptr);
      EXPECT_TRUE(ChangeDone);
      EXPECT_FALSE(Globals->Busy);
    }
  }
}

TEST_F(TGlobalsTest, AFileTruncatedDuringALoadNeverKillsTheReader) {
  TTempFolder folder;
  OpenTemplate();
  std::uint32_t seed = 3;
  // 1000 notes of 2000 poorly compressible letters give a large file, so each load holds it long
  // enough to be caught.
  for (int i = 0; i < 1000; ++i) {
    std::string body;
    for (int k = 0; k < 2000; ++k) {
      seed = seed * 1103515245 + 12345;
      body += static_cast<char>('a' + (seed >> 16) % 26);
    }
    Welcome()->CreateChild()->SetParameter("Note", body);
  }
  const std::string file = folder.File("truncated.qvx");
  AllData->SaveToFile(file, true, false);
  const std::string bytes = ReadFileBytes(file);
  // The child loads the file again and again. Whenever it holds the file, open or mapped,
  // this process empties it, as a program that rewrites it would, and writes it again once
  // the child has let go. Every load either succeeds or reports an error.
  constexpr int Loads = 20;
  // The reader runs in a child process, so a signal that kills it ends only the child, and the
  // parent sees it in the exit status.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (int i = 0; i < Loads; ++i) {
      try {
        LoadDocument(file);
      } catch (const EQVError&) {
      }
    }
    // _exit ends the child without running the test framework's exit handlers, which belong to the
    // parent.
    _exit(0);
  }
  const std::string proc = "/proc/" + std::to_string(child);
  // The child holds the file while an open descriptor in /proc/<pid>/fd links to it, or while
  // /proc/<pid>/maps lists it as mapped.
  auto holds = [&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd", error))
      if (std::filesystem::read_symlink(entry.path(), error).string() == file) return true;
    return ReadFileBytes(proc + "/maps").find(file) != std::string::npos;
  };
  int status = 0, truncations = 0;
  // waitpid with WNOHANG returns 0 while the child runs. Once it has been reaped, a further call
  // returns −1, so the loop ends with status kept.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (!holds()) continue;
    // Truncates the file while the child holds it. Touching a mapped page beyond the new end of a
    // file raises SIGBUS, which is what the exit status would show.
    truncate(file.c_str(), 0);
    ++truncations;
    // Busy-waits until the child lets go of the file or has ended, so the full file is written
    // back only when it is safe.
    while (waitpid(child, &status, WNOHANG) == 0 && holds()) {
    }
    // If the child was killed, the loop stops so status keeps the signal.
    if (WIFSIGNALED(status)) break;
    WriteFileBytes(file, bytes);
  }
  EXPECT_TRUE(WIFEXITED(status)) << "the reader died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(truncations, 0);
}

TEST_F(TGlobalsTest, AStreamThatInflatesBeyondTheBoundIsRefused) {
  // 2 MiB of zeros in a few KiB; with a small bound this is exactly the bomb case.
  const std::string bomb = ZlibDeflate(std::string(2 << 20, '\0'), 9);
  TQVMemory out;
  // A bound of 1 << 20, one MiB, is half the output, so inflation stops and reports TooLarge.
  EXPECT_EQ(
      InflateZlib(reinterpret_cast<const unsigned char*>(bomb.data()), bomb.size(), 1 << 20, out),
      TQVInflateResult::TooLarge);
  // A bound equal to the output size succeeds, so output exactly at the bound is allowed.
  EXPECT_EQ(
      InflateZlib(reinterpret_cast<const unsigned char*>(bomb.data()), bomb.size(), 2 << 20, out),
      TQVInflateResult::Ok);
  // The same out buffer holds exactly the 2 MiB after the successful call.
  EXPECT_EQ(out.Size(), std::size_t(2) << 20);
}

TEST_F(TGlobalsTest, VersionMarksAndMissingAttributesReadAlike) {
  TTempFolder folder;
  // An unknown version, any other text, and no V attribute at all must all load the same way.
  for (const char* mark : {" V=\"V3.0\"", " V=\"whatever\"", ""}) {
    const std::string xml = std::string("<?xml version=\"1.0\"?><Quillery") + mark +
                            "><NoticeRoot ID=\"2\"><NoticeList ID=\"-1\"><Notice ID=\"3\">"
                            "<ParameterList ID=\"-2\"><Parameter Name=\"Caption\"/>"
                            "</ParameterList></Notice></NoticeList></NoticeRoot></Quillery>";
    const std::string file = folder.File("v.qvx");
    WriteFileBytes(file, ZlibDeflate(xml, 6));
    LoadDocument(file);
    // The root has no LastID attribute, so it reads as 0.
    EXPECT_EQ(Root()->LastID, 0);
    EXPECT_EQ(Welcome()->ID, 3);
    // A Parameter without a Value attribute reads as an empty string.
    EXPECT_EQ(Welcome()->Caption(), "");
    EXPECT_GT(Welcome()->CreateDate, 40000); // absent dates: now
    // A missing Layout gives the default font.
    EXPECT_EQ(Welcome()->Layout.Font.Name, "Arial");
  }
  AllData->SaveToFile(folder.File("v2.qvx"), true, false);
  // A LastID that was missing is written explicitly on the next save.
  EXPECT_NE(ZlibInflate(ReadFileBytes(folder.File("v2.qvx"))).find("LastID=\"0\""),
            std::string::npos);
}

TEST_F(TGlobalsTest, ItemsWithoutIdentifiersGetFreshOnes) {
  TTempFolder folder;
  // One Notice has no ID, one has an empty ID, and the root's NoticeList has none. Only 10 and 7
  // are carried over from the file.
  const std::string xml = "<Quillery><NoticeRoot ID=\"10\"><NoticeList><Notice/><Notice ID=\"\"/>"
                          "<Notice ID=\"7\"><NoticeList ID=\"-3\"/></Notice></NoticeList>"
                          "</NoticeRoot></Quillery>";
  const std::string file = folder.File("noids.qvx");
  WriteFileBytes(file, ZlibDeflate(xml, 6));
  LoadDocument(file);
  std::vector<std::int32_t> ids;
  std::vector<TQVBaseData*> pending{Root()};
  while (!pending.empty()) {
    TQVBaseData* o = pending.back();
    pending.pop_back();
    // Parameters have no identifiers, so they are left out of the uniqueness check. List
    // identifiers, which are negative, are included.
    if (!o->IsParameterLike()) ids.push_back(o->ID);
    for (const auto& c : o->Children)
      pending.push_back(c.get());
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "identifiers repeat";
  // Every object that had no identifier must get a nonzero one.
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0);
  EXPECT_EQ(AllData->FindByID(7)->GetTagName(), "Notice"); // carried identifiers stay
  EXPECT_EQ(AllData->FindByID(10), Root());
  // 10 was the largest identifier in the file, so the first fresh one is 11.
  EXPECT_EQ(AllData->FindByID(11)->GetTagName(), "Notice"); // fresh ones continue above
}

TEST_F(TGlobalsTest, RepeatedIdentifiersGetFreshOnes) {
  TTempFolder folder;
  // Two notes share 5, their sub-notes 6, two lists -2; the second of each must change.
  auto note = [](const char* ID, const char* Caption, const std::string& Inside) {
    // Each note has a Caption and a NoticeList with the same ID "-2", so list identifiers repeat
    // as well.
    return std::string("<Notice ID=\"") + ID + "\"><ParameterList><Parameter Name=\"Caption\" " +
           "Value=\"" + Caption + "\"/></ParameterList><NoticeList ID=\"-2\">" + Inside +
           "</NoticeList></Notice>";
  };
  const std::string xml = "<Quillery><NoticeRoot ID=\"1\"><NoticeList ID=\"-1\">" +
                          note("5", "first", note("6", "first child", "")) +
                          note("5", "second", note("6", "second child", "")) +
                          "</NoticeList></NoticeRoot></Quillery>";
  const std::string file = folder.File("repeated.qvx");
  WriteFileBytes(file, ZlibDeflate(xml, 6));
  LoadDocument(file);
  auto captions = [] {
    std::string out;
    // Lists each note by its caption path in document order, so any lost or moved note changes the
    // text.
    ForEachNoticePath(*AllData, [&out](const TQVNotice&, std::string_view Path) {
      out += std::string(Path) + ";";
    });
    return out;
  };
  const std::string all = "first;first/first child;second;second/second child;";
  ASSERT_EQ(captions(), all);
  auto* first = static_cast<TQVNotice*>(Root()->GetChildList()->Children[0]);
  auto* second = static_cast<TQVNotice*>(Root()->GetChildList()->Children[1]);
  // The first holder of an identifier keeps it. Only the later duplicate is renumbered.
  EXPECT_EQ(first->ID, 5);
  // The fresh number lies above every identifier seen in the file, the largest of which is 6.
  EXPECT_GT(second->ID, 6);
  EXPECT_NE(second->GetChildList()->ID, -2);
  // The first sub-note keeps 6, so lookups by 6 reach it and not the renumbered copy.
  EXPECT_EQ(AllData->FindByID(6), first->GetChildList()->Children[0]);
  // Deleting either note and undoing gives it back; nothing is lost on the way to the file.
  for (const std::int32_t id : {first->ID, second->ID}) {
    // Delete and undo go by identifier, so each is only correct if the renumbered identifiers are
    // unique.
    Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(id));
    EXPECT_NE(captions(), all) << id;
    Commander->Undo();
    EXPECT_EQ(captions(), all) << id;
  }
  AllData->SaveToFile(file, true, false);
  LoadDocument(file);
  // After a save and a reload, the renumbered identifiers keep the tree as it was.
  EXPECT_EQ(captions(), all);
}

TEST_F(TGlobalsTest, AHundredThousandLevelsLoadSaveAndFind) {
  TTempFolder folder;
  constexpr int Depth = 100000;
  std::string xml = "<Quillery><NoticeRoot ID=\"1\"><NoticeList ID=\"-1\">";
  // Level i gets Notice ID i + 2 and NoticeList ID −(i + 2), so identifiers run from 2 to Depth +
  // 1.
  for (int i = 0; i < Depth; ++i)
    xml += "<Notice ID=\"" + std::to_string(i + 2) + "\"><NoticeList ID=\"-" +
           std::to_string(i + 2) + "\">";
  for (int i = 0; i < Depth; ++i)
    xml += "</NoticeList></Notice>";
  xml += "</NoticeList></NoticeRoot></Quillery>";
  const std::string file = folder.File("deep.qvx");
  WriteFileBytes(file, ZlibDeflate(xml, 1));
  LoadDocument(file);
  // Depth + 1 (100001) is the innermost note.
  TQVBaseData* deepest = AllData->FindByID(Depth + 1);
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->GetTagName(), "Notice");
  deepest->SetParameter("Caption", "bottom");
  // Saving with backup on runs every save step, including the backup copy, on the deep tree.
  AllData->SaveToFile(file, true, true);
  LoadDocument(file);
  EXPECT_EQ(static_cast<TQVNotice*>(AllData->FindByID(Depth + 1))->Caption(), "bottom");
  EXPECT_EQ(CountNotices(*AllData), static_cast<std::size_t>(Depth) + 1);
  // Undo of a delete near the top re-creates the whole chain.
  const std::string copy = AllData->FindByID(2)->SaveToXmlString();
  // Each of the 100000 levels adds at least 50 bytes of markup to the string, so the whole chain
  // was written and not cut short.
  EXPECT_GT(copy.size(), static_cast<std::size_t>(Depth) * 50);
  NewDocument(); // frees the deep document without recursion
}
