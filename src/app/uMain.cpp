// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uMain.h"

#include "app/uDocumentLock.h"
#include "app/uExportMenu.h"
#include "app/uFindAllWiring.h"
#include "app/uImportNotes.h"
#include "app/uMenuAccelerators.h"
#include "app/uNoteTextWatch.h"
#include "app/uOlderVersions.h"
#include "app/uPasswordProtection.h"
#include "app/uQVIdleLock.h"
#include "app/uQVOutsideWatch.h"
#include "app/uSessionQuestions.h"
#include "core/uGlobals.h"
#include "core/uQVLog.h"
#include "editor/spelling/uRvSpelling.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "model/uQVAllData.h"
#include "print/uQVQtPrinter.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uImages.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uWaitCursor.h"
#include "search/uQVFindAll.h"
#include "search/uQVSearch.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeProps.h"
#include "trees/uQVTreeTrash.h"
#include "update/uQVWebupdate.h"
#include "windows/uMyInfo.h"
#include "windows/uQVExtension.h"
#include "windows/uRecorder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>

TffMain* ffMain = nullptr;

namespace {

// The same key with every combination of further modifiers: the key counts whenever Shift is
// among the modifiers held.
QList<QKeySequence> WithShift(Qt::Key Key) {
  QList<QKeySequence> keys;
  for (const auto extra : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier),
                           Qt::KeyboardModifiers(Qt::AltModifier),
                           Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)})
    keys << QKeySequence(QKeyCombination(Qt::ShiftModifier | extra, Key));
  return keys;
}

// The narrowest the tree panel gets, whatever the settings say.
constexpr int MinTreeWidth = 60;

void Log(const char* Subject, const char* Detail = "") {
  AddLogLine(Subject, Detail);
}

} // namespace

TffMain::TffMain(QWidget* Parent) : QMainWindow(Parent) {
  ffMain = this;
  setObjectName("ffMain");
  setWindowTitle(QStringLiteral("Quillery"));
  resize(1000, 700);
  CreateActions();
  CreateMenus();
  CreateToolBars();
  FormCreate();
#ifndef QT_NO_SESSIONMANAGER
  // Qt leaves the session's end to the program: the same question as at close.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& Manager) {
    if (!EndSession(Manager.allowsInteraction())) Manager.cancel();
    Manager.release();
  });
#endif
}

TffMain::~TffMain() {
  // Every window and module goes before the globals they show.
  delete Editor;
  Editor = nullptr;
  delete TreeHost;
  TreeHost = nullptr;
  delete ffDMNote;
  delete FormRecorder;
  FreeGlobals();
  FPrinter.reset();
  if (ffMain == this) ffMain = nullptr;
}

