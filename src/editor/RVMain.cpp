/*
 * Builds the editor window: a rich-text editor above a status bar, a tool bar with undo and redo,
 * and a set of titled menus, then fills in every localised text. The undo and redo actions follow
 * the editor's undoAvailable and redoAvailable signals, so they stay disabled until an edit makes
 * a step available. A note body leaves through WriteRtfDocument and comes in through
 * LoadRtfDocument, and SetNoteText wraps the load so it leaves no undo history. LocalizeEditor
 * runs at the end of construction and again after each language switch.
 */
#include "editor/RVMain.h"

#include "app/uQVQt.h"
#include "core/uGlobals.h"
#include "editor/uRtfDocumentSink.h"
#include "editor/uRtfWriter.h"
#include "editor/uRvTexts.h"
#include "settings/uQVLanguage.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

TRichViewEdit::TRichViewEdit(QWidget* Parent) : QTextEdit(Parent) {
  setObjectName("RichViewEdit1");
  setAccessibleName("Editor");
  setAcceptRichText(true);
  setTabChangesFocus(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  // The default font applies to any text that carries no font of its own.
  document()->setDefaultFont(QFont("Arial", 10));
}

TFormRVMain::TFormRVMain(QWidget* Parent) : QWidget(Parent) {
  setObjectName("FormRVMain");
  RichViewEdit1 = new TRichViewEdit(this);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setSizeGripEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(RichViewEdit1);
  layout->addWidget(StatusBar1);

  ToolBar2 = new QToolBar("ToolBar2", this);
  ToolBar2->setObjectName("ToolBar2");
  // Each action is created with an empty text: LocalizeEditor later fills its text and hints by
  // looking up its object name, so that name must begin with rvAction.
  auto make = [this](const char* Name, const char* Icon) {
    auto* action = new QAction(QIcon(QString(":/icons/editor/%1.svg").arg(Icon)), QString(), this);
    action->setObjectName(Name);
    return action;
  };
  rvActionUndo1 = make("rvActionUndo1", "edit-undo");
  rvActionRedo1 = make("rvActionRedo1", "edit-redo");
  rvActionRedo1->setShortcut(QKeySequence("Ctrl+Y"));
  connect(rvActionUndo1, &QAction::triggered, RichViewEdit1, &QTextEdit::undo);
  connect(rvActionRedo1, &QAction::triggered, RichViewEdit1, &QTextEdit::redo);
  connect(RichViewEdit1, &QTextEdit::undoAvailable, rvActionUndo1, &QAction::setEnabled);
  connect(RichViewEdit1, &QTextEdit::redoAvailable, rvActionRedo1, &QAction::setEnabled);
  // Both start disabled because the availability signals report only later changes, not the state
  // at the moment they are connected.
  rvActionUndo1->setEnabled(false);
  rvActionRedo1->setEnabled(false);
  ToolBar2->addAction(rvActionUndo1);
  ToolBar2->addAction(rvActionRedo1);

  mmEdit = new QMenu(this);
  mmEdit->setObjectName("mmEdit");
  mmEdit->addAction(rvActionUndo1);
  mmEdit->addAction(rvActionRedo1);
  mmFont = new QMenu(this);
  mmFont->setObjectName("mmFont");
  // mmStyle and mmSize are owned by mmFont and are not among the four menus that Menus returns.
  mmStyle = new QMenu(mmFont);
  mmStyle->setObjectName("mmStyle");
  mmSize = new QMenu(mmFont);
  mmSize->setObjectName("mmSize");
  mmPara = new QMenu(this);
  mmPara->setObjectName("mmPara");
  mmFormat = new QMenu(this);
  mmFormat->setObjectName("mmFormat");
  // Runs last because it titles every menu and scans all child actions, which must already exist.
  LocalizeEditor();
}

QList<QMenu*> TFormRVMain::Menus() const {
  return {mmEdit, mmFont, mmPara, mmFormat};
}

std::string TFormRVMain::GetNoteText() const {
  return WriteRtfDocument(*RichViewEdit1->document());
}

void TFormRVMain::SetNoteText(const std::string& Text) {
  QTextDocument* document = RichViewEdit1->document();
  // Loading a note is no editing step: it can neither be undone nor mark the text modified.
  document->setUndoRedoEnabled(false);
  LoadRtfDocument(*document, Text);
  document->setUndoRedoEnabled(true);
  document->setModified(false);
  // The caret goes to the start, so a freshly loaded note opens at its top.
  RichViewEdit1->moveCursor(QTextCursor::Start);
  RichViewEdit1->viewport()->unsetCursor();
}

void TFormRVMain::SetLanguage(const std::string& Code) {
  // SetRvLanguageCode selects the texts that RvText returns, and relabelling then reads them
  // afresh.
  SetRvLanguageCode(Code);
  LocalizeEditor();
}

void TFormRVMain::LocalizeEditor() {
  mmEdit->setTitle(RvText("Menu", "N10"));
  mmFont->setTitle(RvText("Menu", "N20"));
  mmSize->setTitle(RvText("Menu", "N30"));
  mmStyle->setTitle(RvText("Menu", "N40"));
  mmPara->setTitle(RvText("Menu", "N50"));
  mmFormat->setTitle(RvText("Menu", "N60"));
  for (QAction* action : findChildren<QAction*>()) {
    const std::string name = StdStr(action->objectName());
    // rfind at position 0 is a prefix test: only actions whose names start with rvAction are
    // relabelled, and every other child action keeps its text.
    if (name.rfind("rvAction", 0) != 0) continue;
    action->setText(RvText(name, "N10"));
    // One hint string holds both hints; GetShortHint and GetLongHint split it into the tool tip
    // and the status-bar tip.
    const std::string hint = StdStr(RvText(name, "H10"));
    action->setToolTip(QStr(GetShortHint(hint)));
    action->setStatusTip(QStr(GetLongHint(hint)));
  }
}
