// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVSafetyPaths.h"

#include "core/uQVPath.h"
#include "settings/myFileCtrls.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// An XDG folder variable, or the home folder's default; relative values are invalid for XDG
// variables and are ignored.
std::string XdgFolder(const char* Variable, const char* Default) {
  const char* value = std::getenv(Variable);
  if (value && value[0] == '/') return IncludeBackslash(value);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return IncludeBackslash(home) + Default;
  return GetTempDir();
}

// A folder's name holds at most 255 bytes: a long file name is cut, at the start of a
// character, to leave room for the hash that tells the documents apart anyway.
std::string ShortName(const std::string& Name) {
  constexpr std::size_t most = 200;
  if (Name.size() <= most) return Name;
  std::size_t cut = most;
  while (cut > 0 && (static_cast<unsigned char>(Name[cut]) & 0xC0) == 0x80)
    --cut;
  return Name.substr(0, cut);
}

// FNV-1a: stable across runs and builds, which std::hash is not.
std::uint64_t Fnv1a(const std::string& Text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : Text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

} // namespace

std::string RecoveryFolder() {
  return XdgFolder("XDG_STATE_HOME", ".local/state/") + "Quillery/recovery/";
}

std::string VersionsFolder() {
  return XdgFolder("XDG_DATA_HOME", ".local/share/") + "Quillery/versions/";
}

std::string VersionsFolderOf(const std::string& DocumentPath) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(DocumentPath)));
  return VersionsFolder() + ShortName(NameOf(DocumentPath)) + "-" + hash + "/";
}

std::string LockFileOf(const std::string& DocumentPath) {
  const std::size_t slash = DocumentPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : DocumentPath.substr(0, slash + 1);
  return folder + "." + NameOf(DocumentPath) + ".lock";
}
