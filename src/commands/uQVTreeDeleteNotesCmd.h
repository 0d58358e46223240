// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deletes many notes as one step: the notes leave their lists in runs of neighbours, each run
// announced once, and the command keeps the very objects for the undo, which puts them back
// where they were. Nothing is written as XML, so a delete of a whole document and its undo
// cost about as much as showing it.

#include "commands/uQVCommander.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TQVBaseData;

class TQVTreeDeleteNotesCmd : public TQVCommand {
public:
  // The notes to delete, in any order; a note below another of them goes with that one, and
  // identifiers of no note (or of the notes' root) are passed over.
  explicit TQVTreeDeleteNotesCmd(std::vector<std::int32_t> IDs) : IDs(std::move(IDs)) {}
  std::vector<std::int32_t> IDs;
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Tree-DeleteNotes"; }
  // How many notes (subtrees) the last execution took out.
  std::size_t Taken() const;

private:
  // A run of neighbours taken out of the list of the note ParentID, from Index on.
  struct TRun {
    std::int32_t ParentID = 0;
    std::size_t Index = 0;
    std::vector<std::unique_ptr<TQVBaseData>> Items;
  };
  // In the order they were taken: in each list from the last run to the first.
  std::vector<TRun> FRuns;
};
