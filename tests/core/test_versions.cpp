// SPDX-License-Identifier: GPL-3.0-or-later
// Older versions: what every save keeps, what is pruned and when, and what the versions folder
// holds that is not a version of ours (other users' files, links, forged names and indexes), a
// full disk, a folder of another user.

#include "core/uQVError.h"
#include "model/uFileQVX.h"
#include "model/uQVDocumentStats.h"
#include "safety/uQVSafetyPaths.h"
#include "safety/uQVVersionIndex.h"
#include "safety/uQVVersions.h"
#include "test_settings_support.h"
#include "uTestFileSystem.h"
#include "uTestGlobals.h"

#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TVersionsTest : public TGlobalsTest {
protected:
  TTempFolder Data, Docs;
  settings_test::TEnvScope DataHome{"XDG_DATA_HOME", Data.Path.string()};
  std::string File = Docs.File("notes.qvx");

  // A save as the program makes it, with Keep versions; the keeper, to ask how it went.
  // Without a caption, the document is saved as it is.
  std::unique_ptr<TQVVersionKeeper> Save(const char* Caption, int Keep = 20) {
    if (!AllData || !AllData->GetNoticeRoot()) OpenTemplate();
    if (Caption) Welcome()->SetParameter("Caption", Caption);
    auto keeper = std::make_unique<TQVVersionKeeper>(File, Keep);
    AllData->SaveToFile(File, true, false);
    keeper->Commit(CollectDocumentStats(*AllData).Notices);
    return keeper;
  }
  std::string CaptionIn(const std::string& FileName) {
    LoadDocument(FileName);
    return Welcome()->Caption();
  }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (const TQVVersion& version : ListVersions(File))
      captions.push_back(CaptionIn(version.Path));
    return captions;
  }
  std::string Folder() const { return VersionsFolderOfDocument(File); }
  std::set<std::string> FilesInFolder() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
      names.insert(entry.path().filename().string());
    return names;
  }
  // The file replaced by something another program wrote.
  void WriteFromOutside(const std::string& Bytes) { WriteFileBytes(File, Bytes); }
};

ssize_t FailEveryWrite(int, const void*, std::size_t) {
  errno = EIO;
  return -1;
}

std::int64_t MillisecondsOf(const std::string& FileName) {
  struct stat info {};
  stat(FileName.c_str(), &info);
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

} // namespace

TEST_F(TVersionsTest, EverySaveKeepsThePreviousFileUnderTheTimeItWasSaved) {
  OpenTemplate();
  Welcome()->CreateChild();
  Save("first");
  EXPECT_TRUE(ListVersions(File).empty()) << "a first save has no previous version";
  const std::string first = ReadFileBytes(File);
  const std::int64_t firstTime = MillisecondsOf(File);
  Welcome()->CreateChild();
  const auto keeper = Save("second");
  EXPECT_EQ(keeper->Problem(), TQVVersionProblem::None);
  EXPECT_TRUE(keeper->Verified());
  Save("third");

  const std::vector<TQVVersion> versions = ListVersions(File);
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[1].Path, keeper->Kept());
  EXPECT_EQ(versions[1].Time, firstTime);
  EXPECT_EQ(versions[1].Size, first.size());
  EXPECT_EQ(versions[1].Notes, 2);
  EXPECT_EQ(versions[0].Notes, 3);
  EXPECT_TRUE(ReadFileBytes(versions[1].Path) == first);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"second", "first"}));
  // Named by the time, in UTC, in the document's own folder; for the user's eyes only.
  const std::string name = std::filesystem::path(versions[1].Path).filename().string();
  EXPECT_EQ(name.size(), std::string("2026-12-13_11-28-05.123Z.qvx").size()) << name;
  EXPECT_EQ(name.substr(name.size() - 5), "Z.qvx");
  EXPECT_EQ(std::filesystem::path(versions[1].Path).parent_path().string() + "/", Folder());
  struct stat info {};
  ASSERT_EQ(stat(versions[1].Path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
  ASSERT_EQ(stat(Folder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
  // Nothing else is left in the folder than the versions and the index.
  std::set<std::string> expected{"index"};
  for (const TQVVersion& version : versions)
    expected.insert(std::filesystem::path(version.Path).filename().string());
  EXPECT_EQ(FilesInFolder(), expected);
}

TEST_F(TVersionsTest, ASaveWithoutAChangeOrOfTheNewestVersionKeepsNoCopy) {
  Save("first");
  Save("second");
  ASSERT_EQ(ListVersions(File).size(), 1u);
  // Saved again as it is: the previous file is the file itself.
  const auto same = Save(nullptr);
  EXPECT_EQ(same->Kept(), "");
  EXPECT_EQ(ListVersions(File).size(), 1u);
  // The file put back as the newest version holds it: it is kept once.
  WriteFromOutside(ReadFileBytes(ListVersions(File)[0].Path));
  const auto again = Save("third");
  EXPECT_EQ(again->Kept(), "");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"first"}));
}

