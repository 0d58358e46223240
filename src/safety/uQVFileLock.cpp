// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVFileLock.h"

#include "core/uQVFd.h"
#include "safety/uQVSafetyPaths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

enum class TRead { Ok, Missing, NotAFile, Unreadable };

// The bytes of the regular file at Path, at most one more than a lock may have. Neither a
// link nor anything but a regular file is opened: a pipe would block and a device could act.
TRead ReadRaw(const std::string& Path, std::string& Text) {
  struct stat info {};
  if (lstat(Path.c_str(), &info) != 0) return errno == ENOENT ? TRead::Missing : TRead::Unreadable;
  if (!S_ISREG(info.st_mode)) return TRead::NotAFile;
  const int fd = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return TRead::Missing;
    return errno == ELOOP ? TRead::NotAFile : TRead::Unreadable;
  }
  // What was opened may have been swapped for something else after lstat.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return TRead::NotAFile;
  }
  Text.clear();
  char buffer[1024];
  while (Text.size() <= MaxLockFileSize) {
    const ssize_t size = read(fd, buffer, sizeof buffer);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0) {
      close(fd);
      return TRead::Unreadable;
    }
    if (size == 0) break;
    Text.append(buffer, static_cast<std::size_t>(size));
  }
  close(fd);
  return TRead::Ok;
}

bool WriteAll(int Fd, const std::string& Text) {
  std::size_t done = 0;
  while (done < Text.size()) {
    const ssize_t size = write(Fd, Text.data() + done, Text.size() - done);
    if (size < 0 && errno == EINTR) continue;
    if (size <= 0) return false;
    done += static_cast<std::size_t>(size);
  }
  // Complete on disk: after a power cut the next start must still read who held the file.
  return fsync(Fd) == 0;
}

// A new file beside Lock holding Text, readable by everybody (so another user sees who holds
// the file); its name, or empty with errno set.
std::string WriteTemporary(const std::string& Lock, const std::string& Text) {
  std::string path = Lock + ".XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) return {};
  const bool written = fchmod(fd, 0644) == 0 && WriteAll(fd, Text);
  const int error = errno;
  if (close(fd) != 0 || !written) {
    unlink(path.c_str());
    errno = written ? errno : error;
    return {};
  }
  return path;
}

// Whether errno after link() says the file system has no hard links (FAT, some network and
// FUSE file systems), so that O_EXCL has to do.
bool NoLinksHere(int Error) {
  return Error == EPERM || Error == ENOTSUP || Error == EOPNOTSUPP || Error == EMLINK ||
         Error == ENOSYS;
}

enum class TCreate { Created, Exists, Failed };

TCreate CreateLock(const std::string& Lock, const std::string& Text, int& Error) {
  const std::string temporary = WriteTemporary(Lock, Text);
  if (temporary.empty()) {
    Error = errno;
    return TCreate::Failed;
  }
  const int linked = link(temporary.c_str(), Lock.c_str());
  const int error = errno;
  unlink(temporary.c_str());
  if (linked == 0) return TCreate::Created;
  if (error == EEXIST) return TCreate::Exists;
  if (!NoLinksHere(error)) {
    Error = error;
    return TCreate::Failed;
  }
  // Without links the lock is created empty and then written: a reader in between sees a
  // lock it cannot read, and takes it for held.
  const int fd = open(Lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) return TCreate::Exists;
    Error = errno;
    return TCreate::Failed;
  }
  const bool written = WriteAll(fd, Text);
  Error = errno;
  if (close(fd) != 0 || !written) {
    unlink(Lock.c_str());
    return TCreate::Failed;
  }
  return TCreate::Created;
}

// The old way where files cannot be locked: the lock is moved aside in one step and looked at
// there; another program's lock is put back. A third program may make a lock in between, and
// the one put back is then lost.
bool RemoveAsideIfSame(const std::string& Lock, const std::string& Expected) {
  std::string aside = Lock + ".XXXXXX";
  const int fd = mkostemp(aside.data(), O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  if (rename(Lock.c_str(), aside.c_str()) != 0) {
    const bool gone = errno == ENOENT;
    unlink(aside.c_str());
    return gone;
  }
  std::string moved;
  if (ReadRaw(aside, moved) == TRead::Ok && moved == Expected) {
    unlink(aside.c_str());
    return true;
  }
  if (link(aside.c_str(), Lock.c_str()) != 0 && NoLinksHere(errno) &&
      access(Lock.c_str(), F_OK) != 0)
    rename(aside.c_str(), Lock.c_str());
  unlink(aside.c_str());
  return false;
}

// Removes the lock at Lock when it still holds Expected; true when no lock of Expected is left
// there. Programs that find one stale lock at the same moment take turns on it (flock on the
// file itself), and each makes sure that the name still leads to that very file before it
// removes it: only the first removes it, and the others find whatever lock came after.
bool RemoveIfSame(const std::string& Lock, const std::string& Expected) {
  const int fd = open(Lock.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT;
  const TQVFd closer(fd);
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) return false;
  if (flock(fd, LOCK_EX) != 0) {
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS)
      return RemoveAsideIfSame(Lock, Expected);
    return false;
  }
  struct stat now {};
  if (lstat(Lock.c_str(), &now) != 0) return errno == ENOENT;
  if (now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) return false;
  std::string text;
  char buffer[1024];
  for (off_t at = 0; text.size() <= MaxLockFileSize;) {
    const ssize_t size = pread(fd, buffer, sizeof buffer, at);
    if (size < 0 && errno == EINTR) continue;
    if (size < 0) return false;
    if (size == 0) break;
    text.append(buffer, static_cast<std::size_t>(size));
    at += size;
  }
  if (text != Expected) return false;
  return unlink(Lock.c_str()) == 0 || errno == ENOENT;
}

} // namespace

