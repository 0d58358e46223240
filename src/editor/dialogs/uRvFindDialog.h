// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's find and replace window: one non-modal instance per editor, shown either for
// finding only or with the replace controls. It remembers the last search for Find Next (F3).

#include "editor/editing/uRvFind.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

class TRvFindDialog : public QDialog {
  Q_OBJECT
public:
  TRvFindDialog(QTextEdit* Edit, QWidget* Parent);

  // Show the window in its mode, the search text taken from the editor's selection when that is
  // a piece of one line.
  void ShowFind();
  void ShowReplace();
  bool IsReplaceMode() const { return FReplaceMode; }
  // Repeats the last search; without one, shows the find window. True when something was found.
  bool FindNextAgain();
  void Localize();

  // The search the controls describe.
  TRvSearchOptions Options() const;

  // What the buttons do. A search that finds nothing more says so in a message.
  bool FindNext();
  // Replaces the selected hit (if the selection is one), then finds the next one.
  bool Replace();
  int ReplaceAll();

  QLineEdit* edFind;
  QLineEdit* edReplace;
  QCheckBox* cbMatchCase;
  QCheckBox* cbWholeWords;
  QGroupBox* gbDirection;
  QRadioButton* rbUp;
  QRadioButton* rbDown;
  QPushButton* btnFindNext;
  QPushButton* btnReplace;
  QPushButton* btnReplaceAll;
  QPushButton* btnClose;

private:
  QPointer<QTextEdit> FEdit;
  bool FReplaceMode = false;
  bool FHaveLast = false;
  TRvSearchOptions FLast;
  QLabel* FFindLabel;
  QLabel* FReplaceLabel;

  void ShowMode(bool Replace);
  // Shows and raises the window in its mode, ready for typing what to find.
  void ShowWindow(bool Replace);
  void TakeSelection();
  void UpdateButtons();
  void Remember(const TRvSearchOptions& Options);
  void NotFound();
};
