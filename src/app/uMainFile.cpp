// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's file commands: new, open, reopen, save, save as, the hidden XML export,
// exit, and the save prompt they share with closing the window.

#include "app/uMain.h"
#include "app/uMergeInto.h"
#include "app/uOlderVersions.h"
#include "app/uPasswordProtection.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVLog.h"
#include "core/uQVMemory.h"
#include "editor/actions/RVdmActions.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "model/uFileQVX.h"
#include "model/uQVAllData.h"
#include "print/uPrint.h"
#include "print/uQVQtPrinter.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "safety/uQVOutputGuard.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"
#include "windows/uFileLockDialog.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>
#include <exception>

namespace {

TffMain::TFileDialog& FileDialog() {
  static TffMain::TFileDialog dialog;
  return dialog;
}

// A name without a suffix gets the default one, as the save dialogs promise.
QString WithSuffix(const QString& FileName, const QString& Suffix) {
  if (FileName.isEmpty() || !QFileInfo(FileName).suffix().isEmpty()) return FileName;
  return FileName + QChar('.') + Suffix;
}

} // namespace

void TffMain::SetFileDialog(TFileDialog Dialog) {
  FileDialog() = std::move(Dialog);
}

QString TffMain::AskFileName(const QString& Kind) {
  const QString folder = Settings ? QStr(Settings->DefaultDataDir) : QString();
  if (FileDialog()) return FileDialog()(Kind, folder);
  if (Kind == QLatin1String("import markdown"))
    return QFileDialog::getExistingDirectory(this, QStr(Language->GetDialogText("Import", "N40")),
                                             folder);
  if (Kind == QLatin1String("import cherrytree"))
    return QFileDialog::getOpenFileName(
        this, QStr(Language->GetDialogText("Import", "N45")), folder,
        QStr(Language->GetDialogText("Import", "N50")) + QStringLiteral(";;* (*)"));
  if (Kind == QLatin1String("open"))
    return QFileDialog::getOpenFileName(this, QString(), folder,
                                        QStringLiteral("Quillery (*.qvx)"));
  if (Kind == QLatin1String("xml"))
    return WithSuffix(
        QFileDialog::getSaveFileName(this, QString(), folder, QStringLiteral("Quillery (*.xml)")),
        QStringLiteral("xml"));
  return WithSuffix(
      QFileDialog::getSaveFileName(this, QString(), folder, QStringLiteral("Quillery (*.qvx)")),
      QStringLiteral("qvx"));
}

