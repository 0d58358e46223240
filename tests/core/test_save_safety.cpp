// SPDX-License-Identifier: GPL-3.0-or-later
// What a save keeps besides the content: extended attributes and access control lists, the
// other names of a hard-linked file, a save into a folder that takes no new files (written in
// place after a copy of the previous version), and backups of a file opened through a symbolic
// link, beside the link.

#include "core/uQVError.h"
#include "model/uFileQVX.h"
#include "model/uQVNotData.h"
#include "uTestFileSystem.h"
#include "uTestGlobals.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::set<std::string> FilesIn(const std::filesystem::path& Folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    names.insert(entry.path().filename().string());
  return names;
}

std::string Attribute(const std::string& File, const char* Name) {
  char value[1024];
  const ssize_t size = getxattr(File.c_str(), Name, value, sizeof value);
  return size < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(size));
}

ino_t InodeOf(const std::string& File) {
  struct stat info {};
  stat(File.c_str(), &info);
  return info.st_ino;
}

// An access control list in the kernel's form: the owner may read and write, user 1234 and
// the group may read, others nothing.
std::string ReadableForUser1234() {
  std::string acl;
  auto put32 = [&acl](std::uint32_t V) {
    for (int i = 0; i < 4; ++i)
      acl += static_cast<char>(V >> (8 * i));
  };
  auto entry = [&](std::uint16_t Tag, std::uint16_t Perm, std::uint32_t Id) {
    acl += static_cast<char>(Tag & 0xFF);
    acl += static_cast<char>(Tag >> 8);
    acl += static_cast<char>(Perm & 0xFF);
    acl += static_cast<char>(Perm >> 8);
    put32(Id);
  };
  put32(2);                   // version
  entry(0x01, 6, 0xFFFFFFFF); // the owner
  entry(0x02, 4, 1234);       // user 1234
  entry(0x04, 4, 0xFFFFFFFF); // the group
  entry(0x10, 4, 0xFFFFFFFF); // the mask
  entry(0x20, 0, 0xFFFFFFFF); // others
  return acl;
}

// Fails the write that would pass Budget bytes in all, once; every other write goes through.
std::size_t Budget = 0, Written = 0;
bool Failed = false;
ssize_t FailOnceAt(int Fd, const void* Data, std::size_t Size) {
  if (!Failed && Written >= Budget) {
    Failed = true;
    errno = EIO;
    return -1;
  }
  if (!Failed && Size > Budget - Written) Size = Budget - Written;
  const ssize_t done = write(Fd, Data, Size);
  if (done > 0) Written += static_cast<std::size_t>(done);
  return done;
}

// Runs its action when the scope ends, also when a failed assertion ends it early.
struct TAtExit {
  std::function<void()> Action;
  ~TAtExit() {
    if (Action) Action();
  }
};

class TSaveSafetyTest : public TGlobalsTest {
protected:
  void SetCaption(const char* Caption) { Welcome()->SetParameter("Caption", Caption); }
  std::string CaptionIn(const std::string& FileName) {
    LoadDocument(FileName);
    return Welcome()->Caption();
  }
};

} // namespace

TEST_F(TSaveSafetyTest, ExtendedAttributesAndAccessListsStayWithTheFile) {
  TTempFolder folder;
  const std::string file = folder.File("notes.qvx");
  OpenTemplate();
  AllData->SaveToFile(file, true, true);
  if (setxattr(file.c_str(), "user.quillery.test", "kept", 4, 0) != 0)
    GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
  const std::string acl = ReadableForUser1234();
  const bool withAcl =
      setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  const std::string aclBefore = Attribute(file, "system.posix_acl_access");
  struct stat before {};
  stat(file.c_str(), &before);
  for (const char* caption : {"second", "third"}) { // the second save makes a backup too
    SetCaption(caption);
    AllData->SaveToFile(file, true, true);
    EXPECT_EQ(Attribute(file, "user.quillery.test"), "kept") << caption;
    if (withAcl) {
      EXPECT_EQ(Attribute(file, "system.posix_acl_access"), aclBefore) << caption;
    }
    struct stat after {};
    stat(file.c_str(), &after);
    EXPECT_EQ(after.st_mode, before.st_mode) << caption;
  }
  EXPECT_EQ(CaptionIn(file), "third");
  if (!withAcl) GTEST_SKIP() << "access control lists are not kept by this file system";
}

TEST_F(TSaveSafetyTest, AHardLinkedFileStaysOneFile) {
  TTempFolder folder;
  const std::string file = folder.File("notes.qvx"), other = folder.File("other-name.qvx");
  OpenTemplate();
  SetCaption("first");
  AllData->SaveToFile(file, true, true);
  ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
  const std::string first = ReadFileBytes(file);
  const ino_t inode = InodeOf(file);
  SetCaption("second");
  AllData->SaveToFile(file, true, true);
  EXPECT_EQ(InodeOf(file), inode);
  EXPECT_EQ(InodeOf(other), inode);
  EXPECT_TRUE(ReadFileBytes(file + ".bak") == first);
  EXPECT_EQ(FilesIn(folder.Path),
            (std::set<std::string>{"notes.qvx", "other-name.qvx", "notes.qvx.bak"}));
  EXPECT_FALSE(AllData->GetModified());
  EXPECT_EQ(CaptionIn(other), "second");
}

