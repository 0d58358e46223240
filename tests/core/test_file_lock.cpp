// SPDX-License-Identifier: GPL-3.0-or-later
// The lock beside an open document: made whole and at once, found by a second program, taken
// over when its process is gone on this computer, and left alone whatever else lies at its name
// (another computer's lock, a directory, a link, a pipe, text that is no lock).

#include "safety/uQVFileLock.h"
#include "safety/uQVLockOwner.h"
#include "safety/uQVSafetyPaths.h"
#include "uTestFileSystem.h"
#include "uTestGlobals.h"
#include "uToolRun.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Gathers only the bare names of the entries directly inside Folder. The result is a set, so
// comparisons ignore directory order, and tests use it to show that no temporary or stray file is
// left beside the document.
std::set<std::string> FilesIn(const std::filesystem::path& Folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The number of a process that has ended and been reaped.
pid_t GonePid() {
  // The child exits at once and waitpid reaps it. An unreaped child would linger as a zombie, and
  // its number would still name an existing process.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A lock of this computer in the form another program of ours would write.
TQVLockOwner Neighbour(std::int64_t Pid) {
  // Copying ThisProcessOwner keeps User, Host, Machine, Boot and Namespace matching this computer,
  // so only the process fields differ. Start 0 leaves the start time unset, and the Token differs
  // from any real one.
  TQVLockOwner owner = ThisProcessOwner();
  owner.Pid = Pid;
  owner.Start = 0;
  owner.Token = "neighbour";
  return owner;
}

// What quillery-tool lock FILE prints.
std::string ToolLock(const std::string& File) {
  // A nonzero exit fails the test with both output streams shown, but the output is still returned
  // so the caller can compare it.
  const TToolRun run = RunTool("lock '" + File + "'");
  EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  return run.Out;
}

// Each test gets a fresh temporary folder holding notes.qvx with the content "data". Lock is the
// path the library is expected to choose: a hidden name derived from the document, in the same
// folder.
class TFileLockTest : public ::testing::Test {
protected:
  TTempFolder Folder;
  // Members initialise in declaration order, so Folder exists before Document and Lock ask it for
  // paths.
  std::string Document = Folder.File("notes.qvx");
  std::string Lock = Folder.File(".notes.qvx.lock");

  void SetUp() override { WriteFileBytes(Document, "data"); }
  void WriteLock(const TQVLockOwner& Owner) const { WriteFileBytes(Lock, FormatLock(Owner)); }
  // If ReadLock fails, the failure is recorded and a default owner is returned, so the following
  // comparison fails instead of crashing.
  TQVLockOwner LockOnDisk() const {
    const std::optional<TQVLockOwner> owner = TQVFileLock::ReadLock(Lock);
    EXPECT_TRUE(owner.has_value());
    return owner.value_or(TQVLockOwner{});
  }
};

} // namespace

TEST(LockOwner, ThisProcessReadsBackAsWritten) {
  const TQVLockOwner self = ThisProcessOwner();
  EXPECT_EQ(self.Pid, getpid());
  EXPECT_FALSE(self.User.empty());
  EXPECT_FALSE(self.Host.empty());
  EXPECT_GT(self.Start, 0u);
  EXPECT_GT(self.Time, 1600000000);
  EXPECT_EQ(self.Token.size(), 32u);
  // Each call draws a fresh Token, so two locks written by the same process still differ.
  EXPECT_NE(ThisProcessOwner().Token, self.Token);
  const std::optional<TQVLockOwner> read = ParseLock(FormatLock(self));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, self);
  EXPECT_FALSE(IsStaleOwner(self));
}

