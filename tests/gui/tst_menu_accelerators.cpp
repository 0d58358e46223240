// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard accelerators of the menus: which letter each entry gets, that literal ampersands and
// letters already marked survive, and that menus sharing an action never share a letter.

#include "app/uMenuAccelerators.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QtTest>

namespace {

QStringList Texts(const QMenu& Menu) {
  QStringList texts;
  for (QAction* action : Menu.actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

// Every entry with a caption has an accelerator of its own within the menu.
bool DistinctAccelerators(const QMenu& Menu) {
  QSet<QString> seen;
  for (QAction* action : Menu.actions()) {
    if (action->isSeparator() || action->text().isEmpty()) continue;
    const QString key = QKeySequence::mnemonic(action->text()).toString();
    if (key.isEmpty() || seen.contains(key)) return false;
    seen.insert(key);
  }
  return true;
}

} // namespace

class TestMenuAccelerators : public QObject {
  Q_OBJECT
private slots:
  void lettersForOneMenu_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("first letters of the words first")
        << QStringList{"Save", "Save as...", "Page Setup...", "Print", "Exit"}
        << QStringList{"&Save", "Save &as...", "&Page Setup...", "P&rint", "&Exit"};
    QTest::newRow("a marked letter stays, an unmarked caption yields")
        << QStringList{"Save", "&Safe"} << QStringList{"S&ave", "&Safe"};
    QTest::newRow("of two marked alike the first keeps it")
        << QStringList{"&Copy", "&Cut"} << QStringList{"&Copy", "C&ut"};
    QTest::newRow("a literal ampersand stays literal")
        << QStringList{"Drag & Drop", "A&&B", "Rock &"}
        << QStringList{"&Drag && Drop", "&A&&B", "&Rock &&"};
    QTest::newRow("letters every keyboard has before umlauts")
        << QStringList{QString::fromUtf8("Öffnen"), QString::fromUtf8("Über..."),
                       QString::fromUtf8("Ölfarbe")}
        << QStringList{QString::fromUtf8("Ö&ffnen"), QString::fromUtf8("Ü&ber..."),
                       QString::fromUtf8("Ö&lfarbe")};
    QTest::newRow("only an umlaut left") << QStringList{"ab", "ba", QString::fromUtf8("äb")}
                                         << QStringList{"&ab", "&ba", QString::fromUtf8("&äb")};
    QTest::newRow("no letter at all") << QStringList{"?", ""} << QStringList{"&?", ""};
    QTest::newRow("an entry with one letter takes it from one that has others")
        << QStringList{"Ab", "Ca", "A"} << QStringList{"A&b", "&Ca", "&A"};
    QTest::newRow("but not from a letter marked before")
        << QStringList{"&Ab", "A"} << QStringList{"&Ab", "A"};
    QTest::newRow("no letter left goes without")
        << QStringList{"ab", "ba", "AB"} << QStringList{"&ab", "&ba", "AB"};
  }
  void lettersForOneMenu() {
    QFETCH(QStringList, captions);
    QFETCH(QStringList, expected);
    QMenu menu;
    for (const QString& caption : captions)
      menu.addAction(caption);
    menu.insertSeparator(menu.actions().at(1));
    AssignAccelerators(nullptr, {&menu});
    QCOMPARE(Texts(menu), expected);
    // Once more, as after a language switch that left the captions alone: nothing moves.
    AssignAccelerators(nullptr, {&menu});
    QCOMPARE(Texts(menu), expected);
  }

  // One action in two menus has one caption: its letter must be free in both.
  void sharedActionsKeepEveryMenuDistinct() {
    QMenu edit, popup;
    QAction copy("Copy"), cut("Cut"), clear("Clear"), close("Close");
    edit.addActions({&copy, &cut});
    popup.addActions({&clear, &close, &copy});
    AssignAccelerators(nullptr, {&edit, &popup});
    QCOMPARE(Texts(edit), (QStringList{"&Copy", "C&ut"}));
    QCOMPARE(Texts(popup), (QStringList{"C&lear", "Cl&ose", "&Copy"}));
    QVERIFY(DistinctAccelerators(edit));
    QVERIFY(DistinctAccelerators(popup));
  }

  // The titles of the bar are a menu of their own; submenus get letters too, except one whose
  // captions must stay exact.
  void menuBarSubmenusAndExactCaptions() {
    QMenuBar bar;
    QMenu* file = bar.addMenu("File");
    QMenu* font = bar.addMenu("Font");
    QMenu* help = bar.addMenu("?");
    QMenu* style = font->addMenu("Style");
    style->addActions({new QAction("Bold", style), new QAction("Italic", style)});
    font->addAction("Size");
    QMenu* recent = file->addMenu("Reopen");
    KeepCaptionsExact(recent);
    recent->addAction("/home/me/R&&D.qvx");
    file->addAction("Reopen later");
    AssignAccelerators(&bar, {});
    QStringList titles;
    for (QAction* title : bar.actions())
      titles << title->text();
    QCOMPARE(titles, (QStringList{"&File", "F&ont", "&?"}));
    QCOMPARE(Texts(*font), (QStringList{"&Style", "S&ize"}));
    QCOMPARE(Texts(*style), (QStringList{"&Bold", "&Italic"}));
    QCOMPARE(Texts(*file), (QStringList{"&Reopen", "Reopen &later"}));
    QCOMPARE(Texts(*recent), QStringList{"/home/me/R&&D.qvx"});
    QVERIFY(help->title() == "&?");
  }
};

QTEST_MAIN(TestMenuAccelerators)
#include "tst_menu_accelerators.moc"
