// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The busy cursor for the length of a scope; nested scopes are fine.

#include <QApplication>
#include <QCursor>

class TWaitCursor {
public:
  TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The normal cursor while the user is asked something in the middle of a busy scope (a lock
// question during an open); the busy cursor comes back afterwards.
class TAskCursor {
public:
  TAskCursor() {
    for (; QApplication::overrideCursor(); ++FLifted)
      QApplication::restoreOverrideCursor();
  }
  ~TAskCursor() {
    for (int i = 0; i < FLifted; ++i)
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  TAskCursor(const TAskCursor&) = delete;
  TAskCursor& operator=(const TAskCursor&) = delete;

private:
  int FLifted = 0;
};
