// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVLockPage.h"

#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr TQVTexts ProtectText = MessageTexts("Protect");
constexpr TQVTexts PasswordText = DialogTexts("Password");

} // namespace

// Two stretches keep the message, the field with its button and the wrong-password line centred;
// Enter in the field and the button both lead to UnlockClick.
TQVLockPage::TQVLockPage(QWidget* Parent) : QWidget(Parent) {
  setObjectName("LockPage");
  auto* layout = new QVBoxLayout(this);
  layout->addStretch();
  lbMessage = new QLabel(this);
  lbMessage->setObjectName("lbMessage");
  lbMessage->setAlignment(Qt::AlignCenter);
  lbMessage->setWordWrap(true);
  layout->addWidget(lbMessage);
  auto* row = new QHBoxLayout();
  row->addStretch();
  edPassword = new QLineEdit(this);
  edPassword->setObjectName("edPassword");
  edPassword->setEchoMode(QLineEdit::Password);
  edPassword->setMinimumWidth(240);
  row->addWidget(edPassword);
  btnUnlock = new QPushButton(this);
  btnUnlock->setObjectName("btnUnlock");
  row->addWidget(btnUnlock);
  row->addStretch();
  layout->addLayout(row);
  lbWrong = new QLabel(this);
  lbWrong->setObjectName("lbWrong");
  lbWrong->setAlignment(Qt::AlignCenter);
  QFont bold = lbWrong->font();
  bold.setBold(true);
  lbWrong->setFont(bold);
  layout->addWidget(lbWrong);
  layout->addStretch();
  // Focus given to the page goes to the password field.
  setFocusProxy(edPassword);
  connect(edPassword, &QLineEdit::returnPressed, this, &TQVLockPage::UnlockClick);
  connect(btnUnlock, &QPushButton::clicked, this, &TQVLockPage::UnlockClick);
  Localize();
  Reset();
}

void TQVLockPage::Localize() {
  lbMessage->setText(ProtectText("N40"));
  btnUnlock->setText(ProtectText("N41"));
  // A label ending in a colon loses it, so the field's name is read without the colon.
  QString name = PasswordText("N40").trimmed();
  if (name.endsWith(QChar(':'))) name.chop(1);
  edPassword->setAccessibleName(name.trimmed());
}

void TQVLockPage::Reset() {
  // setText, not clear(): clear() keeps what it removed in the field's undo history.
  edPassword->setText(QString());
  lbWrong->setText(QString());
}

void TQVLockPage::UnlockClick() {
  // In NFC, the same password typed with composed or decomposed characters checks the same; the
  // field is emptied before the check, so the typed text never stays in it.
  const QString password = edPassword->text().normalized(QString::NormalizationForm_C);
  edPassword->setText(QString());
  // An empty field does nothing and leaves the wrong-password line as it was.
  if (password.isEmpty()) return;
  bool fits = false;
  // Without a verifier, fits stays false, so every password is reported wrong.
  if (FVerify) {
    const TWaitCursor busy;
    fits = FVerify(password);
  }
  if (!fits) {
    lbWrong->setText(PasswordText("N30"));
    edPassword->setFocus();
    return;
  }
  // The page is reset before Unlocked, so it starts afresh if it is shown again.
  Reset();
  emit Unlocked();
}
