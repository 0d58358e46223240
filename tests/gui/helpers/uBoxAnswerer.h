#pragma once
// For GUI tests: answers the message boxes a command shows, in order, and records their texts.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <deque>

class TBoxAnswerer {
public:
  TBoxAnswerer() {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Answer(); });
    FTimer.start();
  }
  // The next box gets Button; a box with no answer left is closed with Escape.
  void Expect(QMessageBox::StandardButton Button) { FAnswers.push_back(Button); }
  const QStringList& Texts() const { return FTexts; }

private:
  QTimer FTimer;
  std::deque<QMessageBox::StandardButton> FAnswers;
  QStringList FTexts;

  void Answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    FTexts << box->text();
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (!FAnswers.empty()) {
      answer = FAnswers.front();
      FAnswers.pop_front();
    }
    if (QAbstractButton* button = box->button(answer))
      button->click();
    else
      box->reject();
  }
};
