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

  // Nodes added after the ordered top level take their places among them: after the equal
  // ones, equal added ones in the order they came; persistent indexes go with their nodes.
  void addedTopLevelNodesMergeIntoTheirPlaces_data() {
    QTest::addColumn<QList<int>>("sorted");
    QTest::addColumn<QList<int>>("added");
    QTest::newRow("between, before and after") << QList<int>{2, 4, 6} << QList<int>{5, 1, 7};
    QTest::newRow("equal ones after the equal") << QList<int>{1, 3, 3, 5} << QList<int>{3, 1, 3};
    QTest::newRow("all after, in order") << QList<int>{1, 2} << QList<int>{3, 4};
    QTest::newRow("all after, out of order") << QList<int>{1, 2} << QList<int>{4, 3};
    QTest::newRow("into an empty level") << QList<int>{} << QList<int>{2, 1, 2};
    QTest::newRow("nothing added") << QList<int>{1, 2} << QList<int>{};
  }
  void addedTopLevelNodesMergeIntoTheirPlaces() {
    QFETCH(QList<int>, sorted);
    QFETCH(QList<int>, added);
    TPlainSource source;
    TQVNodeModel model(source);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Each node's key, with the order it was added in to tell the equal ones apart.
    std::vector<std::pair<int, int>> keys;
    std::vector<TQVNode*> nodes;
    std::vector<QPersistentModelIndex> persistent;
    for (const QList<int>* part : {&sorted, &added})
      for (int key : *part) {
        TQVNode* node = Add(model, nullptr, -1);
        keys.emplace_back(key, static_cast<int>(keys.size()));
        nodes.push_back(node);
        persistent.emplace_back(model.IndexOf(node));
      }
    const auto keyOf = [&](const TQVNode& Node) {
      return keys[static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), &Node) -
                                           nodes.begin())]
          .first;
    };
    model.MergeTopLevel(static_cast<std::size_t>(sorted.size()),
                        [&](const TQVNode& A, const TQVNode& B) { return keyOf(A) < keyOf(B); });
    std::vector<std::pair<int, int>> expected = keys;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<std::pair<int, int>> shown;
    for (int row = 0; row < model.RootNode()->ChildCount(); ++row) {
      TQVNode* node = model.RootNode()->Child(row);
      QCOMPARE(node->Row(), row);
      shown.push_back(keys[static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), node) -
                                                    nodes.begin())]);
    }
    QVERIFY(shown == expected);
    for (std::size_t i = 0; i < nodes.size(); ++i)
      QCOMPARE(model.NodeOf(persistent[i]), nodes[i]);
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

  // A reordering of the top level carries the indexes of old rows along in its own pass: a
  // lone one follows its node, one of a node that another index names already is let go.
  void aReorderingTakesIndexesOfOldRowsAlong() {
    TPlainSource source;
    TQVNodeModel model(source);
    // No tester here: it names every row itself while the layout changes.
    TQVNode* a = Add(model, nullptr, -1);
    TQVNode* b = Add(model, nullptr, -1);
    const QModelIndex oldA = model.IndexOf(a), oldB = model.IndexOf(b);
    const QPersistentModelIndex current(oldB);
    TQVNode* c = Add(model, nullptr, 0);
    const QPersistentModelIndex lone(oldA), twin(oldB); // one row too high each
    QCOMPARE(model.NodeOf(lone), a);
    // c goes last: a and b move up a row.
    model.MergeTopLevel(0, [&](const TQVNode& X, const TQVNode& Y) { return &X != c && &Y == c; });
    QCOMPARE(model.RootNode()->Child(2), c);
    QCOMPARE(model.NodeOf(lone), a);
    QCOMPARE(lone.row(), a->Row());
    QCOMPARE(model.NodeOf(current), b);
    QCOMPARE(current.row(), b->Row());
    QVERIFY(!twin.isValid());
    model.DeleteNode(b);
    QVERIFY(!current.isValid());
  }
};

QTEST_MAIN(TstTreeModel)
#include "tst_tree_model.moc"
