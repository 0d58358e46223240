// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVRecoveryList.h"

#include "core/uQVError.h"
#include "core/uQVFd.h"
#include "model/uQVZlib.h"
#include "safety/uQVJournalWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An empty End always matches; a Text shorter than End never does.
bool EndsWith(const std::string& Text, const std::string& End) {
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

std::string Quoted(const std::string& Path) {
  return "\"" + Path + "\"";
}

} // namespace

std::string ReadJournalFile(const std::string& Path) {
  // O_NOFOLLOW makes a symbolic link at Path fail with ELOOP instead of opening its target;
  // O_NONBLOCK keeps a FIFO at Path from holding up the open while it waits for a writer, so the
  // type check below can refuse it.
  const int fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ELOOP) throw EQVError(Quoted(Path) + " is a link, not a journal");
    throw EQVError("cannot open " + Quoted(Path) + ": " + std::strerror(errno));
  }
  const TQVFd closer(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    throw EQVError(Quoted(Path) + " is not a file");
  // Compared with the effective user: a journal of another user in the folder is refused.
  if (info.st_uid != geteuid()) throw EQVError(Quoted(Path) + " belongs to another user");
  // A base as large as the largest document, and its changes.
  if (static_cast<std::uint64_t>(info.st_size) > 2 * static_cast<std::uint64_t>(MaxInflatedSize))
    throw EQVError(Quoted(Path) + " is too large to be a journal");
  std::string bytes;
  // The buffer is sized by fstat; a file that shrinks while being read ends the loop at got == 0,
  // and resize(done) drops the unread tail, while a file that grows is read only up to its earlier
  // size.
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw EQVError("cannot read " + Quoted(Path) + ": " + std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

TQVJournalEntry InspectJournal(const std::string& Path) {
  TQVJournalEntry entry;
  entry.Path = Path;
  try {
    const std::string bytes = ReadJournalFile(Path);
    // Any EQVError from reading or parsing is caught below, so one damaged journal becomes an
    // entry with Problem set instead of ending the whole listing.
    const TQVJournalContents contents = ReadJournal(bytes);
    entry.Readable = true;
    entry.Header = contents.Header;
    entry.Commits = contents.Commits;
    // Without commits, Changed is the time the journal began, so the sort still has a time to go
    // by.
    entry.Changed = contents.Commits ? contents.Commit.Changed : contents.Header.Begun;
    entry.Notes = contents.Commit.Notes;
    entry.Locked = contents.Locked;
    entry.Problem = contents.Problem;
    // Restorable needs Commits > 0, so a readable journal with no commits is given a reason the
    // user can see.
    if (contents.Commits == 0 && entry.Problem.empty()) entry.Problem = "it holds no changes yet";
  } catch (const EQVError& error) {
    entry.Problem = error.what();
    return entry;
  }
  // Only readable journals get here; an unreadable one keeps the default Gone.
  entry.Program = ProcessState(entry.Header.Process);
  const std::string& document = entry.Header.Document;
  if (!document.empty()) {
    const TQVJournalFileStamp now = JournalStampOf(document);
    // FileMissing needs a file the header knew and none now; FileChanged needs a file now whose
    // stamp differs from the header's, which is also the case when the header knew none.
    entry.FileMissing = entry.Header.File.Known && !now.Known;
    entry.FileChanged = now.Known && !(now == entry.Header.File);
  }
  return entry;
}

std::vector<TQVJournalEntry> ListJournals(const std::string& Folder) {
  std::vector<TQVJournalEntry> entries;
  DIR* dir = opendir(Folder.c_str());
  // A missing or unreadable folder yields an empty list, not an error.
  if (!dir) return entries;
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    // Names are appended to Folder as they are, so Folder must end with "/"; hidden names, "." and
    // ".." are skipped.
    if (name.empty() || name[0] == '.' || !EndsWith(name, ".journal")) continue;
    entries.push_back(InspectJournal(Folder + name));
  }
  closedir(dir);
  // Readable first, then the latest change first, then by path: two readable entries changed at
  // 5000 and 7000 list the 7000 one first.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TQVJournalEntry& A, const TQVJournalEntry& B) {
                     if (A.Readable != B.Readable) return A.Readable;
                     if (A.Changed != B.Changed) return A.Changed > B.Changed;
                     return A.Path < B.Path;
                   });
  return entries;
}

std::string ClaimJournal(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : Path.substr(0, slash + 1);
  // Drops the 8 bytes of ".journal": a stem "abc" gives targets "restoring-abc.journal", then
  // "restoring-abc-2.journal", up to "-100".
  const std::string stem = OwnJournalName().substr(0, OwnJournalName().size() - 8);
  for (int n = 1; n <= 100; ++n) {
    std::string target = folder + "restoring-" + stem;
    if (n > 1) target += '-' + std::to_string(n);
    target += ".journal";
    // The names are this program's own: one that exists is an earlier restore's, kept.
    struct stat info {};
    // lstat, so even a dangling link at a target name counts as taken.
    if (lstat(target.c_str(), &info) == 0) continue;
    // Renaming is atomic: of two programs, one gets the journal, the other finds it gone.
    if (rename(Path.c_str(), target.c_str()) == 0) return target;
    // With a free target, ENOENT can only mean the source journal is gone.
    if (errno == ENOENT) throw EQVError("another program has taken the journal");
    throw EQVError(std::string("the journal cannot be taken: ") + std::strerror(errno));
  }
  throw EQVError("the journal cannot be taken: too many journals being restored");
}

bool DiscardJournal(const std::string& Path) {
  // A journal already gone counts as removed.
  return unlink(Path.c_str()) == 0 || errno == ENOENT;
}
