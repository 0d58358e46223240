// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVTempFile.h"

#include "core/uQVError.h"
#include "core/uQVPath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// mkostemp's part of the name: six letters or digits.
constexpr std::size_t UniquePart = 6;

// ".NAME.TAG", with NAME cut (at the start of a character) where the whole name would pass the
// 255 bytes a file name may have.
std::string Prefix(const std::string& Target, const char* Tag) {
  const std::string tag = std::string(".") + Tag;
  std::string name = NameOf(Target);
  const std::size_t most = 255 - 1 - tag.size() - UniquePart;
  if (name.size() > most) {
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
      --cut;
    name.resize(cut);
  }
  return "." + name + tag;
}

bool IsUniquePart(const char* Text) {
  std::size_t n = 0;
  for (; Text[n]; ++n)
    if (n >= UniquePart ||
        !((Text[n] >= 'a' && Text[n] <= 'z') || (Text[n] >= 'A' && Text[n] <= 'Z') ||
          (Text[n] >= '0' && Text[n] <= '9')))
      return false;
  return n == UniquePart;
}

} // namespace

std::string TempSiblingPath(const std::string& Target, const char* Tag) {
  return FolderOf(Target) + "/" + Prefix(Target, Tag);
}

TQVTempFile::TQVTempFile(const std::string& Target, mode_t Mode, const char* Tag) {
  const std::string folder = FolderOf(Target);
  FPath = folder + "/" + Prefix(Target, Tag) + std::string(UniquePart, 'X');
  FFd = mkostemp(FPath.data(), O_CLOEXEC);
  if (FFd < 0) {
    const std::string reason = std::strerror(errno);
    FPath.clear();
    throw EQVError("cannot create a file in the folder \"" + folder + "\" (" + reason + ")");
  }
  // Where the file system keeps no locks, nobody else gets one either, and the file is never
  // taken for a leftover.
  FLockFd = dup(FFd);
  if (FLockFd >= 0) flock(FLockFd, LOCK_EX | LOCK_NB);
  fchmod(FFd, Mode);
}

TQVTempFile::~TQVTempFile() {
  if (FFd >= 0) close(FFd);
  if (!FPath.empty()) unlink(FPath.c_str());
  Unlock();
}

void TQVTempFile::Commit() {
  if (fsync(FFd) != 0) throw EQVError(std::strerror(errno));
  const int fd = FFd;
  FFd = -1;
  if (close(fd) != 0) throw EQVError(std::strerror(errno));
}

void TQVTempFile::RenameTo(const std::string& Target) {
  if (rename(FPath.c_str(), Target.c_str()) != 0) throw EQVError(std::strerror(errno));
  FPath.clear();
  Unlock();
}

void TQVTempFile::Release() {
  FPath.clear();
  Unlock();
}

void TQVTempFile::Unlock() {
  if (FLockFd >= 0) close(FLockFd);
  FLockFd = -1;
}

int RemoveStaleTempFiles(const std::string& Target, const char* Tag) {
  DIR* folder = opendir(FolderOf(Target).c_str());
  if (!folder) return 0;
  const std::string prefix = Prefix(Target, Tag);
  const uid_t user = geteuid();
  int removed = 0;
  while (const dirent* entry = readdir(folder)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0 ||
        !IsUniquePart(entry->d_name + prefix.size()))
      continue;
    const int fd =
        openat(dirfd(folder), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    // A save in progress holds the lock; one that was interrupted holds nothing any more.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == user &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && unlinkat(dirfd(folder), entry->d_name, 0) == 0)
      ++removed;
    close(fd);
  }
  closedir(folder);
  return removed;
}
