// SPDX-License-Identifier: GPL-3.0-or-later
// The file as the document knows it: the stamp a load and a save leave with the document, and
// how the file on disk is compared with it, once before a save and again and again while a
// window watches it.

#include "core/uQVError.h"
#include "model/uQVFileStamp.h"
#include "safety/uQVDiskCheck.h"
#include "uTestGlobals.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

struct stat StatOf(const std::string& File) {
  struct stat info {};
  stat(File.c_str(), &info);
  return info;
}

TQVFileStamp StatFileStampOf(const std::string& File) {
  int error = 0;
  return StatFileStamp(File, error);
}

// Gives File the modification time Nanoseconds, as sync tools do that copy a file's time.
void SetModified(const std::string& File, std::int64_t Nanoseconds) {
  const timespec times[2] = {
      {0, UTIME_OMIT},
      {static_cast<time_t>(Nanoseconds / 1000000000), static_cast<long>(Nanoseconds % 1000000000)}};
  ASSERT_EQ(utimensat(AT_FDCWD, File.c_str(), times, 0), 0);
}

// Writes Bytes beside File and renames them over it, as sync tools replace a file.
void ReplaceAtomically(const std::string& File, const std::string& Bytes) {
  WriteFileBytes(File + ".incoming", Bytes);
  ASSERT_EQ(std::rename((File + ".incoming").c_str(), File.c_str()), 0);
}

// The same number of bytes, each one different, written into the same file.
std::string Flipped(const std::string& Bytes) {
  std::string other = Bytes;
  for (char& c : other)
    c = static_cast<char>(~c);
  return other;
}

class TDiskCheckTest : public TGlobalsTest {
protected:
  TTempFolder Folder;
  std::string File = Folder.File("notes.qvx");
  // The template saved as File, the document bound to it.
  void SaveTemplate() {
    OpenTemplate();
    AllData->SaveToFile(File, true, false);
  }
};

} // namespace

TEST_F(TDiskCheckTest, LoadAndSaveStampTheFileAsReadOrWritten) {
  struct TCase {
    const char* Name;
    std::function<void()> Act;
  };
  const TCase cases[] = {
      {"save", [this] { AllData->SaveToFile(File, true, true); }},
      {"save as plain XML", [this] { AllData->SaveToFile(File, false); }},
      {"save of a hard-linked file, in place",
       [this] {
         ASSERT_EQ(link(File.c_str(), Folder.File("link.qvx").c_str()), 0);
         Welcome()->SetParameter("Caption", "in place");
         AllData->SaveToFile(File, true, false);
       }},
      {"load", [this] { LoadDocument(File); }},
  };
  for (const TCase& c : cases) {
    SaveTemplate();
    c.Act();
    const std::string bytes = ReadFileBytes(File);
    const struct stat info = StatOf(File);
    const TQVFileStamp& stamp = AllData->FileStamp;
    EXPECT_TRUE(stamp.Hashed) << c.Name;
    EXPECT_EQ(stamp.Identity, IdentityOf(File)) << c.Name;
    EXPECT_EQ(stamp.Size, bytes.size()) << c.Name;
    EXPECT_EQ(stamp.Modified, info.st_mtim.tv_sec * 1000000000ll + info.st_mtim.tv_nsec) << c.Name;
    EXPECT_EQ(stamp.Crc, crc32(0, reinterpret_cast<const Bytef*>(bytes.data()),
                               static_cast<uInt>(bytes.size())))
        << c.Name;
    EXPECT_EQ(ReadFileStamp(File), stamp) << c.Name;
    std::filesystem::remove(Folder.File("link.qvx"));
  }
  OpenTemplate();
  EXPECT_FALSE(AllData->FileStamp.Known());
}

// Large files are read in two halves at once: the stamp is still that of the whole file, at
// every size around the split, and a file of a few bytes is read whole.
TEST_F(TDiskCheckTest, AStampReadInPartsIsThatOfTheWholeFile) {
  std::string bytes;
  std::uint32_t seed = 5;
  for (const std::size_t size : {std::size_t(3), std::size_t(8) << 20, (std::size_t(8) << 20) + 1,
                                 (std::size_t(9) << 20) + 12345, std::size_t(17) << 20}) {
    while (bytes.size() < size) {
      seed = seed * 1103515245 + 12345;
      bytes += static_cast<char>(seed >> 16);
    }
    const std::string content = bytes.substr(0, size);
    WriteFileBytes(File, content);
    const TQVFileStamp stamp = ReadFileStamp(File);
    EXPECT_EQ(stamp.Size, size);
    EXPECT_EQ(stamp.Crc, crc32(0, reinterpret_cast<const Bytef*>(content.data()),
                               static_cast<uInt>(content.size())))
        << size << " bytes";
  }
}