// In each case, Lock says whether ParseLock accepts the text and Pid says what process number it
// kept. The header line and host= are required, while unknown keys, later version numbers and CRLF
// endings are tolerated. Pids of 0, -1, out-of-range values and non-numbers all read back as 0.
// For kill, 0 and -1 would mean a process group and every process.
TEST(LockOwner, HostileTextIsBoundedAndCleaned) {
  const std::string head = "Quillery lock 1\nhost=box\n";
  struct {
    const char* What;
    std::string Text;
    bool Lock;
    std::int64_t Pid;
  } const cases[] = {
      {"empty", "", false, 0},
      {"another program's text", "user=a\nhost=b\npid=5\n", false, 0},
      {"no computer named", "Quillery lock 1\nuser=a\npid=5\n", false, 0},
      {"a later version of ours", "Quillery lock 7\nhost=box\npid=5\nnew=thing\n", true, 5},
      {"line ends of another system", "Quillery lock 1\r\nhost=box\r\npid=5\r\n", true, 5},
      {"process group 0", head + "pid=0\n", true, 0},
      {"every process", head + "pid=-1\n", true, 0},
      {"beyond process numbers", head + "pid=99999999999\n", true, 0},
      {"not a number", head + "pid=12ab\n", true, 0},
      {"too long", head + "user=" + std::string(MaxLockFileSize, 'x') + "\n", false, 0},
  };
  for (const auto& c : cases) {
    const std::optional<TQVLockOwner> owner = ParseLock(c.Text);
    EXPECT_EQ(owner.has_value(), c.Lock) << c.What;
    if (owner) {
      EXPECT_EQ(owner->Pid, c.Pid) << c.What;
    }
  }

  // Control characters go, long names are cut between characters, odd times are unknown.
  const std::string u = "\xC3\xBC";
  // In the worked case, ESC and DEL are dropped, leaving "ev[2Jil". The 255 m's plus a two-byte
  // character exceed the name limit, so the cut falls before that character rather than inside it.
  // The 300-byte token is cut to 256, and month 13 makes Time 0.
  const auto owner =
      ParseLock(head + "user=ev\x1B[2Jil\x7F\n" + "machine=" + std::string(255, 'm') + u + "\n" +
                "time=2024-13-01T00:00:00Z\ntoken=" + std::string(300, 't') + "\n");
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->User, "ev[2Jil");
  EXPECT_EQ(owner->Machine, std::string(255, 'm'));
  EXPECT_EQ(owner->Token.size(), 256u);
  EXPECT_EQ(owner->Time, 0);
  // The control characters of the 8-bit range too (CSI as UTF-8 drives a terminal as ESC [
  // does), and bytes that are no UTF-8 become "?".
  EXPECT_EQ(ParseLock(head +
                      "user=a\xC2\x9B"
                      "2Jb\x9B"
                      "c" +
                      u + "\n")
                ->User,
            "a2Jb?c" + u);
  // A valid UTC time is converted to seconds since the epoch.
  EXPECT_EQ(ParseLock(head + "time=2024-05-01T10:20:30Z\n")->Time, 1714558830);
  // Nothing written can break the lines of the file.
  TQVLockOwner forged;
  // Values carrying CR or LF would start new lines such as "pid=1" or "host=elsewhere" if written
  // raw. FormatLock strips them, so they read back glued together, and Pid stays at the forged
  // value of 0.
  forged.Host = "box\npid=1";
  forged.User = "me\r\nhost=elsewhere";
  const auto read = ParseLock(FormatLock(forged));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->Host, "boxpid=1");
  EXPECT_EQ(read->User, "mehost=elsewhere");
  EXPECT_EQ(read->Pid, 0);
}

