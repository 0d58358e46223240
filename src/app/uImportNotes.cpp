// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uImportNotes.h"

#include "app/uMain.h"
#include "commands/uQVCommander.h"
#include "convert/uQVImportCmd.h"
#include "convert/uQVImportError.h"
#include "convert/uQVImportTexts.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "settings/uQVLanguage.h"
#include "windows/uQVImportProgress.h"

#include <QFileInfo>
#include <exception>
#include <vector>

namespace {

// The summary lists at most this many of the things left out.
constexpr std::size_t MaxListedSkips = 20;

// Looks up the texts of the Import dialog by key.
constexpr TQVTexts Text = DialogTexts("Import");

// Builds the closing message: the count of imported notes, then at most MaxListedSkips items that
// were left out, then a line with the rest. For example, 25 skipped items list 20, and N240
// reports 5.
QString Summary(const TQVImportTree& Tree, const QString& Path) {
  QString text = QStr(ImportDoneText(*Language, Tree.Notes.size(), StdStr(Path)));
  if (Tree.Skipped.empty()) return text;
  text += QStringLiteral("\n\n") + Text("N90");
  const std::size_t listed = std::min(Tree.Skipped.size(), MaxListedSkips);
  for (std::size_t i = 0; i < listed; ++i)
    text += QStringLiteral("\n") + QStr(ImportSkipText(*Language, Tree.Skipped[i]));
  if (Tree.Skipped.size() > listed)
    text +=
        QStringLiteral("\n") +
        Text("N240").replace(QStringLiteral("%1"), QString::number(Tree.Skipped.size() - listed));
  return text;
}

} // namespace

// Reading happens in the lambda that TImportProgressForm::Run executes. Any exception is kept in
// failure and thrown again only after Run returns. Only EQVImportError gets a message; any other
// kind leaves this function.
void ImportNotesFrom(TffMain& Main, TQVImportSource Source, const QString& Path) {
  if (!AllData || !Commander) return;
  TQVImportProgress progress;
  TQVImportTree tree;
  std::vector<std::string> notes;
  std::exception_ptr failure;
  const std::string path = Path.toStdString();
  TImportProgressForm::Run(
      progress,
      [&] {
        try {
          tree = ReadImport(Source, path, &progress);
          // The notes' XML is made here too: only their insertion needs the main thread.
          if (!tree.Cancelled) notes = tree.ToXml();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      &Main);
  if (failure) {
    try {
      std::rethrow_exception(failure);
    } catch (const EQVImportError& error) {
      ShowError(QStr(ImportFailureText(*Language, error)));
      return;
    }
  }
  // A cancelled read inserts nothing.
  if (tree.Cancelled) {
    ShowInfo(Text("N100"));
    return;
  }
  // The notes go in before the summary is shown.
  InsertImportedNotes(Main, std::move(notes));
  ShowInfo(Summary(tree, Path));
}

// The notes go under the current note, or under the notes' root when no note is current. All of
// them go into one command run by Commander.
void InsertImportedNotes(TffMain& Main, std::vector<std::string> Notes) {
  if (!AllData || !Commander) return;
  TWaitCursor cursor;
  TQVBaseData* parent =
      Main.CurrentNote ? static_cast<TQVBaseData*>(Main.CurrentNote) : AllData->GetNoticeRoot();
  Commander->Execute(std::make_unique<TQVImportCmd>(parent->ID, std::move(Notes)));
}

void ImportNotes(TffMain& Main, TQVImportSource Source) {
  // The key given to AskFileName depends on the source; an empty path means the dialog was
  // cancelled.
  const QString path =
      Main.AskFileName(Source == TQVImportSource::Markdown ? QStringLiteral("import markdown")
                                                           : QStringLiteral("import cherrytree"));
  if (path.isEmpty()) return;
  ImportNotesFrom(Main, Source, path);
}
