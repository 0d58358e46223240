// SPDX-License-Identifier: GPL-3.0-or-later
#include "trees/uQVTreeMain.h"

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVNotData.h"
#include "qtkit/uQVEvenTabBar.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVCountText.h"
#include "settings/uQVLanguage.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeNotes.h"
#include "trees/uQVTreeTags.h"
#include "trees/uQVTreeTasks.h"
#include "trees/uQVTreeTrash.h"
#include "trees/uQVTreeView.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

// Set by the constructor and cleared by the destructor, but only while it still points at this
// instance, so a second window's pointer is never reset by the first one going away.
TffTreeMain* ffTreeMain = nullptr;

namespace {

// Expects Page's layout to be the QVBoxLayout that MakeSheet installs. show() is needed because a
// widget given a new parent is hidden until it is shown again.
void Fill(QWidget* Page, QWidget* Window) {
  auto* layout = static_cast<QVBoxLayout*>(Page->layout());
  Window->setParent(Page);
  layout->addWidget(Window);
  Window->show();
}

// Zero margins let the single window added later by Fill cover the whole page.
QWidget* MakeSheet(const char* Name) {
  auto* sheet = new QWidget;
  sheet->setObjectName(QString::fromLatin1(Name));
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  return sheet;
}

} // namespace

TffTreeMain::TffTreeMain(QWidget* Parent) : QWidget(Parent) {
  setObjectName(QStringLiteral("ffTreeMain"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(29);
  Edit1 = new QLineEdit(Panel1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setFixedHeight(21);
  Edit1->installEventFilter(this);
  Button1 = new QToolButton(Panel1);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Button1->setFixedSize(60, 25);
  // Without ffDMNote both buttons stay without an action and do nothing.
  if (ffDMNote) Button1->setDefaultAction(ffDMNote->acNoteSearch);
  Button2 = new QToolButton(Panel1);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Button2->setFixedHeight(25);
  if (ffDMNote) Button2->setDefaultAction(ffDMNote->acNoteFindAll);
  auto* top = new QHBoxLayout(Panel1);
  top->setContentsMargins(4, 2, 2, 2);
  top->setSpacing(4);
  top->addWidget(Edit1, 1);
  top->addWidget(Button1);
  top->addWidget(Button2);

  // Four pages share a narrow panel: every tab stays in view, shortened where it must be.
  Pager = new TQVEvenTabWidget(this);
  Pager->setObjectName(QStringLiteral("Pager"));
  Pager->setDocumentMode(true);
  NotesSheet = MakeSheet("NotesSheet");
  TaskSheet = MakeSheet("TaskSheet");
  Pager->addTab(NotesSheet, QString());
  Pager->addTab(TaskSheet, QString());
  TagsSheet = MakeSheet("TagsSheet");
  Pager->addTab(TagsSheet, QString());
  TrashSheet = MakeSheet("TrashSheet");
  Pager->addTab(TrashSheet, QString());
  // The trash tree is created and placed here, while the notes, tasks and tags trees are placed
  // later by EmbedTrees.
  auto* trash = new TffTreeTrash;
  Fill(TrashSheet, trash);
  connect(trash, &TffTreeTrash::CountChanged, this, &TffTreeMain::ShowTrashCount);
  connect(Pager, &QTabWidget::currentChanged, this, [this] {
    // FQuiet is raised while ShowPage switches pages; ShowPage then calls PagerChange itself and
    // skips PagerChanging.
    if (FQuiet) return;
    // Qt reports the change once it happened; the editor's text still goes into the note
    // that was shown before the new page announces its own.
    PagerChanging();
    PagerChange();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Panel1);
  layout->addWidget(Pager, 1);

  // The note menu is built before Localize, which sets its title, and before CopyNoteMenu can copy
  // it.
  mmNote = new QMenu(this);
  mmNote->setObjectName(QStringLiteral("mmNote"));
  BuildNoteMenu();
  Localize();
  ffTreeMain = this;
  // Registration comes last, once every widget the handlers touch exists.
  if (EventFIFO) EventFIFO->Register(this);
}

TffTreeMain::~TffTreeMain() {
  if (EventFIFO) EventFIFO->Unregister(this);
  if (ffTreeMain == this) ffTreeMain = nullptr;
}

// A null entry becomes a separator. Without ffDMNote the menu stays empty.
void TffTreeMain::BuildNoteMenu() {
  if (!ffDMNote) return;
  TffDMNote& m = *ffDMNote;
  for (QAction* action : {m.acNoteNewMain,
                          m.acNoteNewSub,
                          m.acNoteDelete,
                          static_cast<QAction*>(nullptr),
                          m.acNoteCut,
                          m.acNoteCopy,
                          m.acNotePaste,
                          m.acNoteCopyLink,
                          static_cast<QAction*>(nullptr),
                          m.acNoteMoveUp,
                          m.acNoteMoveDown,
                          m.acNoteMoveLeft,
                          m.acNoteMoveRight,
                          static_cast<QAction*>(nullptr),
                          m.acNoteUndo,
                          m.acNoteRedo,
                          static_cast<QAction*>(nullptr),
                          m.acNoteBack,
                          m.acNoteForward,
                          static_cast<QAction*>(nullptr),
                          m.acNoteShowProps})
    if (action)
      mmNote->addAction(action);
    else
      mmNote->addSeparator();
}

// The trash is linked to the notes tree here. ShowPage(0) then makes the notes page current and
// announces its focused item.
void TffTreeMain::EmbedTrees() {
  if (ffTreeNotes) Fill(NotesSheet, ffTreeNotes);
  if (ffTreeTasks) Fill(TaskSheet, ffTreeTasks);
  if (ffTreeTrash) ffTreeTrash->AttachNotesTree(ffTreeNotes);
  if (ffTreeTags) Fill(TagsSheet, ffTreeTags);
  ShowPage(0);
}

// The panel goes below the pager in the window's own vertical layout.
void TffTreeMain::EmbedProps(QWidget* Panel) {
  if (!Panel) return;
  Panel->setParent(this);
  static_cast<QVBoxLayout*>(layout())->addWidget(Panel);
  Panel->show();
}

void TffTreeMain::SetRoot(TQVBaseItem* Root) {
  // Only an item flagged kfRoot is shown; any other item, or none, empties every tree.
  auto* root = Root && (Root->Kind & kfRoot) ? Root : nullptr;
  // The steps of Back and Forward name notes of the document before.
  if (ffDMNote) ffDMNote->History.Clear();
  if (ffTreeNotes) ffTreeNotes->SetRoot(root);
  if (ffTreeTasks) ffTreeTasks->LoadTasks(root);
  if (ffTreeTrash) ffTreeTrash->SetRoot(root);
  if (ffTreeTags) ffTreeTags->SetRoot(root);
}

void TffTreeMain::Detach() {
  if (ffTreeNotes) ffTreeNotes->Detach();
  if (ffTreeTasks) ffTreeTasks->Detach();
  if (ffTreeTrash) ffTreeTrash->Detach();
  if (ffTreeTags) ffTreeTags->SetRoot(nullptr);
  // After the trees are emptied, the editor is told that no item is selected.
  PostEvent(TQVEvent(evItemSelected, nullptr));
}

void TffTreeMain::HandleEvent(TQVEvent& Event) {
  // Only evGotoItem events that carry an item are handled, and only once the notes tree exists.
  if (Event.Kind != evGotoItem || !ffTreeNotes || !Event.Data) return;
  TQVNode* node = ffTreeNotes->NodeOfItem(Event.Data);
  // A note in the trash is shown on the trash page.
  if (!node && ffTreeTrash) ffTreeTrash->ShowNote(*Event.Data);
  if (!node) return;
  // The page is switched first, which announces the notes tree's old focus. FocusNode then
  // announces the target note last, so the target is what stays selected.
  ShowPage(0);
  ffTreeNotes->FocusNode(node);
}

// The same QAction objects are shared with Target. Separators are recreated because they belong to
// mmNote.
void TffTreeMain::CopyNoteMenu(QMenu* Target) {
  if (!Target) return;
  Target->clear();
  for (QAction* action : mmNote->actions())
    if (action->isSeparator())
      Target->addSeparator();
    else
      Target->addAction(action);
}

void TffTreeMain::Localize() {
  if (!Language) return;
  // A tab's tip holds its whole text, which a narrow panel shortens.
  for (const auto& [sheet, section, key] : {std::tuple{NotesSheet, "TreeSite", "N10"},
                                            {TaskSheet, "TreeSite", "N15"},
                                            {TagsSheet, "Tags", "N10"}}) {
    const QString text = QStr(Language->GetDialogText(section, key));
    Pager->setTabText(Pager->indexOf(sheet), text);
    Pager->setTabToolTip(Pager->indexOf(sheet), text);
  }
  // One text holds both hints: the short part serves as tooltip, placeholder and accessible name,
  // and the long part as status tip.
  const std::string hint = Language->GetDialogText("TreeSite", "H30");
  Edit1->setToolTip(QStr(GetShortHint(hint)));
  Edit1->setStatusTip(QStr(GetLongHint(hint)));
  Edit1->setPlaceholderText(QStr(GetShortHint(hint)));
  Edit1->setAccessibleName(QStr(GetShortHint(hint)));
  // Before EmbedTrees runs, these trees may not exist yet, and their names are then left unset.
  if (ffTreeNotes) {
    const QString name = QStr(Language->GetDialogText("TreeSite", "N10"));
    ffTreeNotes->Tree->setAccessibleName(name);
    // The window holds the tree's context menu and in-place editor for screen readers.
    ffTreeNotes->setAccessibleName(name);
    ffTreeNotes->Delegate().EditorName = QStr(Language->GetDialogText("TreeSite", "N50"));
  }
  mmNote->setTitle(QStr(Language->GetMenuText("Note", "N10")));
  if (ffTreeTrash) {
    ffTreeTrash->Localize();
    ShowTrashCount(ffTreeTrash->Count());
  }
}

// A Count of zero or less shows the plain name. For example, a Count of 3 fills the N11 text with
// "3". The accessible name always stays the plain name, without the number.
void TffTreeMain::ShowTrashCount(int Count) {
  const QString name = QStr(Language ? Language->GetDialogText("Trash", "N10") : "Trash");
  QString text = name;
  if (Count > 0 && Language)
    text = QStr(FillText(Language->GetDialogText("Trash", "N11"), {std::to_string(Count)}));
  Pager->setTabText(Pager->indexOf(TrashSheet), text);
  Pager->setTabToolTip(Pager->indexOf(TrashSheet), text);
  if (ffTreeTrash) ffTreeTrash->setAccessibleName(name);
}

void TffTreeMain::NoteDone() {}

void TffTreeMain::PagerChanging() {
  // The editor's text is stored into the note shown before the switch.
  PostEvent(TQVEvent(evStoreNote, nullptr));
}

// The page index stored in ActivePage is not the tab index: notes and tags both give 0, tasks
// gives 1 and trash gives 2. Tab indices run 0 notes, 1 tasks, 2 tags, 3 trash.
void TffTreeMain::PagerChange() {
  TffTreeBase* tree = nullptr;
  if (Pager->currentWidget() == NotesSheet) {
    tree = ffTreeNotes;
    if (Globals) Globals->ActivePage = 0;
  } else if (Pager->currentWidget() == TaskSheet) {
    tree = ffTreeTasks;
    if (Globals) Globals->ActivePage = 1;
  } else if (Pager->currentWidget() == TrashSheet) {
    // No note of the trash is edited: the editor shows none.
    if (Globals) Globals->ActivePage = 2;
    // The trash page sets no tree, so ActiveTree becomes null and the announcement names no item.
    if (ffTreeTrash) ffTreeTrash->Sync();
  } else if (Pager->currentWidget() == TagsSheet) {
    // The tags page lists notes of the notes tree: that tree's note stays in the editor and
    // its actions stay on it.
    tree = ffTreeNotes;
    if (Globals) Globals->ActivePage = 0;
  }
  if (Globals) Globals->ActiveTree = tree ? tree->Tree : nullptr;
  PostEvent(TQVEvent(evItemSelected, tree ? tree->FocusedItem() : nullptr));
}

void TffTreeMain::ShowPage(int Page) {
  // FQuiet is a counter, so nested calls stay quiet until the outermost call ends. PagerChange
  // runs even when the page did not change, and no evStoreNote is posted.
  ++FQuiet;
  // Any value other than 1 to 3 selects the notes page.
  Pager->setCurrentWidget(Page == 3   ? TrashSheet
                          : Page == 2 ? TagsSheet
                          : Page == 1 ? TaskSheet
                                      : NotesSheet);
  --FQuiet;
  PagerChange();
}

bool TffTreeMain::Edit1KeyPress(int Key, Qt::KeyboardModifiers Modifiers) {
  // The key is consumed even when ffDMNote is missing. Shift+Enter runs find-all; a plain Enter
  // runs search.
  if (Key != Qt::Key_Return && Key != Qt::Key_Enter) return false;
  if (ffDMNote)
    (Modifiers & Qt::ShiftModifier ? ffDMNote->acNoteFindAll : ffDMNote->acNoteSearch)->trigger();
  return true;
}

bool TffTreeMain::eventFilter(QObject* Watched, QEvent* Event) {
  // Only key presses in Edit1 that Edit1KeyPress accepts are swallowed; all other events go on to
  // the base class.
  if (Watched == Edit1 && Event->type() == QEvent::KeyPress &&
      Edit1KeyPress(static_cast<QKeyEvent*>(Event)->key(),
                    static_cast<QKeyEvent*>(Event)->modifiers()))
    return true;
  return QWidget::eventFilter(Watched, Event);
}