// Every case starts from a lock naming the running parent process and changes one thing. The lock
// is stale only when it belongs to this boot, host, machine and pid namespace, and its process is
// gone or its number now belongs to a process started at another time. A Pid of 0 is never stale.
TEST(LockOwner, StaleOnlyWhenItsProcessIsSurelyGoneFromThisComputer) {
  const TQVLockOwner self = ThisProcessOwner();
  TQVLockOwner parent = Neighbour(getppid());
  struct {
    const char* What;
    std::function<void(TQVLockOwner&)> Change;
    bool Stale;
  } const cases[] = {
      {"a running process", [](TQVLockOwner&) {}, false},
      {"a process that has ended", [](TQVLockOwner& O) { O.Pid = GonePid(); }, true},
      {"its number now taken by a later process",
       [&](TQVLockOwner& O) {
         // The number is alive, but the start time differs, so it belongs to a different process
         // that reused the number.
         O.Pid = getpid();
         O.Start = self.Start + 1;
       },
       true},
      {"the same process, started when it was",
       [&](TQVLockOwner& O) {
         O.Pid = getpid();
         O.Start = self.Start;
       },
       false},
      {"this computer has started since", [](TQVLockOwner& O) { O.Boot = "earlier-boot"; }, true},
      {"another computer",
       [](TQVLockOwner& O) {
         O.Pid = GonePid();
         O.Host = "elsewhere";
         O.Machine = "0123456789abcdef0123456789abcdef";
       },
       false},
      {"another computer of the same host name",
       [&](TQVLockOwner& O) {
         O.Pid = GonePid();
         // When this computer reports no Machine id, a different Machine id cannot be shown to
         // matter, so the case changes Host instead. Otherwise Host stays the same, showing that a
         // different Machine id alone keeps the lock.
         O.Machine = self.Machine.empty() ? "" : "0123456789abcdef0123456789abcdef";
         if (self.Machine.empty()) O.Host = "elsewhere";
       },
       false},
      {"another process number space",
       [](TQVLockOwner& O) {
         O.Pid = GonePid();
         // A different pid namespace means the number cannot be checked from here, so the lock is
         // kept.
         O.Namespace = "pid:[1]";
       },
       false},
      {"no process named", [](TQVLockOwner& O) { O.Pid = 0; }, false},
  };
  for (const auto& c : cases) {
    // Copying parent lets each case start from the unchanged running-process lock.
    TQVLockOwner owner = parent;
    c.Change(owner);
    EXPECT_EQ(IsStaleOwner(owner), c.Stale) << c.What;
  }
}

