// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One writer per file: the lock beside an open document (LockFileOf) says which program on
// which computer has it open, so that a second program, here or on another computer sharing
// the folder, can say so instead of overwriting the other's work.
//
// A lock is made complete and at once: written under a name of its own and then linked to the
// lock's name, which fails when a lock is there (where the file system has no links, created
// with O_EXCL). A lock whose process is gone on this computer is stale and is taken over
// without asking. Whatever else lies at the lock's name (a lock of a running program or of
// another computer, an unreadable file, a directory, a symbolic link, text that is no lock) is
// never removed or followed unless the user says so (TakeOver), and then only a file or a link
// is replaced, never a directory and never what a link points to.

#include "safety/uQVLockOwner.h"

#include <string>

class TQVFileLock {
public:
  enum class TResult {
    // The lock is ours now.
    Locked,
    // Another program holds the file, or something that is not our lock lies at its name.
    Held,
    // No lock can be made beside the file (a read-only medium, a folder that takes no new
    // files, a full disk); Error says why.
    Impossible,
  };

  struct TAttempt {
    TResult Result = TResult::Impossible;
    // For Held: the holder, when the lock says who it is.
    std::optional<TQVLockOwner> Holder;
    // For Impossible: the errno of the failed step.
    int Error = 0;
  };

  TQVFileLock() = default;
  TQVFileLock(const TQVFileLock&) = delete;
  TQVFileLock& operator=(const TQVFileLock&) = delete;
  TQVFileLock(TQVFileLock&& Other) noexcept;
  TQVFileLock& operator=(TQVFileLock&& Other) noexcept;
  // Releases the lock.
  ~TQVFileLock();

  // The lock of DocumentPath, the file a symbolic link leads to rather than the link, so that
  // two names of one file share one lock. Any lock this object held is released first.
  TAttempt Acquire(const std::string& DocumentPath);
  // The user opens the file although another program holds it: our lock takes the place of
  // whatever file or link is there. False when no lock could be put there (a directory at its
  // name, no new files in the folder); the document is then open without a lock.
  bool TakeOver(const std::string& DocumentPath);
  // Removes the lock when it is still ours; one that another program has taken over since
  // stays. Nothing happens without a lock.
  void Release();

  bool Held() const { return !FPath.empty(); }
  // The lock file while one is held, else empty.
  const std::string& Path() const { return FPath; }
  // What we wrote into it.
  const TQVLockOwner& Owner() const { return FOwner; }

  // Where the lock of DocumentPath lies: beside the file a link leads to, in its folder with
  // the folder's links followed (also for a file that is not there).
  static std::string LockPathFor(const std::string& DocumentPath);
  // Reads the lock file at LockPath without following a link, opening a device or a pipe, or
  // reading more than MaxLockFileSize; none when it is no readable lock.
  static std::optional<TQVLockOwner> ReadLock(const std::string& LockPath);

private:
  std::string FPath;
  TQVLockOwner FOwner;
  std::string FText;
};