TEST_F(TDiskCheckTest, AFailedSaveKeepsTheDocumentBoundToItsFile) {
  SaveTemplate();
  const TQVFileStamp before = AllData->FileStamp;
  Welcome()->SetParameter("Caption", "changed");
  EXPECT_THROW(AllData->SaveToFile(Folder.File("no-such-folder/other.qvx"), true), EQVError);
  EXPECT_EQ(AllData->FileName, File);
  EXPECT_EQ(AllData->FileStamp, before);
  EXPECT_TRUE(AllData->GetModified());
}

// Every way another program can leave the file, seen by a quick look (metadata, then the
// bytes where those changed) and by the thorough look before a save (always the bytes).
TEST_F(TDiskCheckTest, WhatCountsAsAChange) {
  using S = TQVDiskState;
  struct TCase {
    const char* Name;
    std::function<void(const std::string& Bytes, const TQVFileStamp& Known)> Act;
    S Quick, Thorough;
  };
  const TCase cases[] = {
      {"untouched", [](const std::string&, const TQVFileStamp&) {}, S::Unchanged, S::Unchanged},
      {"touched",
       [this](const std::string&, const TQVFileStamp& K) { SetModified(File, K.Modified + 5000); },
       S::Unchanged, S::Unchanged},
      {"replaced by an identical copy",
       [this](const std::string& B, const TQVFileStamp&) { ReplaceAtomically(File, B); },
       S::Unchanged, S::Unchanged},
      {"replaced by other bytes",
       [this](const std::string& B, const TQVFileStamp&) { ReplaceAtomically(File, B + "more"); },
       S::Changed, S::Changed},
      {"rewritten in place",
       [this](const std::string& B, const TQVFileStamp& K) {
         WriteFileBytes(File, Flipped(B));
         SetModified(File, K.Modified + 1);
       },
       S::Changed, S::Changed},
      // Same file, size and time: only the bytes tell, which is why a save reads them.
      {"rewritten in place, its time put back",
       [this](const std::string& B, const TQVFileStamp& K) {
         WriteFileBytes(File, Flipped(B));
         SetModified(File, K.Modified);
       },
       S::Unchanged, S::Changed},
      {"emptied", [this](const std::string&, const TQVFileStamp&) { WriteFileBytes(File, ""); },
       S::Changed, S::Changed},
      {"deleted",
       [this](const std::string&, const TQVFileStamp&) { std::filesystem::remove(File); }, S::Gone,
       S::Gone},
      {"renamed",
       [this](const std::string&, const TQVFileStamp&) {
         std::filesystem::rename(File, Folder.File("renamed.qvx"));
       },
       S::Gone, S::Gone},
      {"its folder moved away",
       [this](const std::string&, const TQVFileStamp&) {
         std::filesystem::rename(Folder.Path / "docs", Folder.Path / "moved");
       },
       S::Gone, S::Gone},
      {"a folder in its place",
       [this](const std::string&, const TQVFileStamp&) {
         std::filesystem::remove(File);
         std::filesystem::create_directory(File);
       },
       S::Gone, S::Gone},
  };
  for (const TCase& c : cases) {
    for (const bool thorough : {false, true}) {
      std::filesystem::remove_all(Folder.Path / "docs");
      std::filesystem::remove_all(Folder.Path / "moved");
      std::filesystem::create_directory(Folder.Path / "docs");
      File = Folder.File("docs/notes.qvx");
      SaveTemplate();
      const TQVFileStamp known = AllData->FileStamp;
      c.Act(ReadFileBytes(File), known);
      const TQVDiskCheck check = CheckFileOnDisk(File, known, thorough);
      EXPECT_EQ(check.State, thorough ? c.Thorough : c.Quick)
          << c.Name << (thorough ? ", thorough" : ", quick");
      if (check.State == S::Unchanged && std::filesystem::is_regular_file(File)) {
        // What to keep from now on: the file as it is now.
        EXPECT_TRUE(check.Disk.SameMetadata(StatFileStampOf(File))) << c.Name;
        EXPECT_EQ(check.Disk.Crc, known.Crc) << c.Name;
      }
    }
  }
}

TEST_F(TDiskCheckTest, NothingToCompareIsNoChange) {
  OpenTemplate();
  EXPECT_EQ(CheckFileOnDisk(File, AllData->FileStamp, true).State, TQVDiskState::Unchanged);
}

