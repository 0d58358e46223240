// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvDialogButtons.h"

#include "qtkit/uRvTexts.h"

#include <QDialog>
#include <QPushButton>

// Takes the OK and Cancel buttons the box creates from its standard flags; accepted and rejected
// go straight to Dialog's accept and reject, so either button closes Dialog with its result.
TRvDialogButtons::TRvDialogButtons(QDialog* Dialog)
    : QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog) {
  btnOK = button(QDialogButtonBox::Ok);
  btnOK->setObjectName("btnOK");
  btnCancel = button(QDialogButtonBox::Cancel);
  btnCancel->setObjectName("btnCancel");
  connect(this, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
  connect(this, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
}

// Until this runs, the buttons keep Qt's own captions; call it again after a language change.
void TRvDialogButtons::Localize() {
  btnOK->setText(RvText("Buttons", "N10"));
  btnCancel->setText(RvText("Buttons", "N20"));
}