TEST_F(TVersionsTest, OnlyTheNumberToKeepStaysAndNoneWithoutAVersionThatOpens) {
  for (const char* caption : {"v1", "v2", "v3", "v4", "v5"})
    Save(caption, 3);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"v4", "v3", "v2"}));

  // Another program leaves a file that does not open: it is kept, unverified, and nothing goes.
  WriteFromOutside("\x78\x01 not a document");
  const auto broken = Save("v6", 3);
  EXPECT_NE(broken->Kept(), "");
  EXPECT_FALSE(broken->Verified());
  std::vector<TQVVersion> versions = ListVersions(File);
  ASSERT_EQ(versions.size(), 4u);
  EXPECT_EQ(versions[0].Path, broken->Kept());
  EXPECT_EQ(versions[0].Notes, -1);
  // The next save's version opens: now the oldest go.
  Save("v7", 3);
  versions = ListVersions(File);
  ASSERT_EQ(versions.size(), 3u);
  EXPECT_EQ(versions[1].Path, broken->Kept());
  EXPECT_EQ(CaptionIn(versions[0].Path), "v6");
  EXPECT_EQ(CaptionIn(versions[2].Path), "v4");

  // Fewer to keep: the next save prunes down to them.
  Save("v8", 1);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"v7"}));
  // None to keep: nothing is copied, nothing removed.
  const auto off = Save("v9", 0);
  EXPECT_EQ(off->Kept(), "");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"v7"}));
}

TEST_F(TVersionsTest, AFileChangedFromOutsideIsReadBackBeforeItCounts) {
  Save("first");
  // A valid document another program wrote: the index knows nothing of it, so the copy is
  // read through the loader, which finds its notes.
  OpenTemplate();
  for (int i = 0; i < 4; ++i)
    Welcome()->CreateChild();
  const std::string other = Docs.File("other.qvx");
  AllData->SaveToFile(other, true, false);
  WriteFromOutside(ReadFileBytes(other));
  OpenTemplate();
  const auto outside = Save("mine");
  EXPECT_TRUE(outside->Verified());
  EXPECT_EQ(ListVersions(File)[0].Notes, 5);
  // What the program itself saved is known by its bytes: the number of notes comes from the
  // index, here the one the save was told.
  auto keeper = std::make_unique<TQVVersionKeeper>(File, 20);
  Welcome()->SetParameter("Caption", "next");
  AllData->SaveToFile(File, true, false);
  keeper->Commit(1);
  Welcome()->SetParameter("Caption", "last");
  keeper = std::make_unique<TQVVersionKeeper>(File, 20);
  AllData->SaveToFile(File, true, false);
  keeper->Commit(1);
  EXPECT_TRUE(keeper->Verified());
  EXPECT_EQ(ListVersions(File)[0].Notes, 1);
}

TEST_F(TVersionsTest, AFailedSaveKeepsNoVersionAndLeavesNoCopy) {
  Save("first");
  Welcome()->SetParameter("Caption", "never");
  {
    TQVVersionKeeper keeper(File, 20);
    TQVFileOperation::SetWriteFunction(&FailEveryWrite);
    EXPECT_THROW(AllData->SaveToFile(File, true, false), EQVError);
    TQVFileOperation::SetWriteFunction(nullptr);
  }
  EXPECT_TRUE(ListVersions(File).empty());
  EXPECT_EQ(FilesInFolder(), std::set<std::string>{"index"});
}

