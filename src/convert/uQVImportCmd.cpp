// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVImportCmd.h"

#include "commands/uQVNoticeClipboard.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "model/uController.h"
#include "model/uQVAllData.h"

#include <unordered_set>

bool TQVImportCmd::Insert() {
  TQVBaseItem* parent = FindItem(ParentID);
  if (!parent) return false;
  std::vector<std::unique_ptr<TQVBaseData>> created;
  created.reserve(XmlTexts.size());
  for (const std::string& xml : XmlTexts) {
    std::unique_ptr<TQVBaseItem> item = parent->ChildFromXml(xml);
    // The notes keep the times they were made and last changed where they come from: a save
    // gives a note it marks changed the time of that save. The list they join is marked, so
    // the document still has to be saved.
    item->SetModified(false);
    created.push_back(std::move(item));
  }
  CreatedIDs.clear();
  for (const auto& item : created)
    CreatedIDs.push_back(item->ID);
  // One block: the trees and every other listener hear of the import once, not once a note.
  parent->GetChildList()->InsertBlock(std::move(created));
  return true;
}

void TQVImportCmd::Execute() {
  TQVCommand::Execute();
  // New identifiers now, once: Redo brings the notes back with these, and links made to them
  // meanwhile keep working. Links between the imported notes follow them.
  RenumberNotices(XmlTexts, Controller ? &Controller->Generator : nullptr);
  if (!Insert()) throw EQVError("The note to import into is gone.");
}

void TQVImportCmd::Undo() {
  TQVCommand::Undo();
  // Like the tree commands, nothing happens where the note imported into is gone; the notes are
  // kept for a redo once it is back (a redo of its creation brings back the same note).
  TQVBaseItem* parent = FindItem(ParentID);
  if (!parent) return;
  std::vector<std::string> kept;
  TQVItemList* list = parent->GetChildList();
  const std::unordered_set<std::int32_t> ids(CreatedIDs.begin(), CreatedIDs.end());
  // The imported notes in the order they stand, in runs of neighbours: normally one run at the
  // end of the list, where the import put them.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t i = 0; i < list->Children.Count(); ++i) {
    if (!ids.count(list->Children[i]->ID)) continue;
    if (!runs.empty() && runs.back().first + runs.back().second == i)
      ++runs.back().second;
    else
      runs.emplace_back(i, 1);
  }
  // Kept with their identifiers, so that Redo makes the same notes again.
  for (const auto& [first, count] : runs)
    for (std::size_t i = first; i < first + count; ++i)
      kept.push_back(list->Children[i]->SaveToXmlString());
  for (auto run = runs.rbegin(); run != runs.rend(); ++run)
    list->RemoveBlock(run->first, run->second);
  XmlTexts = std::move(kept);
}

void TQVImportCmd::Redo() {
  TQVCommand::Redo();
  TBusyScope busy;
  if (!Insert()) CreatedIDs.clear();
}
