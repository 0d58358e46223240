// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVDiskCheck.h"

#include "core/uQVError.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

enum class TLook { Found, Gone, Unknown };

// The file's metadata, or why there is none to compare.
TLook LookAt(const std::string& Path, TQVFileStamp& Out) {
  struct stat info {};
  if (stat(Path.c_str(), &info) != 0)
    return errno == ENOENT || errno == ENOTDIR ? TLook::Gone : TLook::Unknown;
  if (!S_ISREG(info.st_mode)) return TLook::Gone;
  int error = 0;
  Out = StatFileStamp(Path, error);
  return error == 0 ? TLook::Found : TLook::Unknown;
}

} // namespace

TQVDiskCheck CheckFileOnDisk(const std::string& Path, const TQVFileStamp& Known, bool Thorough) {
  TQVDiskCheck check;
  if (!Known.Known()) return check;
  switch (LookAt(Path, check.Disk)) {
  case TLook::Gone:
    check.State = TQVDiskState::Gone;
    return check;
  case TLook::Unknown:
    // The folder cannot be looked into; the save itself will say what is wrong.
    return check;
  case TLook::Found:
    break;
  }
  if (!Thorough && check.Disk.SameMetadata(Known)) {
    check.Disk = Known;
    return check;
  }
  try {
    check.Disk = ReadFileStamp(Path);
  } catch (const EQVError& error) {
    // Unreadable bytes under the known metadata are the known bytes; under others, nobody can
    // say that overwriting them loses nothing.
    if (check.Disk.SameMetadata(Known)) {
      check.Disk = Known;
      return check;
    }
    check.State = TQVDiskState::Changed;
    check.Error = error.what();
    return check;
  }
  if (!check.Disk.SameBytes(Known)) check.State = TQVDiskState::Changed;
  return check;
}

TQVDiskMonitor::TNews TQVDiskMonitor::Look(const std::string& Path, TQVFileStamp& Document,
                                           std::int64_t Now) {
  if (!Document.Known()) return TNews::None;
  TQVFileStamp disk;
  const TLook look = LookAt(Path, disk);
  if (look == TLook::Unknown) return TNews::None;
  const bool gone = look == TLook::Gone;
  if (!gone && disk.SameMetadata(Document)) {
    // As the document knows it (again): a later change is news again.
    Forget();
    return TNews::None;
  }
  if (!FSeenAny || gone != FSeenGone || (!gone && !disk.SameMetadata(FSeen))) {
    FSeen = disk;
    FSeenGone = gone;
    FSeenAny = true;
    FSeenSince = Now;
    return TNews::None;
  }
  if (Now - FSeenSince < SettleTime) return TNews::None;
  if (gone) {
    if (FToldGone) return TNews::None;
    FToldGone = true;
    FTold = {};
    return TNews::Gone;
  }
  if (!FHashed.SameMetadata(disk)) {
    try {
      FHashed = ReadFileStamp(Path);
    } catch (const EQVError&) {
      // Changed again while it was read, or not readable now: look again later.
      FSeenAny = false;
      FHashed = {};
      return TNews::None;
    }
    if (!FHashed.SameMetadata(disk)) {
      FSeenAny = false;
      return TNews::None;
    }
  }
  if (FHashed.SameBytes(Document)) {
    Document = FHashed;
    Forget();
    return TNews::None;
  }
  FToldGone = false;
  if (FTold.SameMetadata(disk)) return TNews::None;
  FTold = disk;
  return TNews::Changed;
}
