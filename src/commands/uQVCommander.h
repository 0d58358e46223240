// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Undoable changes: commands run through the processor, which keeps what was done for undo and
// what was undone for redo. Commands find their objects again by identifier, never by a
// pointer kept from an earlier step.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TQVAllData;
class TQVBaseData;
class TQVBaseItem;
class TQVCommander;

// The clipboard format under which a copied note travels.
inline constexpr const char* QuilleryNoticeFormat = "QuilleryNotice";

class TQVCommand {
public:
  virtual ~TQVCommand() = default;
  TQVCommander* Commander = nullptr;
  // The document the command works on; the processor gives it its own before Execute.
  TQVAllData* Document = nullptr;
  // Each step is logged under the command's name; derived commands call these first.
  virtual void Execute();
  virtual void Undo();
  virtual void Redo();
  virtual std::string GetName() const;

protected:
  // The item of Document with identifier ID; nullptr when there is none or it is no item.
  TQVBaseItem* FindItem(std::int32_t ID) const;
};

// After every step, whether it succeeded or failed, the processor posts evCommandsChanged:
// what can be undone or redone may differ now.
class TQVCommander {
public:
  std::vector<std::unique_ptr<TQVCommand>> UndoList;
  std::vector<std::unique_ptr<TQVCommand>> RedoList;
  // The document whose commands these are (its session sets it).
  TQVAllData* Document = nullptr;

  // Runs the command and keeps it for undo; one that fails is dropped. The redo list stays.
  // Without a document, or while it is open for reading only, no command runs, is undone or is
  // redone.
  void Execute(std::unique_ptr<TQVCommand> Command);
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  void Clear();

private:
  bool Writable() const;
};

// Sets one parameter of an item (renaming a note in the tree).
class TQVParaCommand : public TQVCommand {
public:
  TQVParaCommand(TQVBaseData* Item, std::string NewValue, std::string ParamName);
  TQVBaseData* Item; // used by Execute only
  std::int32_t ItemID;
  std::string ParamName;
  std::string NewValue;
  std::string OldValue;

  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Parameter"; }
};
