#include "safety/uQVConflictCopies.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>

namespace {

struct TSplit {
  std::string Folder; // with its "/", or empty
  std::string Stem;
  std::string Extension; // with its ".", or empty
};

TSplit Split(const std::string& Path) {
  TSplit split;
  const std::size_t slash = Path.find_last_of('/');
  split.Folder = slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? Path : Path.substr(slash + 1);
  // A leading dot starts a hidden name, not an extension.
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) {
    split.Stem = name;
  } else {
    split.Stem = name.substr(0, dot);
    split.Extension = name.substr(dot);
  }
  return split;
}

bool StartsWith(std::string_view Text, std::string_view Prefix) {
  return Text.substr(0, Prefix.size()) == Prefix;
}

bool ContainsFolded(std::string_view Text, std::string_view Word) {
  return std::search(Text.begin(), Text.end(), Word.begin(), Word.end(), [](char A, char B) {
           return std::tolower(static_cast<unsigned char>(A)) ==
                  std::tolower(static_cast<unsigned char>(B));
         }) != Text.end();
}

bool Exists(const std::string& Path) {
  struct stat info {};
  return lstat(Path.c_str(), &info) == 0 || errno != ENOENT;
}

} // namespace

std::string ConflictCopyName(const std::string& DocumentPath, std::time_t When) {
  const TSplit split = Split(DocumentPath);
  std::tm local{};
  localtime_r(&When, &local);
  char time[32];
  std::strftime(time, sizeof time, "%Y-%m-%d %H-%M-%S", &local);
  const std::string base = split.Folder + split.Stem + " (conflict " + time;
  std::string name = base + ")" + split.Extension;
  for (int n = 2; n <= 1000 && Exists(name); ++n)
    name = base + " " + std::to_string(n) + ")" + split.Extension;
  return name;
}

bool IsConflictCopyOf(const std::string& Document, const std::string& Candidate) {
  const TSplit split = Split(Document);
  std::string_view rest = Candidate;
  if (Candidate == Document || rest.size() < split.Extension.size() ||
      rest.substr(rest.size() - split.Extension.size()) != split.Extension)
    return false;
  rest.remove_suffix(split.Extension.size());
  if (!StartsWith(rest, split.Stem)) return false;
  rest.remove_prefix(split.Stem.size());
  // Syncthing: "NAME.sync-conflict-<date>-<time>-<device>.EXT".
  if (StartsWith(rest, ".sync-conflict-")) return rest.size() > 15;
  // ownCloud before Nextcloud: "NAME_conflict-<date>-<time>.EXT".
  if (StartsWith(rest, "_conflict-")) return rest.size() > 10;
  // Ours, Nextcloud's and Dropbox's: a remark in brackets after the stem; Dropbox may add a
  // number in brackets of its own.
  if (!StartsWith(rest, " (") || rest.back() != ')') return false;
  return StartsWith(rest, " (conflict ") || ContainsFolded(rest, "conflicted copy");
}

std::vector<TQVConflictCopy> FindConflictCopies(const std::string& DocumentPath) {
  std::vector<TQVConflictCopy> copies;
  const TSplit split = Split(DocumentPath);
  const std::string document = split.Stem + split.Extension;
  const std::string folder = split.Folder.empty() ? std::string(".") : split.Folder;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return copies;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsConflictCopyOf(document, name)) continue;
    TQVConflictCopy copy;
    copy.Path = split.Folder + name;
    struct stat info {};
    if (stat(copy.Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    copy.Name = name;
    copy.Size = static_cast<std::uint64_t>(info.st_size);
    copy.Modified = info.st_mtime;
    copies.push_back(std::move(copy));
  }
  closedir(dir);
  std::sort(copies.begin(), copies.end(), [](const TQVConflictCopy& A, const TQVConflictCopy& B) {
    return A.Modified != B.Modified ? A.Modified > B.Modified : A.Name < B.Name;
  });
  return copies;
}
