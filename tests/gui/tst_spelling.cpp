// SPDX-License-Identifier: GPL-3.0-or-later
// Spelling in the note editor: the red wave under misspelt words (not under links, names or
// addresses), the context menu's suggestions, "Add to dictionary" and "Ignore all", the switch
// in the Format menu, and a long text checked only where it is seen.

#include "editor/spelling/uRvSpellHighlighter.h"
#include "editor/spelling/uRvSpelling.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "helpers/uGuiTestGlobals.h"
#include "spell/uQVPersonalWords.h"
#include "spell/uQVSpellChecker.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <algorithm>

namespace {

struct TSpellFixture {
  TGuiTestGlobals Globals;
  TFormRVMain Window{nullptr};
  TRichViewEdit* Edit = Window.RichViewEdit1;
  TRvSpelling* Spelling = Window.Spelling;

  TSpellFixture() {
    // The small dictionary of the tests, found where spelling programs look.
    qputenv("DICPATH", QByteArray(QV_TEST_DATA_DIR) + "/spell");
    Window.resize(600, 400);
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Spelling->Configure(true, "xx_TEST", "ENG");
  }
  void SetText(const QString& Html) {
    Edit->LoadDocument([&](QTextDocument& Document) { Document.setHtml(Html); });
    Spelling->CheckVisible();
  }
  // The underlined words of a paragraph, in order.
  QStringList Waved(int BlockNumber = 0) const {
    const QTextBlock block = Edit->document()->findBlockByNumber(BlockNumber);
    QStringList words;
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
      if (range.format.underlineStyle() != QTextCharFormat::WaveUnderline) continue;
      if (range.format.underlineColor() != QColor(Qt::red)) continue;
      words << block.text().mid(range.start, range.length);
    }
    return words;
  }
  // Qt lays a long text out in the background, a part at a time from the top: a paragraph not
  // laid out yet has no place and is not shown.
  static bool LaidOut(const QTextBlock& Block) {
    return Block.layout() && Block.layout()->lineCount() > 0;
  }
  // The paragraphs in view now: those laid out whose place meets the view.
  QList<QTextBlock> InView() const {
    QList<QTextBlock> blocks;
    const int top = Edit->verticalScrollBar()->value();
    const int bottom = top + Edit->viewport()->height();
    for (QTextBlock b = Edit->document()->begin(); b.isValid(); b = b.next()) {
      if (!LaidOut(b)) continue;
      const QRectF place = b.layout()->boundingRect().translated(b.layout()->position());
      if (place.bottom() > top && place.top() < bottom) blocks << b;
    }
    return blocks;
  }
  bool AllChecked(const QList<QTextBlock>& Blocks) const {
    return !Blocks.isEmpty() &&
           std::all_of(Blocks.begin(), Blocks.end(), &TRvSpellHighlighter::IsChecked);
  }
  // The scroll bar dragged to its end, as the user does: true once the last paragraph is in
  // view there.
  bool ScrolledToTheEnd() const {
    Edit->verticalScrollBar()->setValue(Edit->verticalScrollBar()->maximum());
    return InView().contains(Edit->document()->lastBlock());
  }
  static QString LongText() {
    QString html;
    for (int i = 0; i < 3000; ++i)
      html += "<p>helo world</p>";
    return html;
  }
  QList<QAction*> MenuFor(int Position) {
    QTextCursor cursor(Edit->document());
    cursor.setPosition(Position);
    Edit->setTextCursor(cursor);
    emit Window.RVAPopupMenu1->aboutToShow();
    return Window.RVAPopupMenu1->actions();
  }
  static QAction* Named(const QList<QAction*>& Actions, const QString& Name) {
    for (QAction* action : Actions)
      if (action->objectName() == Name) return action;
    return nullptr;
  }
  static QStringList Suggestions(const QList<QAction*>& Actions) {
    QStringList texts;
    for (QAction* action : Actions)
      if (action->objectName() == "acSpellSuggestion") texts << action->text();
    return texts;
  }
};

} // namespace

