// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's file commands: new, open, reopen, save, save as, the hidden XML export,
// exit, and the save prompt they share with closing the window.

#include "app/uLockKeeper.h"
#include "app/uMain.h"
#include "app/uOlderVersions.h"
#include "app/uQVOutsideWatch.h"
#include "app/uRecoveryKeeper.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVLog.h"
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
#include "qtkit/uWaitCursor.h"
#include "search/uQVFindAll.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QMenu>
#include <QTextEdit>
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
  if (!(AllData && AllData->GetModified()) && !EditorModified()) return true;
  switch (AskYesNoCancel(SaveChangesPrompt)) {
  case QMessageBox::No:
    return true;
  case QMessageBox::Yes:
    acFileSaveExecute();
    return !(AllData && AllData->GetModified());
  default:
    return false;
  }
}

void TffMain::LoadFile(const std::string& FileName, bool AsNewDocument,
                       const std::function<void()>& Load) {
  // A version opened as a new document is bound to no file, and takes no lock.
  const TLockKeeper::TOpen open =
      DocumentLock().BeforeOpen(AsNewDocument ? std::string() : FileName);
  if (open == TLockKeeper::TOpen::Cancel) {
    // The open document stays; at start there is none yet, and a new one takes its place.
    if (!DocumentLock().HasDocument()) LoadFile(std::string());
    return;
  }
  bool failed = false, understood = true;
  if (RecoveryKeeper) RecoveryKeeper->DocumentClosing();
  {
    TBusyScope busy;
    TWaitCursor cursor;
    try {
      // Nothing may show the old document once it is gone: the trees let go of their nodes,
      // and the editor, the panel and the actions hear that no note is selected.
      if (ffFindAll) ffFindAll->Reset();
      if (TreeHost) TreeHost->Detach();
      Load ? Load() : LoadDocument(FileName);
      AllData->ReadOnly = open == TLockKeeper::TOpen::ReadOnly;
      // Saving a version as a new document must never write over the version; and as it is
      // never saved over its file, no copy of it is kept that the message could promise.
      if (AsNewDocument) {
        AllData->FileName.clear();
        AllData->FileStamp = {};
      }
      understood = AsNewDocument || !AllData->LoadReport.Changed();
      for (const std::string& finding : AllData->LoadReport.Examples)
        AddLogLine("Open", "out of place or not understood: " + finding);
      if (TreeHost) {
        TreeHost->SetRoot(AllData->GetNoticeRoot());
        // The notes tree announces its new selection itself; the tasks page must be asked.
        if (Globals->ActivePage == 1) TreeHost->PagerChange();
      }
      if (FileName.empty() && !Load) {
        const TDateTime now = FromQDateTime(QDateTime::currentDateTime());
        AllData->CreateDate = AllData->ChangeDate = now;
        if (TQVNoticeRoot* root = AllData->GetNoticeRoot())
          root->CreateDate = root->ChangeDate = now;
        if (ffTreeNotes) ffTreeNotes->StampItemDates(now);
        // Stamping a new document is not a change the user made.
        AllData->SetModified(false);
      }
      if (AsNewDocument) AllData->SetModified(true);
      UpdateCaption();
      if (Settings && !AsNewDocument) Settings->LastFileList.AddFile(FileName);
      if (RecoveryKeeper) RecoveryKeeper->DocumentOpened();
    } catch (const std::exception& e) {
      AddLogLine("Open failed", e.what());
      failed = true;
    }
  }
  if (!failed) {
    DocumentLock().Opened();
    ApplyReadOnly();
    // The first Find all finds the texts of the notes ready.
    if (ffFindAll) ffFindAll->DocumentOpened();
    OutsideDocumentLoaded(*this);
    // Said once the document is shown, naming the copy its first save will keep.
    if (!understood && Language)
      ShowInfo(QStr(Language->GetMessageText("Error", "N20"))
                   .arg(QStr(TQVFileOperation::OriginalCopyName(FileName))));
    return;
  }
  ShowError(OpenErrorText);
  if (!FileName.empty() || Load) {
    LoadFile(std::string());
    return;
  }
  // The built-in template itself did not load: an empty document, never a retry loop.
  NewDocument();
  if (TreeHost) TreeHost->SetRoot(AllData->GetNoticeRoot());
  UpdateCaption();
  if (RecoveryKeeper) RecoveryKeeper->DocumentOpened();
}

void TffMain::SaveFile(const std::string& FileName, bool Compressed) {
  PostEvent(TQVEvent(evStoreNote, nullptr));
  // Another program may have changed or removed the file since it was read or written here.
  std::string target = FileName;
  switch (OutsideBeforeSave(*this, target)) {
  case TQVSaveCheck::Save:
    break;
  case TQVSaveCheck::Cancel:
    return;
  case TQVSaveCheck::AskName:
    target = StdStr(AskFileName(QStringLiteral("save")));
    if (target.empty()) return;
    break;
  }
  // The version kept is that of a save that may go ahead: not of one refused for a file
  // another program holds.
  DocumentLock().Save(target, [&] {
    TSaveVersion version(target, Compressed);
    {
      TWaitCursor cursor;
      AllData->SaveToFile(target, Compressed, Compressed && Settings && Settings->MakeBackup);
    }
    version.Saved();
  });
  ApplyReadOnly();
  if (RecoveryKeeper) RecoveryKeeper->DocumentSaved();
  UpdateCaption();
  if (Settings) Settings->LastFileList.AddFile(target);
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
  if (!AllData) return;
  // A document open read-only is saved under another name only.
  if (AllData->FileName.empty() || AllData->ReadOnly) {
    acFileSaveAsExecute();
    return;
  }
  SaveFile(AllData->FileName, true);
}

void TffMain::acFileSaveAsExecute() {
  const QString name = AskFileName(QStringLiteral("save"));
  if (name.isEmpty() || !AllData) return;
  SaveFile(StdStr(name), true);
}

void TffMain::acFileSaveAsXMLExecute() {
  const QString name = AskFileName(QStringLiteral("xml"));
  if (name.isEmpty() || !AllData) return;
  SaveFile(StdStr(name), false);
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
