// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Several commands as one step of undo: what the user did to many notes at once (a delete of
// the selected notes, a paste, a merge) goes back and comes again as a whole.

#include "commands/uQVCommander.h"

class TQVCommandGroup : public TQVCommand {
public:
  explicit TQVCommandGroup(std::string Name) : Name(std::move(Name)) {}
  // Adds a step before the group runs; the steps run in the order they were added.
  void Add(std::unique_ptr<TQVCommand> Step);
  bool Empty() const { return Steps.empty(); }
  std::size_t Size() const { return Steps.size(); }
  // Each step sees the document when the one before it has run; the undo goes backwards.
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return Name; }

private:
  std::string Name;
  std::vector<std::unique_ptr<TQVCommand>> Steps;
  // Steps that ran: a step that throws leaves the ones before it to be undone.
  std::size_t Done = 0;
  void UndoDone();
};