class TestSpelling : public QObject {
  Q_OBJECT
private slots:
  void wavesUnderMisspeltWordsOnly() {
    TSpellFixture f;
    QVERIFY(f.Spelling->Checker());
    f.SetText("<p>helo world wrld abc123 https://wrld.org jnae@wrld.org <a href=\"x\">wrld</a> "
              "Grüße gardenz</p>");
    QCOMPARE(f.Waved(), (QStringList{"helo", "wrld", "gardenz"}));
    // Drawn over the text, not written into it.
    QVERIFY(!f.Edit->document()->isModified());
    QCOMPARE(f.Edit->document()->toPlainText().size(), f.Edit->document()->characterCount() - 1);
    QVERIFY(!f.Edit->document()->isUndoAvailable());
  }

  void linksReadFromRtfAreNotChecked() {
    TSpellFixture f;
    f.Window.SetNoteText(
        "{\\rtf1 helo {\\field{\\*\\fldinst HYPERLINK \"https://x.org\"}{\\fldrslt wrld}} "
        "wrld\\par}");
    f.Spelling->CheckVisible();
    QCOMPARE(f.Waved(), (QStringList{"helo", "wrld"}));
  }

  void typingChecksTheParagraphAgain() {
    TSpellFixture f;
    f.SetText("<p>hello</p>");
    QCOMPARE(f.Waved(), QStringList());
    f.Edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(f.Edit, " wrold");
    QCOMPARE(f.Waved(), QStringList{"wrold"});
    for (int i = 0; i < 4; ++i)
      QTest::keyClick(f.Edit, Qt::Key_Backspace);
    QTest::keyClicks(f.Edit, "orld");
    QCOMPARE(f.Waved(), QStringList());
  }

  void contextMenuSuggestsAndReplaces() {
    TSpellFixture f;
    f.SetText("<p>say <b>helo</b> world</p>");
    const QList<QAction*> actions = f.MenuFor(5);
    const QStringList suggestions = TSpellFixture::Suggestions(actions);
    QVERIFY(!suggestions.isEmpty());
    QVERIFY(suggestions.size() <= 8);
    QCOMPARE(suggestions.first(), QString("hello"));
    // The word's entries come first, before the editor's own.
    QCOMPARE(actions.first()->text(), QString("hello"));
    QCOMPARE(TSpellFixture::Named(actions, "acSpellAdd")->text(), QString("Add to dictionary"));
    QCOMPARE(TSpellFixture::Named(actions, "acSpellIgnore")->text(), QString("Ignore all"));
    actions.first()->trigger();
    QCOMPARE(f.Edit->toPlainText(), QString("say hello world"));
    // The replacement keeps the word's format, and is one step to undo.
    QTextCursor at(f.Edit->document());
    at.setPosition(6);
    QVERIFY(at.charFormat().fontWeight() == QFont::Bold);
    QCOMPARE(f.Waved(), QStringList());
    f.Edit->undo();
    QCOMPARE(f.Edit->toPlainText(), QString("say helo world"));

    // Over a word spelt right, or outside any word, the menu is the editor's own, and the
    // entries of the last time are gone.
    for (int position : {1, 3, 10}) {
      const QList<QAction*> plain = f.MenuFor(position);
      QVERIFY(!TSpellFixture::Named(plain, "acSpellAdd"));
      QVERIFY(TSpellFixture::Suggestions(plain).isEmpty());
    }
  }