void TffMain::CreateActions() {
  auto make = [this](const char* Name, int Image) {
    auto* action = new QAction(this);
    action->setObjectName(Name);
    if (Image >= 0) action->setIcon(TffDMMain::LoadToolImage(Image));
    return action;
  };
  acFileNew = make("acFileNew", tiFileNew);
  acFileOpen = make("acFileOpen", tiFileOpen);
  acFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  acFileReopen = make("acFileReopen", -1);
  acFileSave = make("acFileSave", tiFileSave);
  acFileSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  acFileSaveAs = make("acFileSaveAs", -1);
  acFileSaveAsXML = make("acFileSaveAsXML", -1);
  acFileSaveAsXML->setText(QStringLiteral("Save as XML..."));
  acFilePageSetup = make("acFilePageSetup", -1);
  acFilePrint = make("acFilePrint", tiFilePrint);
  acFileQuickPrint = make("acFileQuickPrint", tiFileQuickPrint);
  acFileVersions = make("acFileVersions", -1);
  acFilePassword = make("acFilePassword", -1);
  acFileImportMarkdown = make("acFileImportMarkdown", -1);
  acFileImportCherryTree = make("acFileImportCherryTree", -1);
  acFileExit = make("acFileExit", -1);
  acFileExit->setMenuRole(QAction::QuitRole);
  acEditUndo = make("acEditUndo", -1);
  acEditShowXml = make("acEditShowXml", -1);
  acEditShowXml->setText(QStringLiteral("Show XML"));
  acShowLog = make("acShowLog", -1);
  acShowLog->setShortcuts(WithShift(Qt::Key_F7));
  acShowNoteInfo = make("acShowNoteInfo", -1);
  acShowNoteInfo->setShortcuts(WithShift(Qt::Key_F8));
  // Ctrl+Z belongs to the editor while it has the focus; elsewhere it undoes its last step.
  acEditUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  acEditUndo->setShortcutContext(Qt::WindowShortcut);
  for (QAction* action : {acEditUndo, acEditShowXml, acShowLog, acShowNoteInfo})
    addAction(action);

  connect(acFileNew, &QAction::triggered, this,
          [this] { Guarded([this] { acFileNewExecute(); }); });
  connect(acFileOpen, &QAction::triggered, this,
          [this] { Guarded([this] { acFileOpenExecute(); }); });
  connect(acFileSave, &QAction::triggered, this,
          [this] { Guarded([this] { acFileSaveExecute(); }); });
  connect(acFileSaveAs, &QAction::triggered, this,
          [this] { Guarded([this] { acFileSaveAsExecute(); }); });
  connect(acFileSaveAsXML, &QAction::triggered, this,
          [this] { Guarded([this] { acFileSaveAsXMLExecute(); }); });
  connect(acFilePrint, &QAction::triggered, this,
          [this] { Guarded([this] { acFilePrintExecute(); }); });
  connect(acFileQuickPrint, &QAction::triggered, this,
          [this] { Guarded([this] { acFileQuickPrintExecute(); }); });
  connect(acFilePageSetup, &QAction::triggered, this,
          [this] { Guarded([this] { acFilePageSetupExecute(); }); });
  connect(acFileVersions, &QAction::triggered, this,
          [this] { Guarded([this] { OpenOlderVersion(*this); }); });
  connect(acFilePassword, &QAction::triggered, this,
          [this] { Guarded([this] { EditPasswordProtection(*this); }); });
  connect(acFileImportMarkdown, &QAction::triggered, this,
          [this] { Guarded([this] { ImportNotes(*this, TQVImportSource::Markdown); }); });
  connect(acFileImportCherryTree, &QAction::triggered, this,
          [this] { Guarded([this] { ImportNotes(*this, TQVImportSource::CherryTree); }); });
  connect(acFileExit, &QAction::triggered, this, [this] { acFileExitExecute(); });
  connect(acEditUndo, &QAction::triggered, this, [this] { acEditUndoExecute(); });
  connect(acEditShowXml, &QAction::triggered, this, [this] { acEditShowXmlExecute(); });
  connect(acShowLog, &QAction::triggered, this, [] {
    if (!FormRecorder) return;
    FormRecorder->show();
    FormRecorder->raise();
  });
  connect(acShowNoteInfo, &QAction::triggered, this, [this] { ShowNoteInfo(CurrentNote, this); });
}

void TffMain::CreateMenus() {
  mmFile = menuBar()->addMenu(QString());
  mmFile->setObjectName("mmFile");
  mmReopen = new QMenu(this);
  mmReopen->setObjectName("mmReopen");
  // Its captions are the exact paths of the recent files.
  KeepCaptionsExact(mmReopen);
  acFileReopen->setMenu(mmReopen);
  mmFile->addAction(acFileNew);
  mmFile->addAction(acFileOpen);
  mmFile->addAction(acFileReopen);
  mmFile->addAction(acFileSave);
  mmFile->addAction(acFileSaveAs);
  mmFile->addAction(acFilePassword);
  SpeichernunterXML = acFileSaveAsXML;
  mmFile->addAction(SpeichernunterXML);
  mmFile->addAction(acFileVersions);
  mmFile->addSeparator();
  mmImport = mmFile->addMenu(QString());
  mmImport->setObjectName("mmImport");
  mmImport->addAction(acFileImportMarkdown);
  mmImport->addAction(acFileImportCherryTree);
  ExportMenu = new TExportMenu(*this, mmFile, nullptr);
  mmFile->addSeparator();
  mmFile->addAction(acFilePageSetup);
  mmFile->addAction(acFilePrint);
  mmFile->addSeparator();
  mmFile->addAction(acFileExit);
  connect(mmFile, &QMenu::aboutToShow, this, &TffMain::mmFileClick);

  mmNote = new QMenu(this);
  mmNote->setObjectName("mmNote");
  mmTools = new QMenu(this);
  mmTools->setObjectName("mmTools");
  mmHelp = new QMenu(this);
  mmHelp->setObjectName("mmHelp");
}

