// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uQVModuleHelp.h"

#include "core/uGlobals.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "update/uQVWebupdate.h"
#include "windows/uAbout.h"
#include "windows/uQVOptions.h"

#include <QAction>
#include <exception>

// The constructor sets this and the destructor clears it, but only while it still points to that
// module.
TffDMHelp* ffDMHelp = nullptr;

namespace {

QAction* MakeAction(const char* Name, const char* Category, QObject* Parent) {
  auto* action = new QAction(Parent);
  action->setObjectName(Name);
  // The category is stored as a property with the menu name ("Tools", "Help").
  action->setProperty("Category", QString::fromLatin1(Category));
  return action;
}

// An action's failure reaches the user as a message, like any other error of the program.
template <typename F> void Guarded(F&& Step) {
  // Only std::exception is caught; its what() becomes the message.
  try {
    Step();
  } catch (const std::exception& e) {
    ShowError(QStr(e.what()));
  }
}

} // namespace

TffDMHelp::TffDMHelp(QWidget* Window, QObject* Parent) : QObject(Parent), FWindow(Window) {
  setObjectName("ffDMHelp");
  // The module built last is the one the global names.
  ffDMHelp = this;
  acToolOption = MakeAction("acToolOption", "Tools", this);
  acHelpAbout = MakeAction("acHelpAbout", "Help", this);
  acHelpUpdate = MakeAction("acHelpUpdate", "Help", this);
  // These roles let Qt place About and Preferences where the platform expects them, such as the
  // application menu on macOS.
  acHelpAbout->setMenuRole(QAction::AboutRole);
  acToolOption->setMenuRole(QAction::PreferencesRole);
  connect(acToolOption, &QAction::triggered, this, &TffDMHelp::acToolOptionExecute);
  connect(acHelpAbout, &QAction::triggered, this, &TffDMHelp::acHelpAboutExecute);
  connect(acHelpUpdate, &QAction::triggered, this, &TffDMHelp::acHelpUpdateExecute);
}

TffDMHelp::~TffDMHelp() {
  if (ffDMHelp == this) ffDMHelp = nullptr;
}

void TffDMHelp::Localize() {
  // Without a language document, the captions stay as they are.
  if (!Language) return;
  acToolOption->setText(QStr(Language->GetMenuText("Tools", "N20")));
  acHelpAbout->setText(QStr(Language->GetMenuText("Help", "N20")));
  acHelpUpdate->setText(QStr(Language->GetMenuText("Help", "N40")));
}

void TffDMHelp::acToolOptionExecute() {
  Guarded([this] {
    // On the stack: released after its run, also when a step throws.
    TOptionsForm dialog(FWindow);
    if (dialog.exec() != QDialog::Accepted) return;
    // The language code is copied from the settings only when both objects exist; the signal is
    // sent on every confirmation.
    if (Language && Settings) Language->Code = Settings->Language;
    emit LocalizeFormsRequested();
  });
}

void TffDMHelp::acHelpAboutExecute() {
  Guarded([this] {
    TAboutForm dialog(FWindow);
    dialog.exec();
  });
}

void TffDMHelp::acHelpUpdateExecute() {
  Guarded([] {
    // Without an update form, the action does nothing; the wizard is prepared before each run.
    if (!WebupdateForm) return;
    WebupdateForm->PrepareWizard();
    WebupdateForm->exec();
  });
}
