// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every command that writes a file a user names does around the write, in one place: it
// refuses an output that is one of the files the command reads (the same file by any path, a
// symbolic or a hard link alike: files are compared by identity, not by name), and keeps the
// file the output replaces as an older version first, as a save does (uQVVersions), so that a
// mistyped output costs nothing.

#include "core/uQVError.h"
#include "safety/uQVVersions.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// Whether A and B name one file: the same device and inode. False when either is not there.
bool IsSameFile(const std::string& A, const std::string& B);

// An output that is one of the command's own sources.
class EQVOutputIsSource : public EQVError {
public:
  EQVOutputIsSource(std::string Output, std::string Source);
  std::string Output, Source;
};

// What the output is: a data file, or a file of another kind (an export).
enum class TQVOutputKind { Document, Other };

class TQVOutputGuard {
public:
  // Before the write: throws EQVOutputIsSource when Output is one of Sources; otherwise copies
  // what lies at Output aside, to become an older version of it once the write has succeeded
  // (Keep: how many versions the user keeps; 0 keeps none).
  TQVOutputGuard(const std::string& Output, const std::vector<std::string>& Sources, int Keep,
                 TQVOutputKind Kind);
  ~TQVOutputGuard();
  TQVOutputGuard(const TQVOutputGuard&) = delete;
  TQVOutputGuard& operator=(const TQVOutputGuard&) = delete;

  // After a successful write of a file holding Notes notes. Never throws.
  void Commit(std::size_t Notes);

  // A regular file lay at Output before the write.
  bool Replaces() const { return FReplaces; }
  const TQVVersionKeeper& Keeper() const { return *FKeeper; }

private:
  TQVOutputKind FKind;
  bool FReplaces = false;
  std::unique_ptr<TQVVersionKeeper> FKeeper;
};
