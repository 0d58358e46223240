// SPDX-License-Identifier: GPL-3.0-or-later
// Saving when the system says no: a disk that fills up, a write the kernel stops at every 4 KiB
// boundary, a read-only file and a read-only mount. Each time the save reports the failure,
// the previous file and its backup stay byte for byte as they were, and no temporary file is
// left behind. A folder that only takes no new files, around a file that may be written, gets
// the save written in place.

#include "core/uQVError.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "uTestFileSystem.h"
#include "uTestGlobals.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Notes with bodies of random letters: they compress poorly, so the file spans many blocks.
void AddIncompressibleNotes(TQVBaseItem* Parent, int Count, std::size_t BodySize) {
  std::uint32_t seed = 7;
  for (int i = 0; i < Count; ++i) {
    std::string body = "{\\rtf1 ";
    for (std::size_t k = 0; k < BodySize; ++k) {
      seed = seed * 1103515245 + 12345;
      body += static_cast<char>('a' + (seed >> 16) % 26);
    }
    Parent->CreateChild()->SetParameter("Note", body + "}");
  }
}

std::set<std::string> FilesIn(const std::filesystem::path& Folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The versions a fault test starts from: the file holds "second", its backup "first", and the
// document in memory says "third", unsaved.
struct TVersions {
  std::string File, Backup;
};

class TSaveFaultTest : public TGlobalsTest {
protected:
  TVersions SaveTwoVersions(const std::string& FileName) {
    OpenTemplate();
    AddIncompressibleNotes(Welcome(), 100, 1000);
    Welcome()->SetParameter("Caption", "first");
    AllData->SaveToFile(FileName, true, true);
    Welcome()->SetParameter("Caption", "second");
    AllData->SaveToFile(FileName, true, true);
    Welcome()->SetParameter("Caption", "third");
    return {ReadFileBytes(FileName), ReadFileBytes(FileName + ".bak")};
  }
  // Whether FileName loads and its first note has Caption; the document in memory is replaced.
  std::string CaptionIn(const std::string& FileName) {
    LoadDocument(FileName);
    return Welcome()->Caption();
  }
};

struct TToolRun {
  int Code = -1;
  std::string Error;
};

// Runs quillery-tool in a child process whose files may not grow beyond Limit bytes: the kernel
// refuses the write that would pass it, as a full disk refuses the next block.
TToolRun RunToolWithFileSizeLimit(std::vector<std::string> Arguments, rlim_t Limit) {
  Arguments.insert(Arguments.begin(), QV_TOOL_PATH);
  std::vector<char*> argv;
  for (std::string& a : Arguments)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  int errors[2];
  if (pipe(errors) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    // The message goes through a pipe: a file would be held to the limit too.
    dup2(errors[1], 2);
    close(errors[0]);
    close(errors[1]);
    const rlimit limit{Limit, Limit};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing the process
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(errors[1]);
  TToolRun run;
  char buffer[4096];
  ssize_t got;
  while ((got = read(errors[0], buffer, sizeof buffer)) > 0)
    run.Error.append(buffer, static_cast<std::size_t>(got));
  close(errors[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return run;
}

std::size_t FreeBytes(const std::string& Folder) {
  struct statvfs info {};
  statvfs(Folder.c_str(), &info);
  return static_cast<std::size_t>(info.f_bavail) * info.f_frsize;
}

// Fills the file system of Folder with one file until Keep bytes are left.
void FillUpTo(const std::string& Filler, std::size_t Keep, std::size_t Free) {
  const int fd = open(Filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const std::string block(1 << 16, 'x');
  for (std::size_t left = Free - Keep; left > 0;) {
    const ssize_t n = write(fd, block.data(), std::min(left, block.size()));
    if (n <= 0) break;
    left -= static_cast<std::size_t>(n);
  }
  close(fd);
}

enum class TWay { PermissionBits, ImmutableAttribute, ReadOnlyMount };

// Makes Path read-only in the given way and returns what undoes it; empty where this way does
// not work here (permission bits do not stop root).
std::function<void()> Protect(TWay Way, const std::string& Path, bool Folder) {
  switch (Way) {
  case TWay::PermissionBits:
    if (geteuid() == 0) return {};
    chmod(Path.c_str(), Folder ? 0500 : 0400);
    return [Path, Folder] { chmod(Path.c_str(), Folder ? 0700 : 0600); };
  case TWay::ImmutableAttribute:
    if (!SetImmutable(Path, true)) return {};
    return [Path] { SetImmutable(Path, false); };
  case TWay::ReadOnlyMount: {
    auto mount = std::make_shared<TTestMount>(TTestMount::ReadOnly(Path));
    if (!mount->Ok()) return {};
    return [mount]() mutable { mount.reset(); };
  }
  }
  return {};
}

} // namespace

TEST_F(TSaveFaultTest, AWriteStoppedAtEvery4KiBBoundaryLosesNothing) {
  TTempFolder folder;
  std::filesystem::create_directory(folder.Path / "docs");
  const std::string file = folder.File("docs/notes.qvx"), input = folder.File("third.qvx");
  const TVersions before = SaveTwoVersions(file);
  AllData->SaveToFile(input, true, false);
  const std::size_t newSize = ReadFileBytes(input).size();
  ASSERT_GT(newSize, 8u * 4096);
  std::size_t failures = 0;
  for (rlim_t limit = 0;; limit += 4096) {
    ASSERT_LT(limit, 2 * newSize + 65536) << "the conversion never succeeded";
    const TToolRun run = RunToolWithFileSizeLimit({"convert", "--backup", input, file}, limit);
    if (run.Code == 0) {
      EXPECT_GE(limit, newSize);
      break;
    }
    ++failures;
    EXPECT_EQ(run.Code, 1) << "limit " << limit;
    EXPECT_NE(run.Error.find("Could not save"), std::string::npos) << run.Error;
    EXPECT_NE(run.Error.find(std::strerror(EFBIG)), std::string::npos) << run.Error;
    EXPECT_EQ(std::count(run.Error.begin(), run.Error.end(), '\n'), 1) << run.Error;
    EXPECT_TRUE(ReadFileBytes(file) == before.File) << "limit " << limit;
    EXPECT_TRUE(ReadFileBytes(file + ".bak") == before.Backup) << "limit " << limit;
    EXPECT_EQ(FilesIn(folder.Path / "docs"), (std::set<std::string>{"notes.qvx", "notes.qvx.bak"}))
        << "limit " << limit;
  }
  EXPECT_GE(failures, newSize / 4096);
  EXPECT_TRUE(ReadFileBytes(file + ".bak") == before.File);
  EXPECT_EQ(CaptionIn(file), "third");
  EXPECT_EQ(CaptionIn(file + ".bak"), "second");
}

TEST_F(TSaveFaultTest, ADiskThatFillsUpLosesNothing) {
  if (!PrivateMountsAvailable())
    GTEST_SKIP() << "mounting a small file system needs root (CAP_SYS_ADMIN)";
  TTempFolder folder;
  const std::string disk = folder.File("disk");
  std::filesystem::create_directory(disk);
  const TTestMount mount = TTestMount::SmallDisk(disk, 1 << 20);
  ASSERT_TRUE(mount.Ok());
  const std::string file = disk + "/notes.qvx", filler = folder.File("disk/filler");
  const TVersions before = SaveTwoVersions(file);
  const std::size_t free = FreeBytes(disk);
  std::size_t failures = 0;
  for (std::size_t keep = 0;; keep += 4096) {
    ASSERT_LT(keep, free) << "the save never succeeded";
    FillUpTo(filler, keep, free);
    ASSERT_EQ(FreeBytes(disk), keep);
    bool saved = false;
    try {
      AllData->SaveToFile(file, true, true);
      saved = true;
    } catch (const EQVError& error) {
      ++failures;
      EXPECT_NE(std::string(error.what()).find(std::strerror(ENOSPC)), std::string::npos)
          << error.what();
    }
    std::filesystem::remove(filler);
    if (saved) break;
    EXPECT_TRUE(AllData->GetModified());
    EXPECT_TRUE(ReadFileBytes(file) == before.File) << "free " << keep;
    EXPECT_TRUE(ReadFileBytes(file + ".bak") == before.Backup) << "free " << keep;
    EXPECT_EQ(FilesIn(disk), (std::set<std::string>{"notes.qvx", "notes.qvx.bak"}))
        << "free " << keep;
  }
  EXPECT_GE(failures, before.File.size() / 4096);
  EXPECT_TRUE(ReadFileBytes(file + ".bak") == before.File);
  EXPECT_EQ(CaptionIn(file), "third");
  EXPECT_EQ(CaptionIn(file + ".bak"), "second");
}

TEST_F(TSaveFaultTest, AReadOnlyFileOrMountStopsTheSaveAReadOnlyFolderNot) {
  const struct {
    TWay Way;
    const char* Name;
  } ways[] = {{TWay::PermissionBits, "permission bits"},
              {TWay::ImmutableAttribute, "immutable attribute"},
              {TWay::ReadOnlyMount, "read-only mount"}};
  std::string tried;
  for (const auto& way : ways) {
    for (const bool protectFolder : {true, false}) {
      const std::string what =
          std::string(way.Name) + (protectFolder ? " on the folder" : " on the file");
      TTempFolder folder;
      std::filesystem::create_directory(folder.Path / "docs");
      const std::string file = folder.File("docs/notes.qvx");
      const TVersions before = SaveTwoVersions(file);
      const std::function<void()> undo =
          Protect(way.Way, protectFolder ? folder.File("docs") : file, protectFolder);
      if (!undo) continue;
      tried += "; " + what;
      if (protectFolder && way.Way != TWay::ReadOnlyMount) {
        // The file itself may still be written: the save goes there, in place.
        AllData->SaveToFile(file, true, true);
        undo();
        EXPECT_FALSE(AllData->GetModified()) << what;
        EXPECT_TRUE(ReadFileBytes(file + ".bak") == before.File) << what;
        EXPECT_EQ(FilesIn(folder.Path / "docs"),
                  (std::set<std::string>{"notes.qvx", "notes.qvx.bak"}))
            << what;
        EXPECT_EQ(CaptionIn(file), "third") << what;
        continue;
      }
      try {
        AllData->SaveToFile(file, true, true);
        ADD_FAILURE() << what << ": the save succeeded";
      } catch (const EQVError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Could not save"), std::string::npos) << what << ": " << message;
        EXPECT_TRUE(message.find("read-only") != std::string::npos ||
                    message.find("cannot create a file in the folder") != std::string::npos)
            << what << ": " << message;
      }
      undo();
      EXPECT_TRUE(AllData->GetModified()) << what;
      EXPECT_TRUE(ReadFileBytes(file) == before.File) << what;
      EXPECT_TRUE(ReadFileBytes(file + ".bak") == before.Backup) << what;
      EXPECT_EQ(FilesIn(folder.Path / "docs"),
                (std::set<std::string>{"notes.qvx", "notes.qvx.bak"}))
          << what;
      // Without the protection the same save goes through.
      AllData->SaveToFile(file, true, true);
      EXPECT_TRUE(ReadFileBytes(file + ".bak") == before.File) << what;
    }
  }
  if (tried.empty()) GTEST_SKIP() << "no way to make a folder read-only here";
  RecordProperty("protections", tried.substr(2));
  std::cout << "protections tried: " << tried.substr(2) << "\n";
}
