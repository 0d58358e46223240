// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVPasswordDialog.h"

#include "core/uGlobals.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "settings/uQVLanguage.h"
#include "windows/uQVPasswordStrength.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr TQVTexts Text = DialogTexts("Password");

// In NFC an "é" typed as "e" plus a combining accent equals the single-character "é", so the same
// password compares and verifies alike.
QString Composed(const QLineEdit* Edit) {
  return Edit->text().normalized(QString::NormalizationForm_C);
}

// A field's name for screen readers: its label without the colon.
QString NameOf(const QString& Label) {
  QString name = Label.trimmed();
  if (name.endsWith(QChar(':'))) name.chop(1);
  return name.trimmed();
}

QLineEdit* PasswordEdit(QWidget* Parent, const char* Name) {
  auto* edit = new QLineEdit(Parent);
  edit->setObjectName(Name);
  edit->setEchoMode(QLineEdit::Password);
  edit->setMinimumWidth(260);
  return edit;
}

// An empty password shows only the text under N130; otherwise a strength text comes first, N120
// for Weak, with that text after a space.
QString StrengthText(const QString& Password) {
  const QString forgotten = Text("N130");
  if (Password.isEmpty()) return forgotten;
  const char* key = "N120";
  switch (PasswordStrength(Password)) {
  case TQVPasswordStrength::Weak:
    break;
  case TQVPasswordStrength::Fair:
    key = "N121";
    break;
  case TQVPasswordStrength::Strong:
    key = "N122";
    break;
  }
  return Text(key) + QChar(' ') + forgotten;
}

} // namespace

