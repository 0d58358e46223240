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
