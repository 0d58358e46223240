// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copies of a document made when two versions of it met: the one this program writes beside a
// file that another program changed ("notes (conflict 2024-05-01 14-03-22).qvx"), and those
// that sync tools leave beside it (Syncthing's "notes.sync-conflict-20240501-140322-ABCDEFG.qvx",
// Nextcloud's "notes (conflicted copy 2024-05-01 140322).qvx", Dropbox's
// "notes (Jane's conflicted copy 2024-05-01).qvx", the older ownCloud's
// "notes_conflict-20240501-140322.qvx").

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// The name for a copy of DocumentPath saved at When, beside it: the name's stem, " (conflict",
// the local date and time, ")" and the extension. Where that name is taken, a number follows
// the time. The words stay English in every language, as sync tools keep theirs, so that a copy
// made on one computer is recognised on every other.
std::string ConflictCopyName(const std::string& DocumentPath, std::time_t When);

// Whether a file named Candidate in the same folder is a conflict copy of the document named
// Document (both without folders): the document's exact stem, one of the patterns above right
// after it, and the document's extension.
bool IsConflictCopyOf(const std::string& Document, const std::string& Candidate);

struct TQVConflictCopy {
  std::string Path;
  std::string Name;
  std::uint64_t Size = 0;
  std::time_t Modified = 0;
};

// The regular files beside DocumentPath that are conflict copies of it, newest first; a link is
// never one, wherever it leads. A folder that cannot be read has none.
std::vector<TQVConflictCopy> FindConflictCopies(const std::string& DocumentPath);
