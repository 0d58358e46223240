// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/uQVCommander.h"

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "core/uQVLog.h"
#include "model/uQVAllData.h"

void TQVCommand::Execute() {
  // The base steps only write a log line under GetName, so a command without its own name is
  // logged as "Unknown Command".
  AddLogLine("Command-Execute", GetName());
}
void TQVCommand::Undo() {
  AddLogLine("Command-Undo", GetName());
}
void TQVCommand::Redo() {
  AddLogLine("Command-Redo", GetName());
}
TQVBaseItem* TQVCommand::FindItem(std::int32_t ID) const {
  // With no document there is nothing to search, and an ID of 0 is not looked up at all.
  if (!Document || ID == 0) return nullptr;
  TQVBaseData* found = Document->FindByID(ID);
  // A found object that is not an item gives nullptr instead of a cast to the wrong type.
  return found && found->IsItem() ? static_cast<TQVBaseItem*>(found) : nullptr;
}

std::string TQVCommand::GetName() const {
  return "Unknown Command";
}

namespace {

// Runs Step and announces afterwards, also when it throws. A command's events arrive while it
// runs, before it is on a list; the announcement comes once the lists are final.
template <typename TStep> void Announced(TStep Step) {
  try {
    Step();
  } catch (...) {
    PostEvent(TQVEvent(evCommandsChanged, nullptr));
    throw;
  }
  PostEvent(TQVEvent(evCommandsChanged, nullptr));
}

} // namespace

bool TQVCommander::Writable() const {
  return Document && !Document->ReadOnly;
}

void TQVCommander::Execute(std::unique_ptr<TQVCommand> Command) {
  // A read-only or missing document drops the command silently, without posting evCommandsChanged.
  if (!Writable()) return;
  Announced([&] {
    Command->Commander = this;
    Command->Document = Document;
    Command->Execute();
    // This runs only after Execute returns. If it throws, the command never reaches the list and
    // is freed with the parameter, while the redo list is left as it was.
    UndoList.push_back(std::move(Command));
  });
}

void TQVCommander::Undo() {
  if (UndoList.empty() || !Writable()) return;
  Announced([&] {
    // Undo runs before anything moves. If it throws, the command stays on the undo list and
    // nothing reaches the redo list.
    UndoList.back()->Undo();
    RedoList.push_back(std::move(UndoList.back()));
    UndoList.pop_back();
  });
}

void TQVCommander::Redo() {
  if (RedoList.empty() || !Writable()) return;
  Announced([&] {
    // The same order applies here: a Redo that throws leaves the command on the redo list.
    RedoList.back()->Redo();
    UndoList.push_back(std::move(RedoList.back()));
    RedoList.pop_back();
  });
}

bool TQVCommander::CanUndo() const {
  return !UndoList.empty() && !IsDocumentReadOnly();
}

bool TQVCommander::CanRedo() const {
  return !RedoList.empty() && !IsDocumentReadOnly();
}

void TQVCommander::Clear() {
  UndoList.clear();
  RedoList.clear();
  // The event is posted even when both lists were already empty.
  PostEvent(TQVEvent(evCommandsChanged, nullptr));
}

TQVParaCommand::TQVParaCommand(TQVBaseData* Item, std::string NewValue, std::string ParamName)
    : Item(Item), ItemID(Item->ID), ParamName(std::move(ParamName)), NewValue(std::move(NewValue)) {
}

void TQVParaCommand::Execute() {
  TQVCommand::Execute();
  TQVParameter* parameter = Item->GetParameter(ParamName);
  // The old value is read before the new one is written, so Undo can put it back. Execute works
  // through the pointer held since construction.
  OldValue = parameter->Value;
  parameter->SetValue(NewValue);
}

void TQVParaCommand::Undo() {
  TQVCommand::Undo();
  // Undo and Redo look the item up again by ItemID; an item no longer in the document is left
  // alone.
  if (TQVBaseData* item = Document ? Document->FindByID(ItemID) : nullptr)
    item->SetParameter(ParamName, OldValue);
}

void TQVParaCommand::Redo() {
  TQVCommand::Redo();
  if (TQVBaseData* item = Document ? Document->FindByID(ItemID) : nullptr)
    item->SetParameter(ParamName, NewValue);
}
