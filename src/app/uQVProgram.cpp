// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uQVProgram.h"

#include "app/uMain.h"
#include "app/uQVModuleHelp.h"
#include "app/uQtTranslations.h"
#include "app/uRecoveryKeeper.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "qtkit/uImages.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVColorScheme.h"
#include "qtkit/uQVResources.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeProps.h"
#include "trees/uQVTreeTasks.h"
#include "update/uQVWebupdate.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QTimer>

namespace {

// The tree windows end up inside the tree host's pages, which destroy them; these notice.
QPointer<TffTreeNotes> NotesWindow;
QPointer<TffTreeTasks> TasksWindow;

} // namespace

void LocalizeForms() {
  // The colours first: what is localised below is then laid out and painted once.
  if (Settings) ApplyColorScheme(ColorSchemeFromName(Settings->ColorScheme));
  if (Language) ApplyQtTranslations(Language->Code);
  if (ffMain) ffMain->Localize();
  if (ffDMHelp) ffDMHelp->Localize();
  if (ffTreeProps) ffTreeProps->Localize();
  if (ffTreeTasks) ffTreeTasks->Localize();
  // Once every caption is set, in the language just chosen.
  if (ffMain) ffMain->AssignMenuAccelerators();
}

void CreateModules(TffMain& Main) {
  WebupdateForm = new TWebupdateForm(&Main);
  ffDMHelp = new TffDMHelp(&Main);
  QObject::connect(ffDMHelp, &TffDMHelp::LocalizeFormsRequested, &Main, [] { LocalizeForms(); });
  Main.ConnectHelpActions({ffDMHelp->acToolOption},
                          {ffDMHelp->acHelpUpdate, ffDMHelp->acHelpAbout});
  new TffDMMain();
  NotesWindow = new TffTreeNotes();
  TasksWindow = new TffTreeTasks();
  new TRecoveryKeeper(Main);
}

void FreeModules() {
  // Taking the windows down announces nothing: listeners go one by one, and none may hear of
  // the others' end.
  if (EventFIFO) EventFIFO->Suppressed = true;
  delete RecoveryKeeper;
  delete TasksWindow.data();
  delete NotesWindow.data();
  delete ffDMMain;
  delete ffDMHelp;
  delete WebupdateForm;
}

void SetupForms(TffMain& Main, const QStringList& Arguments) {
  LocalizeForms();
  if (ffTreeProps) ffTreeProps->InitPanel();
  Main.OpenStartFile(Arguments);
  if (Main.TreeHost) Main.TreeHost->EmbedTrees();
  if (ffTreeNotes) ffTreeNotes->RegisterListener();
  if (ffTreeTasks) ffTreeTasks->RegisterListener();
  if (ffDMNote) ffDMNote->RegisterListener();
}

int RunQuillery(int Argc, char** Argv) {
  QApplication app(Argc, Argv);
  // The title of the message boxes is the program's name.
  QApplication::setApplicationName(QStringLiteral("Quillery"));
  QApplication::setDesktopFileName(QStringLiteral("quillery"));
  InitQuilleryResources();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quillery.svg")));

  TEventFIFO fifo;
  EventFIFO = &fifo;
  int result = 0;
  {
    auto* main = new TffMain();
    SetMessageBoxOwner(main);
    CreateModules(*main);
    SetupForms(*main, QApplication::arguments().mid(1));
    main->show();
    // Work an earlier run left unsaved is offered once the window is there.
    QTimer::singleShot(0, main, [] {
      if (RecoveryKeeper) RecoveryKeeper->OfferRecovery();
    });
    result = QApplication::exec();
    FreeModules();
    SetMessageBoxOwner(nullptr);
    delete main;
  }
  EventFIFO = nullptr;
  return result;
}