TEST_F(TVersionsTest, TheCopyOfAnInterruptedSaveGoesWithTheNextOne) {
  Save("first");
  Save("second");
  // A save in progress in this process, and one of a process that ended before it was done.
  auto held = std::make_unique<TQVVersionKeeper>(File, 20);
  ASSERT_EQ(FilesInFolder().size(), 3u);
  const pid_t pid = fork();
  if (pid == 0) {
    new TQVVersionKeeper(File, 20);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(FilesInFolder().size(), 4u);
  Save("third");
  // The ended one's copy is gone; the one in progress stays until its save ends.
  EXPECT_EQ(FilesInFolder().size(), 4u);
  EXPECT_EQ(ListVersions(File).size(), 2u);
  held.reset();
  EXPECT_EQ(FilesInFolder().size(), 3u);
}

TEST_F(TVersionsTest, WhatIsNotAVersionOfOursIsNeitherListedNorRemoved) {
  Save("v1");
  Save("v2");
  const std::string folder = Folder();
  const std::string kept = ListVersions(File)[0].Path;
  // Names: only the ones the program writes are versions.
  const struct {
    const char* Name;
    bool Listed;
  } names[] = {
      {"2020-01-02_03-04-05.678Z.qvx", true},        {"2020-01-02_03-04-05.678Z_2.qvx", true},
      {"2020-01-02_03-04-05.678Z_1.qvx", false},     {"2020-01-02_03-04-05.678Z_02.qvx", false},
      {"2020-02-30_03-04-05.678Z.qvx", false},       {"2020-01-02_24-04-05.678Z.qvx", false},
      {"2020-01-02 03-04-05.678Z.qvx", false},       {"2020-01-02_03-04-05.678.qvx", false},
      {"2020-01-02_03-04-05.678Z.qvx.bak", false},   {"notes.qvx", false},
      {"2020-01-02_03-04-05.678Z_99999.qvx", false},
  };
  for (const auto& n : names)
    WriteFileBytes(folder + n.Name, "forged");
  // A link named as a version, to a file elsewhere, and a folder of that name.
  symlink(File.c_str(), (folder + "2021-01-01_00-00-00.000Z.qvx").c_str());
  std::filesystem::create_directory(folder + "2021-01-01_00-00-01.000Z.qvx");
  std::set<std::string> listed;
  for (const TQVVersion& version : ListVersions(File))
    listed.insert(std::filesystem::path(version.Path).filename().string());
  std::set<std::string> expected{std::filesystem::path(kept).filename().string()};
  for (const auto& n : names)
    if (n.Listed) expected.insert(n.Name);
  EXPECT_EQ(listed, expected);

  // A forged version is listed with what is known of it, and does not restore.
  const TQVVersion forged = ListVersions(File).back();
  EXPECT_EQ(forged.Notes, -1);
  EXPECT_EQ(forged.Size, 6u);
  try {
    RestoreVersion(forged, Docs.File("restored.qvx"));
    ADD_FAILURE() << "a forged version restored";
  } catch (const EQVError& error) {
    EXPECT_NE(std::string(error.what()).find("does not open"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(std::filesystem::exists(Docs.File("restored.qvx")));

  // Another user's file of a version's name: not listed, and not removed by pruning.
  if (geteuid() == 0) {
    const std::string foreign = folder + "2019-01-01_00-00-00.000Z.qvx";
    WriteFileBytes(foreign, "someone else's");
    ASSERT_EQ(chown(foreign.c_str(), 1234, 1234), 0);
    for (const auto& version : ListVersions(File))
      EXPECT_NE(version.Path, foreign);
    Save("v3", 1);
    EXPECT_TRUE(std::filesystem::exists(foreign));
  }
  // Pruning went by the listing: the link, the folder and the other names are still there.
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "2021-01-01_00-00-00.000Z.qvx"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "2021-01-01_00-00-01.000Z.qvx"));
  EXPECT_TRUE(std::filesystem::exists(folder + "notes.qvx"));
  EXPECT_TRUE(std::filesystem::exists(File));
}

TEST_F(TVersionsTest, ADamagedOrForgedIndexOnlyLosesTheNumbersOfNotes) {
  Save("v1");
  Save("v2");
  Save("v3");
  const std::string index = Folder() + "index";
  const std::string good = ReadFileBytes(index);
  const std::string versionLine = good.substr(good.find("version "));
  const std::string cases[] = {
      "",
      "not an index\n" + versionLine,
      "Quillery versions 1\nversion\nversion x\nversion 2020 1\nsaved 1 2\nsaved -1 -1 -1\n"
      "saved 1 99999999999 1\nversion 2020-01-02_03-04-05.678Z.qvx -5\n",
      "Quillery versions 1\nsaved 18446744073709551616 1 1\n" + versionLine.substr(0, 20),
      std::string("Quillery versions 1\n") + std::string(100000, '\0'),
      "Quillery versions 1\n" + std::string((1 << 20) + 10, 'x'),
  };
  for (const std::string& text : cases) {
    WriteFileBytes(index, text);
    const std::vector<TQVVersion> versions = ListVersions(File);
    ASSERT_EQ(versions.size(), 2u);
    for (const TQVVersion& version : versions)
      EXPECT_EQ(version.Notes, -1) << text.substr(0, 40);
  }
  // The next save writes it anew; the version that only the loader could vouch for counts.
  const auto keeper = Save("v4");
  EXPECT_TRUE(keeper->Verified());
  EXPECT_EQ(ListVersions(File)[0].Notes, 1);
}

TEST_F(TVersionsTest, AFolderOfAnotherUserOrALinkIsNotUsed) {
  Save("v1");
  const std::string folder = Folder();
  std::filesystem::remove_all(folder);
  // A link where the folder should be, to a folder elsewhere.
  TTempFolder elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.Path, folder.substr(0, folder.size() - 1));
  const auto linked = Save("v2");
  EXPECT_EQ(linked->Problem(), TQVVersionProblem::ForeignFolder);
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere.Path));
  EXPECT_EQ(CaptionIn(File), "v2") << "the save itself went on";
  std::filesystem::remove(folder.substr(0, folder.size() - 1));
  // A file in its place is no folder of ours either.
  WriteFileBytes(folder.substr(0, folder.size() - 1), "x");
  EXPECT_EQ(Save("v2")->Problem(), TQVVersionProblem::ForeignFolder);
  std::filesystem::remove(folder.substr(0, folder.size() - 1));
  if (geteuid() == 0) {
    std::filesystem::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), 1234, 1234), 0);
    const auto foreign = Save("v3");
    EXPECT_EQ(foreign->Problem(), TQVVersionProblem::ForeignFolder);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(CaptionIn(File), "v3");
  }
}