void TffMain::CreateToolBars() {
  ToolBar1 = addToolBar(QString());
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setAccessibleName("File tool bar");
  ToolBar1->setMinimumWidth(130);
  for (QAction* action : {acFileNew, acFileOpen, acFileSave, acFilePrint, acFileQuickPrint})
    ToolBar1->addAction(action);
  ToolBar2 = addToolBar(QString());
  ToolBar2->setObjectName("ToolBar2");
  ToolBar2->setAccessibleName("Note tool bar");
}

void TffMain::FormCreate() {
  // Each step is guarded on its own: a failing step is logged and the rest still runs, so the
  // program never starts without texts, settings or a document.
  auto step = [](const char* Name, const std::function<void()>& Body) {
    try {
      Body();
    } catch (const std::exception& e) {
      AddLogLine(std::string("Start-up failed: ") + Name, e.what());
    } catch (...) {
      AddLogLine(std::string("Start-up failed: ") + Name, "");
    }
  };
  step("FormRecorder", [] {
    FormRecorder = new TFormRecorder();
    Log("FormRecorder Created");
  });
  step("ffDMNote", [] {
    ffDMNote = new TffDMNote();
    ffDMNote->CaptionContains = ::CaptionContains;
    ffDMNote->TextContains = NoteTextContains;
    Log("ffDMNote Created");
  });
  step("Components", [this] {
    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName("Splitter1");
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    setCentralWidget(Splitter1);
    LeftPanel = new QWidget(Splitter1);
    LeftPanel->setObjectName("LeftPanel");
    // The width is the user's: without a minimum of its own the splitter would widen the panel
    // to whatever its contents ask for, which grows with longer captions (German), and that
    // width would be saved.
    LeftPanel->setMinimumWidth(MinTreeWidth);
    auto* left = new QVBoxLayout(LeftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    Panel3 = new QWidget(LeftPanel);
    Panel3->setObjectName("Panel3");
    left->addWidget(Panel3);
    auto* host = new QVBoxLayout(Panel3);
    host->setContentsMargins(0, 0, 0, 0);

    TreeHost = new TffTreeMain(Panel3);
    host->addWidget(TreeHost);
    TreeHost->CopyNoteMenu(mmNote);

    Editor = new TFormRVMain(Splitter1);
    // The editor's page setup is the program's: the printer lives here.
    connect(Editor, &TFormRVMain::PageSetupRequested, this,
            [this] { Guarded([this] { acFilePageSetupExecute(); }); });
    // Queued: selecting the note replaces the text whose click is still being handled.
    connect(
        Editor, &TFormRVMain::NoteLinkClicked, this,
        [this](qint32 ID) { Guarded([this, ID] { OpenNoteLink(ID); }); }, Qt::QueuedConnection);
    connect(Editor->Spelling, &TRvSpelling::AsYouTypeChanged, this, [](bool On) {
      if (Settings) Settings->SpellCheck = On;
    });
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The formatting bar is long: it gets a row of its own under the file and note buttons.
    addToolBarBreak();
    addToolBar(Editor->ToolBar2);
    Editor->ToolBar2->setAccessibleName("Format tool bar");
    // The menu bar reads File, Edit, Font, Paragraph, Format, Note, Tools, "?".
    for (QMenu* menu : Editor->Menus())
      menuBar()->addMenu(menu);
    menuBar()->addMenu(mmNote);
    menuBar()->addMenu(mmTools);
    menuBar()->addMenu(mmHelp);

    ffTreeProps = new TffTreeProps(TreeHost);
    TreeHost->EmbedProps(ffTreeProps);
    lbProtected = new QLabel(Editor->StatusBar1);
    lbProtected->setObjectName("lbProtected");
    lbProtected->hide();
    Editor->StatusBar1->addPermanentWidget(lbProtected);
    Log("Components Created");
  });
  step("Lock", [this] {
    if (Splitter1) {
      DocumentLock = new TDocumentLock(*this, Splitter1);
      DocumentLock->SetVerify(PasswordFitsDocument);
    }
    IdleLock = new TQVIdleLock(this);
    IdleLock->ListenToScreenSaver(QDBusConnection::sessionBus());
    connect(IdleLock, &TQVIdleLock::LockRequested, this, &TffMain::LockDocument);
  });
  step("TextWatch", [this] {
    if (Editor) TextWatch = new TNoteTextWatch(*Editor, this);
  });
  step("Printer", [this] { FPrinter = std::make_unique<TQVQtPrinter>(); });
  step("Globals", [this] {
    CreateGlobals();
    // The window follows the document session and asks the user its questions; the editor's
    // unstored text reaches it through the text watch.
    FQuestions = std::make_unique<TSessionQuestions>(*this);
    Session().SetQuestions(FQuestions.get());
    Session().Subscribe(this);
    if (TextWatch) Session().SetTextSource(TextWatch);
    WatchOutside(*this);
    Log("Globals Created");
  });
  step("TreeHost", [this] {
    if (ffDMNote) ffDMNote->SetTreeHost(TreeHost);
    if (ffDMNote) {
      // The note tool bar: new sub-note, delete, the four moves, undo and redo, back and
      // forward.
      for (QAction* action : {ffDMNote->acNoteNewSub, ffDMNote->acNoteDelete})
        ToolBar2->addAction(action);
      ToolBar2->addSeparator();
      for (QAction* action : {ffDMNote->acNoteMoveUp, ffDMNote->acNoteMoveDown,
                              ffDMNote->acNoteMoveLeft, ffDMNote->acNoteMoveRight})
        ToolBar2->addAction(action);
      ToolBar2->addSeparator();
      ToolBar2->addAction(ffDMNote->acNoteUndo);
      ToolBar2->addAction(ffDMNote->acNoteRedo);
      ToolBar2->addSeparator();
      ToolBar2->addAction(ffDMNote->acNoteBack);
      ToolBar2->addAction(ffDMNote->acNoteForward);
    }
  });
  step("FindAll", [this] { SetUpFindAll(*this); });
  step("Register", [this] { EventFIFO->Register(this); });
  step("Extension", [] {
    RegisterDataFileType();
    Log("Extension Settings");
  });
  step("Settings", [] {
    Settings->Load();
    if (!Settings->LoadWarning.empty()) AddLogLine("Settings", Settings->LoadWarning);
    Log("Settings", " Readed");
  });
  step("Bounds", [this] {
    Settings->MainWinSize.ApplyTo(*this);
    Log("Settings", "SetWinMainSize");
  });
  step("PageSettings", [this] {
    Settings->PageSettings.ApplyToPrinter(FPrinter->Layout());
    ShowPageOnRuler();
    Log("Settings", "Print PageSettings");
  });
  step("TreeWidth", [this] {
    FTreeWidth = std::max(Settings->NoteTreeSettings.TreeWidth, MinTreeWidth);
    Splitter1->setSizes({FTreeWidth, std::max(width() - FTreeWidth, 1)});
    Log("Settings Readed");
  });
  step("Language", [] {
    Language->Load();
    if (!Language->LoadWarning.empty()) AddLogLine("Language", Language->LoadWarning);
    Language->Code = Settings->Language;
  });
  SpeichernunterXML->setVisible(false);
  acEditShowXml->setVisible(false);
}

void TffMain::ConnectHelpActions(const QList<QAction*>& Tools, const QList<QAction*>& Help) {
  mmTools->clear();
  mmTools->addActions(Tools);
  mmHelp->clear();
  for (int i = 0; i < Help.size(); ++i) {
    if (i == 1) mmHelp->addSeparator();
    mmHelp->addAction(Help[i]);
  }
}

void TffMain::SetBounds(int Left, int Top, int Width, int Height) {
  // Left and Top place the frame, Width and Height size what is inside it: the frame is
  // fitted, as far as it is known (once the window is shown; none before).
  const QRect frame = frameGeometry(), inner = geometry();
  const int frameWidth = frame.width() - inner.width();
  const int frameHeight = frame.height() - inner.height();
  // A window is never smaller than its minimum: the size it will take is fitted.
  const QSize size = QSize(Width, Height).expandedTo(minimumSize()).expandedTo(minimumSizeHint());
  TmyBounds bounds;
  bounds.Init(Left, Top, size.width() + frameWidth, size.height() + frameHeight);
  // The free part of every screen, the primary first.
  std::vector<TmyBounds> screens;
  const auto add = [&screens](const QScreen* Screen) {
    const QRect free = Screen->availableGeometry();
    screens.emplace_back().Init(free.x(), free.y(), free.width(), free.height());
  };
  QScreen* primary = QGuiApplication::primaryScreen();
  if (primary) add(primary);
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) add(screen);
  if (!screens.empty()) bounds = FitBounds(bounds, screens[ScreenForBounds(bounds, screens)]);
  move(bounds.Left, bounds.Top);
  resize(std::max(bounds.Width - frameWidth, 1), std::max(bounds.Height - frameHeight, 1));
}

