// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/uQVPath.h"

std::string FolderOf(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  // A bare name such as "notes.txt" gives ".".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  // "/home/a/b.txt" gives "/home/a"; with a trailing slash, "a/b/" gives "a/b".
  return Path.substr(0, slash);
}

std::string NameOf(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  // "a/b/" gives an empty name.
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}
