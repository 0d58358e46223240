// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window an import shows while it reads its source: how many notes it has read, a bar
// when the total is known, and Cancel, which asks the reading to stop.

#include "convert/uQVImportTree.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TImportProgressForm : public QDialog {
  Q_OBJECT
public:
  TImportProgressForm(TQVImportProgress& Progress, QWidget* Parent = nullptr);

  QLabel* lbCount;
  QProgressBar* pbProgress;
  QPushButton* btnCancel;

  // Runs Work on a thread of its own while the window shows; returns when Work has ended,
  // whether it finished, was cancelled or failed (Work keeps its own failure).
  static void Run(TQVImportProgress& Progress, const std::function<void()>& Work, QWidget* Parent);

protected:
  void reject() override;

private:
  TQVImportProgress& FProgress;
  void Update();
};