TEST_F(TVersionsTest, AFullDiskKeepsNoVersionButTheSaveGoesOn) {
  // Bodies that do not compress, so the file is larger than the small disk.
  OpenTemplate();
  std::uint32_t seed = 7;
  for (int i = 0; i < 50; ++i) {
    std::string body;
    for (int k = 0; k < 4000; ++k) {
      seed = seed * 1103515245 + 12345;
      body += static_cast<char>('a' + (seed >> 16) % 26);
    }
    Welcome()->CreateChild()->SetParameter("Note", body);
  }
  Save("v1");
  ASSERT_GT(ReadFileBytes(File).size(), 100000u);
  const std::string folder = Folder();
  const TTestMount disk = TTestMount::SmallDisk(folder, 64 * 1024);
  if (!disk.Ok()) GTEST_SKIP() << "no small disk can be mounted here";
  const auto full = Save("v2");
  EXPECT_EQ(full->Problem(), TQVVersionProblem::Failed);
  EXPECT_NE(full->Detail().find("No space left"), std::string::npos) << full->Detail();
  EXPECT_EQ(CaptionIn(File), "v2");
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the partial copy was not removed";
}

TEST_F(TVersionsTest, AVersionRestoresByteForByteAndEveryNameOfTheFileFindsIt) {
  Save("v1");
  Save("v2");
  const TQVVersion version = ListVersions(File)[0];
  const std::string out = Docs.File("restored.qvx");
  WriteFileBytes(out, "an older file there");
  EXPECT_EQ(RestoreVersion(version, out), 1u);
  EXPECT_TRUE(ReadFileBytes(out) == ReadFileBytes(version.Path));
  EXPECT_EQ(CaptionIn(out), "v1");
  // A relative name and a link to the file lead to the same versions.
  const std::string link = Docs.File("link.qvx");
  symlink(File.c_str(), link.c_str());
  EXPECT_EQ(ListVersions(link).size(), 1u);
  const std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(Docs.Path);
  EXPECT_EQ(ListVersions("notes.qvx").size(), 1u);
  EXPECT_EQ(ListVersions("./sub/../notes.qvx").size(), 1u);
  std::filesystem::current_path(cwd);
  // Another file of the same name in another folder has versions of its own.
  TTempFolder other;
  EXPECT_TRUE(ListVersions(other.File("notes.qvx")).empty());
}