TEST_F(TSaveSafetyTest, AnInPlaceWriteThatFailsPutsThePreviousVersionBack) {
  TTempFolder folder;
  const std::string file = folder.File("notes.qvx"), other = folder.File("other-name.qvx");
  OpenTemplate();
  std::uint32_t seed = 5;
  for (int i = 0; i < 60; ++i) {
    std::string body;
    for (int k = 0; k < 1000; ++k) {
      seed = seed * 1103515245 + 12345;
      body += static_cast<char>('a' + (seed >> 16) % 26);
    }
    Welcome()->CreateChild()->SetParameter("Note", body);
  }
  SetCaption("first");
  AllData->SaveToFile(file, true, false);
  ASSERT_EQ(link(file.c_str(), other.c_str()), 0);
  const std::string good = ReadFileBytes(file);
  ASSERT_GT(good.size(), 8u * 4096);
  std::size_t failures = 0;
  // The write fails once, at every 4 KiB of the copy and the new version written in place.
  for (Budget = 0; Budget < 3 * good.size(); Budget += 4096) {
    SetCaption("second");
    Written = 0;
    Failed = false;
    TQVFileOperation::SetWriteFunction(&FailOnceAt);
    bool saved = false;
    try {
      AllData->SaveToFile(file, true, false);
      saved = true;
    } catch (const EQVError& error) {
      ++failures;
      EXPECT_NE(std::string(error.what()).find(std::strerror(EIO)), std::string::npos)
          << error.what();
    }
    TQVFileOperation::SetWriteFunction(nullptr);
    EXPECT_EQ(InodeOf(other), InodeOf(file)) << "budget " << Budget;
    EXPECT_EQ(FilesIn(folder.Path), (std::set<std::string>{"notes.qvx", "other-name.qvx"}))
        << "budget " << Budget;
    if (saved) {
      EXPECT_EQ(CaptionIn(other), "second") << "budget " << Budget;
      WriteFileBytes(file, good); // the same file again, for the next round
      LoadDocument(file);
    } else {
      EXPECT_TRUE(ReadFileBytes(other) == good) << "budget " << Budget;
      EXPECT_TRUE(AllData->GetModified());
    }
  }
  EXPECT_GE(failures, good.size() / 4096);
}

TEST_F(TSaveSafetyTest, AFolderThatTakesNoNewFilesIsSavedInPlace) {
  TTempFolder folder, temporary;
  const std::string docs = folder.File("docs"), file = docs + "/notes.qvx";
  std::filesystem::create_directory(docs);
  // The temporary folder takes the copy of the previous version where the folder cannot.
  const char* oldTmp = std::getenv("TMPDIR");
  const TAtExit restoreTmp{[kept = std::string(oldTmp ? oldTmp : ""), had = oldTmp != nullptr] {
    if (had)
      setenv("TMPDIR", kept.c_str(), 1);
    else
      unsetenv("TMPDIR");
  }};
  setenv("TMPDIR", temporary.Path.c_str(), 1);
  for (const bool withBackup : {true, false}) {
    for (const bool backupThere : {true, false}) {
      const std::string what = std::string(withBackup ? "backup" : "no backup") +
                               (backupThere ? ", one there" : ", none there");
      std::filesystem::remove(file + ".bak");
      OpenTemplate();
      SetCaption("first");
      AllData->SaveToFile(file, true, false);
      if (backupThere) WriteFileBytes(file + ".bak", "an older backup");
      const std::string first = ReadFileBytes(file);
      const std::set<std::string> files = FilesIn(docs);
      // Permission bits do not stop root; the immutable attribute does.
      TAtExit undo;
      if (geteuid() != 0) {
        chmod(docs.c_str(), 0500);
        undo.Action = [docs] { chmod(docs.c_str(), 0700); };
      } else if (SetImmutable(docs, true)) {
        undo.Action = [docs] { SetImmutable(docs, false); };
      } else {
        GTEST_SKIP() << "no way to make a folder take no new files here";
      }
      const ino_t inode = InodeOf(file);
      SetCaption("second");
      AllData->SaveToFile(file, true, withBackup);
      EXPECT_EQ(InodeOf(file), inode) << what;
      EXPECT_EQ(FilesIn(docs), files) << what;
      EXPECT_TRUE(FilesIn(temporary.Path).empty()) << what;
      if (backupThere) {
        EXPECT_TRUE(ReadFileBytes(file + ".bak") == (withBackup ? first : "an older backup"))
            << what;
      }
      EXPECT_EQ(CaptionIn(file), "second") << what;
    }
  }
}

TEST_F(TSaveSafetyTest, TheBackupOfALinkedFileLiesBesideTheLink) {
  TTempFolder folder;
  std::filesystem::create_directory(folder.Path / "real");
  std::filesystem::create_directory(folder.Path / "links");
  const std::string file = folder.File("real/notes.qvx"), link = folder.File("links/notes.qvx");
  OpenTemplate();
  SetCaption("first");
  AllData->SaveToFile(file, true, true);
  std::filesystem::create_symlink("../real/notes.qvx", link);
  const std::string first = ReadFileBytes(file);
  SetCaption("second");
  AllData->SaveToFile(link, true, true);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_FALSE(std::filesystem::is_symlink(link + ".bak"));
  EXPECT_TRUE(ReadFileBytes(link + ".bak") == first);
  EXPECT_EQ(FilesIn(folder.Path / "real"), (std::set<std::string>{"notes.qvx"}));
  EXPECT_EQ(CaptionIn(file), "second");
  // The backup command on its own does the same.
  EXPECT_TRUE(TQVFileOperation::BackupFile(link));
  EXPECT_TRUE(ReadFileBytes(link + ".bak") == ReadFileBytes(file));
  EXPECT_EQ(FilesIn(folder.Path / "real"), (std::set<std::string>{"notes.qvx"}));
}
