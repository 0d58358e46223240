// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window opens: its bounds (the first start's or those kept in the settings)
// fitted into the free part of the screen they are on, on a small screen beside a large one.

#include "app/uMain.h"
#include "editor/window/RVMain.h"
#include "uTestProgram.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

namespace {

// The offscreen platform's screens: an 800 x 600 one, a larger one to its right.
const char* const Screens = R"({
  "screens": [
    {"name": "small", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96,
     "logicalBaseDpi": 96, "dpr": 1},
    {"name": "large", "x": 800, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96,
     "logicalBaseDpi": 96, "dpr": 1}
  ]
})";

QRect Global(const QWidget* Widget) {
  return QRect(Widget->mapToGlobal(QPoint(0, 0)), Widget->size());
}

QScreen* ScreenNamed(const QString& Name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == Name) return screen;
  return nullptr;
}

class TProgram : public TTestProgram {
public:
  // Starts with the main window's bounds kept in the settings, or none (the first start).
  explicit TProgram(const QRect& Stored = {}) {
    if (Stored.isValid()) {
      QDir().mkpath(HomePath("config/Quillery"));
      QFile file(HomePath("config/Quillery/Quillery.settings"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<QuillerySettings><MainWinSize Left="%1" Top="%2" Width="%3" Height="%4"/></QuillerySettings>
)")
                     .arg(Stored.x())
                     .arg(Stored.y())
                     .arg(Stored.width())
                     .arg(Stored.height())
                     .toUtf8());
    }
    Start();
    QVERIFY(QTest::qWaitForWindowExposed(Main));
  }
};

} // namespace

class TestWindowBounds : public QObject {
  Q_OBJECT
private slots:
  void theScreensAreThoseOfTheTest() {
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(ScreenNamed("small")->availableGeometry(), QRect(0, 0, 800, 600));
    QCOMPARE(ScreenNamed("large")->availableGeometry(), QRect(800, 0, 1280, 1024));
  }

  // The first start's bounds, 100, 100, 800 x 600, on an 800 x 600 screen: the window, its
  // tool bars and its status bar are all on the screen.
  void theFirstWindowFitsASmallScreen() {
    TProgram program;
    const QRect screen = ScreenNamed("small")->availableGeometry();
    // Not a window shrunk for nothing: as large as the screen allows.
    QTRY_COMPARE(program.Main->frameGeometry(), screen);
    for (QToolBar* bar : program.Main->findChildren<QToolBar*>())
      if (bar->isVisible()) QVERIFY2(screen.contains(Global(bar)), qPrintable(bar->objectName()));
    QVERIFY(program.Main->Editor->StatusBar1->isVisible());
    QVERIFY(screen.contains(Global(program.Main->Editor->StatusBar1)));
  }

  void storedBoundsAreFittedIntoTheirScreen_data() {
    QTest::addColumn<QRect>("stored");
    // The screen's name, or "" for the primary.
    QTest::addColumn<QString>("screen");
    // The window's frame as it opens, where the test knows it: moved only where it must be.
    QTest::addColumn<QRect>("frame");
    // The offscreen platform's frame is 2 pixels wide on every side.
    QTest::newRow("fits the large screen")
        << QRect(900, 100, 1000, 700) << "large" << QRect(900, 100, 1004, 704);
    QTest::newRow("partly off the large screen")
        << QRect(1500, 500, 1000, 700) << "large" << QRect(1076, 320, 1004, 704);
    QTest::newRow("larger than the large screen")
        << QRect(1500, 500, 1400, 1100) << "large" << QRect(800, 0, 1280, 1024);
    QTest::newRow("mostly on the small screen")
        << QRect(300, -100, 600, 500) << "small" << QRect(196, 0, 604, 504);
    QTest::newRow("on no screen: the primary") << QRect(5000, 5000, 600, 500) << "" << QRect();
    QTest::newRow("left of every screen: the primary")
        << QRect(-700, 50, 500, 500) << "" << QRect();
    // Smaller than the window can be: its least size, on the screen all the same.
    QTest::newRow("tiny, far off") << QRect(-5000, 9000, 10, 10) << "" << QRect();
  }

  void storedBoundsAreFittedIntoTheirScreen() {
    QFETCH(QRect, stored);
    QFETCH(QString, screen);
    QFETCH(QRect, frame);
    TProgram program(stored);
    const QRect free = (screen.isEmpty() ? QGuiApplication::primaryScreen() : ScreenNamed(screen))
                           ->availableGeometry();
    if (frame.isValid()) QTRY_COMPARE(program.Main->frameGeometry(), frame);
    QTRY_VERIFY(free.contains(program.Main->frameGeometry()));
    // Where it fits, the size is the one kept; no window is smaller than its minimum.
    const QSize size = stored.size()
                           .expandedTo(program.Main->minimumSize())
                           .expandedTo(program.Main->minimumSizeHint());
    if (size.width() + 4 <= free.width() && size.height() + 4 <= free.height())
      QCOMPARE(program.Main->size(), size);
  }
};

int main(int Argc, char** Argv) {
  QTemporaryDir folder;
  const QString config = folder.filePath("screens.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly) || file.write(Screens) < 0) return 1;
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  QApplication app(Argc, Argv);
  TestWindowBounds test;
  return QTest::qExec(&test, Argc, Argv);
}

#include "tst_window_bounds.moc"
