// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uOlderVersions.h"

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "safety/uQVVersions.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "windows/uQVVersionsForm.h"

#include <QFileInfo>
#include <set>
#include <utility>

namespace {

constexpr TQVTexts Text = DialogTexts("Versions");

} // namespace

// Each kind of trouble is said once per versions folder. The static set outlives every save, and
// insert returns false in second when the pair is already in it. A full disk in the same folder
// stays quiet after the first time, while another folder or another kind is still said.
void ReportVersionProblem(const TQVSaveResult& Result) {
  if (Result.VersionProblem == TQVVersionProblem::None) return;
  static std::set<std::pair<std::string, TQVVersionProblem>> told;
  if (!told.insert({Result.VersionFolder, Result.VersionProblem}).second) return;
  // A foreign folder gets the fixed text; any other kind shows the detail the save gave.
  const QString reason = Result.VersionProblem == TQVVersionProblem::ForeignFolder
                             ? Text("N110")
                             : QStr(Result.VersionDetail);
  ShowError(Text("N100").arg(QStr(Result.VersionFolder), reason));
}

void OpenOlderVersion(TffMain& Main) {
  const std::string document = Session().FileName();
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
  // An accepted dialog with no version chosen opens nothing.
  if (dialog.exec() != QDialog::Accepted || !dialog.Chosen()) return;
  const std::string chosen = dialog.Chosen()->Path;
  // If the user cancels the question about unsaved changes, the current document stays; true loads
  // the version as a new document.
  if (Main.CheckSave()) Main.LoadFile(chosen, true);
}