void TffMain::HandleEvent(TQVEvent& Event) {
  if (IsTreeChange(Event.Kind) || Event.Kind == evParameterChanged) {
    // A change after the session's question is asked about again.
    FSessionAnswered = false;
    // A link in the text may have lost or found its note.
    if (Editor && Event.Kind != evItemMoved && Event.Kind != evParameterChanged &&
        Event.Kind != evRefreshTrees)
      Editor->RichViewEdit1->viewport()->update();
  }
  switch (Event.Kind) {
  case evItemLeaving:
    StoreNote();
    return;
  case evItemSelected:
    SelectNote(Event.Data);
    break;
  case evStoreNote:
    StoreNote();
    break;
  case evSearchText:
    FindInEditor(static_cast<TQVEventSearch&>(Event).Text);
    break;
  default:
    break;
  }
}

void TffMain::OpenNoteLink(std::int32_t ID) {
  TQVBaseData* note = AllData ? AllData->FindByID(ID) : nullptr;
  // A note in the trash: its restore is offered.
  if (ffTreeTrash && ffTreeTrash->OfferRestore(ID)) return;
  if (note && note->IsNotice() && !(note->Kind & kfRoot)) {
    PostEvent(TQVEvent(evGotoItem, note));
    return;
  }
  ShowInfo(QStr(Language ? Language->GetMessageText("NoteLinks", "N10") : std::string()));
}

