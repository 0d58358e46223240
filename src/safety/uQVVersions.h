// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Older versions of a document. Around every save of a data file, the file as it was before is
// copied into the document's versions folder (VersionsFolderOf) and, once the save has
// succeeded, kept there under the time it was saved (see uQVVersionIndex for the names and the
// folder's index). Only the given number of versions is kept, and older ones go only after a
// newer one has been shown to open: read back through the loader, or byte for byte the file a
// verified save wrote.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TQVTempFile;

struct TQVVersion {
  std::string Path;
  // When this version was saved: milliseconds since 1970-01-01 UTC.
  std::int64_t Time = 0;
  std::uint64_t Size = 0;
  // Notes below the root; -1 when not known.
  std::int64_t Notes = -1;
};

// The folder of DocumentPath's versions; the path is made absolute first, with its symbolic
// links resolved, so every name of one file finds the same versions.
std::string VersionsFolderOfDocument(const std::string& DocumentPath);

// The versions of DocumentPath, newest first. Only regular files of this user named as the
// program names versions count: links, other users' files and other names are passed over.
// Never throws.
std::vector<TQVVersion> ListVersions(const std::string& DocumentPath);

// Loads Version through the data file's loader (a version that does not open is an EQVError
// naming it) and copies its bytes to OutPath, replacing OutPath only once the copy is complete
// on disk. Returns the version's number of notes.
std::size_t RestoreVersion(const TQVVersion& Version, const std::string& OutPath);

enum class TQVVersionProblem {
  None,
  // The versions folder is a link, not a folder, or belongs to another user.
  ForeignFolder,
  // The document could not be read, or the folder not written (a full disk, for one).
  Failed,
};

// Keeps the previous version around one save of DocumentPath.
class TQVVersionKeeper {
public:
  // Before the save: copies the file as it is into the versions folder. Does nothing when
  // Keep is 0 or there is no file yet. Never throws; Problem says what went wrong, and the save
  // goes on all the same.
  // With a Source, that file is copied instead of the document's (a conflict copy of it kept
  // as a version before it is merged in and removed).
  TQVVersionKeeper(const std::string& DocumentPath, int Keep, const std::string& Source = {});
  // Without Commit the copy is removed.
  ~TQVVersionKeeper();
  TQVVersionKeeper(const TQVVersionKeeper&) = delete;
  TQVVersionKeeper& operator=(const TQVVersionKeeper&) = delete;

  // After a successful save of a document with SavedNotes notes: the copy becomes a version,
  // unless it equals the new file or the newest version, and versions beyond Keep are pruned
  // once this one has been verified. Never throws.
  void Commit(std::size_t SavedNotes);
  // The same after a write of a file that is no data file (an export over a file): the new file
  // is not taken for a document the next version could be checked against.
  void CommitOther();

  TQVVersionProblem Problem() const { return FProblem; }
  // What failed, as the system says it; empty without a problem.
  const std::string& Detail() const { return FDetail; }
  const std::string& Folder() const { return FFolder; }
  // The version this save kept; empty when none.
  const std::string& Kept() const { return FKept; }
  // Whether the version kept was shown to open.
  bool Verified() const { return FVerified; }

private:
  std::string FDocument, FFolder, FKept, FDetail;
  // The copy of the file as it was before the save.
  std::unique_ptr<TQVTempFile> FPending;
  int FKeep = 0;
  TQVVersionProblem FProblem = TQVVersionProblem::None;
  std::int64_t FTime = 0;
  std::uint64_t FSize = 0;
  std::uint32_t FCrc = 0;
  bool FVerified = false;
  void Fail(TQVVersionProblem Problem, const std::string& Detail);
  void Finish(bool Document, std::size_t SavedNotes);
  // Finds or makes FFolder; false (with the problem set) when it cannot be used.
  bool MakeFolder();
};
