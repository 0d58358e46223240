// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A new file beside a target, for a save to write and then rename into place. It is locked
// (flock) from its creation until it has been renamed or removed: the lock, which dies with
// the process, tells the leftover of an interrupted save from a file being written right now.

#include <string>
#include <sys/types.h>

class TQVTempFile {
public:
  // What a save writes the new version into.
  static constexpr const char* SaveTag = "save-";
  // "<folder of Target>/.<name of Target>.<Tag>XXXXXX", created with Mode; a long name is cut to
  // leave room for the rest. Throws EQVError.
  TQVTempFile(const std::string& Target, mode_t Mode, const char* Tag = SaveTag);
  // Removes the file unless it has been renamed or released.
  ~TQVTempFile();
  TQVTempFile(const TQVTempFile&) = delete;
  TQVTempFile& operator=(const TQVTempFile&) = delete;

  int Fd() const { return FFd; }
  const std::string& Path() const { return FPath; }
  // Flushes the file to disk and closes it for writing; it stays locked. Throws EQVError.
  void Commit();
  // Throws EQVError.
  void RenameTo(const std::string& Target);
  // The file stays where it is.
  void Release();

private:
  std::string FPath;
  int FFd = -1;
  // Holds the lock while FFd is closed.
  int FLockFd = -1;
  void Unlock();
};

// "<folder of Target>/.<name of Target>.<Tag>", the name cut like a TQVTempFile's: a fixed name
// beside Target that fits where Target's name with more appended would not.
std::string TempSiblingPath(const std::string& Target, const char* Tag);

// Removes the files that interrupted saves of Target left beside it (named as TQVTempFile
// names them with Tag): regular files of this user that nobody holds locked. Returns how many.
int RemoveStaleTempFiles(const std::string& Target, const char* Tag = TQVTempFile::SaveTag);
