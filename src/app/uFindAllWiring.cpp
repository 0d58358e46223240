// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uFindAllWiring.h"

#include "app/uMain.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "editor/editing/uRvFindHits.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "search/uQVFindAll.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace {

QPointer<QDockWidget> Dock;
// The place from the settings is given to the panel when it first shows: a hidden panel
// takes no size.
bool Placed = false;

const struct {
  Qt::DockWidgetArea Area;
  const char* Name;
} Areas[] = {{Qt::BottomDockWidgetArea, "Bottom"},
             {Qt::TopDockWidgetArea, "Top"},
             {Qt::LeftDockWidgetArea, "Left"},
             {Qt::RightDockWidgetArea, "Right"}};

void PlaceDock(TffMain& Main) {
  if (Placed || !Dock || !Settings) return;
  Placed = true;
  const TmyDockPlace& place = Settings->FindAllDock;
  if (!place.Bounds.IsValid()) return;
  Qt::DockWidgetArea area = Qt::BottomDockWidgetArea;
  for (const auto& a : Areas)
    if (place.Area == a.Name) area = a.Area;
  if (place.Floating) {
    Dock->setFloating(true);
    Dock->setGeometry(place.Bounds.Left, place.Bounds.Top, place.Bounds.Width, place.Bounds.Height);
    return;
  }
  Main.addDockWidget(area, Dock);
  Dock->show();
  // The size once the window has laid the panel out on its side.
  const bool beside = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
  QTimer::singleShot(0, &Main,
                     [&Main, beside, size = beside ? place.Bounds.Width : place.Bounds.Height] {
                       if (Dock)
                         Main.resizeDocks({Dock}, {size}, beside ? Qt::Horizontal : Qt::Vertical);
                     });
}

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

// Find all follows the document session: the rows follow the editor's text as it is typed, as
// the journal does, and go with the document.
class TFindAllFollower : public QObject, public IQVSessionObserver {
public:
  explicit TFindAllFollower(TffFindAll& Panel) : QObject(&Panel), FPanel(Panel) {
    Session().Subscribe(this);
  }
  ~TFindAllFollower() override {
    if (TQVDocumentSession* session = TQVDocumentSession::Current()) session->Unsubscribe(this);
  }
  void SessionClosing(TQVDocumentSession&) override { FPanel.Reset(); }
  void SessionNoteTextChanged(TQVDocumentSession& Session, std::int32_t ID) override {
    IQVNoteTextSource* source = Session.TextSource();
    if (!source || source->EditedNote() != ID) {
      FPanel.NoteEdited(ID, nullptr);
      return;
    }
    const std::string text = source->EditedText();
    FPanel.NoteEdited(ID, &text);
  }

private:
  TffFindAll& FPanel;
};

} // namespace

void SetUpFindAll(TffMain& Main) {
  Placed = false;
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
    QObject::connect(ffDMNote, &TffDMNote::FindAllRequested, panel,
                     [panel, &Main](const QString& Text) {
                       PlaceDock(Main);
                       Dock->show();
                       Dock->raise();
                       panel->Start(Text);
                     });
    if (Main.Editor) {
      Main.Editor->mmEdit->addSeparator();
      Main.Editor->mmEdit->addAction(ffDMNote->acNoteFindAll);
    }
  }
  new TFindAllFollower(*panel);
  // A keystroke in the find box: a search is coming, the note texts are read ahead meanwhile.
  if (Main.TreeHost)
    QObject::connect(Main.TreeHost->Edit1, &QLineEdit::textChanged, panel,
                     [panel](const QString& Text) {
                       if (!Text.isEmpty()) panel->WantTexts();
                       if (Dock->isVisible()) panel->QueryEdited(Text);
                     });
}

void LocalizeFindAll() {
  if (!Language) return;
  if (Dock) Dock->setWindowTitle(QStr(Language->GetDialogText("FindAll", "N20")));
  if (ffFindAll) ffFindAll->Localize();
}

void StoreFindAllPlace() {
  // Never shown in this run: the place kept stays.
  if (!Dock || !Placed || !Settings) return;
  auto* main = qobject_cast<QMainWindow*>(Dock->parentWidget());
  TmyDockPlace& place = Settings->FindAllDock;
  place.Floating = Dock->isFloating();
  place.Area = "Bottom";
  if (main)
    for (const auto& a : Areas)
      if (main->dockWidgetArea(Dock) == a.Area) place.Area = a.Name;
  const QRect bounds = place.Floating ? Dock->geometry() : QRect(QPoint(), Dock->size());
  place.Bounds.Init(bounds.x(), bounds.y(), bounds.width(), bounds.height());
}