TEST_F(TDiskCheckTest, OwnSavesAreNoChange) {
  SaveTemplate();
  for (const char* caption : {"one", "two"}) {
    Welcome()->SetParameter("Caption", caption);
    AllData->SaveToFile(File, true, true);
    EXPECT_EQ(CheckFileOnDisk(File, AllData->FileStamp, true).State, TQVDiskState::Unchanged)
        << caption;
  }
}

namespace {

using TNews = TQVDiskMonitor::TNews;

class TDiskMonitorTest : public TDiskCheckTest {
protected:
  TQVDiskMonitor Monitor;
  std::int64_t Now = 1000;
  // Looks after Wait milliseconds more.
  TNews LookAfter(std::int64_t Wait) {
    Now += Wait;
    return Monitor.Look(File, AllData->FileStamp, Now);
  }
  // Looks until the change has held still long enough, as the window's timer does.
  TNews Settled() {
    const TNews first = LookAfter(1);
    if (first != TNews::None) return first;
    return LookAfter(TQVDiskMonitor::SettleTime);
  }
};

} // namespace

TEST_F(TDiskMonitorTest, EachChangeIsToldOnceWhenItHoldsStill) {
  SaveTemplate();
  const std::string bytes = ReadFileBytes(File);
  EXPECT_EQ(LookAfter(1), TNews::None);
  ReplaceAtomically(File, bytes + "1");
  EXPECT_FALSE(Monitor.Pending());
  EXPECT_EQ(LookAfter(1), TNews::None) << "seen, not yet still";
  EXPECT_TRUE(Monitor.Pending()) << "to be looked at again";
  EXPECT_EQ(LookAfter(TQVDiskMonitor::SettleTime - 1), TNews::None) << "not yet still";
  EXPECT_EQ(LookAfter(1), TNews::Changed);
  EXPECT_FALSE(Monitor.Pending());
  EXPECT_EQ(LookAfter(5000), TNews::None) << "told once";
  ReplaceAtomically(File, bytes + "2");
  EXPECT_EQ(Settled(), TNews::Changed) << "another version";
  EXPECT_EQ(Settled(), TNews::None);
}

TEST_F(TDiskMonitorTest, AFileBeingWrittenIsNotToldUntilItHoldsStill) {
  SaveTemplate();
  std::string bytes = ReadFileBytes(File);
  for (int i = 0; i < 10; ++i) {
    bytes += "more";
    WriteFileBytes(File, bytes);
    EXPECT_EQ(LookAfter(TQVDiskMonitor::SettleTime + 1), TNews::None) << i;
  }
  EXPECT_EQ(LookAfter(TQVDiskMonitor::SettleTime), TNews::Changed);
}

TEST_F(TDiskMonitorTest, TheSameBytesAgainAreNoNewsAndBecomeTheKnownFile) {
  SaveTemplate();
  const TQVFileStamp before = AllData->FileStamp;
  ReplaceAtomically(File, ReadFileBytes(File));
  EXPECT_EQ(Settled(), TNews::None);
  EXPECT_EQ(LookAfter(5000), TNews::None);
  EXPECT_FALSE(AllData->FileStamp.SameMetadata(before));
  EXPECT_TRUE(AllData->FileStamp.SameMetadata(StatFileStampOf(File)));
  EXPECT_TRUE(AllData->FileStamp.SameBytes(before));
}

TEST_F(TDiskMonitorTest, OwnSavesAreNoNews) {
  SaveTemplate();
  for (const char* caption : {"one", "two", "three"}) {
    Welcome()->SetParameter("Caption", caption);
    AllData->SaveToFile(File, true, true);
    EXPECT_EQ(Settled(), TNews::None) << caption;
  }
}

TEST_F(TDiskMonitorTest, AFileThatGoesIsToldOnceAndAgainAfterItCameBack) {
  SaveTemplate();
  const std::string moved = Folder.File("moved.qvx");
  std::filesystem::rename(File, moved);
  EXPECT_EQ(Settled(), TNews::Gone);
  EXPECT_EQ(LookAfter(5000), TNews::None);
  std::filesystem::rename(moved, File);
  EXPECT_EQ(Settled(), TNews::None) << "back as it was";
  std::filesystem::remove(File);
  EXPECT_EQ(Settled(), TNews::Gone);
  WriteFileBytes(File, "something else");
  EXPECT_EQ(Settled(), TNews::Changed) << "back with other bytes";
}

TEST_F(TDiskMonitorTest, ANewDocumentHasNothingToWatch) {
  OpenTemplate();
  WriteFileBytes(File, "anything");
  EXPECT_EQ(Settled(), TNews::None);
}
