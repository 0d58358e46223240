// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lock of a protected document while the user is away: the main window's contents (the
// trees, the editor, the tool bars, the panels and the menus) give way to a page that asks for
// the password, and no shortcut reaches an action until it is given. Nothing is closed or
// saved by locking: the unsaved work stays in memory and in the journal, and a wrong password
// only says so.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMainWindow;
class QStackedWidget;
class QWidget;
class TQVLockPage;

class TDocumentLock : public QObject {
  Q_OBJECT
public:
  // Contents is the main window's own central widget; it is put into a stack with the lock
  // page, which becomes the central widget.
  TDocumentLock(QMainWindow& Window, QWidget* Contents);
  ~TDocumentLock() override;

  // Tells whether a password is the document's.
  void SetVerify(std::function<bool(const QString&)> Verify);
  bool Locked() const { return FLocked; }
  // Hides the contents behind the page; nothing when locked already.
  void Lock();
  TQVLockPage* Page() const { return FPage; }
  void Localize();

signals:
  void LockedChanged(bool Locked);

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  QMainWindow& FWindow;
  QStackedWidget* FStack = nullptr;
  QWidget* FContents = nullptr;
  TQVLockPage* FPage = nullptr;
  bool FLocked = false;
  // What was shown before the lock and comes back after it.
  QList<QPointer<QWidget>> FHidden;
  QPointer<QWidget> FFocus;

  void Unlock();
};
