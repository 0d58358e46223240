// SPDX-License-Identifier: GPL-3.0-or-later
// The flow layout: items in a row while they fit, further rows below, a gap that does not start
// a row, an item that fills the rest of its row, and items that give way down to their minimum.

#include "qtkit/uQVFlowLayout.h"

#include <QWidget>
#include <QtTest>

namespace {

class TBox : public QWidget {
public:
  TBox(QWidget* Parent, QSize Hint, QSize Least) : QWidget(Parent), FHint(Hint), FLeast(Least) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return FHint; }
  QSize minimumSizeHint() const override { return FLeast; }

private:
  QSize FHint, FLeast;
};

} // namespace

class TestFlowLayout : public QObject {
  Q_OBJECT
private slots:
  void itemsFlowIntoRows_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("hideB");
    QTest::addColumn<QList<QRect>>("places"); // A, B, C, D
    QTest::addColumn<int>("height");
    // A 100 (40 at least), B 80, a gap of 10 and C 60 x 30, D filling (50 wanted); spacing 5,
    // 3 between rows. Boxes lower than their row sit in its middle.
    QTest::newRow("one row, D fills the rest")
        << 400 << false
        << QList<QRect>{{0, 5, 100, 20}, {105, 5, 80, 20}, {200, 0, 60, 30}, {265, 5, 135, 20}}
        << 30;
    QTest::newRow("exactly the width of one row")
        << 315 << false
        << QList<QRect>{{0, 5, 100, 20}, {105, 5, 80, 20}, {200, 0, 60, 30}, {265, 5, 50, 20}}
        << 30;
    QTest::newRow("one pixel less: D goes to a row of its own")
        << 314 << false
        << QList<QRect>{{0, 5, 100, 20}, {105, 5, 80, 20}, {200, 0, 60, 30}, {0, 33, 314, 20}}
        << 53;
    QTest::newRow("C starts a row without its gap")
        << 250 << false
        << QList<QRect>{{0, 0, 100, 20}, {105, 0, 80, 20}, {0, 23, 60, 30}, {65, 28, 185, 20}}
        << 53;
    QTest::newRow("narrower than A: A gives way, one item a row")
        << 90 << false
        << QList<QRect>{{0, 0, 90, 20}, {0, 23, 80, 20}, {0, 46, 60, 30}, {0, 79, 90, 20}} << 99;
    QTest::newRow("a hidden item takes no place")
        << 250 << true << QList<QRect>{{0, 5, 100, 20}, {}, {115, 0, 60, 30}, {180, 5, 70, 20}}
        << 30;
  }

  void itemsFlowIntoRows() {
    QFETCH(int, width);
    QFETCH(bool, hideB);
    QFETCH(QList<QRect>, places);
    QFETCH(int, height);
    QWidget panel;
    auto* layout = new TQVFlowLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->SetRowSpacing(3);
    const QList<TBox*> boxes{
        new TBox(&panel, {100, 20}, {40, 20}), new TBox(&panel, {80, 20}, {80, 20}),
        new TBox(&panel, {60, 30}, {60, 30}), new TBox(&panel, {50, 20}, {20, 20})};
    layout->AddWidget(boxes[0]);
    layout->AddWidget(boxes[1]);
    layout->AddWidget(boxes[2], 10);
    layout->AddWidget(boxes[3], 0, true);
    boxes[1]->setHidden(hideB);

    QCOMPARE(layout->sizeHint(), hideB ? QSize(230, 30) : QSize(315, 30));
    QCOMPARE(layout->minimumSize(), hideB ? QSize(60, 30) : QSize(80, 30));
    QCOMPARE(layout->heightForWidth(width), height);
    layout->setGeometry(QRect(0, 0, width, height));
    for (int i = 0; i < boxes.size(); ++i)
      if (!boxes[i]->isHidden()) QCOMPARE(boxes[i]->geometry(), places[i]);
  }

  void marginsSurroundTheRows() {
    QWidget panel;
    auto* layout = new TQVFlowLayout(&panel);
    layout->setContentsMargins(4, 2, 6, 8);
    layout->setSpacing(0);
    layout->SetRowSpacing(0);
    auto* a = new TBox(&panel, {50, 20}, {50, 20});
    auto* b = new TBox(&panel, {50, 20}, {50, 20});
    layout->AddWidget(a);
    layout->AddWidget(b);
    QCOMPARE(layout->sizeHint(), QSize(110, 30));
    // 10 pixels of margins leave room for one box a row.
    QCOMPARE(layout->heightForWidth(109), 50);
    layout->setGeometry(QRect(0, 0, 109, 50));
    QCOMPARE(a->geometry(), QRect(4, 2, 50, 20));
    QCOMPARE(b->geometry(), QRect(4, 22, 50, 20));
    QCOMPARE(layout->Rows(), 2);
  }
};

QTEST_MAIN(TestFlowLayout)
#include "tst_flow_layout.moc"
