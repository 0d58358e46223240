// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question when a file to be opened is held by another program: who holds it and since
// when, and whether to open it read-only, open it anyway, or not at all.

#include "safety/uQVLockOwner.h"

#include <QMessageBox>
#include <optional>
#include <string>

class QPushButton;

class TFileLockDialog : public QMessageBox {
  Q_OBJECT
public:
  enum class TChoice { ReadOnly, Anyway, Cancel };

  // Holder is what the lock says; none where it does not say who holds the file.
  TFileLockDialog(const std::string& FileName, const std::optional<TQVLockOwner>& Holder,
                  QWidget* Parent);

  QPushButton* btnReadOnly = nullptr;
  QPushButton* btnAnyway = nullptr;
  QPushButton* btnCancel = nullptr;

  // The button pressed; closing the box otherwise is Cancel.
  TChoice Choice() const;

  // Shows the dialog and returns the choice.
  static TChoice Ask(const std::string& FileName, const std::optional<TQVLockOwner>& Holder,
                     QWidget* Parent);
  // Who holds FileName and since when, in the program's language; for none, that something
  // beside the file does not say who holds it.
  static QString HolderText(const std::string& FileName, const std::optional<TQVLockOwner>& Holder);
};
