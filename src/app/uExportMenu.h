// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File, Export: the three formats (a Markdown folder, an HTML file, a text file) and which
// notes they write (all of them, the selected note with its sub-notes, or the selected note
// alone). An export asks where to write, shows its progress with Cancel and says at the end
// what was written, or why nothing was.

#include "convert/uQVExport.h"

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;
class TffMain;

class TExportMenu : public QObject {
  Q_OBJECT
public:
  // Puts the submenu into FileMenu before Before.
  TExportMenu(TffMain& Main, QMenu* FileMenu, QAction* Before);

  QMenu* mmExport;
  QAction* acExportMarkdown;
  QAction* acExportHtml;
  QAction* acExportText;
  QActionGroup* agExportScope;
  QAction* acExportAll;
  QAction* acExportBranch;
  QAction* acExportNote;

  void Localize();
  // Asks for the target and writes the chosen notes to it.
  void Run(TQVExportFormat Format);

  // What the target dialog asks the user; tests answer in its place. An empty result is a
  // cancelled dialog.
  using TTargetDialog = std::function<QString(TQVExportFormat Format)>;
  static void SetTargetDialog(TTargetDialog Dialog);

private:
  TffMain& FMain;
  QString AskTarget(TQVExportFormat Format);
  // The note scopes need a selected note.
  void UpdateScopes();
};
