// SPDX-License-Identifier: GPL-3.0-or-later
// At 200 % (QT_SCALE_FACTOR=2): the icons of the actions, the pictures of the about box and the
// update wizard and the ruler are drawn for the screen's pixels, not blown up from half of them.

#include "editor/actions/RVdmActions.h"
#include "editor/ruler/uRvRuler.h"
#include "editor/window/RVMain.h"
#include "helpers/uGuiTestGlobals.h"
#include "qtkit/uImages.h"
#include "update/uQVWebupdate.h"
#include "windows/uAbout.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QtTest>

// Runs under a device pixel ratio of 2, which main sets up before the application exists.
class TestScale : public QObject {
  Q_OBJECT
private slots:
  // Confirms that QT_SCALE_FACTOR took effect; without it, every later size check would run at a
  // ratio of 1 and mean nothing.
  void theScreenHasTwicePixels() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

  // Gathers every non-null action icon of the editor plus every icon of the two image lists.
  void everyActionIconIsDrawnAtTheScreensPixels() {
    TGuiTestGlobals globals;
    TFormRVMain editor(nullptr);
    TffDMMain images;
    QList<QIcon> icons;
    for (QAction* action : editor.Actions->findChildren<QAction*>())
      if (!action->icon().isNull()) icons << action->icon();
    for (int i = 0; i < images.ILTool.Count(); ++i)
      icons << images.ILTool.Icon(i);
    for (int i = 0; i < images.ILTree.Count(); ++i)
      icons << images.ILTree.Icon(i);
    // Guards against a collection that is nearly empty, since that would let the loop below pass
    // without testing anything.
    QVERIFY(icons.size() > 40);
    // At ratio 2, a 16×16 logical request must yield 32×32 device pixels.
    for (const QIcon& icon : icons)
      QCOMPARE(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
  }

  void picturesAndTheRulerAreSharp() {
    TGuiTestGlobals globals;
    // 30×10 logical units become 60×20 device pixels, while the device-independent size stays
    // 30×10.
    const QPixmap pixmap = ScreenPixmap(QSize(30, 10));
    QCOMPARE(pixmap.size(), QSize(60, 20));
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(30, 10));
    TAboutForm about;
    QCOMPARE(about.Image1->pixmap().devicePixelRatio(), 2.0);
    // 600×200 device pixels at ratio 2 is a 300×100 logical picture.
    QCOMPARE(about.Image1->pixmap().size(), QSize(600, 200));
    TWebupdateForm wizard;
    QCOMPARE(wizard.Billboard->pixmap().devicePixelRatio(), 2.0);
    TFormRVMain editor(nullptr);
    editor.resize(500, 300);
    editor.show();
    // The editor is shown and exposed first so the ruler has its final size and can be painted
    // before it is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QPixmap ruler = editor.RVRuler1->grab();
    QCOMPARE(ruler.devicePixelRatio(), 2.0);
    // A grab at ratio 2 holds twice the widget's logical size in each direction.
    QCOMPARE(ruler.size(), editor.RVRuler1->size() * 2);
  }
};

int main(int Argc, char** Argv) {
  // Qt reads QT_SCALE_FACTOR when QApplication is constructed, so the variable must be set before
  // that line. This is why the file has its own main instead of QTEST_MAIN.
  qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(Argc, Argv);
  TestScale test;
  return QTest::qExec(&test, Argc, Argv);
}
#include "tst_scale.moc"