  void addAndIgnoreTakeTheWordEverywhere() {
    TSpellFixture f;
    f.SetText("<p>Quillery wrld</p><p>wrld Quillery</p>");
    QCOMPARE(f.Waved(0), (QStringList{"Quillery", "wrld"}));
    QCOMPARE(f.Waved(1), (QStringList{"wrld", "Quillery"}));
    TSpellFixture::Named(f.MenuFor(2), "acSpellAdd")->trigger();
    QCOMPARE(f.Waved(0), QStringList{"wrld"});
    QCOMPARE(f.Waved(1), QStringList{"wrld"});
    TSpellFixture::Named(f.MenuFor(10), "acSpellIgnore")->trigger();
    QCOMPARE(f.Waved(0), QStringList());
    QCOMPARE(f.Waved(1), QStringList());
    // Only the added word is kept, in the user's configuration folder.
    QFile file(f.Globals.ConfigFolder() + "/Quillery/personal.dic");
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("Quillery\n"));
  }

  void theSwitchTakesTheWavesAway() {
    TSpellFixture f;
    f.SetText("<p>helo</p>");
    QCOMPARE(f.Waved(), QStringList{"helo"});
    QSignalSpy switched(f.Spelling, &TRvSpelling::AsYouTypeChanged);
    QVERIFY(f.Window.mmFormat->actions().contains(f.Spelling->acCheckSpelling));
    QCOMPARE(f.Spelling->acCheckSpelling->text(), QString("Check spelling as you type"));
    f.Spelling->acCheckSpelling->trigger();
    QCOMPARE(switched.size(), 1);
    QCOMPARE(switched.first().first().toBool(), false);
    QCOMPARE(f.Waved(), QStringList());
    QVERIFY(TSpellFixture::Named(f.MenuFor(1), "acSpellAdd") == nullptr);
    f.Spelling->acCheckSpelling->trigger();
    QTRY_COMPARE(f.Waved(), QStringList{"helo"});
    // No dictionary: nothing is checked.
    f.Spelling->Configure(true, "none", "ENG");
    QVERIFY(!f.Spelling->Highlighter()->Checker());
    QCOMPARE(f.Waved(), QStringList());
  }

  void aLongTextIsCheckedAsItComesIntoView() {
    TSpellFixture f;
    f.SetText(TSpellFixture::LongText());
    QTextDocument* document = f.Edit->document();
    const auto checked = [&] {
      int count = 0;
      for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        count += TRvSpellHighlighter::IsChecked(b);
      return count;
    };
    QVERIFY(checked() > 5);
    QVERIFY(checked() < 100);
    QCOMPARE(f.Waved(0), QStringList{"helo"});
    QVERIFY(!TRvSpellHighlighter::IsChecked(document->lastBlock()));
    // The end of the note is where the scroll bar ends once the last paragraph has its place.
    QTRY_VERIFY(TSpellFixture::LaidOut(document->lastBlock()));
    QTRY_VERIFY(f.ScrolledToTheEnd());
    QTRY_VERIFY(TRvSpellHighlighter::IsChecked(document->lastBlock()));
    QCOMPARE(f.Waved(2999), QStringList{"helo"});
    QVERIFY(checked() < 200);
  }

  // A user who scrolls to the end of a long note at once, while it is still being laid out,
  // and again as the end moves on: each time, what has come into view is checked.
  void paragraphsComingIntoViewWhileTheLayoutGoesOnAreChecked() {
    TSpellFixture f;
    f.SetText(TSpellFixture::LongText());
    QTextDocument* document = f.Edit->document();
    QScrollBar* bar = f.Edit->verticalScrollBar();
    // Laid out a part at a time: only the first part has a place yet.
    QVERIFY(!TSpellFixture::LaidOut(document->lastBlock()));
    int scrolls = 0;
    for (;;) {
      QSignalSpy moved(bar, &QScrollBar::rangeChanged);
      const bool atTheEnd = f.ScrolledToTheEnd();
      ++scrolls;
      QTRY_VERIFY(f.AllChecked(f.InView()));
      if (atTheEnd) break;
      // Not there yet: the end moves on as the layout goes on.
      QVERIFY(!moved.isEmpty() || moved.wait());
    }
    QVERIFY(scrolls > 1);
    QVERIFY(TRvSpellHighlighter::IsChecked(document->lastBlock()));
    QCOMPARE(f.Waved(2999), QStringList{"helo"});
  }
};

QTEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
