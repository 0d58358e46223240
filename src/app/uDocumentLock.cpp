// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uDocumentLock.h"

#include "windows/uQVLockPage.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QStackedWidget>
#include <QToolBar>

TDocumentLock::TDocumentLock(QMainWindow& Window, QWidget* Contents)
    : QObject(&Window), FWindow(Window), FContents(Contents) {
  FStack = new QStackedWidget(&Window);
  FStack->setObjectName("LockStack");
  // The window keeps its contents: taking them out first keeps them from being deleted.
  if (Window.centralWidget() == Contents) Window.takeCentralWidget();
  FStack->addWidget(Contents);
  FPage = new TQVLockPage(FStack);
  FStack->addWidget(FPage);
  Window.setCentralWidget(FStack);
  FStack->setCurrentWidget(Contents);
  connect(FPage, &TQVLockPage::Unlocked, this, &TDocumentLock::Unlock);
}

TDocumentLock::~TDocumentLock() {
  if (FLocked) QApplication::instance()->removeEventFilter(this);
}

void TDocumentLock::SetVerify(std::function<bool(const QString&)> Verify) {
  FPage->SetVerify(std::move(Verify));
}

void TDocumentLock::Localize() {
  FPage->Localize();
}

void TDocumentLock::Lock() {
  if (FLocked) return;
  FLocked = true;
  FFocus = QApplication::focusWidget();
  FHidden.clear();
  // Hidden, not only covered: what is hidden cannot be read by a screen reader either.
  QList<QWidget*> parts;
  for (QToolBar* bar : FWindow.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    parts << bar;
  for (QDockWidget* dock : FWindow.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
    parts << dock;
  if (FWindow.menuWidget()) parts << FWindow.menuWidget();
  // The program's other windows (the editor's find dialog, the log, a floating panel) may show
  // what the document holds. A modal dialog is left: hiding it would answer it.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != &FWindow && window->isWindow() && !window->isModal() &&
        (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog ||
         window->windowType() == Qt::Tool))
      parts << window;
  // An open menu or popup closes.
  while (QWidget* popup = QApplication::activePopupWidget())
    if (!popup->close()) break;
  for (QWidget* part : parts)
    if (part->isWindow() ? part->isVisible() : part->isVisibleTo(&FWindow)) {
      FHidden << part;
      part->hide();
    }
  FPage->Reset();
  FStack->setCurrentWidget(FPage);
  FContents->hide();
  // The actions' shortcuts work without their menus: they are held back while locked.
  QApplication::instance()->installEventFilter(this);
  FPage->setFocus();
  emit LockedChanged(true);
}

void TDocumentLock::Unlock() {
  if (!FLocked) return;
  QApplication::instance()->removeEventFilter(this);
  FLocked = false;
  FContents->show();
  FStack->setCurrentWidget(FContents);
  for (const QPointer<QWidget>& part : FHidden)
    if (part) part->show();
  FHidden.clear();
  if (FFocus) FFocus->setFocus();
  FFocus.clear();
  emit LockedChanged(false);
}

bool TDocumentLock::eventFilter(QObject* Watched, QEvent* Event) {
  // A shortcut is sent to its action (or its shortcut object); none may run behind the page.
  if (Event->type() == QEvent::Shortcut) {
    const auto* widget = qobject_cast<QWidget*>(Watched);
    if (!widget || !FPage->isAncestorOf(widget)) return true;
  }
  return QObject::eventFilter(Watched, Event);
}
