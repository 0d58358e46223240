// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sets one part of a note's look in the tree (its caption's colour or one of its styles, or its
// icon) as an undoable step, so that the properties panel can change many notes at once in one
// step of undo and leave every other part of their looks as each note has it.

#include "commands/uQVCommander.h"

#include <cstdint>

enum class TQVLayoutPart { Color, Bold, Italic, Underline, Strikeout, Icon };

class TQVLayoutCmd : public TQVCommand {
public:
  TQVLayoutCmd(std::int32_t ItemID, TQVLayoutPart Part, std::int32_t Value)
      : ItemID(ItemID), Part(Part), Value(Value) {}
  std::int32_t ItemID;
  TQVLayoutPart Part;
  std::int32_t Value;
  std::int32_t OldValue = 0;
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Layout"; }

  // The part of Item's look as a number (a style is 0 or 1).
  static std::int32_t Get(const TQVBaseItem& Item, TQVLayoutPart Part);
  // Sets it, marks the layout changed and asks the trees to draw the note again.
  static void Set(TQVBaseItem& Item, TQVLayoutPart Part, std::int32_t Value);
};