// Acquire writes a regular file, not a link, with mode 0644, and its content equals Owner(). The
// folder then holds nothing but the document and the lock.
TEST_F(TFileLockTest, MadeWholeBesideTheFileAndRemovedOnRelease) {
  {
    TQVFileLock lock;
    const TQVFileLock::TAttempt attempt = lock.Acquire(Document);
    ASSERT_EQ(attempt.Result, TQVFileLock::TResult::Locked);
    EXPECT_EQ(lock.Path(), Lock);
    EXPECT_EQ(LockOnDisk(), lock.Owner());
    struct stat info {};
    ASSERT_EQ(lstat(Lock.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // Readable by other users, who then see who holds the file.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // Nothing else is left in the folder.
    EXPECT_EQ(FilesIn(Folder.Path), (std::set<std::string>{"notes.qvx", ".notes.qvx.lock"}));
  }
  // The lock's destructor at the end of the block released it, and the file is gone.
  EXPECT_EQ(FilesIn(Folder.Path), (std::set<std::string>{"notes.qvx"}));
}

// A Held result carries the owner read from disk. The losing object holds nothing, and it can lock
// once the first releases.
TEST_F(TFileLockTest, ASecondHolderIsToldWhoHoldsTheFile) {
  TQVFileLock first, second;
  ASSERT_EQ(first.Acquire(Document).Result, TQVFileLock::TResult::Locked);
  const TQVFileLock::TAttempt attempt = second.Acquire(Document);
  EXPECT_EQ(attempt.Result, TQVFileLock::TResult::Held);
  ASSERT_TRUE(attempt.Holder.has_value());
  EXPECT_EQ(*attempt.Holder, first.Owner());
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(LockOnDisk(), first.Owner());
  first.Release();
  EXPECT_EQ(second.Acquire(Document).Result, TQVFileLock::TResult::Locked);
}

// Release by the displaced holder leaves the file alone because its content now names another
// owner.
TEST_F(TFileLockTest, ALockTakenOverByAnotherProgramStaysAtRelease) {
  TQVFileLock mine, theirs;
  ASSERT_EQ(mine.Acquire(Document).Result, TQVFileLock::TResult::Locked);
  ASSERT_TRUE(theirs.TakeOver(Document));
  mine.Release();
  EXPECT_EQ(LockOnDisk(), theirs.Owner());
}

// A lock whose process is gone on this computer is replaced with a plain Locked result, and no
// extra file remains.
TEST_F(TFileLockTest, AStaleLockOfThisComputerIsTakenOverSilently) {
  WriteLock(Neighbour(GonePid()));
  TQVFileLock lock;
  EXPECT_EQ(lock.Acquire(Document).Result, TQVFileLock::TResult::Locked);
  EXPECT_EQ(LockOnDisk(), lock.Owner());
  EXPECT_EQ(FilesIn(Folder.Path), (std::set<std::string>{"notes.qvx", ".notes.qvx.lock"}));
}

// Another Host and Machine mean the pid cannot be checked here. The lock is reported Held with its
// details, and its bytes stay unchanged.
TEST_F(TFileLockTest, ALockOfAnotherComputerIsHeldEvenWithoutItsProcessHere) {
  TQVLockOwner other = Neighbour(GonePid());
  other.Host = "laptop";
  other.Machine = "0123456789abcdef0123456789abcdef";
  other.User = "anna";
  other.Time = 1714558830;
  WriteLock(other);
  TQVFileLock lock;
  const TQVFileLock::TAttempt attempt = lock.Acquire(Document);
  EXPECT_EQ(attempt.Result, TQVFileLock::TResult::Held);
  ASSERT_TRUE(attempt.Holder.has_value());
  EXPECT_EQ(attempt.Holder->User, "anna");
  EXPECT_EQ(attempt.Holder->Host, "laptop");
  EXPECT_EQ(attempt.Holder->Time, 1714558830);
  EXPECT_EQ(ReadFileBytes(Lock), FormatLock(other));
}

// Each entry that is no readable lock must give Held with no Holder. It must not be followed: a
// link to a stale lock, if followed, would look replaceable. It must not change type or touch the
// target, and Release of a lock never taken must leave it.
TEST_F(TFileLockTest, WhatIsNoLockIsNeitherRemovedNorFollowed) {
  const std::string target = Folder.File("target");
  struct {
    const char* What;
    std::function<void()> Make;
  } const cases[] = {
      {"a directory", [&] { std::filesystem::create_directory(Lock); }},
      {"a link to a file", [&] { std::filesystem::create_symlink(target, Lock); }},
      {"a link to nowhere", [&] { std::filesystem::create_symlink(Folder.File("nowhere"), Lock); }},
      {"a link to a lock",
       [&] {
         WriteFileBytes(target, FormatLock(Neighbour(GonePid())));
         std::filesystem::create_symlink(target, Lock);
       }},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(Lock.c_str(), 0644), 0); }},
      {"text that is no lock", [&] { WriteFileBytes(Lock, "hello\n"); }},
      {"an empty file", [&] { WriteFileBytes(Lock, ""); }},
      {"a huge file",
       [&] { WriteFileBytes(Lock, "Quillery lock 1\n" + std::string(1 << 20, 'x')); }},
  };
  for (const auto& c : cases) {
    // remove_all clears whatever the previous case left at the lock name, including a directory.
    std::filesystem::remove_all(Lock);
    WriteFileBytes(target, "the target");
    c.Make();
    // symlink_status reports the entry itself rather than what a link points to.
    const auto before = std::filesystem::symlink_status(Lock).type();
    const std::string targetBefore = ReadFileBytes(target);
    TQVFileLock lock;
    const TQVFileLock::TAttempt attempt = lock.Acquire(Document);
    EXPECT_EQ(attempt.Result, TQVFileLock::TResult::Held) << c.What;
    EXPECT_FALSE(attempt.Holder.has_value()) << c.What;
    EXPECT_FALSE(lock.Held()) << c.What;
    EXPECT_EQ(std::filesystem::symlink_status(Lock).type(), before) << c.What;
    EXPECT_EQ(ReadFileBytes(target), targetBefore) << c.What;
    lock.Release();
    EXPECT_EQ(std::filesystem::symlink_status(Lock).type(), before) << c.What;
  }
}

