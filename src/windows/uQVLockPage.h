// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page that takes the place of a locked document's window: it says that the document is
// locked, asks for its password and checks it (Verify); a wrong one is said on the page, which
// stays. Nothing of the document is on it.

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TQVLockPage : public QWidget {
  Q_OBJECT
public:
  using TVerify = std::function<bool(const QString& Password)>;

  explicit TQVLockPage(QWidget* Parent = nullptr);

  // Tells whether the password (in NFC) is the document's; it may take a while.
  void SetVerify(TVerify Verify) { FVerify = std::move(Verify); }
  void Localize();
  // Empties the field and forgets that a password was wrong: the page as it is first shown.
  void Reset();

  QLabel* lbMessage = nullptr;
  QLineEdit* edPassword = nullptr;
  QPushButton* btnUnlock = nullptr;
  // "The password is wrong."
  QLabel* lbWrong = nullptr;

  // Checks the password typed, under a busy cursor.
  void UnlockClick();

signals:
  // The password fitted.
  void Unlocked();

private:
  TVerify FVerify;
};
