// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uExportMenu.h"

#include "app/uMain.h"
#include "app/uPasswordProtection.h"
#include "convert/uQVExportTexts.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "safety/uQVOutputGuard.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "windows/uQVExportProgressForm.h"

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <exception>

namespace {

// Looks up the texts of the Export dialog by key, for example N10 for the submenu's title.
constexpr TQVTexts Text = DialogTexts("Export");

// A function-local static is shared by every export menu. While it holds no function, AskTarget
// shows the real file dialogs.
TExportMenu::TTargetDialog& TargetDialog() {
  static TExportMenu::TTargetDialog dialog;
  return dialog;
}

// A single language text holds both hints. GetShortHint and GetLongHint split it into the tool tip
// and the status tip. With no Language loaded, both stay as they were.
void SetHint(QAction* Action, const char* Key) {
  if (!Language) return;
  const std::string hint = Language->GetDialogText("Export", Key);
  Action->setToolTip(QStr(GetShortHint(hint)));
  Action->setStatusTip(QStr(GetLongHint(hint)));
}

} // namespace

// Passing an empty function brings back the file dialogs.
void TExportMenu::SetTargetDialog(TTargetDialog Dialog) {
  TargetDialog() = std::move(Dialog);
}

// The submenu is owned by Main, and the actions are owned by this object.
TExportMenu::TExportMenu(TffMain& Main, QMenu* FileMenu, QAction* Before)
    : QObject(&Main), FMain(Main) {
  setObjectName("ExportMenu");
  mmExport = new QMenu(&Main);
  mmExport->setObjectName("mmExport");
  FileMenu->insertMenu(Before, mmExport);
  const auto make = [this](const char* Name) {
    auto* action = new QAction(this);
    action->setObjectName(Name);
    return action;
  };
  acExportMarkdown = make("acExportMarkdown");
  acExportHtml = make("acExportHtml");
  acExportText = make("acExportText");
  const std::pair<QAction*, TQVExportFormat> formats[] = {
      {acExportMarkdown, TQVExportFormat::Markdown},
      {acExportHtml, TQVExportFormat::Html},
      {acExportText, TQVExportFormat::Text}};
  for (const auto& [action, format] : formats) {
    mmExport->addAction(action);
    // The format is captured by value, so each action's lambda runs its own format.
    connect(action, &QAction::triggered, this, [this, format = format] { Run(format); });
  }
  mmExport->addSeparator();
  agExportScope = new QActionGroup(this);
  // Exactly one scope is checked at a time, and All is checked at the start.
  agExportScope->setExclusive(true);
  acExportAll = make("acExportAll");
  acExportBranch = make("acExportBranch");
  acExportNote = make("acExportNote");
  for (QAction* action : {acExportAll, acExportBranch, acExportNote}) {
    action->setCheckable(true);
    agExportScope->addAction(action);
    mmExport->addAction(action);
  }
  acExportAll->setChecked(true);
  // The scopes are enabled again each time the menu opens, so they match the note that is current
  // at that moment.
  connect(mmExport, &QMenu::aboutToShow, this, &TExportMenu::UpdateScopes);
  Localize();
}

void TExportMenu::Localize() {
  mmExport->setTitle(Text("N10"));
  acExportMarkdown->setText(Text("N20"));
  SetHint(acExportMarkdown, "H20");
  acExportHtml->setText(Text("N30"));
  SetHint(acExportHtml, "H30");
  acExportText->setText(Text("N40"));
  SetHint(acExportText, "H40");
  acExportAll->setText(Text("N50"));
  acExportBranch->setText(Text("N60"));
  acExportNote->setText(Text("N70"));
}

// A scope that is disabled can stay checked. Run still writes everything in that case, because it
// checks CurrentNote before looking at the scope.
void TExportMenu::UpdateScopes() {
  const bool note = FMain.CurrentNote != nullptr;
  acExportBranch->setEnabled(note);
  acExportNote->setEnabled(note);
}