// Root bypasses permission bits, so the test is skipped for root. An unreadable lock cannot be
// proven stale, so it is held, with its holder unknown.
TEST_F(TFileLockTest, AnUnreadableLockIsHeld) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteLock(Neighbour(GonePid()));
  chmod(Lock.c_str(), 0);
  TQVFileLock lock;
  const TQVFileLock::TAttempt attempt = lock.Acquire(Document);
  EXPECT_EQ(attempt.Result, TQVFileLock::TResult::Held);
  EXPECT_FALSE(attempt.Holder.has_value());
}

// TakeOver replaces a link entry with a regular lock file without writing through to the target,
// and Release removes the entry entirely. A directory at the lock name makes TakeOver fail and is
// left standing.
TEST_F(TFileLockTest, OpenAnywayReplacesAFileOrALinkButNeverADirectoryOrATarget) {
  const std::string target = Folder.File("target");
  WriteFileBytes(target, "the target");
  std::filesystem::create_symlink(target, Lock);
  TQVFileLock lock;
  ASSERT_TRUE(lock.TakeOver(Document));
  EXPECT_EQ(std::filesystem::symlink_status(Lock).type(), std::filesystem::file_type::regular);
  EXPECT_EQ(LockOnDisk(), lock.Owner());
  EXPECT_EQ(ReadFileBytes(target), "the target");
  lock.Release();
  // exists on symlink_status would also count a dangling link, so this shows the entry itself is
  // gone.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Lock)));

  std::filesystem::create_directory(Lock);
  EXPECT_FALSE(lock.TakeOver(Document));
  EXPECT_FALSE(lock.Held());
  EXPECT_TRUE(std::filesystem::is_directory(Lock));
  EXPECT_EQ(FilesIn(Folder.Path),
            (std::set<std::string>{"notes.qvx", ".notes.qvx.lock", "target"}));
}

TEST_F(TFileLockTest, NoLockWhereTheFolderTakesNoFiles) {
  std::optional<TTestMount> mount;
  // Root ignores mode bits, so a read-only mount (EROFS) is needed. Other users get EACCES from a
  // 0555 folder.
  if (geteuid() == 0) {
    if (!PrivateMountsAvailable()) GTEST_SKIP() << "no way to make a folder read-only here";
    mount.emplace(TTestMount::ReadOnly(Folder.Path.string()));
    if (!mount->Ok()) GTEST_SKIP() << "no way to make a folder read-only here";
  } else {
    chmod(Folder.Path.c_str(), 0555);
  }
  TQVFileLock lock;
  const TQVFileLock::TAttempt attempt = lock.Acquire(Document);
  // Impossible carries the errno in Error, and neither Acquire nor TakeOver leaves any file
  // behind.
  EXPECT_EQ(attempt.Result, TQVFileLock::TResult::Impossible);
  EXPECT_EQ(attempt.Error, geteuid() == 0 ? EROFS : EACCES);
  EXPECT_FALSE(lock.TakeOver(Document));
  EXPECT_EQ(FilesIn(Folder.Path), (std::set<std::string>{"notes.qvx"}));
}

// The lock path comes from the resolved location, so a link to the document maps to the lock
// beside the real file. Resolving works even after the document is deleted, through a linked
// folder.
TEST_F(TFileLockTest, TwoNamesOfOneFileShareOneLock) {
  const std::string link = Folder.File("link.qvx");
  std::filesystem::create_symlink(Document, link);
  TQVFileLock first, second;
  ASSERT_EQ(first.Acquire(link).Result, TQVFileLock::TResult::Locked);
  EXPECT_EQ(first.Path(), Lock);
  EXPECT_EQ(second.Acquire(Document).Result, TQVFileLock::TResult::Held);
  // Through a linked folder, also once the file has gone from there.
  const std::string folder = Folder.File("linked");
  std::filesystem::create_directory_symlink(Folder.Path, folder);
  EXPECT_EQ(TQVFileLock::LockPathFor(folder + "/notes.qvx"), Lock);
  std::filesystem::remove(Document);
  EXPECT_EQ(TQVFileLock::LockPathFor(folder + "/notes.qvx"), Lock);
  EXPECT_EQ(TQVFileLock::LockPathFor(Document), Lock);
}

