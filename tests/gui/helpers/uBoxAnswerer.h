// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For GUI tests: answers the message boxes a command shows, in order, and records their texts.

#include "uDialogAnswerer.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>
#include <deque>

class TBoxAnswerer {
public:
  // The next box gets Button; a box with no answer left is closed with Escape.
  void Expect(QMessageBox::StandardButton Button) { FAnswers.push_back(Button); }
  const QStringList& Texts() const { return FTexts; }

private:
  std::deque<QMessageBox::StandardButton> FAnswers;
  QStringList FTexts;
  TDialogAnswerer<QMessageBox> FBoxes{[this](QMessageBox* Box) { Answer(Box); },
                                      TDialogAnswerer<QMessageBox>::Every};

  void Answer(QMessageBox* Box) {
    FTexts << Box->text();
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    if (!FAnswers.empty()) {
      answer = FAnswers.front();
      FAnswers.pop_front();
    }
    if (QAbstractButton* button = Box->button(answer))
      button->click();
    else
      Box->reject();
  }
};
