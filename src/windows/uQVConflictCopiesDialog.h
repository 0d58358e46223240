// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Offers the conflict copies found beside a file just opened: the user opens one (as a new,
// unsaved document) or dismisses them.

#include "safety/uQVConflictCopies.h"

#include <QDialog>
#include <QString>
#include <vector>

class QListWidget;
class QPushButton;

class TQVConflictCopiesDialog : public QDialog {
  Q_OBJECT
public:
  TQVConflictCopiesDialog(const QString& FileName, const std::vector<TQVConflictCopy>& Copies,
                          QWidget* Parent = nullptr);
  // The copy chosen with Open copy; empty after Dismiss.
  QString ChosenPath() const { return FChosen; }

  QListWidget* List = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* DismissButton = nullptr;

private:
  QString FChosen;
};

// Shows the dialog; the path of the copy to open, or empty.
QString AskConflictCopy(const QString& FileName, const std::vector<TQVConflictCopy>& Copies,
                        QWidget* Parent);
