// SPDX-License-Identifier: GPL-3.0-or-later
// The colour popup of the editor's colour buttons: what a swatch, the first entry, Escape and
// "More Colors..." give back, its keyboard, the anchor held down while it is open, its texts.

#include "editor/actions/uRvColorPopup.h"
#include "helpers/uGuiTestGlobals.h"
#include "qtkit/myColorSelector.h"
#include "qtkit/uQVQt.h"
#include "uDialogAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {

QColor PaletteColor(int Index) {
  // Converts entry Index of TmyColorSelector's palette to a QColor. The caller keeps Index within
  // the palette.
  return ToQColor(TmyColorSelector::Palette()[std::size_t(Index)]);
}

using TPopupAnswerer = TDialogAnswerer<TRvColorPopup>;

QAbstractButton* Entry(QWidget* Popup, const QString& Name) {
  // Finds a popup entry by object name. The result is null when no child has that name.
  return Popup->findChild<QAbstractButton*>(Name);
}

QString Focused(QWidget* Popup) {
  // Gives an empty string when nothing has focus, so a lost focus shows up as a mismatch in the
  // visited list.
  QWidget* focus = Popup->focusWidget();
  return focus ? focus->objectName() : QString();
}

} // namespace

class TestRvColorPopup : public QObject {
  Q_OBJECT
private slots:
  // Fresh globals for each test. germanTextsAndHints swaps them for German ones, and cleanup drops
  // whichever is set.
  void init() { FGlobals = std::make_unique<TGuiTestGlobals>(); }
  void cleanup() { FGlobals.reset(); }

  void swatchByMouse() {
    QWidget window;
    auto* button = new QToolButton(&window);
    window.show();
    bool downWhileOpen = false;
    TPopupAnswerer open([&](TRvColorPopup* Popup) {
      // Read inside the handler while the popup is still open. After Pick returns, the button must
      // be up again.
      downWhileOpen = button->isDown();
      // Below the button.
      QVERIFY(Popup->geometry().top() >= button->mapToGlobal(QPoint(0, 0)).y());
      QTest::mouseClick(Entry(Popup, "Color13"), Qt::LeftButton);
    });
    // Pick returns only once the popup has closed. The handler above acts on the popup while it is
    // open.
    const auto chosen = TRvColorPopup::Pick(button, QColor(), TRvColorDefault::Automatic);
    QCOMPARE(open.Answered, 1);
    QVERIFY(chosen.has_value());
    QCOMPARE(*chosen, PaletteColor(13));
    QVERIFY(downWhileOpen);
    QVERIFY(!button->isDown());
  }

  void keyboardMovesThroughTheGrid() {
    QStringList visited;
    TPopupAnswerer open([&](TRvColorPopup* Popup) {
      visited << Focused(Popup); // the current colour
      // Trace on a grid of 8 columns: Right moves 13 to 14, Up moves to 6, Up again reaches the
      // first entry, and Up wraps to More Colors. Down wraps back to the first entry, Down runs 6,
      // 14, 22, 30, 38, Down from the last row reaches More Colors, Up returns to 38, and Left
      // gives 37.
      for (Qt::Key key : {Qt::Key_Right, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down,
                          Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                          Qt::Key_Down, Qt::Key_Up, Qt::Key_Left}) {
        QTest::keyClick(Popup, key);
        visited << Focused(Popup);
      }
      // Return picks the focused swatch, 37.
      QTest::keyClick(Popup, Qt::Key_Return);
    });
    // Blue (0, 0, 255) is swatch 13: second row, sixth column.
    const auto chosen = TRvColorPopup::Pick(nullptr, QColor(0, 0, 255), TRvColorDefault::NoFill);
    QCOMPARE(open.Answered, 1);
    const QStringList expected = {
        "Color13", "Color14", "Color6",  "ColorDefault", "ColorMore", "ColorDefault", "Color6",
        "Color14", "Color22", "Color30", "Color38",      "ColorMore", "Color38",      "Color37"};
    QCOMPARE(visited, expected);
    QVERIFY(chosen.has_value());
    QCOMPARE(*chosen, PaletteColor(37));
  }

