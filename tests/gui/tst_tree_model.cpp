// SPDX-License-Identifier: GPL-3.0-or-later
// The node model under the trees: persistent indexes that views make of out-of-date indexes.

#include "trees/uQVNodeModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <functional>

namespace {

class TPlainSource : public TQVNodeModel::TSource {
public:
  QVariant NodeData(const TQVNode&, int) const override { return {}; }
  Qt::ItemFlags NodeFlags(const TQVNode&) const override { return Qt::ItemIsEnabled; }
  bool NodeSetText(TQVNode&, const QString&) override { return false; }
};

TQVNode* Add(TQVNodeModel& Model, TQVNode* Parent, int Row) {
  return Model.InsertNode(Parent, Row, std::make_unique<TQVNode>());
}

} // namespace

class TstTreeModel : public QObject {
  Q_OBJECT

private slots:
  // Qt's accessible tree makes persistent indexes of the rows a view laid out last; after a
  // change that a view has not laid out yet (a hidden one never does), their rows are old.
  void aPersistentIndexOfAnOldRowGoesWithItsNode_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("a row inserted before it") << 0;
    QTest::newRow("moved down among its siblings") << 1;
    QTest::newRow("moved under another parent") << 2;
    QTest::newRow("a row removed before it") << 3;
  }
  void aPersistentIndexOfAnOldRowGoesWithItsNode() {
    QFETCH(int, change);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("Invalid index")));
    TPlainSource source;
    TQVNodeModel model(source);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    TQVNode* a = Add(model, nullptr, -1);
    TQVNode* b = Add(model, nullptr, -1);
    TQVNode* c = Add(model, nullptr, -1);
    Add(model, b, -1);
    const QModelIndex old = model.IndexOf(b);
    const QPersistentModelIndex current(old);
    const std::function<void()> changes[] = {
        [&] { Add(model, nullptr, 0); },
        [&] { model.MoveNode(b, nullptr, 2); },
        [&] { model.MoveNode(b, c, -1); },
        [&] { model.DeleteNode(a); },
    };
    changes[change]();
    QVERIFY(old.row() != b->Row());
    const QPersistentModelIndex made(old); // as of the old row
    {
      // A tree window's handling of one event: mended before its first change only.
      const TQVNodeModel::TWork work(model);
      Add(model, nullptr, -1);
      model.DeleteNode(b);
    }
    QVERIFY(!current.isValid());
    QVERIFY(!made.isValid());
    // The model goes on without reading the freed node.
    Add(model, nullptr, 0);
    model.DeleteNode(c);
  }

  void aLonePersistentIndexOfAnOldRowFollowsItsNode() {
    TPlainSource source;
    TQVNodeModel model(source);
    TQVNode* b = Add(model, nullptr, -1);
    const QModelIndex old = model.IndexOf(b);
    Add(model, nullptr, 0);
    const QPersistentModelIndex made(old); // one row too high
    Add(model, nullptr, 0);
    QCOMPARE(model.NodeOf(made), b);
    QCOMPARE(made.row(), b->Row());
  }
};

QTEST_MAIN(TstTreeModel)
#include "tst_tree_model.moc"
