// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Offers the conflict copies found beside a file just opened: the user merges one into the
// document, opens one (as a new, unsaved document) or dismisses them.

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
  // The copy chosen with Merge into this document or Open copy; empty after Dismiss.
  QString ChosenPath() const { return FChosen; }
  // The copy chosen is to be merged into the document, not opened.
  bool MergeChosen() const { return FMerge; }

  QListWidget* List = nullptr;
  QPushButton* MergeButton = nullptr;
  QPushButton* OpenButton = nullptr;
  QPushButton* DismissButton = nullptr;

private:
  QString FChosen;
  bool FMerge = false;
};

// Shows the dialog; the path of the copy chosen, or empty. Merge tells whether it is to be
// merged into the document rather than opened; without it (a document open read-only) there is
// no Merge into this document.
QString AskConflictCopy(const QString& FileName, const std::vector<TQVConflictCopy>& Copies,
                        QWidget* Parent, bool* Merge = nullptr);
