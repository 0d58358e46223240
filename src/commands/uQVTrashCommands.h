// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The trash's commands: deleting notes moves them into the trash with where they were and
// when; a restore puts them back; a permanent delete and emptying the trash remove them. Each
// is one step of undo however many notes it touches.

#include "commands/uQVCommandGroup.h"
#include "model/uQVTrash.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Moves notes into the trash, making it first when there is none. A note whose ancestor is
// among IDs goes with it, not once more; the trash itself, notes in it and the notes' root are
// left out.
class TQVTreeTrashCmd : public TQVCommand {
public:
  explicit TQVTreeTrashCmd(std::vector<std::int32_t> IDs) : IDs(std::move(IDs)) {}
  std::vector<std::int32_t> IDs;
  // The caption of a trash this command makes (the program gives the language's).
  std::string TrashCaption = DefaultTrashCaption;
  // When the notes were deleted; the first run sets it.
  TDateTime Deleted = 0;
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Tree-Trash"; }

private:
  std::unique_ptr<TQVCommandGroup> FSteps;
};

// Puts notes of the trash back where they were: under their parent before their next sibling,
// else last under the parent, else at the top level when the parent is gone or in the trash.
// Several are put back latest-deleted first, so that siblings deleted together find their
// neighbours again. Notes not directly in the trash are left out.
class TQVTrashRestoreCmd : public TQVCommand {
public:
  explicit TQVTrashRestoreCmd(std::vector<std::int32_t> IDs) : IDs(std::move(IDs)) {}
  std::vector<std::int32_t> IDs;
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Trash-Restore"; }

private:
  std::unique_ptr<TQVCommandGroup> FSteps;
};

// Removes notes of the trash for good (an undo brings them back into the trash). Notes not
// directly in the trash are left out.
class TQVTrashDeleteCmd : public TQVCommand {
public:
  explicit TQVTrashDeleteCmd(std::vector<std::int32_t> IDs) : IDs(std::move(IDs)) {}
  std::vector<std::int32_t> IDs;
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Trash-Delete"; }

private:
  std::unique_ptr<TQVCommandGroup> FSteps;
};

// Removes the trash with everything in it; the next delete makes a new one.
class TQVTrashEmptyCmd : public TQVCommand {
public:
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Trash-Empty"; }

private:
  std::unique_ptr<TQVCommandGroup> FSteps;
};
