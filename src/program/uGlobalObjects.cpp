// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/uGlobalObjects.h"

#include "commands/uQVCommander.h"
#include "core/uGlobals.h"
#include "model/uController.h"
#include "model/uQVAllData.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"

void CreateGlobals() {
  Controller = new TQVController;
  Commander = new TQVCommander;
  Globals = new TGlobals;
  Settings = new TQVSettings;
  Language = new TQVLanguage;
}

void NewDocument() {
  // The old document goes without announcements: the views rebuild from the new one.
  delete AllData;
  AllData = nullptr;
  AllData = new TQVAllData;
}

void FreeGlobals() {
  delete Globals;
  Globals = nullptr;
  delete Commander;
  Commander = nullptr;
  delete AllData;
  AllData = nullptr;
  delete Controller;
  Controller = nullptr;
  delete Settings;
  Settings = nullptr;
  delete Language;
  Language = nullptr;
}

void LoadDocument(const std::string& FileName, bool Compressed) {
  LoadDocument([&](TQVAllData& Document) { Document.LoadFromFile(FileName, Compressed); });
}

void LoadDocument(const std::function<void(TQVAllData& Document)>& Read) {
  TBusyScope busy;
  Controller->Generator.Reset();
  Commander->Clear();
  NewDocument();
  Read(*AllData);
  std::int32_t maxID = 0, minID = 0;
  AllData->CollectIdRange(maxID, minID);
  Controller->Generator.SetCounters(maxID, minID);
  AllData->LoadReport.RepeatedIDs = AllData->AssignFreshIDs();
}
