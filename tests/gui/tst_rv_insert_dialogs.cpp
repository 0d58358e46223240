// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's find and replace (logic and window), and the hyperlink, symbol, object and
// paste special dialogs, driven through their widgets.

#include "editor/dialogs/uRvColorButton.h"
#include "editor/dialogs/uRvFindDialog.h"
#include "editor/dialogs/uRvHyperlinkDialog.h"
#include "editor/dialogs/uRvObjectDialog.h"
#include "editor/dialogs/uRvPasteSpecialDialog.h"
#include "editor/dialogs/uRvSymbolDialog.h"
#include "editor/dialogs/uRvSymbolGrid.h"
#include "editor/dialogs/uRvUnicodeBlocks.h"
#include "editor/editing/uRvFind.h"
#include "helpers/uBoxAnswerer.h"
#include "helpers/uGuiTestGlobals.h"
#include "richtext/uRtfDocumentSink.h"
#include "richtext/uRtfTextProperties.h"
#include "richtext/uRtfWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>
#include <QUrl>
#include <QtTest>

namespace {

// Two paragraphs and a table: "Beta" stands in every place a search must reach.
//   0: "Alpha beta alphabet betamax"
//  28: "BETA_x beta-beta"
//  45: table 1x2: "beta" | "gamma"
//      "end beta"
void FillDocument(QTextEdit& Edit) {
  // Cleared first, so a second fill of the same edit starts from an empty document.
  Edit.clear();
  QTextCursor cursor(Edit.document());
  cursor.insertText("Alpha beta alphabet betamax");
  cursor.insertBlock();
  cursor.insertText("BETA_x beta-beta");
  // insertTable leaves the cursor in the first cell, so the cursor is moved to End, into the block
  // after the table, before the last paragraph is written.
  QTextTable* table = cursor.insertTable(1, 2);
  table->cellAt(0, 0).firstCursorPosition().insertText("beta");
  table->cellAt(0, 1).firstCursorPosition().insertText("gamma");
  cursor.movePosition(QTextCursor::End);
  cursor.insertText("end beta");
  // Undo history is emptied, so undo checks in the tests see only their own edits.
  Edit.document()->clearUndoRedoStacks();
  // The caret starts at the top, so forward searches cover the whole document.
  Edit.moveCursor(QTextCursor::Start);
}

// Every hit from the caret on, as "block text@offset".
QStringList Hits(QTextEdit& Edit, const TRvSearchOptions& Options) {
  QStringList hits;
  // Each successful RvFindNext selects the hit and searching goes on from there; the guard stops
  // after 50 hits, so a search that never fails cannot hang the test.
  for (int guard = 0; guard < 50 && RvFindNext(&Edit, Options); ++guard) {
    const QTextCursor hit = Edit.textCursor();
    const QTextBlock block = hit.block();
    // The offset is relative to the hit's block, e.g. the first "beta" at document position 6 in
    // the block at 0 gives "Alpha beta alphabet betamax@6".
    hits << QString("%1@%2").arg(block.text()).arg(hit.selectionStart() - block.position());
    // The selected text must equal the search text under the case rule in use; otherwise an extra
    // "WRONG:" entry makes the list comparison fail and shows what was selected.
    if (hit.selectedText().compare(Options.Text, Options.MatchCase ? Qt::CaseSensitive
                                                                   : Qt::CaseInsensitive) != 0)
      hits << "WRONG:" + hit.selectedText();
  }
  return hits;
}

// Returns the first installed family whose raw font has every given code point, or an empty string
// when none does, which the symbol tests turn into a skip.
QString FontWith(std::initializer_list<char32_t> Codes) {
  for (const QString& family : QFontDatabase::families()) {
    // Families whose raw font is invalid cannot be queried for characters and are passed over.
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    if (!raw.isValid()) continue;
    if (std::all_of(Codes.begin(), Codes.end(),
                    [&raw](char32_t C) { return raw.supportsCharacter(uint(C)); }))
      return family;
  }
  return QString();
}

} // namespace

class TestRvInsertDialogs : public QObject {
  Q_OBJECT
private slots:
  // One set of globals lives from the first test function to the last.
  void initTestCase() { FGlobals = std::make_unique<TGuiTestGlobals>(); }
  void cleanupTestCase() { FGlobals.reset(); }