void TffMain::Guarded(const std::function<void()>& Command) {
  try {
    Command();
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
}

bool TffMain::CheckSave() {
  // What was typed belongs to the note before anybody asks: then the document counts as
  // modified, and a Save that does not happen keeps the command from going on.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  if (!Session().Modified() && !EditorModified()) return true;
  switch (AskYesNoCancel(SaveChangesPrompt)) {
  case QMessageBox::No:
    return true;
  case QMessageBox::Yes:
    acFileSaveExecute();
    return !Session().Data().GetModified();
  default:
    return false;
  }
}

void TffMain::LoadFile(const std::string& FileName, bool AsNewDocument,
                       const std::function<void(TQVDocumentSession&)>& Fill) {
  TQVOpenRequest request;
  request.FileName = FileName;
  request.Mode = AsNewDocument ? TQVOpenMode::AsNew : TQVOpenMode::Normal;
  request.Fill = Fill;
  try {
    TWaitCursor cursor;
    if (Session().Open(request) == TQVOpenResult::Cancelled) {
      // The open document stays; at start there is none yet, and a new one takes its place.
      if (!Session().HasDocument()) LoadFile(std::string());
      return;
    }
  } catch (const std::exception& e) {
    AddLogLine("Open failed", e.what());
    // A protected file that fails once its password fitted does not unseal whole: nothing of
    // it is to be trusted.
    if (!Fill && IsProtectedFile(FileName))
      ShowError(MessageTexts("Protect")("N60").arg(QFileInfo(QStr(FileName)).fileName()));
    else
      ShowError(OpenErrorText);
    // The built-in template itself did not load: an empty document, never a retry loop.
    if (FileName.empty() && !Fill)
      Session().OpenEmpty();
    else
      LoadFile(std::string());
    return;
  }
  // Said once the document is shown, naming the copy its first save will keep.
  if (!Session().LoadUnderstood() && Language)
    ShowInfo(QStr(Language->GetMessageText("Error", "N20"))
                 .arg(QStr(TQVFileOperation::OriginalCopyName(FileName))));
}

void TffMain::SaveFile(const std::string& FileName, bool Compressed) {
  PostEvent(TQVEvent(evStoreNote, nullptr));
  TQVDocumentSession& session = Session();
  session.Options.KeepVersions = Settings ? Settings->KeepVersions : 0;
  session.Options.MakeBackup = Settings && Settings->MakeBackup;
  TQVSaveResult result;
  RunSave([&] { result = session.Save(FileName, Compressed); });
  if (result.Saved) ReportVersionProblem(result);
  // The user chose to merge the other program's version instead: the document takes it in and
  // stays modified, for the next save.
  if (result.MergeAsked) MergeIntoDocument(*this, FileName, TQVMergeFrom::ChangedFile);
}

void TffMain::RunSave(const std::function<void()>& Save) {
  try {
    // Busy while it compares, keeps, writes and verifies; the questions lift the cursor.
    const TWaitCursor cursor;
    Save();
  } catch (const EQVFileHeld& held) {
    throw EQVError(StdStr(TFileLockDialog::HolderText(held.FileName, held.Holder) +
                          QStringLiteral("\n\n") + MessageTexts("Lock")("N50")));
  } catch (const EQVOutputIsSource& refused) {
    throw EQVError(
        StdStr(DialogTexts("Tool")("N10").arg(QStr(refused.Output), QStr(refused.Source))));
  }
}

void TffMain::SessionClosing(TQVDocumentSession&) {
  // Nothing may show the old document once it is gone: the trees let go of their nodes, and
  // the editor, the panel and the actions hear that no note is selected.
  if (TreeHost) TreeHost->Detach();
}

void TffMain::SessionOpened(TQVDocumentSession& Opened) {
  TQVAllData& data = Opened.Data();
  if (TreeHost) {
    TreeHost->SetRoot(data.GetNoticeRoot());
    // The notes tree announces its new selection itself; the tasks page must be asked.
    if (Globals->ActivePage == 1) TreeHost->PagerChange();
  }
  // A new document from the template: its notes are as new as it is; not a change of the user's.
  if (data.FileName.empty() && !data.GetModified() && ffTreeNotes) {
    ffTreeNotes->StampItemDates(data.CreateDate);
    data.SetModified(false);
  }
  UpdateCaption();
  ApplyReadOnly();
  if (Settings && !data.FileName.empty()) Settings->LastFileList.AddFile(data.FileName);
  // The file's text and its parse tree were freed between the notes made from them: that
  // room goes back to the system once every window has taken the new document in.
  QTimer::singleShot(0, this, [] { ReleaseFreedMemory(); });
}

void TffMain::SessionSaved(TQVDocumentSession&, const TQVSaveResult& Result) {
  ApplyReadOnly();
  UpdateCaption();
  if (Settings) Settings->LastFileList.AddFile(Result.FileName);
}

void TffMain::acFileNewExecute() {
  if (CheckSave()) LoadFile(std::string());
}

void TffMain::acFileOpenExecute() {
  const QString name = AskFileName(QStringLiteral("open"));
  if (name.isEmpty()) return;
  if (CheckSave()) LoadFile(StdStr(name));
}

void TffMain::acFileSaveExecute() {
  // A document open read-only is saved under another name only.
  if (Session().FileName().empty() || Session().ReadOnly()) {
    acFileSaveAsExecute();
    return;
  }
  SaveFile(Session().FileName(), true);
}

void TffMain::acFileSaveAsExecute() {
  const QString name = AskFileName(QStringLiteral("save"));
  if (!name.isEmpty()) SaveFile(StdStr(name), true);
}

void TffMain::acFileSaveAsXMLExecute() {
  // Plain XML is the document in clear.
  if (!MayExportInClear()) return;
  const QString name = AskFileName(QStringLiteral("xml"));
  if (!name.isEmpty()) SaveFile(StdStr(name), false);
}

void TffMain::acFileExitExecute() {
  close();
}

void TffMain::acFilePrintExecute() {
  PostEvent(TQVEvent(evStoreNote, nullptr));
  if (!AllData || !AllData->GetNoticeRoot()) return;
  ExecutePrintDialog(*AllData->GetNoticeRoot(), CurrentNote, this);
}

void TffMain::acFileQuickPrintExecute() {
  PostEvent(TQVEvent(evStoreNote, nullptr));
  if (!AllData || !AllData->GetNoticeRoot() || !CurrentNote) return;
  QuickPrintNote(*AllData->GetNoticeRoot(), *CurrentNote, this);
}

void TffMain::acFilePageSetupExecute() {
  if (ExecuteProgramPageSetup(this)) ShowPageOnRuler();
}

void TffMain::ShowPageOnRuler() {
  // The ruler shows the page of the program's printer with the page setup's margins.
  if (!Editor || !FPrinter) return;
  const double width = FPrinter->Printer().pageLayout().fullRect(QPageLayout::Millimeter).width();
  const TQVPrintLayout& layout = FPrinter->Layout();
  Editor->ShowPage(width, layout.LeftMargin, layout.RightMargin);
}

void TffMain::acEditUndoExecute() {
  if (Editor) Editor->RichViewEdit1->undo();
}

void TffMain::acEditShowXmlExecute() {
  if (!CurrentNote || !Editor || Editor->RichViewEdit1->hasFocus()) return;
  ShowInfo(QStr(CurrentNote->SaveToXmlString()));
}

void TffMain::mmFileClick() {
  mmReopen->clear();
  if (Settings)
    for (const std::string& name : Settings->LastFileList.Items()) {
      const QString path = QStr(name);
      // Doubled ampersands: the caption is the exact path, without accelerator characters.
      QAction* entry = mmReopen->addAction(QString(path).replace('&', QStringLiteral("&&")));
      connect(entry, &QAction::triggered, this,
              [this, path] { Guarded([this, path] { ReopenClick(path); }); });
    }
  acFileReopen->setEnabled(!mmReopen->isEmpty());
}

void TffMain::ReopenClick(const QString& FileName) {
  // A file that has gone since it was listed is passed over in silence.
  if (!QFileInfo(FileName).isFile()) return;
  if (CheckSave()) LoadFile(StdStr(FileName));
}
