// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File system faults for tests: small file systems that fill up, read-only mounts and the
// immutable attribute. Each needs privileges; where it is not possible the helper says so and
// the test skips.

#include <string>

// Moves this process into a mount namespace of its own (once), so that the mounts a test makes
// are seen by nobody else and vanish with the process. False without the privilege.
bool PrivateMountsAvailable();

// A mount made for a test, undone when this object dies. Ok() says whether it was made.
class TTestMount {
public:
  // A tmpfs of Bytes bytes at Folder.
  static TTestMount SmallDisk(const std::string& Folder, std::size_t Bytes);
  // Path (a folder or a file) again, over itself, read-only.
  static TTestMount ReadOnly(const std::string& Path);
  TTestMount(TTestMount&& Other) noexcept;
  TTestMount& operator=(TTestMount&&) = delete;
  TTestMount(const TTestMount&) = delete;
  ~TTestMount();
  bool Ok() const { return !FPath.empty(); }

private:
  TTestMount() = default;
  std::string FPath;
};

// Sets or clears the immutable attribute (chattr +i); false where the file system or the
// privileges do not allow it.
bool SetImmutable(const std::string& Path, bool Immutable);
