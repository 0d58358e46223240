#include "convert/uQVImportCmd.h"

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "model/uQVAllData.h"

namespace {

TQVBaseItem* FindItem(std::int32_t ID) {
  if (!AllData || ID == 0) return nullptr;
  TQVBaseData* found = AllData->FindByID(ID);
  return found && found->IsItem() ? static_cast<TQVBaseItem*>(found) : nullptr;
}

} // namespace

void TQVImportCmd::Insert() {
  TQVBaseItem* parent = FindItem(ParentID);
  if (!parent) throw EQVError("The note to import into is gone.");
  CreatedIDs.clear();
  for (const std::string& xml : XmlTexts) {
    TQVBaseItem* created = parent->InsertChildFromXml(xml, nullptr);
    // The notes keep the times they were made and last changed where they come from: a save
    // gives a note it marks changed the time of that save. The list they joined stays marked,
    // so the document still has to be saved.
    created->SetModified(false);
    CreatedIDs.push_back(created->ID);
  }
}

void TQVImportCmd::Execute() {
  TQVCommand::Execute();
  Insert();
}

void TQVImportCmd::Undo() {
  TQVCommand::Undo();
  // Kept with their identifiers, so that Redo makes the same notes again.
  std::vector<std::string> kept;
  for (const std::int32_t id : CreatedIDs) {
    TQVBaseItem* item = FindItem(id);
    if (!item || !item->Owner) continue;
    kept.push_back(item->SaveToXmlString());
    static_cast<TQVBaseItem*>(item->Owner)->RemoveChild(item);
  }
  XmlTexts = std::move(kept);
}

void TQVImportCmd::Redo() {
  TQVCommand::Redo();
  TBusyScope busy;
  Insert();
}
