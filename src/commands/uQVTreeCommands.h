// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands that change the shape of the notes tree. A deleted note is kept as XML with its
// identifiers and re-created from it, so it comes back as it was; a moved note stays the same
// object. So is a created or
// pasted note that an undo took away: its redo brings back the same note, which the steps
// after it and the links to it name.

#include "commands/uQVCommander.h"

class TQVBaseItem;

class TQVTreeCreateCmd : public TQVCommand {
public:
  explicit TQVTreeCreateCmd(std::int32_t ParentID) : ParentID(ParentID) {}
  std::int32_t CreatedID = 0;
  std::int32_t ParentID;
  std::string UndoneXml; // the note as the last undo took it away
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Tree-Create"; }
};

class TQVTreeAddXmlCmd : public TQVCommand {
public:
  TQVTreeAddXmlCmd(std::int32_t ParentID, std::string XmlText)
      : ParentID(ParentID), XmlText(std::move(XmlText)) {}
  std::int32_t CreatedID = 0;
  std::int32_t ParentID;
  std::string XmlText;
  std::string UndoneXml; // the notes as the last undo took them away, with their identifiers
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Tree-AddXml"; }
};

class TQVTreeDeleteCmd : public TQVCommand {
public:
  explicit TQVTreeDeleteCmd(std::int32_t ItemID) : ItemID(ItemID) {}
  std::int32_t ItemID;
  std::int32_t ParentID = 0;
  std::int32_t NextID = 0;
  std::string XmlText;
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Tree-Delete"; }
};

// Moves a note with its subtree under another parent: the same objects are taken out of the
// old list and put into the new one, so identifiers, owners and everything that names them
// stay as they are, however large the subtree. The lists announce it as a removal and an
// addition. Undo puts the note back before its former next sibling.
class TQVTreeMoveCmd : public TQVCommand {
public:
  // Before (a child of NewParent) is where the note goes; none appends it.
  TQVTreeMoveCmd(const TQVBaseItem& Item, const TQVBaseItem& NewParent,
                 const TQVBaseItem* Before = nullptr);
  std::int32_t ItemID;
  std::int32_t NewParentID;
  // The note under the new parent to go before (a restore from the trash); 0, or one that is
  // not there, appends.
  std::int32_t BeforeID = 0;
  // Set by the trash's commands: a move into or out of the trash. Any other move leaves a note
  // on its side of the trash (a redo after a delete does not take the note out again).
  bool CrossesTrash = false;
  std::int32_t FormerNextID = 0;
  std::int32_t FormerParentID = 0;
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Tree-Move"; }
};

class TQVTreeMoveUpDown : public TQVCommand {
public:
  // Direction 1 moves down, any other value up.
  TQVTreeMoveUpDown(TQVBaseItem* Item, int Direction);
  TQVBaseItem* Item; // used by Execute only
  std::int32_t ItemID;
  int Direction;
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Tree-MoveUpDown"; }
};
