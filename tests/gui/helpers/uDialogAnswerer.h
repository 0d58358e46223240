#pragma once
// For GUI tests: answers the modal dialogs of type T that a command opens. A timer looks for the
// active modal dialog every 10 ms while the answerer lives, so the command under test runs as it
// would for a person; Answer closes the dialog (a button clicked, accept or reject).

#include <QApplication>
#include <QTimer>
#include <functional>

template <typename T> class TDialogAnswerer {
public:
  // Once: the first dialog shown, then the timer stops. Every: each dialog shown.
  enum TRepeat { Once, Every };

  explicit TDialogAnswerer(std::function<void(T*)> Answer, TRepeat Repeat = Once)
      : FAnswer(std::move(Answer)), FRepeat(Repeat) {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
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
