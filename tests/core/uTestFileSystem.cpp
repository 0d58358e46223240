// SPDX-License-Identifier: GPL-3.0-or-later
#include "uTestFileSystem.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

// The lambda runs once per process because it initialises a function-local static, so unshare and
// the propagation change happen a single time. Every later call returns the cached answer,
// including a cached false.
bool PrivateMountsAvailable() {
  static const bool available = [] {
    if (unshare(CLONE_NEWNS) != 0) return false;
    // Nothing mounted here propagates back to the rest of the system.
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }();
  return available;
}

TTestMount TTestMount::SmallDisk(const std::string& Folder, std::size_t Bytes) {
  TTestMount result;
  if (!PrivateMountsAvailable()) return result;
  // Bytes caps the tmpfs, so writes fail once it is full; for example, Bytes 4096 gives
  // "size=4096,mode=0700", which makes the root folder owner-only.
  const std::string options = "size=" + std::to_string(Bytes) + ",mode=0700";
  if (mount("quillery-test", Folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
    result.FPath = Folder;
  return result;
}

TTestMount TTestMount::ReadOnly(const std::string& Path) {
  TTestMount result;
  if (!PrivateMountsAvailable()) return result;
  // Linux ignores MS_RDONLY on a new bind mount, so the path is first bound over itself and then
  // made read-only by a remount.
  if (mount(Path.c_str(), Path.c_str(), nullptr, MS_BIND, nullptr) != 0) return result;
  if (mount(nullptr, Path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    umount2(Path.c_str(), MNT_DETACH);
  else
    result.FPath = Path;
  return result;
}

TTestMount::TTestMount(TTestMount&& Other) noexcept : FPath(std::move(Other.FPath)) {
  // Clearing the source's path means only the moved-to object unmounts.
  Other.FPath.clear();
}

TTestMount::~TTestMount() {
  // MNT_DETACH unmounts lazily, so it succeeds even while files below the mount are still open.
  if (!FPath.empty()) umount2(FPath.c_str(), MNT_DETACH);
}

bool SetImmutable(const std::string& Path, bool Immutable) {
  // A read-only descriptor is enough for the flags ioctls, and it can be opened on folders as well
  // as files.
  const int fd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    // The current flags are read first, so only the immutable bit changes and every other
    // attribute is kept.
    flags = Immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return ok;
}
