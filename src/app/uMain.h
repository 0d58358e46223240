// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: builds its client area out of the tree host, the properties panel and the
// editor window, owns the start-up order of the program's windows and globals, moves the
// current note's text between the document and the editor, and runs the file commands.

#include "core/uQVEventFIFO.h"
#include "session/uQVSessionObserver.h"
#include "settings/myGeometry.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class TExportMenu;
class TFormRVMain;
class TNoteTextWatch;
class TQVBaseData;
class TQVNotice;
class TQVQtPrinter;
class TDocumentLock;
class TQVIdleLock;
class TSessionQuestions;
class TffTreeMain;

class TffMain : public QMainWindow, public IEvent, public IWindowBounds, public IQVSessionObserver {
  Q_OBJECT
public:
  explicit TffMain(QWidget* Parent = nullptr);
  ~TffMain() override;

  // The note whose text the editor shows; never owned.
  TQVNotice* CurrentNote = nullptr;
  TffTreeMain* TreeHost = nullptr;
  TFormRVMain* Editor = nullptr;
  // Tells when the editor's unstored text of a note changes (the journal and Find all hear it).
  TNoteTextWatch* TextWatch = nullptr;

  QToolBar* ToolBar1 = nullptr;
  QToolBar* ToolBar2 = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* LeftPanel = nullptr;
  QWidget* Panel3 = nullptr;
  QMenu *mmFile = nullptr, *mmReopen = nullptr, *mmNote = nullptr, *mmTools = nullptr,
        *mmHelp = nullptr;
  QAction* SpeichernunterXML = nullptr;

  QAction *acFileNew, *acFileOpen, *acFileReopen, *acFileSave, *acFileSaveAs, *acFileSaveAsXML,
      *acFilePageSetup, *acFilePrint, *acFileQuickPrint, *acFileExit, *acEditUndo, *acEditShowXml;
  // File, Older versions...
  QAction* acFileVersions;
  // File, Password protection...
  QAction* acFilePassword;
  QAction* acFileImportMarkdown;
  QAction* acFileImportCherryTree;
  QMenu* mmImport;
  // File, Export.
  TExportMenu* ExportMenu = nullptr;
  // Shift+F7 and Shift+F8, with any other modifiers held as well.
  QAction *acShowLog, *acShowNoteInfo;

  // "Protected" in the status bar while the document is protected.
  QLabel* lbProtected = nullptr;
  // The lock of a protected document while the user is away, and when to lock.
  TDocumentLock* DocumentLock = nullptr;
  TQVIdleLock* IdleLock = nullptr;

  QString SaveChangesPrompt;
  QString OpenErrorText;

  // IEvent
  void HandleEvent(TQVEvent& Event) override;
  // IWindowBounds: the bounds fitted into the free part of the screen they are on (the
  // primary when they are on none), the frame included as far as it is known.
  void SetBounds(int Left, int Top, int Width, int Height) override;

  void SelectNote(TQVBaseData* Item);
  void ShowNote(TQVNotice* Note);
  void StoreNote();
  void EnableForNote(TQVNotice* Note);
  void FindInEditor(const std::string& Text);
  // A link to a note was clicked: the note is selected in the notes tree, or the user hears
  // that it no longer exists.
  void OpenNoteLink(std::int32_t ID);
  // The caption shows the file's name, and whether the document is open read-only or
  // protected (the status bar says so too).
  void UpdateCaption();
  // Hides a protected document behind its password; nothing for one that is not protected.
  void LockDocument();
  // Every way to change the document, and Save, follow whether it is open read-only.
  void ApplyReadOnly();
  void Localize();
  // Accelerators for the menu bar, every menu and the context menus; after every Localize.
  void AssignMenuAccelerators();
  void OpenStartFile(const QStringList& Arguments);
  // Adds the Tools and Help entries once the help module exists.
  void ConnectHelpActions(const QList<QAction*>& Tools, const QList<QAction*>& Help);

  // File commands: the user's side of the document session (Session()), which does the work.
  // AsNewDocument opens the file's content as a new document that was never saved (an older
  // version): without a file name, modified, not in the recent files. Fill, when given, fills
  // the new document in place of reading FileName (a restore of unsaved work); the document is
  // still named FileName. A file that does not open is said, and a new document shown.
  void LoadFile(const std::string& FileName, bool AsNewDocument = false,
                const std::function<void(TQVDocumentSession&)>& Fill = {});
  // Throws EQVError when the document could not be written.
  void SaveFile(const std::string& FileName, bool Compressed);
  // Runs Save, a save of the document session, under the busy cursor; a save refused because
  // another program holds the file, or because it would write over what it reads, throws
  // EQVError with the words the user reads.
  void RunSave(const std::function<void()>& Save);
  // IQVSessionObserver: the trees, the caption, the actions and the recent files follow the
  // document.
  void SessionClosing(TQVDocumentSession& Session) override;
  void SessionOpened(TQVDocumentSession& Session) override;
  void SessionSaved(TQVDocumentSession& Session, const TQVSaveResult& Result) override;
  // Stores the editor's text into the note, then asks whether to save a modified document;
  // true means the caller may go on replacing or closing it.
  bool CheckSave();
  // The desktop's session ends: the question of the close, when MayAsk gives leave to ask.
  // False keeps the session (Cancel, or a Save that did not happen).
  bool EndSession(bool MayAsk);
  void acFileNewExecute();
  void acFileOpenExecute();
  void acFileSaveExecute();
  void acFileSaveAsExecute();
  void acFileSaveAsXMLExecute();
  void acFileExitExecute();
  void acFilePrintExecute();
  void acFileQuickPrintExecute();
  void acFilePageSetupExecute();
  // The ruler shows the printer's page with the page setup's margins.
  void ShowPageOnRuler();
  void acEditUndoExecute();
  void acEditShowXmlExecute();
  void mmFileClick();
  void ReopenClick(const QString& FileName);
  // The editor's text differs from the note's.
  bool EditorModified() const;
  int TreeWidth() const;

  // What the file dialogs ask the user; tests answer in their place. Kind is "open", "save",
  // "xml", "import markdown" (a folder) or "import cherrytree"; an empty result is a cancelled
  // dialog. Every one starts in the default data folder of the settings.
  using TFileDialog = std::function<QString(const QString& Kind, const QString& Folder)>;
  static void SetFileDialog(TFileDialog Dialog);
  QString AskFileName(const QString& Kind);

protected:
  bool event(QEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

private:
  // The printer with its page layout, for every print path.
  std::unique_ptr<TQVQtPrinter> FPrinter;
  // What the document session asks the user.
  std::unique_ptr<TSessionQuestions> FQuestions;
  bool FClosing = false;
  // The user let the session end and has changed nothing since: its close asks no more.
  bool FSessionAnswered = false;
  bool FShown = false;
  int FTreeWidth = 233;

  void FormCreate();
  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void FormClose();
  // Runs a file command whose failure is shown with its own message.
  void Guarded(const std::function<void()>& Command);
};

// The main window, once it exists.
extern TffMain* ffMain;
