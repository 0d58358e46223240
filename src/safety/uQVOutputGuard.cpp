// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVOutputGuard.h"

#include <sys/stat.h>

// Compares device and inode, so two spellings of one path, a hard link or a symbolic link to the
// same file all count as one file; stat follows symbolic links, so a link to a source counts as
// that source.
bool IsSameFile(const std::string& A, const std::string& B) {
  struct stat a {
  }, b{};
  return stat(A.c_str(), &a) == 0 && stat(B.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

EQVOutputIsSource::EQVOutputIsSource(std::string Output, std::string Source)
    : EQVError("\"" + Output + "\" is \"" + Source + "\" itself; nothing was written"),
      Output(std::move(Output)), Source(std::move(Source)) {}

TQVOutputGuard::TQVOutputGuard(const std::string& Output, const std::vector<std::string>& Sources,
                               int Keep, TQVOutputKind Kind)
    : FKind(Kind) {
  // The check runs before the keeper is made, so a refused output gets no version keeper at all.
  for (const std::string& source : Sources)
    if (IsSameFile(Output, source)) throw EQVOutputIsSource(Output, source);
  struct stat info {};
  // Only a regular file counts as replaced; a missing path, a folder or a device leaves FReplaces
  // false, and Commit then does nothing.
  FReplaces = stat(Output.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  FKeeper = std::make_unique<TQVVersionKeeper>(Output, Keep);
}

TQVOutputGuard::~TQVOutputGuard() = default;

void TQVOutputGuard::Commit(std::size_t Notes) {
  // A new file leaves no versions folder behind: a later replacement reads it back instead.
  if (!FReplaces) return;
  // Only a data file passes its note count on; any other kind commits through CommitOther, which
  // takes none.
  if (FKind == TQVOutputKind::Document)
    FKeeper->Commit(Notes);
  else
    FKeeper->CommitOther();
}
