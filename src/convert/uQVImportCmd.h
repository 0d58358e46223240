// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Imported notes join the document under one note as one step: Undo takes all of them back,
// Redo brings them back with the identifiers they had.

#include "commands/uQVCommander.h"

#include <cstdint>
#include <string>
#include <vector>

class TQVImportCmd : public TQVCommand {
public:
  // Each text is one note with its sub-notes, as TQVImportTree::ToXml gives them.
  TQVImportCmd(std::int32_t ParentID, std::vector<std::string> XmlTexts)
      : ParentID(ParentID), XmlTexts(std::move(XmlTexts)) {}
  std::int32_t ParentID;
  std::vector<std::string> XmlTexts;
  std::vector<std::int32_t> CreatedIDs;
  void Execute() override;
  void Undo() override;
  void Redo() override;
  std::string GetName() const override { return "Tree-Import"; }

private:
  // False when the note to import into is gone.
  bool Insert();
};
