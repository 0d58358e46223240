// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// For window tests and GUI benchmarks: answers the modal dialogs or popups of type T that a
// command opens. A timer looks for the active popup and the active modal dialog (every 10 ms)
// while the answerer lives, so the command under test runs as it would for a person; Answer
// closes the window (a button clicked, accept or reject, a key).

#include <QApplication>
#include <QTimer>
#include <functional>

template <typename T> class TDialogAnswerer {
public:
  // Once: the first dialog shown, then the timer stops. Every: each dialog shown.
  enum TRepeat { Once, Every };

  // Interval: how often to look, in ms; 0 looks whenever the event loop is idle, for a test
  // that answers many boxes and should not wait for each.
  explicit TDialogAnswerer(std::function<void(T*)> Answer, TRepeat Repeat = Once, int Interval = 10)
      : FAnswer(std::move(Answer)), FRepeat(Repeat) {
    FTimer.setInterval(Interval);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      // A popup runs its own loop, above any modal dialog: it is the one to answer when it is a T.
      auto* dialog = qobject_cast<T*>(QApplication::activePopupWidget());
      if (!dialog) dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      if (FRepeat == Once) FTimer.stop();
      ++Answered;
      FAnswer(dialog);
    });
    FTimer.start();
  }
  TDialogAnswerer(const TDialogAnswerer&) = delete;
  TDialogAnswerer& operator=(const TDialogAnswerer&) = delete;

  // How many dialogs were answered.
  int Answered = 0;

private:
  QTimer FTimer;
  std::function<void(T*)> FAnswer;
  TRepeat FRepeat;
};
