// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/myFileCtrls.h"

#include "model/uQVXML.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string AppDirOverride;

// Two names of one file: links, or a folder mounted without letter case.
bool SameFile(const std::string& A, const std::string& B) {
  struct stat a {
  }, b{};
  if (stat(A.c_str(), &a) != 0 || stat(B.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || program.empty()) {
    // Without /proc the working folder is the best guess left.
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string(".") : here.string();
  }
  return program.parent_path().string();
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir)
    return entry->pw_dir;
  return {};
}

bool IsFolder(const std::string& Path) {
  struct stat info {};
  return !Path.empty() && stat(Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithoutTrailingSlashes(std::string Folder) {
  while (Folder.size() > 1 && Folder.back() == '/')
    Folder.pop_back();
  return Folder;
}

// The configuration folder of the XDG variables, or empty without one. Relative values are
// invalid for XDG variables and are ignored.
std::string ConfigFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return IncludeBackslash(config);
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : IncludeBackslash(home) + ".config/";
}

// A small regular file's text; empty for anything else. A pipe or device put in its place must
// neither block nor feed endless bytes.
std::string SmallFileText(const std::string& FileName) {
  constexpr std::size_t most = 64 * 1024;
  const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string text;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<std::size_t>(info.st_size) <= most) {
    text.resize(most + 1);
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t got = read(fd, text.data() + done, text.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    // Grown while read: not the small file it claimed to be.
    text.resize(done > most ? 0 : done);
  }
  close(fd);
  return text;
}

// The folder one line of user-dirs.dirs gives Key, as xdg-user-dirs writes it: KEY="$HOME/path"
// or KEY="/path", with \ escapes inside the quotes. Empty when the line is not of that form.
std::string UserDirValue(std::string_view Line, std::string_view Key, const std::string& Home) {
  const auto skipBlanks = [&Line] {
    // A line end of CR LF from an editor elsewhere counts as a blank too.
    while (!Line.empty() && (Line.front() == ' ' || Line.front() == '\t' || Line.front() == '\r'))
      Line.remove_prefix(1);
  };
  skipBlanks();
  if (Line.substr(0, Key.size()) != Key) return {};
  Line.remove_prefix(Key.size());
  skipBlanks();
  if (Line.empty() || Line.front() != '=') return {};
  Line.remove_prefix(1);
  skipBlanks();
  if (Line.empty() || Line.front() != '"') return {};
  Line.remove_prefix(1);
  std::string value;
  bool closed = false;
  while (!Line.empty()) {
    char c = Line.front();
    Line.remove_prefix(1);
    if (c == '"') {
      closed = true;
      break;
    }
    if (c == '\\') {
      if (Line.empty()) break;
      c = Line.front();
      Line.remove_prefix(1);
    }
    value += c;
  }
  skipBlanks();
  if (!closed || (!Line.empty() && Line.front() != '#')) return {};
  if (value.find('\0') != std::string::npos) return {};
  constexpr std::string_view home = "$HOME";
  if (value.compare(0, home.size(), home) == 0) {
    const std::string rest = value.substr(home.size());
    if (Home.empty() || (!rest.empty() && rest.front() != '/')) return {};
    return Home + rest;
  }
  // Relative paths have no meaning here.
  return !value.empty() && value.front() == '/' ? value : std::string();
}

} // namespace

void TLastFileList::AddFile(const std::string& FileName) {
  if (FileName.empty()) return;
  const int index = IndexOf(FileName);
  if (index >= 0) {
    std::string entry = std::move(FItems[static_cast<std::size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    FItems.insert(FItems.begin(), std::move(entry));
    return;
  }
  FItems.insert(FItems.begin(), FileName);
  if (FItems.size() > MaxCount) FItems.pop_back();
}

int TLastFileList::IndexOf(const std::string& FileName) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == FileName) return static_cast<int>(i);
  // File names on Linux differ by letter case; only the file system can say that two
  // spellings name the same file.
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (SameFile(FItems[i], FileName)) return static_cast<int>(i);
  return -1;
}

std::string TLastFileList::LastFile() const {
  if (FItems.empty()) return {};
  std::error_code error;
  return std::filesystem::is_regular_file(FItems.front(), error) ? FItems.front() : std::string();
}

void TLastFileList::ReadFromXml(pugi::xml_node Parent, const char* Name) {
  Clear();
  for (pugi::xml_node child : Parent.child(Name).children()) {
    if (child.type() != pugi::node_element) continue;
    // An entry without text names no file; it is dropped rather than listed.
    std::string text = child.text().get();
    if (!text.empty()) FItems.push_back(std::move(text));
  }
}

void TLastFileList::WriteToXml(pugi::xml_node Parent, const char* Name) const {
  pugi::xml_node list = ChildNode(Parent, Name);
  for (const std::string& entry : FItems)
    list.append_child("File").text().set(entry.c_str());
}

std::string IncludeBackslash(const std::string& Path) {
  if (Path.empty() || Path.back() == '/') return Path;
  return Path + '/';
}

std::string GetAppDir() {
  return WithoutTrailingSlashes(AppDirOverride.empty() ? ProgramFolder() : AppDirOverride);
}

std::string GetAppPath() {
  return IncludeBackslash(GetAppDir());
}

void SetAppDir(const std::string& Folder) {
  AppDirOverride = Folder;
}

std::string GetAppDataPath() {
  const std::string config = ConfigFolder();
  return config.empty() ? GetAppPath() : config;
}

std::string GetDocumentsDir() {
  const std::string home = WithoutTrailingSlashes(HomeFolder());
  if (const std::string config = ConfigFolder(); !config.empty()) {
    // As a shell reads the file: the last assignment counts.
    std::string documents;
    const std::string text = SmallFileText(config + "user-dirs.dirs");
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string value = UserDirValue(std::string_view(text).substr(start, end - start),
                                       "XDG_DOCUMENTS_DIR", home);
      if (!value.empty()) documents = std::move(value);
      start = end + 1;
    }
    documents = WithoutTrailingSlashes(documents);
    if (IsFolder(documents)) return documents;
  }
  if (IsFolder(home)) return home;
  return GetAppDir();
}

std::string GetTempDir() {
  const char* temp = std::getenv("TMPDIR");
  return IncludeBackslash(temp && *temp ? temp : "/tmp");
}
