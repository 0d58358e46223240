// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/uQVCommandGroup.h"

void TQVCommandGroup::Add(std::unique_ptr<TQVCommand> Step) {
  Steps.push_back(std::move(Step));
}

void TQVCommandGroup::Execute() {
  TQVCommand::Execute();
  Done = 0;
  try {
    for (auto& step : Steps) {
      step->Commander = Commander;
      step->Document = Document;
      step->Execute();
      ++Done;
    }
  } catch (...) {
    // Half a group is no step the user made: what ran is taken back before the error goes on.
    UndoDone();
    throw;
  }
}

void TQVCommandGroup::UndoDone() {
  while (Done > 0)
    Steps[--Done]->Undo();
}

void TQVCommandGroup::Undo() {
  TQVCommand::Undo();
  UndoDone();
}

void TQVCommandGroup::Redo() {
  TQVCommand::Redo();
  Done = 0;
  try {
    for (auto& step : Steps) {
      step->Redo();
      ++Done;
    }
  } catch (...) {
    UndoDone();
    throw;
  }
}
