// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program: owns its windows and modules, made in their fixed order and freed in the reverse
// one, wires them, runs the message loop and takes everything down again, the main window last.

#include <QPointer>
#include <QStringList>
#include <memory>

class TffDMHelp;
class TffDMMain;
class TffMain;
class TffTreeNotes;
class TffTreeTasks;
class TffTreeTags;
class TRecoveryKeeper;
class TWebupdateForm;

class TQVProgram {
public:
  // Makes the main window (and with it the globals and the document session), then the
  // modules, wires them and opens the start document given by Arguments (or the most recent
  // one). The window is not shown yet.
  explicit TQVProgram(const QStringList& Arguments);
  // Frees the modules in the reverse order, then the main window and the globals: announcing
  // nothing, as a killed program would leave its journal.
  ~TQVProgram();
  TQVProgram(const TQVProgram&) = delete;
  TQVProgram& operator=(const TQVProgram&) = delete;

  TffMain& Main() const { return *FMain; }
  // The recovery keeper, once it is made.
  TRecoveryKeeper* Recovery() const { return FRecovery.get(); }
  // The program object while there is one.
  static TQVProgram* Current();

private:
  // In the order they are made; members are freed in the reverse. The tree windows end up in
  // the tree host's pages, which own and free them: a QPointer notices.
  std::unique_ptr<TffMain> FMain;
  std::unique_ptr<TWebupdateForm> FWebupdate;
  std::unique_ptr<TffDMHelp> FHelp;
  std::unique_ptr<TffDMMain> FImages;
  QPointer<TffTreeNotes> FNotesWindow;
  QPointer<TffTreeTasks> FTasksWindow;
  QPointer<TffTreeTags> FTagsWindow;
  std::unique_ptr<TRecoveryKeeper> FRecovery;
};

// The colours and the language of every window, at start and after the options changed them.
void LocalizeForms();

// The whole program; returns the exit code.
int RunQuillery(int Argc, char** Argv);