void TffMain::SelectNote(TQVBaseData* Item) {
  TWaitCursor cursor;
  TQVNotice* note = Item && Item->IsNotice() ? static_cast<TQVNotice*>(Item) : nullptr;
  ShowNote(note);
  EnableForNote(note);
}

void TffMain::ShowNote(TQVNotice* Note) {
  CurrentNote = Note;
  if (!Editor) return;
  TBusyScope busy;
  Editor->RichViewEdit1->clear();
  // Looked up, not created: merely showing a note must not change the document.
  const TQVParameter* text = Note ? Note->FindParameter("Note") : nullptr;
  Editor->SetNoteText(text ? text->Value : std::string(), Note ? Note->ID : 0);
}

void TffMain::StoreNote() {
  if (IsBusy() || !CurrentNote || !EditorModified()) return;
  const std::string text = Editor->GetNoteText();
  CurrentNote->GetParameter("Note")->SetValue(text);
  Editor->RichViewEdit1->document()->setModified(false);
}

bool TffMain::EditorModified() const {
  return Editor && Editor->RichViewEdit1->document()->isModified();
}

void TffMain::EnableForNote(TQVNotice* Note) {
  if (Editor) Editor->RichViewEdit1->setEnabled(Note != nullptr);
  acFileQuickPrint->setEnabled(Note != nullptr);
}

