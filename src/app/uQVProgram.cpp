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
#include "trees/uQVTreeTags.h"
#include "trees/uQVTreeTasks.h"
#include "update/uQVWebupdate.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QTimer>

namespace {

TQVProgram* CurrentProgram = nullptr;

} // namespace

TRecoveryKeeper* RecoveryKeeper() {
  return CurrentProgram ? CurrentProgram->Recovery() : nullptr;
}

TQVProgram* TQVProgram::Current() {
  return CurrentProgram;
}

void LocalizeForms() {
  // The colours first: what is localised below is then laid out and painted once.
  if (Settings) ApplyColorScheme(ColorSchemeFromName(Settings->ColorScheme));
  if (Language) ApplyQtTranslations(Language->Code);
  if (ffMain) ffMain->Localize();
  if (ffDMHelp) ffDMHelp->Localize();
  if (ffTreeProps) ffTreeProps->Localize();
  if (ffTreeTasks) ffTreeTasks->Localize();
  if (ffTreeTags) ffTreeTags->Localize();
  // Once every caption is set, in the language just chosen.
  if (ffMain) ffMain->AssignMenuAccelerators();
}

TQVProgram::TQVProgram(const QStringList& Arguments) {
  CurrentProgram = this;
  FMain = std::make_unique<TffMain>();
  TffMain& main = *FMain;
  SetMessageBoxOwner(&main);
  FWebupdate = std::make_unique<TWebupdateForm>(&main);
  FHelp = std::make_unique<TffDMHelp>(&main);
  QObject::connect(FHelp.get(), &TffDMHelp::LocalizeFormsRequested, &main, [] { LocalizeForms(); });
  main.ConnectHelpActions({FHelp->acToolOption}, {FHelp->acHelpUpdate, FHelp->acHelpAbout});
  FImages = std::make_unique<TffDMMain>();
  FNotesWindow = new TffTreeNotes();
  FTasksWindow = new TffTreeTasks();
  FTagsWindow = new TffTreeTags();
  FRecovery = std::make_unique<TRecoveryKeeper>(main);

  LocalizeForms();
  if (ffTreeProps) ffTreeProps->InitPanel();
  main.OpenStartFile(Arguments);
  if (main.TreeHost) main.TreeHost->EmbedTrees();
  if (ffTreeNotes) ffTreeNotes->RegisterListener();
  if (ffTreeTasks) ffTreeTasks->RegisterListener();
  if (ffDMNote) ffDMNote->RegisterListener();
}

TQVProgram::~TQVProgram() {
  // Taking the windows down announces nothing: listeners go one by one, and none may hear of
  // the others' end.
  if (EventFIFO) EventFIFO->Suppressed = true;
  FRecovery.reset();
  delete FTagsWindow.data();
  delete FTasksWindow.data();
  delete FNotesWindow.data();
  FImages.reset();
  FHelp.reset();
  FWebupdate.reset();
  SetMessageBoxOwner(nullptr);
  FMain.reset();
  if (CurrentProgram == this) CurrentProgram = nullptr;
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
    TQVProgram program(QApplication::arguments().mid(1));
    program.Main().show();
    // Work an earlier run left unsaved is offered once the window is there.
    QTimer::singleShot(0, &program.Main(), [&program] { program.Recovery()->OfferRecovery(); });
    result = QApplication::exec();
  }
  EventFIFO = nullptr;
  return result;
}