TEST(VersionIndex, WrittenAsItIsReadAndNamesAsTheyAreWritten) {
  TQVVersionIndex index;
  index.Document = "/home/anna/Notizen/Büro & more.qvx";
  index.HasSaved = true;
  index.SavedSize = 40213412;
  index.SavedCrc = 4294967295u;
  index.SavedNotes = 100000;
  index.Notes = {{"2026-12-13_11-28-05.123Z.qvx", 99998}, {"2026-12-13_11-28-05.123Z_2.qvx", 0}};
  const std::string text = "Quillery versions 1\n"
                           "document /home/anna/Notizen/Büro & more.qvx\n"
                           "saved 40213412 4294967295 100000\n"
                           "version 2026-12-13_11-28-05.123Z.qvx 99998\n"
                           "version 2026-12-13_11-28-05.123Z_2.qvx 0\n";
  EXPECT_EQ(FormatVersionIndex(index), text);
  EXPECT_EQ(ParseVersionIndex(text), index);
  // Unknown keys, a carriage return, and a version without a number of notes are passed over.
  EXPECT_EQ(ParseVersionIndex(text + "later 1 2\nversion 2026-12-13_11-28-06.000Z.qvx\r\n"), index);

  std::int64_t time = 0;
  int serial = 0;
  ASSERT_TRUE(ParseVersionFileName("2026-12-13_11-28-05.123Z_12.qvx", time, serial));
  EXPECT_EQ(serial, 12);
  EXPECT_EQ(VersionFileName(time, serial), "2026-12-13_11-28-05.123Z_12.qvx");
  EXPECT_EQ(VersionFileName(time - 123), "2026-12-13_11-28-05.000Z.qvx");
  // Before 1970 and beyond the years a name can hold.
  EXPECT_EQ(VersionFileName(-1), "1969-12-31_23-59-59.999Z.qvx");
  EXPECT_EQ(VersionFileName(std::int64_t(400000) * 365 * 86400 * 1000), "");
  EXPECT_EQ(VersionFileName(time, 0), "");
  EXPECT_EQ(VersionFileName(time, MaxVersionSerial + 1), "");
}

TEST_F(TVersionsTest, ADocumentOfAVeryLongNameKeepsVersionsAsWell) {
  // 254 bytes of two-byte characters: the folder's name must be cut between characters.
  std::string name;
  while (name.size() < 250)
    name += "ä";
  File = Docs.File(name + ".qvx");
  Save("first");
  const auto keeper = Save("second");
  EXPECT_EQ(keeper->Problem(), TQVVersionProblem::None) << keeper->Detail();
  ASSERT_EQ(ListVersions(File).size(), 1u);
  const std::string folder = std::filesystem::path(Folder()).parent_path().filename().string();
  EXPECT_LE(folder.size(), 255u);
  EXPECT_EQ(folder.rfind(name.substr(0, 200) + "-", 0), 0u) << folder;
}

// The index is a file anybody with the user's rights can write: a count of notes that does not
// belong to the version as it lies there is not shown as if it did.
TEST_F(TVersionsTest, ACountOfNotesTheIndexCannotVouchForIsUnknown) {
  Save("v1");
  Save("v2");
  const std::vector<TQVVersion> before = ListVersions(File);
  ASSERT_EQ(before.size(), 1u);
  ASSERT_EQ(before[0].Notes, 1);
  const std::string index = Folder() + "index";
  const std::string good = ReadFileBytes(index);
  const std::string name = std::filesystem::path(before[0].Path).filename().string();
  const std::size_t document = good.find("document ");
  ASSERT_NE(document, std::string::npos) << good;
  const std::string elsewhere = good.substr(0, document) + "document /elsewhere/notes.qvx" +
                                good.substr(good.find('\n', document));
  const std::string cases[] = {
      // More notes than a file of this size can hold.
      "Quillery versions 1\nversion " + name + " 9223372036854775807\n",
      "Quillery versions 1\nversion " + name + " " + std::to_string(before[0].Size * 1032) + "\n",
      // The index of another document.
      elsewhere,
  };
  for (const std::string& text : cases) {
    WriteFileBytes(index, text);
    EXPECT_EQ(ListVersions(File)[0].Notes, -1) << text;
  }
  WriteFileBytes(index, good);
  EXPECT_EQ(ListVersions(File)[0].Notes, 1);
}