// Programs that start at the same moment over a stale lock: exactly one gets the file. A race
// lost shows in a few rounds of a thousand; QUILLERY_LOCK_ROUNDS=5000 makes a long run.
TEST_F(TFileLockTest, OfManyProgramsAtOnceExactlyOneGetsTheFile) {
  const char* wanted = std::getenv("QUILLERY_LOCK_ROUNDS");
  // atoi returns 0 for text that is no number, and max keeps at least one round.
  const int rounds = wanted ? std::max(1, std::atoi(wanted)) : 100;
  for (int round = 0; round < rounds; ++round) {
    WriteLock(Neighbour(GonePid()));
    // Both pipes are made before the fork, so all sixteen children inherit them.
    int go[2], results[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(results), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 16; ++i) {
      const pid_t child = fork();
      if (child == 0) {
        // read on go[0] returns end-of-file only once every write end is closed. Each child closes
        // its copy here, and the parent closes its own copy after forking.
        close(go[1]);
        char byte;
        // Everybody starts when the parent closes the pipe.
        while (read(go[0], &byte, 1) > 0) {
        }
        TQVFileLock lock;
        const char result =
            lock.Acquire(Document).Result == TQVFileLock::TResult::Locked ? 'L' : 'H';
        // A child that cannot report exits without a byte, and the count check below catches it.
        if (write(results[1], &result, 1) != 1) _exit(2);
        // Hold the lock until every program has tried; the lock stays behind, stale.
        while (read(go[0], &byte, 1) > 0) {
        }
        // pause keeps the winner holding the lock until SIGKILL. _exit skips the atexit and stdio
        // cleanup inherited from the test process.
        pause();
        _exit(0);
      }
      children.push_back(child);
    }
    close(go[0]);
    close(go[1]);
    // With the parent's write end closed, read returns 0 once every child has ended, so a child
    // dying before its write cannot block the loop.
    close(results[1]);
    std::string got;
    char result;
    while (got.size() < children.size() && read(results[0], &result, 1) == 1)
      got += result;
    close(results[0]);
    for (pid_t child : children) {
      // SIGKILL runs no destructors, so the winner's lock stays behind, and the next round's
      // WriteLock overwrites it anyway.
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    // Exactly one 'L' among sixteen bytes means one winner, with every other child reporting Held.
    EXPECT_EQ(std::count(got.begin(), got.end(), 'L'), 1) << "round " << round << ": " << got;
    EXPECT_EQ(got.size(), children.size());
    // Whatever raced, no file of the race is left behind but the lock.
    EXPECT_EQ(FilesIn(Folder.Path), (std::set<std::string>{"notes.qvx", ".notes.qvx.lock"}));
  }
}

// With no lock, the tool reports free. It prints the holder's fields and then a state: held for
// another computer, stale for a gone local process, or the kind of entry for a non-lock.
TEST_F(TFileLockTest, TheToolTellsWhoHoldsAFile) {
  const std::string head = "lock: " + Lock + "\n";
  EXPECT_EQ(ToolLock(Document), head + "state: free\n");
  TQVLockOwner other = Neighbour(GonePid());
  other.User = "anna";
  other.Host = "laptop";
  other.Machine = "0123456789abcdef0123456789abcdef";
  // With a different Host and Machine, whether 4242 runs here is never checked, so the state is
  // held.
  other.Pid = 4242;
  other.Time = 1714558830;
  WriteLock(other);
  EXPECT_EQ(ToolLock(Document), head + "user: anna\ncomputer: laptop\nprocess: 4242\n"
                                       "since: 2024-05-01T10:20:30Z\nstate: held\n");
  const pid_t gone = GonePid();
  TQVLockOwner killed = Neighbour(gone);
  // Time 0 prints as "since: unknown".
  killed.Time = 0;
  WriteLock(killed);
  EXPECT_EQ(ToolLock(Document), head + "user: " + killed.User + "\ncomputer: " + killed.Host +
                                    "\nprocess: " + std::to_string(gone) +
                                    "\nsince: unknown\nstate: stale (its program is gone)\n");
  std::filesystem::remove(Lock);
  std::filesystem::create_directory(Lock);
  EXPECT_EQ(ToolLock(Document), head + "state: no lock of Quillery (a directory)\n");
}
