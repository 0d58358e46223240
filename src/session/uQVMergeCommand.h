// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A merge in the program as one step of undo. The merge changes the open document where it
// stands (the notes nothing changed stay the same objects, so the next save copies what it
// can); the command keeps a copy of the notes as they were, and undo and redo exchange the
// document's notes with the ones kept. The trees, Find all and the recovery journal hear each
// exchange as the top-level notes leaving and coming as one block; the identifier index follows.
// Exchanging is as fast as the notes are many, whatever the merge changed; the notes kept cost
// as much memory as the document's while the step is on the undo or redo list.

#include "commands/uQVCommander.h"
#include "merge/uQVMerge.h"

#include <memory>
#include <vector>

class TQVMergeCmd : public TQVCommand {
public:
  // Base (nullptr: none) and Theirs are read by Execute only and need not outlive it.
  TQVMergeCmd(const TQVAllData* Base, const TQVAllData& Theirs, TQVMergeOptions Options);
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Merge"; }
  // What the merge did, for its report.
  const TQVMergeResult& Result() const { return FResult; }

private:
  const TQVAllData* FBase;
  const TQVAllData* FTheirs;
  TQVMergeOptions FOptions;
  TQVMergeResult FResult;
  // The top level of the notes the document does not hold now: before the merge after it ran
  // and after an undo, the merged ones after an undo.
  std::vector<std::unique_ptr<TQVBaseData>> FHeld;
  // Leaving: the views still show the notes that go, and hear them go first.
  void Exchange(bool Leaving);
};

// A copy of Top's children (every object below them, with their identifiers), as the data
// file would hold them.
std::vector<std::unique_ptr<TQVBaseData>> CopyChildren(const TQVBaseData& Top);
