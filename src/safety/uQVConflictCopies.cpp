// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVConflictCopies.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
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

bool StartsWithFolded(std::string_view Text, std::string_view Prefix) {
  return Text.size() >= Prefix.size() &&
         std::equal(Prefix.begin(), Prefix.end(), Text.begin(), [](char A, char B) {
           return std::tolower(static_cast<unsigned char>(A)) ==
                  std::tolower(static_cast<unsigned char>(B));
         });
}

// Reads the part of a name that a pattern of a sync tool fixes, a step at a time; every step
// fails once one has failed.
class TNameReader {
public:
  explicit TNameReader(std::string_view Text) : FRest(Text) {}
  bool Ok() const { return FOk; }
  bool AtEnd() const { return FOk && FRest.empty(); }
  std::string_view Rest() const { return FRest; }
  TNameReader& Word(std::string_view Text, bool Folded = false) {
    FOk = FOk && (Folded ? StartsWithFolded(FRest, Text) : StartsWith(FRest, Text));
    if (FOk) FRest.remove_prefix(Text.size());
    return *this;
  }
  // Exactly Count characters that Allowed accepts.
  template <typename F> TNameReader& Chars(std::size_t Count, F Allowed) {
    FOk = FOk && FRest.size() >= Count &&
          std::all_of(FRest.begin(), FRest.begin() + static_cast<std::ptrdiff_t>(Count),
                      [&](char c) { return Allowed(static_cast<unsigned char>(c)); });
    if (FOk) FRest.remove_prefix(Count);
    return *this;
  }
  TNameReader& Digits(std::size_t Count) {
    return Chars(Count, [](int c) { return std::isdigit(c); });
  }
  // "2024-05-01"
  TNameReader& Date() { return Digits(4).Word("-").Digits(2).Word("-").Digits(2); }
  // One or more digits, as many as there are.
  TNameReader& Number() {
    std::size_t n = 0;
    while (n < FRest.size() && std::isdigit(static_cast<unsigned char>(FRest[n])))
      ++n;
    FOk = FOk && n > 0;
    if (FOk) FRest.remove_prefix(n);
    return *this;
  }
  // Up to and with Ending; what comes before it holds no bracket and is not empty.
  TNameReader& NameBefore(std::string_view Ending, bool Folded) {
    if (!FOk) return *this;
    for (std::size_t at = 1; at < FRest.size(); ++at) {
      if (FRest[at - 1] == '(' || FRest[at - 1] == ')') break;
      if (StartsWithFolded(FRest.substr(at), Ending) &&
          (Folded || StartsWith(FRest.substr(at), Ending))) {
        FRest.remove_prefix(at + Ending.size());
        return *this;
      }
    }
    FOk = false;
    return *this;
  }

private:
  std::string_view FRest;
  bool FOk = true;
};

// What follows the document's stem in a conflict copy's name, each sync tool's pattern exactly:
// a name with more between the stem and the pattern ("notes (old) (conflicted copy ...)") is a
// copy of another document.
bool IsConflictRemark(std::string_view Rest) {
  const auto upperOrDigit = [](int c) { return std::isupper(c) || std::isdigit(c); };
  // Syncthing: ".sync-conflict-20240501-140322-ABCDEFG", the device's short id last.
  if (TNameReader(Rest)
          .Word(".sync-conflict-")
          .Digits(8)
          .Word("-")
          .Digits(6)
          .Word("-")
          .Chars(7, upperOrDigit)
          .AtEnd())
    return true;
  // ownCloud before Nextcloud: "_conflict-20240501-140322".
  if (TNameReader(Rest).Word("_conflict-").Digits(8).Word("-").Digits(6).AtEnd()) return true;
  // Ours: " (conflict 2024-05-01 14-03-22)", a number before the ")" where that name was taken.
  TNameReader ours = TNameReader(Rest)
                         .Word(" (conflict ")
                         .Date()
                         .Word(" ")
                         .Digits(2)
                         .Word("-")
                         .Digits(2)
                         .Word("-")
                         .Digits(2);
  if (ours.Ok() && ours.Rest() != ")") ours.Word(" ").Number();
  if (ours.Word(")").AtEnd()) return true;
  // Nextcloud: " (conflicted copy 2024-05-01 140322)", newer versions with the user's name
  // before the date.
  const auto time = [](TNameReader& Reader) {
    return Reader.Date().Word(" ").Digits(6).Word(")").AtEnd();
  };
  TNameReader nextcloud = TNameReader(Rest).Word(" (conflicted copy ", true);
  if (nextcloud.Ok()) {
    TNameReader plain = nextcloud;
    if (time(plain)) return true;
    TNameReader named = nextcloud.NameBefore(" ", false);
    // The user's name may hold spaces: try each.
    while (named.Ok()) {
      TNameReader attempt = named;
      if (time(attempt)) return true;
      named.NameBefore(" ", false);
    }
  }
  // Dropbox: " (Jane's conflicted copy 2024-05-01)", and " (1)" and so on after it when there
  // are more of one day.
  TNameReader dropbox =
      TNameReader(Rest).Word(" (").NameBefore("'s conflicted copy ", true).Date().Word(")");
  if (dropbox.Ok() && !dropbox.Rest().empty()) dropbox.Word(" (").Number().Word(")");
  return dropbox.AtEnd();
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
  return IsConflictRemark(rest);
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
    // The entry itself, not what a link named like a copy points at: a link may lead anywhere.
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
      continue;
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
