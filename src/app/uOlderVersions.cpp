// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uOlderVersions.h"

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentStats.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "safety/uQVVersions.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "windows/uQVVersionsForm.h"

#include <QFileInfo>
#include <set>
#include <utility>

namespace {

constexpr TQVTexts Text = DialogTexts("Versions");

} // namespace

TSaveVersion::TSaveVersion(const std::string& FileName, bool Compressed) {
  if (!Compressed || !Settings || Settings->KeepVersions <= 0) return;
  TWaitCursor cursor;
  FKeeper = std::make_unique<TQVVersionKeeper>(FileName, Settings->KeepVersions);
}

TSaveVersion::~TSaveVersion() = default;

void TSaveVersion::Saved() {
  if (!FKeeper) return;
  {
    TWaitCursor cursor;
    FKeeper->Commit(AllData ? CollectDocumentStats(*AllData).Notices : 0);
  }
  const TQVVersionProblem problem = FKeeper->Problem();
  if (problem == TQVVersionProblem::None) return;
  static std::set<std::pair<std::string, TQVVersionProblem>> told;
  if (!told.insert({FKeeper->Folder(), problem}).second) return;
  const QString reason =
      problem == TQVVersionProblem::ForeignFolder ? Text("N110") : QStr(FKeeper->Detail());
  ShowError(Text("N100").arg(QStr(FKeeper->Folder()), reason));
}

void OpenOlderVersion(TffMain& Main) {
  if (!AllData) return;
  const std::string document = AllData->FileName;
  if (document.empty()) {
    ShowInfo(Text("N90"));
    return;
  }
  std::vector<TQVVersion> versions;
  {
    TWaitCursor cursor;
    versions = ListVersions(document);
  }
  if (versions.empty()) {
    ShowInfo(Text("N80"));
    return;
  }
  TVersionsForm dialog(QFileInfo(QStr(document)).fileName(), std::move(versions), &Main);
  if (dialog.exec() != QDialog::Accepted || !dialog.Chosen()) return;
  const std::string chosen = dialog.Chosen()->Path;
  if (Main.CheckSave()) Main.LoadFile(chosen, true);
}