  void findVisitsEveryHitInOrder_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QStringList>("hits");
    // The trailing "@" lets each expected entry be built as block text plus offset, in the same
    // form Hits produces.
    const QString p1 = "Alpha beta alphabet betamax@", p2 = "BETA_x beta-beta@";
    // "Alpha " is 6 characters, so "beta" is at 6 and "betamax" at 20; the second paragraph has
    // hits at 0, 7 and 12; the table cell and "end beta" follow, 7 hits in all.
    QTest::newRow("any case, forward, across paragraphs and into the table")
        << "beta" << false << false
        << QStringList{p1 + "6", p1 + "20", p2 + "0", p2 + "7", p2 + "12", "beta@0", "end beta@4"};
    QTest::newRow("match case") << "BETA" << true << false << QStringList{p2 + "0"};
    // Whole words drop "betamax" and "BETA_x" (the underscore joins BETA to x), while the hyphen
    // in "beta-beta" separates two hits.
    QTest::newRow("whole words; underscore is part of a word")
        << "beta" << false << true
        << QStringList{p1 + "6", p2 + "7", p2 + "12", "beta@0", "end beta@4"};
    // "alpha" inside "alphabet" at 11 is rejected; only "Alpha" at 0 matches, since case is
    // ignored.
    QTest::newRow("a word inside a word") << "alpha" << false << true << QStringList{p1 + "0"};
    QTest::newRow("not found") << "delta" << false << false << QStringList{};
    // An empty search text finds nothing rather than matching everywhere.
    QTest::newRow("empty") << "" << false << false << QStringList{};
  }
  void findVisitsEveryHitInOrder() {
    QFETCH(QString, text);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWords);
    QFETCH(QStringList, hits);
    QTextEdit edit;
    FillDocument(edit);
    // Options are given in the order text, match case, whole words, backward.
    QCOMPARE(Hits(edit, {text, matchCase, wholeWords, false}), hits);
  }

  void findBackwardVisitsTheSameHitsReversed() {
    QTextEdit edit;
    FillDocument(edit);
    const QStringList forward = Hits(edit, {"beta", false, false, false});
    // From the end, a backward search covers the whole document.
    edit.moveCursor(QTextCursor::End);
    QStringList backward = Hits(edit, {"beta", false, false, true});
    // Reversed to compare with the forward order; the count of 7 shows that both directions found
    // every hit.
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(backward, forward);
    QCOMPARE(forward.size(), 7);
  }

  void findStartsPastTheSelection() {
    QTextEdit edit;
    edit.setPlainText("aaaa");
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    // Forward: after the selection's end there is no "aa" left but one starting at 2 would
    // overlap the selection.
    QVERIFY(!RvFindNext(&edit, {"aa", false, false, false}));
    // A failed search leaves the selection where it was.
    QCOMPARE(edit.textCursor().selectionStart(), 1);
    // Backward: a hit must end before the selection's start.
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    // The hit at 0..2 ends exactly where the selection 2..4 begins and is taken; the one at 1..3
    // overlaps and is skipped, so the start is 0.
    QVERIFY(RvFindNext(&edit, {"aa", false, false, true}));
    QCOMPARE(edit.textCursor().selectionStart(), 0);
    // From a caret in the middle of a word upwards, the word itself is not a hit.
    edit.setPlainText("beta");
    cursor = edit.textCursor();
    cursor.setPosition(2);
    edit.setTextCursor(cursor);
    QVERIFY(!RvFindNext(&edit, {"beta", false, false, true}));
    // A null edit gives false.
    QVERIFY(!RvFindNext(nullptr, {"beta", false, false, false}));
  }

  void nonBreakingSpacesMatchSpaces() {
    QTextEdit edit;
    // A non-breaking space (U+00A0) sits between the words; the plain space in the search text
    // still matches it, and the hit covers all 7 characters.
    edit.setPlainText(QString("one") + QChar(QChar::Nbsp) + "two");
    QVERIFY(RvFindNext(&edit, {"one two", false, false, false}));
    QCOMPARE(edit.textCursor().selectionEnd(), 7);
  }

  void replaceAllIsOneUndoStepAndKeepsTheFormat() {
    QTextEdit edit;
    FillDocument(edit);
    // The first "beta" bold, its last letter italic: the bold is kept, not the italic.
    QTextCursor cursor(edit.document());
    // 6..10 is the first "beta"; 9..10 is its last letter.
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    cursor.setPosition(9);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.mergeCharFormat(italic);
    edit.document()->clearUndoRedoStacks();
    const QString before = edit.document()->toPlainText();

    // Backward, whole words, ignoring case: the same 5 hits as the whole-word data row; the
    // inserted "gamma beta" is not searched again, so the count stays 5.
    QCOMPARE(RvReplaceAll(&edit, {"beta", false, true, true}, "gamma beta"), 5);
    const QString after = edit.document()->toPlainText();
    // "betamax" and "BETA_x" survive because only whole words were replaced.
    QCOMPARE(after.count("gamma beta"), 5);
    QVERIFY(after.contains("betamax"));
    QVERIFY(after.contains("BETA_x"));
    QTextCursor probe(edit.document());
    // A cursor's char format is that of the character before it: position 9 reads the "m" of
    // "gamma", and 16 (6 plus the 10 inserted characters) reads the last "a", where the italic
    // letter stood.
    probe.setPosition(6 + 3);
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(!probe.charFormat().fontItalic());
    probe.setPosition(6 + 10);
    QVERIFY(!probe.charFormat().fontItalic());
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));

    // A single undo restores the original text and leaves nothing more to undo, so the whole
    // replacement was one step.
    edit.document()->undo();
    QVERIFY(!edit.document()->isUndoAvailable());
    QCOMPARE(edit.document()->toPlainText(), before);
  }

  void replaceAllEdgeCases() {
    QTextEdit edit;
    edit.setPlainText("aaaa");
    // Each of the 4 "a" becomes "aa", giving 8 characters, and the inserted text is not searched
    // again; the 4 "aa" are then deleted, leaving the document empty.
    QCOMPARE(RvReplaceAll(&edit, {"a", false, false, false}, "aa"), 4);
    QCOMPARE(edit.toPlainText(), QString("aaaaaaaa"));
    QCOMPARE(RvReplaceAll(&edit, {"aa", false, false, false}, ""), 4);
    QCOMPARE(edit.toPlainText(), QString());
    edit.setPlainText("text");
    QCOMPARE(RvReplaceAll(&edit, {"", false, false, false}, "x"), 0);
    QCOMPARE(RvReplaceAll(&edit, {"none", false, false, false}, "x"), 0);
    // Neither the empty search nor the missing text changed anything, so the undo stack is still
    // empty.
    QVERIFY(!edit.document()->isUndoAvailable()); // nothing replaced, nothing to undo
    edit.setReadOnly(true);
    // A read-only edit gets no replacement: the count is 0 and the text stays.
    QCOMPARE(RvReplaceAll(&edit, {"text", false, false, false}, "x"), 0);
    QCOMPARE(edit.toPlainText(), QString("text"));
    QCOMPARE(RvReplaceAll(nullptr, {"text", false, false, false}, "x"), 0);
  }

  void replacingTextOverAPictureGivesPlainText() {
    QTextEdit edit;
    QTextCursor cursor(edit.document());
    QTextImageFormat image;
    image.setName("rtfimage:none");
    image.setWidth(10);
    cursor.insertImage(image);
    cursor.insertText("x");
    // In the document's text an inline image appears as U+FFFC, so this needle covers the image
    // and the "x" after it.
    const QString needle = QString(QChar::ObjectReplacementCharacter) + "x";
    QCOMPARE(RvReplaceAll(&edit, {needle, false, false, false}, "ab"), 1);
    QTextCursor probe(edit.document());
    probe.setPosition(1);
    // The new text does not carry on the image format; the plain text is just the replacement.
    QVERIFY(!probe.charFormat().isImageFormat());
    QCOMPARE(edit.toPlainText(), QString("ab"));
  }

  void findDialogTakesTheSelectionAndSwitchesModes() {
    QTextEdit edit;
    FillDocument(edit);
    TRvFindDialog dialog(&edit, nullptr);
    QTextCursor cursor = edit.textCursor();
    // 11..19 selects "alphabet", one word inside one paragraph, which becomes the search text.
    cursor.setPosition(11);
    cursor.setPosition(19, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    dialog.ShowFind();
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.edFind->text(), QString("alphabet"));
    QVERIFY(dialog.edReplace->isHidden());
    QVERIFY(dialog.btnReplaceAll->isHidden());
    QCOMPARE(dialog.windowTitle(), QString("Find"));
    // A selection over two paragraphs is no search text.
    cursor.setPosition(20);
    // 20..30 crosses the paragraph break after position 27, so the earlier search text is kept.
    cursor.setPosition(30, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    dialog.ShowReplace();
    QCOMPARE(dialog.edFind->text(), QString("alphabet"));
    QVERIFY(!dialog.edReplace->isHidden());
    QCOMPARE(dialog.windowTitle(), QString("Replace"));
    // With an empty search text, Find Next and Replace All are disabled.
    dialog.edFind->clear();
    QVERIFY(!dialog.btnFindNext->isEnabled());
    QVERIFY(!dialog.btnReplaceAll->isEnabled());
  }

  void findDialogFindsReplacesAndReports() {
    QTextEdit edit;
    FillDocument(edit);
    TRvFindDialog dialog(&edit, nullptr);
    dialog.ShowReplace();
    dialog.edFind->setText("beta");
    dialog.cbWholeWords->setChecked(true);
    dialog.edReplace->setText("B");
    // Collects the texts of the message boxes shown from here on, read below through Texts().
    TBoxAnswerer boxes;

    QTest::mouseClick(dialog.btnFindNext, Qt::LeftButton);
    // The first whole-word "beta" is at 6.
    QCOMPARE(edit.textCursor().selectionStart(), 6);
    // Replace changes the hit, then selects the next one.
    QTest::mouseClick(dialog.btnReplace, Qt::LeftButton);
    // "BETA_x" is skipped as no whole word, so the next hit is the "beta" at 7 in the second
    // paragraph.
    QVERIFY(edit.toPlainText().startsWith("Alpha B alphabet"));
    QCOMPARE(edit.textCursor().selectedText(), QString("beta"));
    QCOMPARE(edit.textCursor().block().text(), QString("BETA_x beta-beta"));
    // With a selection that is no hit, Replace only finds.
    QTextCursor cursor = edit.textCursor();
    // "Alp" is no hit, so Replace leaves the text alone and only moves on to the next hit.
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    QVERIFY(dialog.Replace());
    QVERIFY(edit.toPlainText().startsWith("Alpha B alphabet"));
    QCOMPARE(edit.textCursor().block().text(), QString("BETA_x beta-beta"));

    // The 4 left are both halves of "beta-beta", the table cell and "end beta"; QString::count is
    // case-sensitive, so "BETA_x" is not counted and only "betamax" remains.
    QCOMPARE(dialog.ReplaceAll(), 4);
    QCOMPARE(edit.toPlainText().count("beta"), 1); // in "betamax"
    QVERIFY(!dialog.FindNext());
    // The boxes may appear after the calls return, so QTRY_COMPARE waits until both have been
    // recorded.
    QTRY_COMPARE(boxes.Texts().size(), 2);
    QCOMPARE(boxes.Texts()[0], QString("4 replacements were made."));
    QCOMPARE(boxes.Texts()[1], QString("Search string not found."));
    // A single replacement is told as one.
    dialog.edFind->setText("gamma");
    // "gamma" is only in the table cell, so exactly one replacement gives the singular message.
    QCOMPARE(dialog.ReplaceAll(), 1);
    QTRY_COMPARE(boxes.Texts().size(), 3);
    QCOMPARE(boxes.Texts()[2], QString("One replacement was made."));
  }

  void findDialogUpwards() {
    QTextEdit edit;
    FillDocument(edit);
    edit.moveCursor(QTextCursor::End);
    TRvFindDialog dialog(&edit, nullptr);
    dialog.ShowReplace();
    dialog.edFind->setText("beta");
    // rbUp makes the search run backward from the caret at the end of the document.
    dialog.rbUp->setChecked(true);
    dialog.edReplace->setText("beta beta");
    QVERIFY(dialog.FindNext());
    QCOMPARE(edit.textCursor().block().text(), QString("end beta"));
    // Replacing upwards goes on before the new text, not into it.
    QVERIFY(dialog.Replace());
    // After "end beta" becomes "end beta beta", the next upward hit is the table cell, not either
    // "beta" in the new text.
    QCOMPARE(edit.textCursor().block().text(), QString("beta"));
    QVERIFY(edit.toPlainText().endsWith("end beta beta"));
  }

  void findNextAgainRepeatsTheLastSearch() {
    QTextEdit edit;
    FillDocument(edit);
    TRvFindDialog dialog(&edit, nullptr);
    // Without a search yet, F3 opens the window.
    QVERIFY(!dialog.FindNextAgain());
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.IsReplaceMode());
    dialog.edFind->setText("GAMMA");
    QVERIFY(dialog.FindNext());
    dialog.hide();
    // The field is changed after a successful search; the repeat still uses the remembered
    // "GAMMA", which matches "gamma" because case is ignored.
    dialog.edFind->setText("something else");
    edit.moveCursor(QTextCursor::Start);
    QVERIFY(dialog.FindNextAgain());
    QCOMPARE(edit.textCursor().selectedText(), QString("gamma"));
    TBoxAnswerer boxes;
    // The only "gamma" is already behind the caret, so the repeat fails and reports it.
    QVERIFY(!dialog.FindNextAgain());
    QTRY_COMPARE(boxes.Texts(), QStringList{"Search string not found."});
  }

  void findDialogSpeaksGerman() {
    // The language is set before construction, so the German captions come from the constructor;
    // after switching back, Localize updates the open dialog.
    SetRvLanguageCode("DEU");
    QTextEdit edit;
    TRvFindDialog dialog(&edit, nullptr);
    dialog.ShowReplace();
    QCOMPARE(dialog.windowTitle(), QString("Ersetzen"));
    QCOMPARE(dialog.cbMatchCase->text(), QString("Groß-/Kleinschreibung beachten"));
    QCOMPARE(dialog.btnClose->text(), QString("Schließen"));
    SetRvLanguageCode("ENG");
    dialog.Localize();
    QCOMPARE(dialog.windowTitle(), QString("Replace"));
  }

  void hyperlinkDialogEnabling_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("textEditable");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<bool>("ok");
    // Without a target there is nothing to remove and OK stays disabled; whitespace alone counts
    // as no target.
    QTest::newRow("new link") << "" << true << false << false;
    QTest::newRow("blank target") << "  \n " << true << false << false;
    QTest::newRow("existing link") << "https://example.org" << true << true << true;
    // textEditable false disables the text field while removal and OK behave as for an existing
    // link.
    QTest::newRow("fixed text") << "/home/x/file.txt" << false << true << true;
  }
  void hyperlinkDialogEnabling() {
    QFETCH(QString, target);
    QFETCH(bool, textEditable);
    QFETCH(bool, removable);
    QFETCH(bool, ok);
    TRvHyperlinkDialog dialog;
    dialog.SetLink("shown", target, textEditable);
    auto* remove = dialog.findChild<QCheckBox*>("cbRemove");
    auto* edText = dialog.findChild<QLineEdit*>("edText");
    auto* edTarget = dialog.findChild<QLineEdit*>("edTarget");
    auto* btnOK = dialog.findChild<QPushButton*>("btnOK");
    QCOMPARE(remove->isEnabled(), removable);
    QCOMPARE(btnOK->isEnabled(), ok);
    QCOMPARE(edText->isEnabled(), textEditable);
    QVERIFY(!dialog.RemoveLink());
    // Target() drops line breaks and trims, so "with\nbreak " gives ".../withbreak", and OK is
    // enabled.
    edTarget->setText("http://a.example/with\nbreak ");
    QVERIFY(btnOK->isEnabled());
    QCOMPARE(dialog.Target(), QString("http://a.example/withbreak"));
    edTarget->clear();
    QVERIFY(!btnOK->isEnabled());
    // Only rows with an existing link can remove it; removing enables OK without a target and
    // disables both fields.
    if (removable) {
      remove->setChecked(true);
      QVERIFY(dialog.RemoveLink());
      QVERIFY(btnOK->isEnabled()); // removing needs no target
      QVERIFY(!edTarget->isEnabled());
      QVERIFY(!edText->isEnabled());
    }
  }

  void hyperlinkDialogTextFallsBackToTheTarget() {
    TRvHyperlinkDialog dialog;
    dialog.SetLink("", "", true);
    dialog.edTarget->setText(" https://example.org ");
    // With an empty text field, Text() falls back to the trimmed target.
    QCOMPARE(dialog.Text(), QString("https://example.org"));
    dialog.edText->setText("Example");
    QCOMPARE(dialog.Text(), QString("Example"));
  }

  void symbolDialogJumpsToTheTypedCode() {
    const QString family = FontWith({0x41, 0x20AC, 0x2190});
    if (family.isEmpty()) QSKIP("no font with A, the euro sign and arrows");
    TRvSymbolDialog dialog;
    dialog.SetFontFamily(family);
    QCOMPARE(dialog.FontFamily(), family);
    auto* code = dialog.findChild<QLineEdit*>("edCode");
    auto* subset = dialog.findChild<QComboBox*>("cmbSubset");
    auto* grid = dialog.findChild<TRvSymbolGrid*>("Grid");
    auto* insert = dialog.findChild<QPushButton*>("btnInsert");
    QVERIFY(subset->count() > 0);

    code->clear();
    // Typing a hex code selects that character, moves the subset combo to its Unicode block and
    // the grid to the character, and enables Insert.
    QTest::keyClicks(code, "20ac");
    QCOMPARE(dialog.Symbol(), char32_t(0x20AC));
    QCOMPARE(subset->currentText(), QString("Currency Symbols"));
    QCOMPARE(grid->Current(), char32_t(0x20AC));
    QVERIFY(insert->isEnabled());

    code->clear();
    QTest::keyClicks(code, "2190");
    QCOMPARE(subset->currentText(), QString("Arrows"));
    QCOMPARE(grid->Current(), char32_t(0x2190));

    // A control character cannot be inserted.
    code->clear();
    // U+0007 is a control character: Symbol() gives 0 and Insert is disabled.
    QTest::keyClicks(code, "7");
    QCOMPARE(dialog.Symbol(), char32_t(0));
    QVERIFY(!insert->isEnabled());
    QTest::keyClicks(code, "zz"); // not hexadecimal: refused by the field
    QCOMPARE(code->text(), QString("7"));

    // Choosing in the grid shows the code.
    subset->setCurrentIndex(subset->findText("Basic Latin"));
    // Choosing in the grid writes the code back as four hex digits.
    QVERIFY(grid->SetCurrent(U'A'));
    QCOMPARE(code->text(), QString("0041"));
    QCOMPARE(dialog.Symbol(), char32_t(0x41));
  }

  void symbolGridShowsOnlyWhatTheFontHasAndADoubleClickInserts() {
    const QString family = FontWith({0x41, 0x20AC});
    if (family.isEmpty()) QSKIP("no font with A and the euro sign");
    TRvSymbolDialog dialog;
    dialog.SetFontFamily(family);
    // The dialog is sized and shown, so the grid is laid out and CellRect gives real positions for
    // the double click.
    dialog.resize(600, 500);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* grid = dialog.findChild<TRvSymbolGrid*>("Grid");
    auto* subset = dialog.findChild<QComboBox*>("cmbSubset");
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    // Every subset must show symbols, and each one must be both present in the font and
    // insertable.
    for (int i = 0; i < subset->count(); ++i) {
      subset->setCurrentIndex(i);
      QVERIFY(!grid->Symbols().isEmpty());
      for (const char32_t code : grid->Symbols()) {
        QVERIFY(raw.supportsCharacter(uint(code)));
        QVERIFY(RvIsInsertableSymbol(code));
      }
    }
    subset->setCurrentIndex(subset->findText("Basic Latin"));
    // U+007F lies in Basic Latin but is a control character, so the grid leaves it out.
    QVERIFY(!grid->Symbols().contains(char32_t(0x7F)));
    const int index = static_cast<int>(grid->Symbols().indexOf(U'A'));
    QVERIFY(index >= 0);
    // A double click on the cell of "A" accepts the dialog with that symbol.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->CellRect(index).center());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Symbol(), U'A');
  }

  void unicodeBlocksAreOrderedNamedAndFound() {
    const auto blocks = RvUnicodeBlocks();
    // Blocks must be sorted and disjoint (each First ≤ Last, each previous Last < next First),
    // named, and found by both of their ends.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      QVERIFY(blocks[i].First <= blocks[i].Last);
      if (i) QVERIFY(blocks[i - 1].Last < blocks[i].First);
      QVERIFY2(!RvUnicodeBlockName(blocks[i]).isEmpty(),
               qPrintable(QString::number(blocks[i].First, 16)));
      QCOMPARE(RvUnicodeBlockOf(blocks[i].First), int(i));
      QCOMPARE(RvUnicodeBlockOf(blocks[i].Last), int(i));
    }
    // Code points outside every listed block give -1.
    QCOMPARE(RvUnicodeBlockOf(0x0700), -1);
    QCOMPARE(RvUnicodeBlockOf(0x10FFFF), -1);
    QCOMPARE(RvUnicodeBlockName(blocks[RvUnicodeBlockOf(0x1F600)]), QString("Emoticons"));
    // Refused: controls, a surrogate, the object replacement character, the line and paragraph
    // separators, noncharacters and values past the Unicode range.
    for (char32_t bad : {0x0u, 0x9u, 0x85u, 0xD800u, 0xFFFCu, 0x2028u, 0x2029u, 0xFFFEu, 0x1FFFFu,
                         0x110000u, 0xFFFFFFFFu, 0xFDD0u})
      QVERIFY2(!RvIsInsertableSymbol(bad), qPrintable(QString::number(bad, 16)));
    // Accepted include the space, the no-break space, a private-use code point and an emoji.
    for (char32_t good : {0x20u, 0x41u, 0xA0u, 0x20ACu, 0xE000u, 0x1F600u})
      QVERIFY2(RvIsInsertableSymbol(good), qPrintable(QString::number(good, 16)));
  }

  void objectDialogKeepsProportions() {
    TRvObjectDialog dialog;
    QTextImageFormat image;
    image.setName("rtfimage:abc");
    image.setWidth(200);
    image.setHeight(100);
    // Shown at 200x100 with a natural size of 400x200, a 2:1 ratio.
    dialog.SetImage(image, QSize(400, 200));
    auto* width = dialog.findChild<QSpinBox*>("seWidth");
    auto* height = dialog.findChild<QSpinBox*>("seHeight");
    auto* keep = dialog.findChild<QCheckBox*>("cbKeepProportions");
    QCOMPARE(width->value(), 200);
    QCOMPARE(height->value(), 100);
    QVERIFY(keep->isChecked());
    // Untouched, the format is the same.
    QCOMPARE(dialog.ChangedFormat(), image);

    // With proportions kept, width 300 gives height 150 and height 50 gives width 100; once
    // unchecked, width 120 leaves the height at 50.
    width->setValue(300);
    QCOMPARE(height->value(), 150);
    height->setValue(50);
    QCOMPARE(width->value(), 100);
    keep->setChecked(false);
    width->setValue(120);
    QCOMPARE(height->value(), 50);
    dialog.findChild<QPushButton*>("btnOriginalSize")->click();
    QCOMPARE(width->value(), 400);
    QCOMPARE(height->value(), 200);
    // Index 1 maps to AlignMiddle; below, AlignTop shows as index 2, and index 0 removes the
    // property.
    dialog.findChild<QComboBox*>("cmbVAlign")->setCurrentIndex(1);
    const QTextImageFormat changed = dialog.ChangedFormat();
    QCOMPARE(changed.width(), 400.0);
    QCOMPARE(changed.height(), 200.0);
    QCOMPARE(changed.verticalAlignment(), QTextCharFormat::AlignMiddle);
    QCOMPARE(changed.name(), QString("rtfimage:abc"));
  }

  void objectDialogFillsMissingSides() {
    TRvObjectDialog dialog;
    QTextImageFormat image;
    image.setName("x");
    image.setHeight(50);
    // Only the height (50) is set, so the width comes from the natural 300:100 ratio: 50 × 3 =
    // 150.
    dialog.SetImage(image, QSize(300, 100));
    QCOMPARE(dialog.seWidth->value(), 150);
    // Unknown natural size: the shown proportions are kept, original size is not offered.
    image.setWidth(80);
    image.setHeight(40);
    // An empty QSize means the natural size is unknown, so the 80:40 shown ratio is kept instead.
    dialog.SetImage(image, QSize());
    QVERIFY(!dialog.btnOriginalSize->isEnabled());
    dialog.seWidth->setValue(160);
    QCOMPARE(dialog.seHeight->value(), 80);
    image.setVerticalAlignment(QTextCharFormat::AlignTop);
    dialog.SetImage(image, QSize(1, 1));
    QCOMPARE(dialog.cmbVAlign->currentIndex(), 2);
    dialog.cmbVAlign->setCurrentIndex(0);
    QVERIFY(!dialog.ChangedFormat().hasProperty(QTextFormat::TextVerticalAlignment));
  }

  void objectDialogLineSurvivesRtf() {
    TRvObjectDialog dialog;
    // A default block format opens the dialog in line mode with a width of 1.0.
    dialog.SetLine(QTextBlockFormat());
    QVERIFY(dialog.IsLine());
    QVERIFY(!dialog.gbLine->isHidden());
    QVERIFY(dialog.gbPicture->isHidden());
    QCOMPARE(dialog.seLineWidth->value(), 1.0);
    dialog.seLineWidth->setValue(3);
    dialog.btnLineColor->ChooseColor(QColor(0, 0, 255));
    const QTextBlockFormat line = dialog.ChangedLineFormat();
    QVERIFY(line.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth));

    // Text, a block with the line, then another paragraph; after an RTF write and load, the second
    // block must bring back width 3 and blue.
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("above");
    cursor.insertBlock(line);
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText("below");
    QTextDocument loaded;
    LoadRtfDocument(loaded, WriteRtfDocument(document));
    const QTextBlockFormat read = loaded.begin().next().blockFormat();
    dialog.SetLine(read);
    QCOMPARE(dialog.seLineWidth->value(), 3.0);
    QCOMPARE(dialog.btnLineColor->Color(), QColor(0, 0, 255));
  }

  void pasteFormatsOffered_data() {
    QTest::addColumn<QStringList>("mime");
    QTest::addColumn<QList<int>>("formats");
    using F = TRvPasteFormat;
    QTest::newRow("nothing") << QStringList{} << QList<int>{};
    QTest::newRow("plain text") << QStringList{"text/plain"} << QList<int>{int(F::PlainText)};
    // Formats come in a fixed order (RTF, HTML, plain text) whatever order the types were added
    // in.
    QTest::newRow("a word processor") << QStringList{"text/html", "text/plain", "text/rtf"}
                                      << QList<int>{int(F::Rtf), int(F::Html), int(F::PlainText)};
    QTest::newRow("old rtf name") << QStringList{"text/richtext"} << QList<int>{int(F::Rtf)};
    QTest::newRow("application rtf") << QStringList{"application/rtf"} << QList<int>{int(F::Rtf)};
    QTest::newRow("a picture") << QStringList{"image/png"} << QList<int>{int(F::Picture)};
    QTest::newRow("a file manager") << QStringList{"text/uri-list", "text/plain"}
                                    << QList<int>{int(F::PlainText), int(F::Link)};
    QTest::newRow("unknown") << QStringList{"application/x-something"} << QList<int>{};
  }
  void pasteFormatsOffered() {
    QFETCH(QStringList, mime);
    QFETCH(QList<int>, formats);
    QMimeData data;
    for (const QString& type : mime) {
      // The URL list and PNG rows need real content from setUrls and setImageData; every other
      // type gets a small RTF payload.
      if (type == "text/uri-list")
        data.setUrls({QUrl::fromLocalFile("/tmp/x.txt")});
      else if (type == "image/png")
        data.setImageData(QImage(4, 4, QImage::Format_RGB32));
      else
        data.setData(type, "{\\rtf1 x}");
    }
    QList<int> offered;
    for (const TRvPasteFormat format : RvAvailablePasteFormats(&data))
      offered << int(format);
    QCOMPARE(offered, formats);

    // The dialog lists the same formats; OK is enabled only when there is one, and picking the
    // last row makes it the choice.
    TRvPasteSpecialDialog dialog(&data, nullptr);
    auto* list = dialog.findChild<QListWidget*>("lstFormats");
    QCOMPARE(list->count(), formats.size());
    QCOMPARE(dialog.findChild<QPushButton*>("btnOK")->isEnabled(), !formats.isEmpty());
    if (!formats.isEmpty()) {
      list->setCurrentRow(int(formats.size()) - 1);
      QCOMPARE(int(dialog.Choice()), formats.last());
    }
  }

  void pasteSpecialNamesAndNoData() {
    QMimeData data;
    data.setData("text/rtf", "{\\rtf1 x}");
    data.setText("x");
    TRvPasteSpecialDialog dialog(&data, nullptr);
    auto* list = dialog.findChild<QListWidget*>("lstFormats");
    // Rows follow the offer order, so RTF comes before plain text.
    QCOMPARE(list->item(0)->text(), QString("Formatted text (RTF)"));
    QCOMPARE(list->item(1)->text(), QString("Unformatted text"));
    // Null mime data gives no formats, both from the function and in the dialog.
    QVERIFY(RvAvailablePasteFormats(nullptr).isEmpty());
    TRvPasteSpecialDialog empty(nullptr, nullptr);
    QVERIFY(empty.Formats().isEmpty());
  }

private:
  // Held in a unique_ptr, so it is created in initTestCase and destroyed in cleanupTestCase.
  std::unique_ptr<TGuiTestGlobals> FGlobals;
};

QTEST_MAIN(TestRvInsertDialogs)
#include "tst_rv_insert_dialogs.moc"