  void firstEntryGivesNoColor_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("automatic") << int(TRvColorDefault::Automatic) << "Automatic";
    QTest::newRow("no fill") << int(TRvColorDefault::NoFill) << "No Fill";
  }
  void firstEntryGivesNoColor() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    TPopupAnswerer open([&](TRvColorPopup* Popup) {
      QCOMPARE(Entry(Popup, "ColorDefault")->text(), text);
      QCOMPARE(Focused(Popup), QString("Color0")); // black is in use
      // Home jumps to the first entry and Enter picks it. That gives a present but invalid colour,
      // unlike Escape, which gives no value.
      QTest::keyClick(Popup, Qt::Key_Home);
      QTest::keyClick(Popup, Qt::Key_Enter);
    });
    const auto chosen = TRvColorPopup::Pick(nullptr, Qt::black, TRvColorDefault(kind));
    QCOMPARE(open.Answered, 1);
    QVERIFY(chosen.has_value());
    QVERIFY(!chosen->isValid());
  }

  void dismissedGivesNothing() {
    // Escape closes the popup with an empty optional, not an invalid colour.
    TPopupAnswerer escape([](TRvColorPopup* Popup) { QTest::keyClick(Popup, Qt::Key_Escape); });
    QVERIFY(!TRvColorPopup::Pick(nullptr, Qt::red, TRvColorDefault::Automatic).has_value());
    QCOMPARE(escape.Answered, 1);

    // A click beside the popup.
    TPopupAnswerer beside([](TRvColorPopup* Popup) {
      // Left of and below the popup, in the popup's own coordinates, so the click lands outside
      // it.
      QTest::mouseClick(Popup, Qt::LeftButton, {}, QPoint(-30, Popup->height() + 30));
    });
    QVERIFY(!TRvColorPopup::Pick(nullptr, Qt::red, TRvColorDefault::NoFill).has_value());
    QCOMPARE(beside.Answered, 1);
  }

  void moreColorsAsksTheColorDialog() {
    // Runs once accepting and once cancelling the colour dialog. A cancel yields no value even
    // though a colour was set in the dialog.
    for (const bool accept : {true, false}) {
      TPopupAnswerer open([&](TRvColorPopup* Popup) {
        // A colour of its own is marked on "More Colors...", which has the focus.
        QCOMPARE(Focused(Popup), QString("ColorMore"));
        QTest::keyClick(Popup, Qt::Key_Space);
      });
      // The colour dialog opens after the popup has closed.
      TDialogAnswerer<QColorDialog> colors([&](QColorDialog* Dialog) {
        // The colour dialog starts from the popup's current colour.
        QCOMPARE(Dialog->currentColor(), QColor(0x12, 0x34, 0x56));
        Dialog->setCurrentColor(QColor(0xab, 0xcd, 0xef));
        accept ? Dialog->accept() : Dialog->reject();
      });
      TRvColorPopup popup(TRvColorDefault::Automatic);
      QSignalSpy opened(&popup, &TRvColorPopup::Opened);
      QSignalSpy closed(&popup, &TRvColorPopup::Closed);
      popup.SetCurrent(QColor(0x12, 0x34, 0x56));
      // No anchor widget. Opened and Closed must still fire once each, even though the colour
      // dialog follows the popup.
      const auto chosen = popup.Exec(nullptr);
      QCOMPARE(open.Answered, 1);
      QCOMPARE(colors.Answered, 1);
      QCOMPARE(opened.count(), 1);
      QCOMPARE(closed.count(), 1);
      if (accept) {
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, QColor(0xab, 0xcd, 0xef));
      } else {
        QVERIFY(!chosen.has_value());
      }
    }
  }

  void germanTextsAndHints() {
    FGlobals.reset();
    // The old globals are reset first so the English ones are gone before the German ones are
    // made.
    FGlobals = std::make_unique<TGuiTestGlobals>("DEU");
    TRvColorPopup automatic(TRvColorDefault::Automatic);
    TRvColorPopup noFill(TRvColorDefault::NoFill);
    QCOMPARE(Entry(&automatic, "ColorDefault")->text(), QString("Automatisch"));
    QCOMPARE(Entry(&noFill, "ColorDefault")->text(), QString("Keine Füllung"));
    QCOMPARE(Entry(&noFill, "ColorMore")->text(), QString("Weitere Farben..."));
    // Swatch tooltips give the colour's red, green and blue values, comma separated.
    QCOMPARE(Entry(&noFill, "Color1")->toolTip(), QString("153, 51, 0"));
    QCOMPARE(Entry(&noFill, "Color39")->toolTip(), QString("255, 255, 255"));
  }

private:
  // Owned per test: made in init and dropped in cleanup.
  std::unique_ptr<TGuiTestGlobals> FGlobals;
};

QTEST_MAIN(TestRvColorPopup)
#include "tst_rv_color_popup.moc"