void TffMain::FindInEditor(const std::string& Text) {
  if (Editor && Editor->RichViewEdit1->find(QStr(Text))) return;
  PostEvent(TQVEvent(evSearchNext, nullptr));
}

void TffMain::UpdateCaption() {
  QString caption = AllData ? QStringLiteral("Quillery - ") + QStr(AllData->FileName)
                            : QStringLiteral("Quillery");
  if (IsDocumentReadOnly() && Language)
    caption += QChar(' ') + QStr(Language->GetMessageText("Lock", "N40"));
  const bool protectedNow = AllData && DocumentProtected();
  if (protectedNow && Language)
    caption += QChar(' ') + QStr(Language->GetMessageText("Protect", "N10"));
  setWindowTitle(caption);
  if (lbProtected) {
    lbProtected->setText(QStr(Language ? Language->GetMessageText("Protect", "N20") : ""));
    lbProtected->setVisible(protectedNow);
  }
}

void TffMain::LockDocument() {
  if (DocumentLock && AllData && DocumentProtected()) DocumentLock->Lock();
}

void TffMain::ApplyReadOnly() {
  const bool readOnly = IsDocumentReadOnly();
  acFileSave->setEnabled(!readOnly);
  acEditUndo->setEnabled(!readOnly);
  if (Editor) Editor->SetReadOnly(readOnly);
  if (ffDMNote) ffDMNote->UpdateActionStates();
  if (ffTreeProps) ffTreeProps->RefreshPanel();
  UpdateCaption();
}

void TffMain::Localize() {
  if (!Language) return;
  auto menu = [](const char* Group, const char* Key) {
    return QStr(Language->GetMenuText(Group, Key));
  };
  mmFile->setTitle(menu("File", "N10"));
  const QList<QAction*> file = {acFileNew,    acFileOpen,      acFileSave,
                                acFileSaveAs, acFilePrint,     acFileReopen,
                                acFileExit,   acFilePageSetup, acFileQuickPrint};
  for (int i = 0; i < file.size(); ++i) {
    const std::string number = std::to_string(20 + 10 * i);
    const std::string n = std::string(1, 'N') += number;
    const std::string h = std::string(1, 'H') += number;
    file[i]->setText(QStr(Language->GetMenuText("File", n)));
    const std::string hint = Language->GetMenuText("File", h);
    file[i]->setToolTip(QStr(GetShortHint(hint)));
    file[i]->setStatusTip(QStr(GetLongHint(hint)));
  }
  acFilePassword->setText(menu("File", "N110"));
  const std::string passwordHint = Language->GetMenuText("File", "H110");
  acFilePassword->setToolTip(QStr(GetShortHint(passwordHint)));
  acFilePassword->setStatusTip(QStr(GetLongHint(passwordHint)));
  if (DocumentLock) DocumentLock->Localize();
  // The options take effect here, after they were changed and at start.
  if (IdleLock && Settings) IdleLock->SetMinutes(Settings->LockMinutes);
  acFileVersions->setText(QStr(Language->GetDialogText("Versions", "N10")));
  const std::string versionsHint = Language->GetDialogText("Versions", "H10");
  acFileVersions->setToolTip(QStr(GetShortHint(versionsHint)));
  acFileVersions->setStatusTip(QStr(GetLongHint(versionsHint)));
  mmImport->setTitle(QStr(Language->GetDialogText("Import", "N10")));
  for (const auto& [action, key] :
       {std::pair{acFileImportMarkdown, "20"}, std::pair{acFileImportCherryTree, "30"}}) {
    action->setText(QStr(Language->GetDialogText("Import", std::string("N") + key)));
    const std::string hint = Language->GetDialogText("Import", std::string("H") + key);
    action->setToolTip(QStr(GetShortHint(hint)));
    action->setStatusTip(QStr(GetLongHint(hint)));
  }
  if (ExportMenu) ExportMenu->Localize();
  acEditUndo->setText(menu("Edit", "N20"));
  mmNote->setTitle(menu("Note", "N10"));
  mmTools->setTitle(menu("Tools", "N10"));
  mmHelp->setTitle(menu("Help", "N10"));
  SaveChangesPrompt = QStr(Language->GetMessageText("Document", "N10")) + QChar('\n') +
                      QStr(Language->GetMessageText("Document", "N11"));
  OpenErrorText = QStr(Language->GetMessageText("Error", "N10"));
  if (Editor) {
    Editor->SetLanguage(Language->Code);
    // The dictionary follows the language unless the options name one.
    if (Settings)
      Editor->Spelling->Configure(Settings->SpellCheck, Settings->SpellDictionary, Language->Code);
  }
  if (ffDMNote) ffDMNote->Localize();
  if (TreeHost) TreeHost->Localize();
  // The caption's read-only mark is in the language just chosen.
  UpdateCaption();
  LocalizeFindAll();
}