TQVPasswordDialog::TQVPasswordDialog(TQVPasswordMode Mode, const QString& DocumentName, bool Again,
                                     QWidget* Parent)
    : QDialog(Parent), FMode(Mode) {
  setObjectName("PasswordDialog");
  setWindowTitle(Text("N10"));
  auto* layout = new QVBoxLayout(this);

  lbPrompt = new QLabel(this);
  lbPrompt->setObjectName("lbPrompt");
  lbPrompt->setWordWrap(true);
  // The prompt's key depends on the mode, and the document's name fills its %1.
  lbPrompt->setText(Text(Mode == TQVPasswordMode::Open  ? "N20"
                         : Mode == TQVPasswordMode::Set ? "N50"
                                                        : "N140")
                        .arg(DocumentName));
  layout->addWidget(lbPrompt);
  lbWrong = new QLabel(Text("N30"), this);
  lbWrong->setObjectName("lbWrong");
  QFont bold = lbWrong->font();
  bold.setBold(true);
  lbWrong->setFont(bold);
  // The wrong-password line starts visible only in Open mode when Again is set; OkClick shows it
  // later after a failed check.
  lbWrong->setVisible(Again && Mode == TQVPasswordMode::Open);
  layout->addWidget(lbWrong);

  auto* fields = new QGridLayout();
  // Change mode gives the first field a label of its own.
  lbPassword = new QLabel(Text(Mode == TQVPasswordMode::Change ? "N90" : "N40"), this);
  edPassword = PasswordEdit(this, "edPassword");
  lbPassword->setBuddy(edPassword);
  edPassword->setAccessibleName(NameOf(lbPassword->text()));
  fields->addWidget(lbPassword, 0, 0);
  fields->addWidget(edPassword, 0, 1);

  rbChange = new QRadioButton(Text("N100"), this);
  rbChange->setObjectName("rbChange");
  rbChange->setChecked(true);
  rbRemove = new QRadioButton(Text("N110"), this);
  rbRemove->setObjectName("rbRemove");
  fields->addWidget(rbChange, 1, 0, 1, 2);

  lbNew = new QLabel(Text("N60"), this);
  edNew = PasswordEdit(this, "edNew");
  lbNew->setBuddy(edNew);
  edNew->setAccessibleName(NameOf(lbNew->text()));
  lbRepeat = new QLabel(Text("N70"), this);
  edRepeat = PasswordEdit(this, "edRepeat");
  lbRepeat->setBuddy(edRepeat);
  edRepeat->setAccessibleName(NameOf(lbRepeat->text()));
  fields->addWidget(lbNew, 2, 0);
  fields->addWidget(edNew, 2, 1);
  fields->addWidget(lbRepeat, 3, 0);
  fields->addWidget(edRepeat, 3, 1);
  lbMismatch = new QLabel(this);
  lbMismatch->setObjectName("lbMismatch");
  fields->addWidget(lbMismatch, 4, 1);
  lbStrength = new QLabel(this);
  lbStrength->setObjectName("lbStrength");
  lbStrength->setWordWrap(true);
  fields->addWidget(lbStrength, 5, 0, 1, 2);
  // rbRemove sits below the new-password fields and the strength line, rbChange above them, so the
  // fields belong to the Change choice.
  fields->addWidget(rbRemove, 6, 0, 1, 2);
  layout->addLayout(fields);
  layout->addStretch();

  auto* buttons = new QDialogButtonBox(this);
  btnOK = buttons->addButton(QDialogButtonBox::Ok);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btnCancel->setObjectName("btnCancel");
  if (Language) {
    btnOK->setText(QStr(Language->GetCommonText("N10")));
    btnCancel->setText(QStr(Language->GetCommonText("N20")));
  }
  layout->addWidget(buttons);

  const bool open = Mode == TQVPasswordMode::Open, set = Mode == TQVPasswordMode::Set,
             change = Mode == TQVPasswordMode::Change;
  // Set hides the current-password field; only Change shows the two choices; Open hides every
  // new-password field.
  lbPassword->setVisible(!set);
  edPassword->setVisible(!set);
  rbChange->setVisible(change);
  rbRemove->setVisible(change);
  for (QWidget* w : {static_cast<QWidget*>(lbNew), static_cast<QWidget*>(edNew),
                     static_cast<QWidget*>(lbRepeat), static_cast<QWidget*>(edRepeat),
                     static_cast<QWidget*>(lbMismatch), static_cast<QWidget*>(lbStrength)})
    w->setVisible(!open);
  // Tab walks the fields in the order they are filled in.
  setTabOrder(edPassword, rbChange);
  setTabOrder(rbChange, edNew);
  setTabOrder(edNew, edRepeat);
  setTabOrder(edRepeat, rbRemove);

  for (QLineEdit* edit : {edPassword, edNew, edRepeat})
    connect(edit, &QLineEdit::textChanged, this, &TQVPasswordDialog::UpdateState);
  // Watching rbChange alone is enough: checking rbRemove unchecks rbChange, since they are
  // exclusive siblings.
  connect(rbChange, &QRadioButton::toggled, this, &TQVPasswordDialog::UpdateState);
  connect(btnOK, &QPushButton::clicked, this, &TQVPasswordDialog::OkClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  (set ? edNew : edPassword)->setFocus();
  // Run once so that OK starts disabled until the fields allow it.
  UpdateState();
}

TQVPasswordDialog::~TQVPasswordDialog() {
  // Also wipes the fields and the password when the dialog is destroyed without done.
  ClearFields();
  ForgetPassword();
}

void TQVPasswordDialog::UpdateState() {
  const QString password = Composed(edPassword), fresh = Composed(edNew),
                repeat = Composed(edRepeat);
  // Removing is only possible in Change mode.
  const bool remove = FMode == TQVPasswordMode::Change && rbRemove->isChecked();
  // Both new fields must be filled and equal: "abc" against "abd" or against "" fails.
  const bool newOk = !fresh.isEmpty() && fresh == repeat;
  for (QWidget* w : {static_cast<QWidget*>(lbNew), static_cast<QWidget*>(edNew),
                     static_cast<QWidget*>(lbRepeat), static_cast<QWidget*>(edRepeat)})
    w->setEnabled(!remove);
  // Said once the second one is typed, and in place so that nothing jumps.
  lbMismatch->setText(!remove && !repeat.isEmpty() && fresh != repeat ? Text("N80") : QString());
  lbStrength->setText(remove ? QString() : StrengthText(fresh));
  switch (FMode) {
  case TQVPasswordMode::Open:
    // In Open mode any non-empty password enables OK; it is checked only on OK.
    btnOK->setEnabled(!password.isEmpty());
    break;
  case TQVPasswordMode::Set:
    btnOK->setEnabled(newOk);
    break;
  case TQVPasswordMode::Change:
    // Change needs the current password and either Remove or a matching new pair.
    btnOK->setEnabled(!password.isEmpty() && (remove || newOk));
    break;
  }
}

void TQVPasswordDialog::OkClick() {
  // Recomputed first, so OK does nothing unless the fields allow it at this moment.
  UpdateState();
  if (!btnOK->isEnabled()) return;
  // Set mode has no current password to check; without a verifier, every password passes.
  if (FVerify && FMode != TQVPasswordMode::Set) {
    bool fits;
    {
      // The wait cursor is restored as soon as the check returns, before the result is shown.
      const TWaitCursor busy;
      fits = FVerify(Composed(edPassword));
    }
    if (!fits) {
      // On a wrong password the dialog stays, with the line shown and the field emptied for the
      // next try.
      lbWrong->show();
      edPassword->setText(QString());
      edPassword->setFocus();
      return;
    }
  }
  // The result is set only after the check: Open yields the typed password, Remove an empty one,
  // otherwise the new password.
  FRemove = FMode == TQVPasswordMode::Change && rbRemove->isChecked();
  FPassword = FMode == TQVPasswordMode::Open ? Composed(edPassword)
              : FRemove                      ? QString()
                                             : Composed(edNew);
  accept();
}

void TQVPasswordDialog::ClearFields() {
  // setText, not clear(): clear() keeps what it removed in the field's undo history.
  for (QLineEdit* edit : {edPassword, edNew, edRepeat})
    if (edit) edit->setText(QString());
}

void TQVPasswordDialog::ForgetPassword() {
  // The characters are overwritten with zeros before the string is emptied.
  FPassword.fill(QChar(0));
  FPassword.clear();
}

void TQVPasswordDialog::done(int Result) {
  // Accept and reject both end here, so the fields are emptied either way; only an accepted dialog
  // keeps FPassword and FRemove for the caller to read.
  ClearFields();
  if (Result != QDialog::Accepted) {
    ForgetPassword();
    FRemove = false;
  }
  QDialog::done(Result);
}

bool TQVPasswordDialog::AskOpen(const QString& DocumentName, bool Again, QString& Password,
                                QWidget* Parent) {
  TQVPasswordDialog dialog(TQVPasswordMode::Open, DocumentName, Again, Parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The password is copied out, then the dialog's copy is forgotten before the dialog is
  // destroyed.
  Password = dialog.Password();
  dialog.ForgetPassword();
  return true;
}