// Returns the chosen path, or an empty string when the dialog was cancelled.
QString TExportMenu::AskTarget(TQVExportFormat Format) {
  if (TargetDialog()) return TargetDialog()(Format);
  // Beside the document; one never saved has no folder yet: the default data folder.
  QString folder = Settings ? QStr(Settings->DefaultDataDir) : QString();
  // A document that has been saved sends the dialog to its own folder, overriding the default data
  // folder.
  if (AllData && !AllData->FileName.empty()) folder = QFileInfo(QStr(AllData->FileName)).path();
  switch (Format) {
  case TQVExportFormat::Markdown:
    // A new folder: its name is typed like the name of a file.
    return QFileDialog::getSaveFileName(&FMain, Text("N100"), folder, QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  case TQVExportFormat::Html: {
    QString name = QFileDialog::getSaveFileName(&FMain, Text("N110"), folder, Text("N130"));
    // A suffix is added only when the name has none: "notes" becomes "notes.html", while
    // "notes.htm" stays as typed.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += QLatin1String(".html");
    return name;
  }
  case TQVExportFormat::Text: {
    QString name = QFileDialog::getSaveFileName(&FMain, Text("N120"), folder, Text("N140"));
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty()) name += QLatin1String(".txt");
    return name;
  }
  }
  return {};
}

void TExportMenu::Run(TQVExportFormat Format) {
  // Without a loaded document there is nothing to export.
  if (!AllData) return;
  // What was typed into the editor belongs to its note before the note is written.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  // Asked before anything else: the notes go out of the protection.
  if (!MayExportInClear()) return;
  // The target is asked for after the clear-text question, so a refusal never leads to a file
  // dialog.
  const QString target = AskTarget(Format);
  if (target.isEmpty()) return;
  TQVExportScope scope = TQVExportScope::All;
  const TQVBaseData* top = AllData;
  // With no current note, the export always writes everything, whatever scope is checked. With a
  // note and Branch checked, top is that note and its sub-notes are written.
  if (FMain.CurrentNote && !acExportAll->isChecked()) {
    top = FMain.CurrentNote;
    scope = acExportNote->isChecked() ? TQVExportScope::Note : TQVExportScope::Branch;
  }
  TQVExportTexts texts = Language ? ExportTexts(*Language) : TQVExportTexts();
  // An unsaved document takes its title from the window title. Otherwise completeBaseName keeps
  // every dot except the last: "a.b.ext" gives "a.b".
  texts.Title = AllData->FileName.empty()
                    ? StdStr(FMain.windowTitle())
                    : QFileInfo(QStr(AllData->FileName)).completeBaseName().toStdString();
  TQVExportProgressForm progress(&FMain);
  progress.show();
  TQVExportResult result;
  // Through the document session: never over the document itself or a file another program
  // holds open, and a file it replaces is kept as an older version first.
  Session().Options.KeepVersions = Settings ? Settings->KeepVersions : 0;
  try {
    // WriteFile runs the export inside its own guard and receives the number of notes written. The
    // lambda also fills result, which is read after the call.
    Session().WriteFile(StdStr(target), TQVOutputKind::Other, [&] {
      result = ExportNotes(
          *top, scope, Format, StdStr(target), texts,
          [&progress](std::size_t Done, std::size_t Total) { return progress.Step(Done, Total); });
      return result.Notes;
    });
  } catch (const std::exception& error) {
    progress.hide();
    QString why = QString::fromUtf8(error.what());
    if (const auto* refused = dynamic_cast<const EQVOutputIsSource*>(&error))
      why = DialogTexts("Tool")("N10").arg(QStr(refused->Output), QStr(refused->Source));
    if (const auto* held = dynamic_cast<const EQVFileHeld*>(&error))
      why = held->Holder
                ? DialogTexts("Tool")("N50").arg(QStr(held->FileName), QStr(held->Holder->User),
                                                 QStr(held->Holder->Host))
                : DialogTexts("Tool")("N55").arg(QStr(held->FileName));
    // Every %1 in N260 is replaced by the reason.
    ShowError(Text("N260").replace(QLatin1String("%1"), why));
    return;
  }
  progress.hide();
  // A cancelled export reports only that it was cancelled, not what part of it was written.
  if (result.Cancelled) {
    ShowInfo(Text("N250"));
    return;
  }
  // With no Language loaded, a successful export shows no closing message.
  if (Language) ShowInfo(QStr(ExportDoneText(*Language, result, StdStr(target))));
}
