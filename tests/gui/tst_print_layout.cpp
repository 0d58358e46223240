// SPDX-License-Identifier: GPL-3.0-or-later
// Page geometry of printing (margins made safe, mirrored margins, the frame of a page) and the
// placeholders of header and footer texts.

#include "print/uQVPageGeometry.h"
#include "print/uQVPageText.h"
#include "settings/uQVPrintLayout.h"

#include <QtTest>
#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(TQVPageMargins)

class TestPrintLayout : public QObject {
  Q_OBJECT
private slots:
  void usableMargins_data() {
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("top");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<TQVPageMargins>("expected");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("as set") << 25.0 << 10.0 << 20.0 << 15.0 << TQVPageMargins{25, 20, 10, 15};
    QTest::newRow("negative and broken are 0")
        << -5.0 << nan << inf << -inf << TQVPageMargins{0, 0, 0, 0};
    // 210 mm wide paper keeps 52.5 mm of body: 157.5 mm shared 2:1; 297 mm high keeps 74.25.
    QTest::newRow("too wide shrinks in proportion")
        << 200.0 << 100.0 << 1000.0 << 1000.0 << TQVPageMargins{105, 111.375, 52.5, 111.375};
  }
  void usableMargins() {
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, top);
    QFETCH(double, bottom);
    QFETCH(TQVPageMargins, expected);
    TQVPrintLayout layout;
    layout.LeftMargin = left;
    layout.RightMargin = right;
    layout.TopMargin = top;
    layout.BottomMargin = bottom;
    const TQVPageMargins m = UsableMargins(layout, QSizeF(210, 297));
    QCOMPARE(m.Left, expected.Left);
    QCOMPARE(m.Right, expected.Right);
    QCOMPARE(m.Top, expected.Top);
    QCOMPARE(m.Bottom, expected.Bottom);
  }

  void noPaperHasNoMargins() {
    TQVPrintLayout layout;
    QCOMPARE(UsableMargins(layout, QSizeF(0, -1)), (TQVPageMargins{0, 0, 0, 0}));
  }

  void mirroredFrames() {
    // At 25.4 dots per inch a device pixel is a millimetre.
    const TQVPageMargins m{30, 20, 10, 15};
    const QSizeF a4(210, 297);
    struct {
      bool Mirror;
      int Page;
      double BodyLeft;
    } const cases[] = {{false, 1, 30}, {false, 2, 30}, {true, 1, 30},
                       {true, 2, 10},  {true, 3, 30},  {true, 4, 10}};
    for (const auto& c : cases) {
      const TQVPageFrame f = PageFrame(m, c.Mirror, a4, 25.4, 25.4, c.Page);
      const QString where = QStringLiteral("mirror %1 page %2").arg(c.Mirror).arg(c.Page);
      QVERIFY2(qFuzzyCompare(f.Body.left(), c.BodyLeft), qPrintable(where));
      // The body's size is the same on every page; header and footer fill the margins above
      // and below it, as wide as the body.
      QCOMPARE(f.Body.size(), QSizeF(170, 262));
      QCOMPARE(f.Body.top(), 20.0);
      QCOMPARE(f.Header, QRectF(c.BodyLeft, 0, 170, 20));
      QCOMPARE(f.Footer, QRectF(c.BodyLeft, 282, 170, 15));
    }
    // Device pixels follow the resolution on each axis.
    const TQVPageFrame hi = PageFrame(m, false, a4, 254, 127, 1);
    QCOMPARE(hi.Body, QRectF(300, 100, 1700, 1310));
  }

  void placeholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page number") << "- &p -"
                                 << "- 3 -";
    QTest::newRow("page count") << "&p/&P"
                                << "3/12";
    QTest::newRow("escaped ampersand") << "&&p &&&p"
                                       << "&p &3";
    QTest::newRow("others stay") << "A&B &x &"
                                 << "A&B &x &";
    QTest::newRow("empty") << ""
                           << "";
  }
  void placeholders() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ExpandPageText(text, 3, 12), expected);
  }
};

QTEST_APPLESS_MAIN(TestPrintLayout)
#include "tst_print_layout.moc"