void TffMain::AssignMenuAccelerators() {
  // The menus of the main window and of the windows inside it, and the modules' context menus,
  // which have no parent.
  QList<QMenu*> popups = findChildren<QMenu*>();
  if (ffDMNote) popups << ffDMNote->NotesTreePopup << ffDMNote->TaskTreePopup;
  AssignAccelerators(menuBar(), popups);
}

void TffMain::OpenStartFile(const QStringList& Arguments) {
  if (!Arguments.isEmpty()) {
    LoadFile(StdStr(Arguments.first()));
    return;
  }
  LoadFile(Settings ? Settings->LastFileList.LastFile() : std::string());
}

int TffMain::TreeWidth() const {
  return LeftPanel ? LeftPanel->width() : FTreeWidth;
}

void TffMain::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  if (FShown || !Splitter1) return;
  FShown = true;
  // The frame is known now (where the platform tells it before the window is mapped): the
  // window is fitted once more with it.
  if (!isMaximized() && !isFullScreen()) {
    const QRect frame = frameGeometry();
    SetBounds(frame.x(), frame.y(), width(), height());
  }
  // Only a shown splitter knows its width; the tree keeps the width it was given.
  Splitter1->setSizes({FTreeWidth, std::max(Splitter1->width() - FTreeWidth, 1)});
}

void TffMain::closeEvent(QCloseEvent* Event) {
  if (FClosing) {
    Event->accept();
    return;
  }
  bool mayClose = FSessionAnswered && !EditorModified();
  if (!mayClose) Guarded([this, &mayClose] { mayClose = CheckSave(); });
  if (!mayClose) {
    Event->ignore();
    return;
  }
  FClosing = true;
  FormClose();
  // The journal goes and the lock with it: the user has decided about the work.
  Session().Close();
  Event->accept();
  // The program ends with its main window, also while the log or another window is open.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

bool TffMain::EndSession(bool MayAsk) {
  if (!MayAsk) {
    // Nobody to answer: the text is in the note at least.
    PostEvent(TQVEvent(evStoreNote, nullptr));
    return true;
  }
  bool mayEnd = false;
  Guarded([this, &mayEnd] { mayEnd = CheckSave(); });
  FSessionAnswered = mayEnd;
  return mayEnd;
}

void TffMain::FormClose() {
  hide();
  if (!Settings) return;
  Settings->NoteTreeSettings.TreeWidth = TreeWidth();
  const QRect frame = frameGeometry();
  Settings->MainWinSize.Init(frame.x(), frame.y(), width(), height());
  StoreFindAllPlace();
  if (FPrinter) Settings->PageSettings.TakeFromPrinter(FPrinter->Layout());
  Guarded([] { Settings->Save(); });
  RunUpdateAfterClose();
}

bool TffMain::event(QEvent* Event) {
  // Long hints go to the editor's status line, the only one the window has.
  if (Event->type() == QEvent::StatusTip && Editor) {
    Editor->StatusBar1->showMessage(static_cast<QStatusTipEvent*>(Event)->tip());
    return true;
  }
  return QMainWindow::event(Event);
}
