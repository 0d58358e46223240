// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The password of a protected document, asked in one of three modes: to open it (the
// password once; "The password is wrong." after a wrong one), to protect it (a new password
// twice, with a hint of its strength), or to change or remove its protection (the current
// password, then a new one twice or the removal). Every field hides what is typed. What was
// typed is taken in Unicode's composed form (NFC), so that the same password typed on another
// keyboard or desktop gives the same key, and every field is emptied when the dialog closes.

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

enum class TQVPasswordMode { Open, Set, Change };

class TQVPasswordDialog : public QDialog {
  Q_OBJECT
public:
  // Tells whether a password is the document's; it may take a while (the key derivation).
  using TVerify = std::function<bool(const QString& Password)>;

  // DocumentName is what the prompt calls the document (the file's name). Again: the last
  // password given was wrong (Open).
  TQVPasswordDialog(TQVPasswordMode Mode, const QString& DocumentName, bool Again = false,
                    QWidget* Parent = nullptr);
  ~TQVPasswordDialog() override;

  // Called on OK with the password to check (Open: the password; Change: the current one),
  // under a busy cursor; when it says no, the dialog stays open and says the password is
  // wrong. Without it, OK closes the dialog.
  void SetVerify(TVerify Verify) { FVerify = std::move(Verify); }

  TQVPasswordMode Mode() const { return FMode; }
  // After OK: the password (Open), the new password (Set, Change), empty when the protection
  // is to be removed. In NFC.
  QString Password() const { return FPassword; }
  // After OK in Change: the protection is to be removed.
  bool RemoveProtection() const { return FRemove; }
  // Overwrites the password kept for the caller.
  void ForgetPassword();

  // Shows the dialog and gives the password in Open mode; false for Cancel.
  static bool AskOpen(const QString& DocumentName, bool Again, QString& Password,
                      QWidget* Parent = nullptr);

  QLabel* lbPrompt = nullptr;
  // "The password is wrong.", shown after a wrong one.
  QLabel* lbWrong = nullptr;
  // Open: the password; Change: the current one.
  QLabel* lbPassword = nullptr;
  QLineEdit* edPassword = nullptr;
  // Change: whether to change the password or remove the protection.
  QRadioButton* rbChange = nullptr;
  QRadioButton* rbRemove = nullptr;
  QLabel* lbNew = nullptr;
  QLineEdit* edNew = nullptr;
  QLabel* lbRepeat = nullptr;
  QLineEdit* edRepeat = nullptr;
  // The two new passwords differ.
  QLabel* lbMismatch = nullptr;
  // How hard the new password is to guess, and that a forgotten one cannot be recovered.
  QLabel* lbStrength = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

  // Enables OK when what is typed is complete: a password (Open), two equal new ones (Set),
  // the current one and either the removal or two equal new ones (Change).
  void UpdateState();

  void done(int Result) override;

private:
  TQVPasswordMode FMode;
  TVerify FVerify;
  QString FPassword;
  bool FRemove = false;

  void OkClick();
  void ClearFields();
};
