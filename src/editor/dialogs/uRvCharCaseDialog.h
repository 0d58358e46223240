// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The character case dialog: five choices, each caption written in its own case.

#include "editor/editing/uRvCharCase.h"

#include <QDialog>

class QRadioButton;
class TRvDialogButtons;

class TRvCharCaseDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRvCharCaseDialog(QWidget* Parent = nullptr);

  TRvCharCase Choice() const;
  void SetChoice(TRvCharCase Case);
  void Localize();

private:
  QRadioButton* FCases[5];
  TRvDialogButtons* FButtons;
};
