// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uQVIdleLock.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <algorithm>

namespace {

// The screen savers that say on the session bus when they come on: their path and interface.
const struct {
  const char* Path;
  const char* Interface;
} ScreenSavers[] = {
    {"/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver"},
    {"/org/gnome/ScreenSaver", "org.gnome.ScreenSaver"},
};

std::chrono::milliseconds SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

bool IsInput(QEvent::Type Type) {
  switch (Type) {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
  case QEvent::Wheel:
  case QEvent::TouchBegin:
  case QEvent::TouchUpdate:
  case QEvent::TabletPress:
  case QEvent::TabletMove:
    return true;
  default:
    return false;
  }
}

} // namespace

TQVIdleLock::TQVIdleLock(QObject* Parent) : QObject(Parent), FClock(SteadyNow) {
  FTimer.setSingleShot(true);
  FTimer.setTimerType(Qt::VeryCoarseTimer);
  connect(&FTimer, &QTimer::timeout, this, &TQVIdleLock::Check);
  FLastInput = FClock();
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

bool TQVIdleLock::ListenToScreenSaver(const QDBusConnection& Bus) {
  if (!Bus.isConnected()) return false;
  // Whoever sends it: the screen saver's bus name differs from desktop to desktop.
  QDBusConnection bus = Bus;
  bool listening = false;
  for (const auto& saver : ScreenSavers)
    listening |= bus.connect(QString(), QString::fromLatin1(saver.Path),
                             QString::fromLatin1(saver.Interface), QStringLiteral("ActiveChanged"),
                             this, SLOT(ScreenSaverActiveChanged(bool)));
  return listening;
}

TQVIdleLock::~TQVIdleLock() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

std::chrono::milliseconds TQVIdleLock::Limit() const {
  return std::chrono::minutes(FMinutes);
}

void TQVIdleLock::SetMinutes(int Minutes) {
  FMinutes = std::max(Minutes, 0);
  Arm();
}

void TQVIdleLock::SetClock(TClock Clock) {
  FClock = std::move(Clock);
  FLastInput = FClock();
  FFired = false;
  Arm();
}

void TQVIdleLock::Lock() {
  emit LockRequested();
}

void TQVIdleLock::Arm() {
  if (FMinutes == 0 || FFired) {
    FTimer.stop();
    return;
  }
  const auto rest = std::max(FLastInput + Limit() - FClock(), std::chrono::milliseconds(0));
  FTimer.start(rest);
}

void TQVIdleLock::Check() {
  if (FMinutes == 0 || FFired) return;
  if (FClock() - FLastInput < Limit()) {
    Arm();
    return;
  }
  FFired = true;
  FTimer.stop();
  Lock();
}

bool TQVIdleLock::eventFilter(QObject* Watched, QEvent* Event) {
  if (IsInput(Event->type())) {
    FLastInput = FClock();
    // Restarting the timer on every mouse move would cost more than the check: it runs out
    // early and waits for the rest then. Only after a lock does it need starting again.
    if (FFired || !FTimer.isActive()) {
      FFired = false;
      Arm();
    }
  }
  return QObject::eventFilter(Watched, Event);
}

void TQVIdleLock::ScreenSaverActiveChanged(bool Active) {
  if (Active) Lock();
}