TQVFileLock::TQVFileLock(TQVFileLock&& Other) noexcept
    : FPath(std::exchange(Other.FPath, {})), FOwner(std::move(Other.FOwner)),
      FText(std::exchange(Other.FText, {})) {}

TQVFileLock& TQVFileLock::operator=(TQVFileLock&& Other) noexcept {
  if (this != &Other) {
    Release();
    FPath = std::exchange(Other.FPath, {});
    FOwner = std::move(Other.FOwner);
    FText = std::exchange(Other.FText, {});
  }
  return *this;
}

TQVFileLock::~TQVFileLock() {
  Release();
}

std::string TQVFileLock::LockPathFor(const std::string& DocumentPath) {
  const auto resolved = [](const std::string& Path) -> std::optional<std::string> {
    char* real = realpath(Path.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string result = real;
    std::free(real);
    return result;
  };
  if (const auto file = resolved(DocumentPath)) return LockFileOf(*file);
  // A file that is not there (yet, or any more) still has its lock in the same place as
  // while it was: beside it in its folder, the folder's links followed.
  const std::size_t slash = DocumentPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : DocumentPath.substr(0, slash + 1);
  if (const auto real = resolved(folder))
    return LockFileOf((real->ends_with('/') ? *real : *real + '/') +
                      DocumentPath.substr(slash == std::string::npos ? 0 : slash + 1));
  return LockFileOf(DocumentPath);
}

std::optional<TQVLockOwner> TQVFileLock::ReadLock(const std::string& LockPath) {
  std::string text;
  if (ReadRaw(LockPath, text) != TRead::Ok) return std::nullopt;
  return ParseLock(text);
}

TQVFileLock::TAttempt TQVFileLock::Acquire(const std::string& DocumentPath) {
  Release();
  const std::string lock = LockPathFor(DocumentPath);
  const TQVLockOwner owner = ThisProcessOwner();
  const std::string text = FormatLock(owner);
  // A few rounds: a lock may vanish, or turn out stale, between two looks at it.
  for (int round = 0; round < 4; ++round) {
    int error = 0;
    switch (CreateLock(lock, text, error)) {
    case TCreate::Created:
      FPath = lock;
      FOwner = owner;
      FText = text;
      return {TResult::Locked, std::nullopt, 0};
    case TCreate::Failed:
      return {TResult::Impossible, std::nullopt, error};
    case TCreate::Exists:
      break;
    }
    std::string existing;
    const TRead read = ReadRaw(lock, existing);
    if (read == TRead::Missing) continue;
    if (read != TRead::Ok) return {TResult::Held, std::nullopt, 0};
    std::optional<TQVLockOwner> holder = ParseLock(existing);
    if (!holder) return {TResult::Held, std::nullopt, 0};
    if (!IsStaleOwner(*holder) || !RemoveIfSame(lock, existing))
      return {TResult::Held, std::move(holder), 0};
  }
  return {TResult::Held, ReadLock(lock), 0};
}

bool TQVFileLock::TakeOver(const std::string& DocumentPath) {
  Release();
  const std::string lock = LockPathFor(DocumentPath);
  const TQVLockOwner owner = ThisProcessOwner();
  const std::string text = FormatLock(owner);
  const std::string temporary = WriteTemporary(lock, text);
  if (temporary.empty()) return false;
  // rename replaces a file or a link at the lock's name (the link itself, never its target),
  // and fails on a directory.
  if (rename(temporary.c_str(), lock.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  FPath = lock;
  FOwner = owner;
  FText = text;
  return true;
}

void TQVFileLock::Release() {
  if (FPath.empty()) return;
  RemoveIfSame(FPath, FText);
  FPath.clear();
  FText.clear();
}
