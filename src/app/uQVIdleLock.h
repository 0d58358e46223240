// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When to hide a protected document: after so many minutes without the user's input (keys,
// the mouse, the wheel) anywhere in the program, and when the desktop's screen saver comes on
// (its ActiveChanged signal on the session bus, from the freedesktop or the GNOME screen
// saver, where there is one). It only says so (LockRequested); the main window decides
// whether there is anything to lock.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class QDBusConnection;

class TQVIdleLock : public QObject {
  Q_OBJECT
public:
  using TClock = std::function<std::chrono::milliseconds()>;

  // Watches the input of the whole application.
  explicit TQVIdleLock(QObject* Parent = nullptr);
  ~TQVIdleLock() override;

  // Minutes without input before LockRequested; 0 never. The time counts from the last input.
  void SetMinutes(int Minutes);
  int Minutes() const { return FMinutes; }
  // The clock the idle time is measured on (monotonic); tests give their own.
  void SetClock(TClock Clock);
  // Hears the screen savers on Bus (the session bus); false when the bus is not there, which
  // only means that no screen saver is heard.
  bool ListenToScreenSaver(const QDBusConnection& Bus);

  // Asks for the lock now.
  void Lock();
  // What the timer does when it fires: asks for the lock when the time without input is up
  // (once for each stretch without input), else waits for the rest.
  void Check();
  // The timer that runs Check; stopped while there is nothing to wait for.
  const QTimer& Timer() const { return FTimer; }

signals:
  void LockRequested();

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private slots:
  void ScreenSaverActiveChanged(bool Active);

private:
  TClock FClock;
  QTimer FTimer;
  int FMinutes = 0;
  std::chrono::milliseconds FLastInput{0};
  // The lock was asked for in this stretch without input.
  bool FFired = false;

  std::chrono::milliseconds Limit() const;
  void Arm();
};
