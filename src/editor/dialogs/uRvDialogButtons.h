// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The OK and Cancel buttons at the foot of the editor's dialogs. OK accepts the dialog and
// Cancel rejects it; they are named btnOK and btnCancel and take their captions from the
// editor's language.

#include <QDialogButtonBox>

class QDialog;
class QPushButton;

class TRvDialogButtons : public QDialogButtonBox {
public:
  explicit TRvDialogButtons(QDialog* Dialog);

  void Localize();

  QPushButton* btnOK;
  QPushButton* btnCancel;
};
