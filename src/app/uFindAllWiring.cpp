#include "app/uFindAllWiring.h"

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "editor/editing/uRvFindHits.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "model/uQVAllData.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "search/uQVFindAll.h"
#include "settings/uQVLanguage.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>

namespace {

QPointer<QDockWidget> Dock;

void ShowChosenNote(TffMain& Main, int ID) {
  TQVBaseData* item = AllData ? AllData->FindByID(ID) : nullptr;
  if (!item || !item->IsNotice()) {
    ShowInfo(QStr(Language ? Language->GetDialogText("FindAll", "N170") : std::string()));
    return;
  }
  PostEvent(TQVEvent(evStoreNote, nullptr));
  // As Go to note does: the notes page comes to the front with the note focused.
  PostEvent(TQVEvent(evGotoItem, item));
  if (Main.CurrentNote == item && ffFindAll && ffFindAll->Query() && Main.Editor)
    SelectFirstFindHit(*Main.Editor->RichViewEdit1, *ffFindAll->Query());
}

} // namespace

void SetUpFindAll(TffMain& Main) {
  Dock = new QDockWidget(&Main);
  Dock->setObjectName(QStringLiteral("FindDock"));
  Dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
  auto* panel = new TffFindAll(Dock);
  Dock->setWidget(panel);
  Main.addDockWidget(Qt::BottomDockWidgetArea, Dock);
  Dock->hide();
  panel->SelectedNote = []() -> const TQVBaseData* {
    return ffTreeNotes ? ffTreeNotes->FocusedItem() : nullptr;
  };
  QObject::connect(panel, &TffFindAll::NoteChosen, &Main,
                   [&Main](int ID) { ShowChosenNote(Main, ID); });
  // A closed panel looks for nothing.
  QObject::connect(Dock, &QDockWidget::visibilityChanged, panel, [panel](bool Visible) {
    if (!Visible && !Dock->isVisible()) panel->Cancel();
  });
  if (ffDMNote) {
    QObject::connect(ffDMNote, &TffDMNote::FindAllRequested, panel, [panel](const QString& Text) {
      Dock->show();
      Dock->raise();
      panel->Start(Text);
    });
    if (Main.Editor) {
      Main.Editor->mmEdit->addSeparator();
      Main.Editor->mmEdit->addAction(ffDMNote->acNoteFindAll);
    }
  }
  if (Main.TreeHost)
    QObject::connect(Main.TreeHost->Edit1, &QLineEdit::textChanged, panel,
                     [panel](const QString& Text) {
                       if (Dock->isVisible()) panel->QueryEdited(Text);
                     });
}

void LocalizeFindAll() {
  if (!Language) return;
  if (Dock) Dock->setWindowTitle(QStr(Language->GetDialogText("FindAll", "N20")));
  if (ffFindAll) ffFindAll->Localize();
}
