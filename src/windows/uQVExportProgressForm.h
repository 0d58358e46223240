// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window an export shows while it writes: how many notes of how many are written, and a
// Cancel button. The export runs in the program's own thread and asks Step after each note,
// which keeps the window painted and hears the button.

#include <QDialog>
#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;

class TQVExportProgressForm : public QDialog {
  Q_OBJECT
public:
  explicit TQVExportProgressForm(QWidget* Parent = nullptr);

  QLabel* lbText;
  QProgressBar* pbNotes;
  QPushButton* btnCancel;

  // Done of Total notes are written; false once Cancel was pressed (or the window closed).
  bool Step(std::size_t Done, std::size_t Total);
  bool Cancelled() const { return FCancelled; }

protected:
  void reject() override;

private:
  bool FCancelled = false;
  QElapsedTimer FSinceUpdate;
  void Show(std::size_t Done, std::size_t Total);
};
