// SPDX-License-Identifier: GPL-3.0-or-later
// The note editor as a user meets it: links (typed, hovered, clicked, dropped), the font
// boxes, the formatting actions on mixed selections, page breaks and lists, the clipboard and
// the language switch of its texts.

#include "editor/actions/RVdmActions.h"
#include "editor/actions/uRvColorPopup.h"
#include "editor/dialogs/uRvBorderDialog.h"
#include "editor/dialogs/uRvCharCaseDialog.h"
#include "editor/dialogs/uRvFontDialog.h"
#include "editor/dialogs/uRvHyperlinkDialog.h"
#include "editor/dialogs/uRvParagraphDialog.h"
#include "editor/dialogs/uRvSymbolDialog.h"
#include "editor/dialogs/uRvTableDialog.h"
#include "editor/editing/uRvCharCase.h"
#include "editor/editing/uRvLinks.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "helpers/uGuiTestGlobals.h"
#include "richtext/uRvImages.h"
#include "uDialogAnswerer.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QtTest>

namespace {

// Each test builds one of these on its stack: a main editor window shown at 600 by 400 and waited
// on until exposed, so cursor rectangles, grabs and focus behave as on screen. Members are
// initialised in declaration order, which the declarations below depend on.
struct TEditorFixture {
  // Declared before Window, so it is constructed before the window and destroyed after it.
  TGuiTestGlobals Globals;
  TFormRVMain Window{nullptr};
  // Edit and Actions read Window, which works only because Window is declared, and so constructed,
  // above them.
  TRichViewEdit* Edit = Window.RichViewEdit1;
  TrvActions* Actions = Window.Actions;

  TEditorFixture() {
    Window.resize(600, 400);
    Window.show();
    // Positions from cursorRect and mouse events only mean something once the window has been laid
    // out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
  }
  // The viewport point over the middle of the character at Position.
  QPoint PointAt(int Position) const {
    // The caret rectangle at Position gives the left edge of the character, and the one at
    // Position + 1 gives its right edge. Their mean x is the middle: with edges at 40 and 52 the
    // point is at x 46, on the height of the first rectangle's centre.
    QTextCursor cursor(Edit->document());
    cursor.setPosition(Position);
    const QRect left = Edit->cursorRect(cursor);
    cursor.setPosition(Position + 1);
    const QRect right = Edit->cursorRect(cursor);
    return QPoint((left.x() + right.x()) / 2, left.center().y());
  }
  // A plain mouse move over the viewport, as the window system delivers it.
  void Hover(const QPoint& Point) {
    // The move is sent straight to the viewport with no button held, so it reaches the editor's
    // mouse-move handling without a real pointer. The global point is mapped from the same local
    // point so that both agree.
    QMouseEvent move(QEvent::MouseMove, Point, Edit->viewport()->mapToGlobal(Point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Edit->viewport(), &move);
  }
  // The anchor goes to From and the caret to To, so From greater than To gives a selection made
  // backwards, with the caret at its start.
  void Select(int From, int To) {
    QTextCursor cursor(Edit->document());
    cursor.setPosition(From);
    cursor.setPosition(To, QTextCursor::KeepAnchor);
    Edit->setTextCursor(cursor);
  }
  // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor is
  // set one past Position. FormatAt(0) therefore reads the first character.
  QTextCharFormat FormatAt(int Position) const {
    QTextCursor cursor(Edit->document());
    cursor.setPosition(Position + 1);
    return cursor.charFormat();
  }
};

// A run that is not an anchor yields an empty string, so a plain run compares unequal to any path.
QString Href(const QTextCharFormat& Format) {
  return Format.isAnchor() ? Format.anchorHref() : QString();
}

} // namespace

// Each slot below is run by QtTest in declaration order, and every slot ending in _data supplies
// the rows for the slot of the same name.
class TestEditor : public QObject {
  Q_OBJECT
private slots:
  void typedUrlBecomesALinkAndEndsThere_data();
  void typedUrlBecomesALinkAndEndsThere();
  void hoverMovesFromLinkToLinkWithoutEditing();
  void leftClickOpensTheLinkUnderTheMouse();
  void droppedFilesBecomeOneLinkLineEach();
  void fontBoxesFollowTheCaretAndApplyWhatIsTyped();
  void rejectedValuesLeaveTheBoxesShowingTheCaretsFont_data();
  void rejectedValuesLeaveTheBoxesShowingTheCaretsFont();
  void selectionInEitherDirectionShowsAndTogglesItsFormat_data();
  void selectionInEitherDirectionShowsAndTogglesItsFormat();
  void enterKeepsTheFormatOfTheTextTypedNext_data();
  void enterKeepsTheFormatOfTheTextTypedNext();
  void growAndShrinkKeepEveryRunsOwnSize();
  void pageBreakSplitsTheParagraphAndComesOffAgain();
  void bulletsToggleAndShowTheirState();
  void copyGivesRtfThatPastesWithItsFormats();
  void languageSwitchesKeepTheFontSuffixesSingle();
  void bodyRoundTripKeepsLinks();
  void tableAcrossThePageStaysWithinTheEditorAfterStoring();
  void listNumbersKeepTheirItemsFormatAfterStoring();
  void loadedTextShowsItsFirstFormat();
  void editorKeysReachTheirActions();
  void contextMenuOffersTableCommandsInTablesOnly();
  void documentOfEveryActionSurvivesTheNoteBody();
  void randomEditingKeepsTheNoteBody();
  void replacingASelectionIntoATableWithRedoAtHand();
};

void TestEditor::typedUrlBecomesALinkAndEndsThere_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("target");
  // The URL starts after "see ", so the link must start mid-line, and its query part belongs to
  // the target.
  QTest::newRow("https then space")
      << "see https://example.org/a?b=1" << int(Qt::Key_Space) << "https://example.org/a?b=1";
  QTest::newRow("www then enter") << "www.example.org" << int(Qt::Key_Return) << "www.example.org";
  QTest::newRow("mailto then tab")
      << "mailto:me@example.org" << int(Qt::Key_Tab) << "mailto:me@example.org";
  // A trailing full stop is typed before the space, yet the expected target ends before it.
  QTest::newRow("full stop stays outside")
      << "at https://example.org." << int(Qt::Key_Space) << "https://example.org";
  QTest::newRow("no url") << "example.org" << int(Qt::Key_Space) << "";
}

void TestEditor::typedUrlBecomesALinkAndEndsThere() {
  QFETCH(QString, typed);
  QFETCH(int, key);
  QFETCH(QString, target);
  // After the URL and the key, "next" is typed so that the test can check where the link stops.
  TEditorFixture f;
  f.Edit->setFocus();
  QTest::keyClicks(f.Edit, typed);
  QTest::keyClick(f.Edit, Qt::Key(key));
  QTest::keyClicks(f.Edit, "next");
  const QString text = f.Edit->toPlainText();
  // With no target the link is looked up at position 0, where the row expects RvLinkAt to report
  // an empty target.
  const int urlStart = target.isEmpty() ? 0 : int(text.indexOf(target));
  const TRvLinkRange link = RvLinkAt(*f.Edit->document(), urlStart);
  QCOMPARE(link.Target, target);
  if (!target.isEmpty()) {
    // The link's length equals the target's, so it has grown neither into the ending key nor into
    // the word typed after it.
    QCOMPARE(link.End - link.Start, int(target.size()));
    QCOMPARE(f.FormatAt(urlStart).foreground().color(), RvLinkColor);
  }
  // What is typed after the key is plain text.
  const int next = int(text.lastIndexOf("next"));
  QVERIFY(!f.FormatAt(next).isAnchor());
  QVERIFY(!f.FormatAt(next).fontUnderline());
}

void TestEditor::hoverMovesFromLinkToLinkWithoutEditing() {
  TEditorFixture f;
  QTextCursor cursor(f.Edit->document());
  // The two links touch with no gap: "first" covers positions 0 to 4, "second" 5 to 10, and "
  // plain" 11 to 16.
  cursor.insertText("first", RvLinkFormat({}, "https://one.example"));
  cursor.insertText("second", RvLinkFormat({}, "https://two.example"));
  cursor.insertText(" plain", QTextCharFormat());
  f.Edit->document()->setModified(false);
  const int undo = f.Edit->document()->availableUndoSteps();

  // Position 2 lies inside "first". HoveredItem holds the start of the hovered link, and the red
  // is drawn as an extra selection, not as a change to the text's format.
  f.Hover(f.PointAt(2));
  QCOMPARE(f.Edit->HoveredItem, 0);
  QCOMPARE(f.Edit->extraSelections().size(), 1);
  QCOMPARE(f.Edit->extraSelections()[0].cursor.selectedText(), QString("first"));
  QCOMPARE(f.Edit->extraSelections()[0].format.foreground().color(), RvHoverColor);

  // Straight onto the neighbouring link: only that one is red.
  f.Hover(f.PointAt(7));
  // The hover moves straight to the link starting at 5, and the single extra selection now covers
  // only "second".
  QCOMPARE(f.Edit->HoveredItem, 5);
  QCOMPARE(f.Edit->extraSelections().size(), 1);
  QCOMPARE(f.Edit->extraSelections()[0].cursor.selectedText(), QString("second"));

  // Position 13 lies in the plain run, so the hover and its extra selection are cleared.
  f.Hover(f.PointAt(13));
  QCOMPARE(f.Edit->HoveredItem, -1);
  QVERIFY(f.Edit->extraSelections().isEmpty());

  f.Hover(f.PointAt(1));
  QCOMPARE(f.Edit->HoveredItem, 0);
  // The Leave event goes to the editor itself, not to its viewport, and still clears the hover.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(f.Edit, &leave);
  QCOMPARE(f.Edit->HoveredItem, -1);
  // The links themselves are still blue, and nothing was edited.
  QCOMPARE(f.FormatAt(1).foreground().color(), RvLinkColor);
  QVERIFY(!f.Edit->document()->isModified());
  // An unchanged count of undo steps shows that hovering never wrote into the document.
  QCOMPARE(f.Edit->document()->availableUndoSteps(), undo);
}

void TestEditor::leftClickOpensTheLinkUnderTheMouse() {
  TEditorFixture f;
  QList<QUrl> opened;
  // The opener collects URLs instead of opening them. It captures the local list by reference, so
  // it is replaced again before that list goes out of scope.
  TRichViewEdit::SetOpener([&opened](const QUrl& Url) { opened << Url; });
  QTextCursor cursor(f.Edit->document());
  cursor.insertText("text ", QTextCharFormat());
  // "text " covers 0 to 4, the path 5 to 22 and " www" 23 to 26. PointAt(1) is on plain text, 8 is
  // on the path and 25 is on the www link.
  cursor.insertText("/tmp/some file.txt", RvLinkFormat({}, "/tmp/some file.txt"));
  cursor.insertText(" www", RvLinkFormat({}, "www.example.org"));
  QTest::mouseClick(f.Edit->viewport(), Qt::LeftButton, {}, f.PointAt(1));
  // The right click lands on the path, and together with the plain-text click it must open
  // nothing.
  QTest::mouseClick(f.Edit->viewport(), Qt::RightButton, {}, f.PointAt(8));
  QVERIFY(opened.isEmpty());
  QTest::mouseClick(f.Edit->viewport(), Qt::LeftButton, {}, f.PointAt(8));
  QTest::mouseClick(f.Edit->viewport(), Qt::LeftButton, {}, f.PointAt(25));
  // The opener is reset to a no-op so that no later click calls into the captured list after it is
  // gone.
  TRichViewEdit::SetOpener([](const QUrl&) {});
  QCOMPARE(opened.size(), 2);
  // A local path opens as a file URL, and a bare www target is opened with an http scheme.
  QCOMPARE(opened[0], QUrl::fromLocalFile("/tmp/some file.txt"));
  QCOMPARE(opened[1], QUrl("http://www.example.org"));
}

void TestEditor::droppedFilesBecomeOneLinkLineEach() {
  TEditorFixture f;
  QTemporaryDir dir;
  QStringList paths;
  // Each file is created empty, since the temporary QFile opens it and closes it again at the end
  // of the statement. The drop therefore names paths that exist.
  for (const char* name : {"b.txt", "a file.pdf", "c.png"}) {
    paths << dir.filePath(name);
    QFile(paths.back()).open(QIODevice::WriteOnly);
  }
  // The caret is left on a new, empty line after bold text, so that its format is bold when the
  // drop arrives.
  QTextCursor bold(f.Edit->document());
  QTextCharFormat boldFormat;
  boldFormat.setFontWeight(QFont::Bold);
  bold.insertText("before", boldFormat);
  bold.insertBlock();
  f.Edit->setTextCursor(bold);
  f.Edit->document()->setModified(false);

  // QApplication::sendEvent delivers synchronously, so the data can be deleted as soon as both
  // events have been handled.
  auto* data = new QMimeData;
  QList<QUrl> urls;
  for (const QString& path : paths)
    urls << QUrl::fromLocalFile(path);
  data->setUrls(urls);
  // Dropped at the caret, the drop lands on the empty line after "before".
  const QPoint at = f.Edit->cursorRect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(f.Edit->viewport(), &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, {});
  QApplication::sendEvent(f.Edit->viewport(), &drop);
  delete data;

  // The first block holds "before", and the dropped paths follow one per block, in the order of
  // the list.
  QTextBlock block = f.Edit->document()->firstBlock().next();
  for (const QString& path : paths) {
    QCOMPARE(block.text(), path);
    QTextCursor inside(block);
    // Moving one character in makes charFormat read the first character of the block's text.
    inside.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(Href(inside.charFormat()), path);
    QCOMPARE(inside.charFormat().foreground().color(), RvLinkColor);
    QVERIFY(inside.charFormat().fontUnderline());
    // A dropped link does not take the bold of the text around it.
    QVERIFY(inside.charFormat().fontWeight() < QFont::DemiBold);
    block = block.next();
  }
  QVERIFY(f.Edit->document()->isModified());
  // What is typed next is plain text on a line of its own.
  QTest::keyClicks(f.Edit, "after");
  QCOMPARE(f.Edit->textCursor().block().text(), QString("after"));
  QVERIFY(!f.Edit->textCursor().charFormat().isAnchor());
  // One drop, one undo.
  f.Edit->undo();
  f.Edit->undo();
  QCOMPARE(f.Edit->toPlainText(), QString("before\n"));
}

void TestEditor::fontBoxesFollowTheCaretAndApplyWhatIsTyped() {
  TEditorFixture f;
  const QStringList families = QFontDatabase::families();
  // Two installed font families are needed to tell the runs apart.
  QVERIFY(families.size() >= 2);
  QTextCursor cursor(f.Edit->document());
  QTextCharFormat one, two;
  one.setFontFamilies({families[0]});
  one.setFontPointSize(10);
  two.setFontFamilies({families[1]});
  two.setFontPointSize(18);
  cursor.insertText("aaaa", one);
  cursor.insertText("bbbb", two);
  f.Edit->document()->setModified(false);

  // The caret at 6 follows a "b", so the boxes show the second run: families[1] at 18 points.
  f.Select(6, 6);
  QCOMPARE(f.Window.cmbFont->currentText(), families[1]);
  QCOMPARE(f.Window.cmbFontSize->currentText(), QString("18"));
  f.Select(2, 2);
  QCOMPARE(f.Window.cmbFont->currentText(), families[0]);
  QCOMPARE(f.Window.cmbFontSize->currentText(), QString("10"));
  // Showing the caret's font in the boxes must not write into the document.
  QVERIFY(!f.Edit->document()->isModified());

  // 13 and Enter sizes the selection.
  f.Select(0, 6);
  // The text is typed into the size box's line edit as a user would type it, and Enter applies it.
  QLineEdit* size = f.Window.cmbFontSize->lineEdit();
  size->setFocus();
  size->selectAll();
  QTest::keyClicks(size, "13");
  QTest::keyClick(size, Qt::Key_Return);
  // Positions 0 to 5 were selected, so all of "aaaa" and the first two "b"s are at 13, while
  // position 7 keeps its 18.
  QCOMPARE(f.FormatAt(1).fontPointSize(), 13.0);
  QCOMPARE(f.FormatAt(5).fontPointSize(), 13.0);
  QCOMPARE(f.FormatAt(7).fontPointSize(), 18.0);
  // After Enter, focus is back in the editor, so typing can go on.
  QVERIFY(f.Edit->hasFocus());

  // Letters change nothing, and neither does a font that is not installed.
  const std::string before = f.Window.GetNoteText();
  // The same six characters are selected, and letters are then typed into the size box.
  f.Select(0, 6);
  size->setFocus();
  size->selectAll();
  QTest::keyClicks(size, "ab");
  QTest::keyClick(size, Qt::Key_Return);
  QLineEdit* name = f.Window.cmbFont->lineEdit();
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "No Such Font Anywhere");
  QTest::keyClick(name, Qt::Key_Return);
  QCOMPARE(f.Window.GetNoteText(), before);

  // A known name applies to the selection.
  f.Select(0, 2);
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, families[1]);
  QTest::keyClick(name, Qt::Key_Return);
  // Only the two selected characters take the new family, while position 3 keeps the first one.
  // value(0) gives an empty string for a run without families.
  QCOMPARE(f.FormatAt(0).fontFamilies().toStringList().value(0), families[1]);
  QCOMPARE(f.FormatAt(3).fontFamilies().toStringList().value(0), families[0]);

  // Leaving a box applies it as well.
  f.Window.ToolBar2->adjustSize();
  // Focus only moves, and focus-out only arrives, in the active window, so the window is made
  // active before the box is left.
  QApplication::setActiveWindow(&f.Window);
  f.Select(0, 2);
  size->setFocus();
  QVERIFY(size->hasFocus());
  size->selectAll();
  QTest::keyClicks(size, "15"); // a size the list does not offer
  // The undo count is read before focus leaves the box. Leaving it must apply the size as exactly
  // one undo step.
  const int steps = f.Edit->document()->availableUndoSteps();
  f.Edit->setFocus();
  QCOMPARE(f.Edit->document()->availableUndoSteps(), steps + 1);
  // The two selected characters take 15, and position 3 keeps the 13 set above.
  QCOMPARE(f.FormatAt(0).fontPointSize(), 15.0);
  QCOMPARE(f.FormatAt(3).fontPointSize(), 13.0);
}

// Each row gives which box is typed into (the size box or the font box), the text that box must
// refuse, and whether Enter or leaving the box ends the input.
void TestEditor::rejectedValuesLeaveTheBoxesShowingTheCaretsFont_data() {
  QTest::addColumn<bool>("sizeBox");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("byEnter");
  QTest::newRow("unknown font, Enter") << false << "Nonexistent Font" << true;
  QTest::newRow("unknown font, leaving the box") << false << "Nonexistent Font" << false;
  QTest::newRow("letters as size, Enter") << true << "ab" << true;
  QTest::newRow("letters as size, leaving the box") << true << "ab" << false;
  // A number that the size box refuses, ended by Enter.
  QTest::newRow("size out of range") << true << "5000" << true;
}

void TestEditor::rejectedValuesLeaveTheBoxesShowingTheCaretsFont() {
  QFETCH(bool, sizeBox);
  QFETCH(QString, typed);
  QFETCH(bool, byEnter);
  TEditorFixture f;
  // The main window shows the tool bar at its top; alone, the editor's window gives it room.
  f.Window.ToolBar2->adjustSize();
  QApplication::setActiveWindow(&f.Window);
  // value(1) gives the second installed family, or an empty string if there is none.
  const QString family = QFontDatabase::families().value(1);
  // In RTF, \fs counts half-points, so fs28 loads as 14 points, which the size box is then
  // expected to show.
  f.Window.SetNoteText("{\\rtf1{\\fonttbl{\\f0 " + family.toStdString() +
                       ";}}\\f0\\fs28 text\\par}");
  f.Select(2, 2);
  QCOMPARE(f.Window.cmbFont->currentText(), family);
  QCOMPARE(f.Window.cmbFontSize->currentText(), QString("14"));
  const std::string before = f.Window.GetNoteText();
  QLineEdit* box = (sizeBox ? f.Window.cmbFontSize : f.Window.cmbFont)->lineEdit();
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, typed);
  // The box must really hold focus, or moving focus to the editor below would not count as leaving
  // it.
  QVERIFY(box->hasFocus());
  // Enter or a move of focus ends the input, as the row chooses.
  if (byEnter)
    QTest::keyClick(box, Qt::Key_Return);
  else
    f.Edit->setFocus();
  // The note is unchanged, and both boxes go back to showing the font at the caret.
  QCOMPARE(f.Window.GetNoteText(), before);
  QCOMPARE(f.Window.cmbFont->currentText(), family);
  QCOMPARE(f.Window.cmbFontSize->currentText(), QString("14"));
}

// "plain " covers 0 to 5, "bold" 6 to 9 and " plain" 10 to 15. From 10, one Shift+Ctrl+Left
// selects back to the word's start at 6, while from 6 four presses of Shift+Right select forward
// to 10.
void TestEditor::selectionInEitherDirectionShowsAndTogglesItsFormat_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("presses");
  QTest::newRow("made backwards, Shift+Ctrl+Left")
      << 10 << int(Qt::Key_Left) << int(Qt::ShiftModifier | Qt::ControlModifier) << 1;
  QTest::newRow("made forwards, Shift+Right")
      << 6 << int(Qt::Key_Right) << int(Qt::ShiftModifier) << 4;
}

void TestEditor::selectionInEitherDirectionShowsAndTogglesItsFormat() {
  QFETCH(int, from);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, presses);
  TEditorFixture f;
  QApplication::setActiveWindow(&f.Window);
  const QStringList families = QFontDatabase::families();
  QVERIFY(families.size() >= 2);
  QTextCursor cursor(f.Edit->document());
  QTextCharFormat plain, bold;
  plain.setFontFamilies({families[0]});
  plain.setFontPointSize(10);
  bold = plain;
  bold.setFontWeight(QFont::Bold);
  bold.setFontFamilies({families[1]});
  bold.setFontPointSize(18);
  cursor.insertText("plain ", plain);
  cursor.insertText("bold", bold);
  cursor.insertText(" plain", plain);
  f.Edit->setFocus();
  f.Select(from, from);
  for (int i = 0; i < presses; ++i)
    QTest::keyClick(f.Edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  // Whichever way it was made, the selection is exactly the bold run, and the bold action and font
  // boxes show that run's format.
  QCOMPARE(f.Edit->textCursor().selectedText(), QString("bold"));
  QVERIFY(f.Actions->rvActionFontBold1->isChecked());
  QCOMPARE(f.Window.cmbFont->currentText(), families[1]);
  QCOMPARE(f.Window.cmbFontSize->currentText(), QString("18"));

  // Ctrl+B and Italic switch off what is on and on what is off.
  const auto boldAt = [&f](int At) { return f.FormatAt(At).fontWeight() >= QFont::DemiBold; };
  // The first Ctrl+B clears bold from both ends of the selection and the second sets it again, so
  // a selection that is bold throughout toggles off first.
  QTest::keyClick(f.Edit, Qt::Key_B, Qt::ControlModifier);
  QVERIFY(!boldAt(6) && !boldAt(9));
  QVERIFY(!f.Actions->rvActionFontBold1->isChecked());
  QTest::keyClick(f.Edit, Qt::Key_B, Qt::ControlModifier);
  QVERIFY(boldAt(6) && boldAt(9));
  // Italic is off on the selection, so the first trigger switches it on and the second switches it
  // off.
  f.Actions->rvActionFontItalic1->trigger();
  QVERIFY(f.FormatAt(6).fontItalic() && f.FormatAt(9).fontItalic());
  QVERIFY(f.Actions->rvActionFontItalic1->isChecked());
  f.Actions->rvActionFontItalic1->trigger();
  QVERIFY(!f.FormatAt(6).fontItalic() && !f.FormatAt(9).fontItalic());
  // The text around stays as it was.
  QVERIFY(!boldAt(4) && !boldAt(11));
  // Toggling formats leaves the selection as it was.
  QCOMPARE(f.Edit->textCursor().selectedText(), QString("bold"));
}

// Each row gives an RTF body, the block count expected after two Enters and "next", and whether
// the last line stays centred. In both bodies \fs24 gives 12 points.
void TestEditor::enterKeepsTheFormatOfTheTextTypedNext_data() {
  QTest::addColumn<QByteArray>("rtf");
  QTest::addColumn<int>("blocks");
  QTest::addColumn<bool>("centred");
  // On the list item, the first Enter opens an empty item and the second leaves the list on that
  // same line, so two blocks remain.
  QTest::newRow("leaving a list by Enter on its empty item")
      << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\*\\listtable{\\list{\\listlevel\\levelnfc23"
                    "{\\leveltext\\'01\\u8226 ?;}}\\listid7}}{\\*\\listoverridetable{\\listoverride"
                    "\\listid7\\ls1}}\\pard\\ls1\\f0\\fs24 item\\par}")
      << 2 << false;
  // Here each Enter adds a paragraph, three blocks in all, and the centring carries into each of
  // them.
  QTest::newRow("a blank line after a centred paragraph")
      << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\qc\\f0\\fs24 centred\\par}") << 3
      << true;
}

void TestEditor::enterKeepsTheFormatOfTheTextTypedNext() {
  QFETCH(QByteArray, rtf);
  QFETCH(int, blocks);
  QFETCH(bool, centred);
  TEditorFixture f;
  f.Window.SetNoteText(rtf.toStdString());
  // The loaded text is at 12 points, and the new line must keep that size.
  QCOMPARE(f.FormatAt(0).fontPointSize(), 12.0);
  f.Edit->setFocus();
  f.Edit->moveCursor(QTextCursor::End);
  QTest::keyClick(f.Edit, Qt::Key_Return);
  // The state after the first Enter is recorded so that the undos below can be checked against it.
  const int blocksAfterOne = f.Edit->document()->blockCount();
  const bool listAfterOne = f.Edit->document()->lastBlock().textList();
  QTest::keyClick(f.Edit, Qt::Key_Return);
  QTest::keyClicks(f.Edit, "next");
  QCOMPARE(f.Edit->document()->blockCount(), blocks);
  const QTextBlock last = f.Edit->document()->lastBlock();
  QCOMPARE(last.text(), QString("next"));
  QVERIFY(!last.textList());
  QCOMPARE(bool(last.blockFormat().alignment() & Qt::AlignHCenter), centred);
  // Position last.position() reads the first character of "next", through FormatAt's one-character
  // offset.
  QCOMPARE(f.FormatAt(last.position()).fontPointSize(), 12.0);
  QCOMPARE(f.Window.cmbFontSize->currentText(), QString("12"));
  // The second Enter is one undo step.
  f.Edit->undo();
  f.Edit->undo();
  QCOMPARE(f.Edit->document()->blockCount(), blocksAfterOne);
  QCOMPARE(bool(f.Edit->document()->lastBlock().textList()), listAfterOne);
}

void TestEditor::growAndShrinkKeepEveryRunsOwnSize() {
  TEditorFixture f;
  QTextCursor cursor(f.Edit->document());
  QTextCharFormat small, large;
  small.setFontPointSize(10);
  large.setFontPointSize(20);
  cursor.insertText("ss", small);
  cursor.insertText("LL", large);
  // Expected sizes after each action, with both runs selected, starting from 10 and 20 points.
  // Grow takes them to 11 and 22, one point more to 12 and 23, Shrink to 11 and 22, and one point
  // less to 10 and 21.
  const struct {
    QAction* Action;
    qreal Small, Large;
  } steps[] = {{f.Actions->rvActionFontGrow1, 11, 22},
               {f.Actions->rvActionFontGrowOnePoint1, 12, 23},
               {f.Actions->rvActionFontShrink1, 11, 22},
               {f.Actions->rvActionFontShrinkOnePoint1, 10, 21}};
  for (const auto& step : steps) {
    // Both runs are selected again before each action, so every step starts from the same
    // selection.
    f.Select(0, 4);
    step.Action->trigger();
    QCOMPARE(f.FormatAt(0).fontPointSize(), step.Small);
    QCOMPARE(f.FormatAt(3).fontPointSize(), step.Large);
  }
  // Each step is one undo step.
  f.Edit->undo();
  // One undo takes back only the last step, from 10 and 21 back to 11 and 22.
  QCOMPARE(f.FormatAt(0).fontPointSize(), 11.0);
  QCOMPARE(f.FormatAt(3).fontPointSize(), 22.0);
}

void TestEditor::pageBreakSplitsTheParagraphAndComesOffAgain() {
  TEditorFixture f;
  QTextCursor cursor(f.Edit->document());
  cursor.insertText("onetwo");
  // The caret sits between "one" and "two", where there is no break yet to remove.
  f.Select(3, 3);
  QVERIFY(!f.Actions->rvActionRemovePageBreak1->isEnabled());
  f.Actions->rvActionInsertPageBreak1->trigger();
  QCOMPARE(f.Edit->document()->blockCount(), 2);
  const QTextBlock second = f.Edit->document()->lastBlock();
  QCOMPARE(second.text(), QString("two"));
  // The break splits the paragraph, and it is carried by the new second block as
  // PageBreak_AlwaysBefore.
  QVERIFY(second.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
  QVERIFY(f.Actions->rvActionRemovePageBreak1->isEnabled());

  // The break survives the note body.
  const std::string body = f.Window.GetNoteText();
  // The editor is cleared before loading, so the break can only come from the stored body.
  f.Edit->clear();
  f.Window.SetNoteText(body);
  QVERIFY(f.Edit->document()->lastBlock().blockFormat().pageBreakPolicy() &
          QTextFormat::PageBreak_AlwaysBefore);
  // The caret moves into the last block, the one with the break, so that the remove action applies
  // to it.
  f.Edit->moveCursor(QTextCursor::End);
  f.Actions->rvActionRemovePageBreak1->trigger();
  QVERIFY(!(f.Edit->document()->lastBlock().blockFormat().pageBreakPolicy() &
            QTextFormat::PageBreak_AlwaysBefore));
  QVERIFY(!f.Actions->rvActionRemovePageBreak1->isEnabled());
}

void TestEditor::bulletsToggleAndShowTheirState() {
  TEditorFixture f;
  QTextCursor cursor(f.Edit->document());
  cursor.insertText("one");
  cursor.insertBlock();
  cursor.insertText("two");
  // "one" covers 0 to 2 and "two" 4 to 6, so the selection spans both paragraphs.
  f.Select(0, 5);
  f.Actions->rvActionParaBullets1->trigger();
  QVERIFY(f.Edit->document()->firstBlock().textList());
  // Both paragraphs join the same list, not one list each.
  QCOMPARE(f.Edit->document()->firstBlock().textList(), f.Edit->document()->lastBlock().textList());
  QVERIFY(f.Actions->rvActionParaBullets1->isChecked());
  QVERIFY(!f.Actions->rvActionParaNumbering1->isChecked());
  // With bullets on, numbering changes the list's style to decimal rather than adding a second
  // list.
  f.Actions->rvActionParaNumbering1->trigger();
  QCOMPARE(f.Edit->document()->firstBlock().textList()->format().style(),
           QTextListFormat::ListDecimal);
  QVERIFY(f.Actions->rvActionParaNumbering1->isChecked());
  // Numbering triggered on a numbered list removes the list from both paragraphs and leaves no
  // indent behind.
  f.Actions->rvActionParaNumbering1->trigger();
  QVERIFY(!f.Edit->document()->firstBlock().textList());
  QVERIFY(!f.Edit->document()->lastBlock().textList());
  QCOMPARE(f.Edit->document()->firstBlock().blockFormat().indent(), 0);
}

void TestEditor::copyGivesRtfThatPastesWithItsFormats() {
  TEditorFixture f;
  QTextCursor cursor(f.Edit->document());
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.insertText("plain ");
  cursor.insertText("bold", bold);
  cursor.insertText(" link", RvLinkFormat({}, "https://example.org"));
  // With everything selected, copy must put RTF on the clipboard under text/rtf.
  f.Edit->selectAll();
  QVERIFY(f.Actions->rvActionCopy1->isEnabled());
  f.Actions->rvActionCopy1->trigger();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  QVERIFY(data->hasFormat("text/rtf"));
  QVERIFY(data->data("text/rtf").startsWith("{\\rtf1"));

  // A second window, never shown, pastes what was copied.
  TFormRVMain other(nullptr);
  other.RichViewEdit1->setFocus();
  // UpdateStates brings the paste action up to date with the clipboard just filled.
  other.Actions->UpdateStates();
  QVERIFY(other.Actions->rvActionPaste1->isEnabled());
  other.Actions->rvActionPaste1->trigger();
  QCOMPARE(other.RichViewEdit1->toPlainText(), QString("plain bold link"));
  QTextCursor at(other.RichViewEdit1->document());
  // The character before position 8 lies in "bold" (6 to 9), and position 12 lies in " link" (10
  // to 14).
  at.setPosition(8);
  QVERIFY(at.charFormat().fontWeight() >= QFont::DemiBold);
  QCOMPARE(RvLinkAt(*other.RichViewEdit1->document(), 12).Target, QString("https://example.org"));
}

void TestEditor::languageSwitchesKeepTheFontSuffixesSingle() {
  TEditorFixture f;
  // Switching back and forth, and twice in a row to German, must add the font suffix only once.
  for (const char* code : {"DEU", "ENG", "DEU", "DEU"})
    f.Window.SetLanguage(code);
  QCOMPARE(f.Window.mmEdit->title(), QString("Bearbeiten"));
  QCOMPARE(f.Actions->rvActionUndo1->text(), QString("Rückgängig"));
  const QString standard = f.Actions->rvActionFonts1->text();
  const QString advanced = f.Actions->rvActionFontEx1->text();
  QVERIFY(standard.endsWith(" (Standard)"));
  QCOMPARE(standard.count("(Standard)"), 1);
  QVERIFY(advanced.endsWith(" (Erweitert)"));
  QCOMPARE(advanced.count("(Erweitert)"), 1);
  // A code the editor does not speak keeps its language.
  f.Window.SetLanguage("FRA");
  QCOMPARE(f.Window.mmEdit->title(), QString("Bearbeiten"));
  f.Window.SetLanguage("ENG");
  QCOMPARE(f.Window.mmEdit->title(), QString("Edit"));
  // Back in English, the suffix is still present exactly once.
  QCOMPARE(f.Actions->rvActionFonts1->text().count("(Standard)"), 1);
}

void TestEditor::bodyRoundTripKeepsLinks() {
  TEditorFixture f;
  // An empty body gives an empty document.
  f.Window.SetNoteText("");
  QVERIFY(f.Edit->document()->isEmpty());
  QTextCursor cursor(f.Edit->document());
  cursor.insertText("go ", QTextCharFormat());
  // A target with a space must come back intact.
  cursor.insertText("there", RvLinkFormat({}, "https://example.org/x y"));
  const std::string body = f.Window.GetNoteText();
  f.Edit->clear();
  f.Window.SetNoteText(body);
  QCOMPARE(f.Edit->toPlainText(), QString("go there"));
  QCOMPARE(RvLinkAt(*f.Edit->document(), 4).Target, QString("https://example.org/x y"));
  // Loading is neither an edit nor an undo step.
  QVERIFY(!f.Edit->document()->isModified());
  QCOMPARE(f.Edit->document()->availableUndoSteps(), 0);
  // Storing the loaded note again gives the same body, byte for byte.
  QCOMPARE(f.Window.GetNoteText(), body);
}

void TestEditor::tableAcrossThePageStaysWithinTheEditorAfterStoring() {
  TEditorFixture f;
  QTextCursor cursor(f.Edit->document());
  cursor.insertText("above");
  TRvTableSpec shape; // 100 % of the page
  shape.Columns = 3;
  // Three columns over the whole page width, stored once and then loaded into windows of three
  // widths.
  QVERIFY(RvInsertTable(cursor, shape));
  const std::string body = f.Window.GetNoteText();
  // The window is made narrower and then wider, and the body is loaded again at each width.
  for (const int width : {600, 400, 900}) {
    f.Window.resize(width, 400);
    f.Edit->clear();
    f.Window.SetNoteText(body);
    // QTRY_VERIFY waits until the table's frame is present, and the event processing that follows
    // lets the layout settle before it is measured.
    QTRY_VERIFY(f.Edit->document()->rootFrame()->childFrames().size() == 1);
    QApplication::processEvents();
    const qreal used = f.Edit->document()->size().width();
    QVERIFY2(used <= f.Edit->viewport()->width(),
             qPrintable(QString("%1 wide in %2").arg(used).arg(f.Edit->viewport()->width())));
    // The table fits, so there is nothing to scroll sideways.
    QCOMPARE(f.Edit->horizontalScrollBar()->maximum(), 0);
    // And across all of it.
    QTextFrame* table = f.Edit->document()->rootFrame()->childFrames().value(0);
    // The table must also fill the viewport, at least 95 in every 100 pixels of its width.
    QVERIFY(f.Edit->document()->documentLayout()->frameBoundingRect(table).width() >=
            0.95 * f.Edit->viewport()->width());
  }
}

void TestEditor::listNumbersKeepTheirItemsFormatAfterStoring() {
  TEditorFixture f;
  // One item of 12-point Arial, with the caret at its end, made into a numbered list.
  f.Window.SetNoteText("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 first\\par}");
  f.Edit->setFocus();
  f.Edit->moveCursor(QTextCursor::End);
  f.Actions->rvActionParaNumbering1->trigger();
  // Typing on bold, italic and large, then a new item: its number takes that format.
  QTest::keyClick(f.Edit, Qt::Key_B, Qt::ControlModifier);
  QTest::keyClick(f.Edit, Qt::Key_I, Qt::ControlModifier);
  // Growing the 12-point text is checked below to give 14.
  f.Actions->rvActionFontGrow1->trigger();
  QTest::keyClicks(f.Edit, " more");
  QTest::keyClick(f.Edit, Qt::Key_Return);
  QTest::keyClicks(f.Edit, "second");
  const QTextBlock item = f.Edit->document()->lastBlock();
  QVERIFY(item.textList());
  // A block's charFormat is the format its list number is drawn in, read as weight, slant and
  // size.
  const auto marker = [](const QTextBlock& Block) {
    const QTextCharFormat format = Block.charFormat();
    return QString("%1 %2 %3")
        .arg(format.fontWeight() >= QFont::DemiBold ? "bold" : "plain")
        .arg(format.fontItalic() ? "italic" : "upright")
        .arg(format.fontPointSize());
  };
  QCOMPARE(marker(item), QString("bold italic 14"));

  const std::string body = f.Window.GetNoteText();
  f.Edit->clear();
  f.Window.SetNoteText(body);
  const QTextBlock read = f.Edit->document()->lastBlock();
  QCOMPARE(read.text(), QString("second"));
  QVERIFY(read.textList());
  // After loading, the last item still counts as second and keeps its bold, italic, 14-point
  // number.
  QCOMPARE(read.textList()->itemText(read), QString("2."));
  QCOMPARE(marker(read), QString("bold italic 14"));
}

void TestEditor::loadedTextShowsItsFirstFormat() {
  TEditorFixture f;
  const QString family = QFontDatabase::families().value(1);
  // \fs36 loads as 18 points, and the bold first run is followed by a 10-point plain one.
  f.Window.SetNoteText("{\\rtf1{\\fonttbl{\\f0 " + family.toStdString() +
                       ";}}\\f0\\fs36\\b Big\\b0\\fs20  small\\par}");
  // After loading, the caret sits at the start with no selection, so the boxes and the bold action
  // show the first run.
  QCOMPARE(f.Edit->textCursor().position(), 0);
  QVERIFY(!f.Edit->textCursor().hasSelection());
  QCOMPARE(f.Window.cmbFont->currentText(), family);
  QCOMPARE(f.Window.cmbFontSize->currentText(), QString("18"));
  QVERIFY(f.Actions->rvActionFontBold1->isChecked());
  QVERIFY(!f.Actions->rvActionUndo1->isEnabled());
  // Typing at the start continues the first run.
  QTest::keyClicks(f.Edit, "A");
  // The character typed at the start takes the first run's 18 points.
  QCOMPARE(f.FormatAt(0).fontPointSize(), 18.0);
}

void TestEditor::editorKeysReachTheirActions() {
  TEditorFixture f;
  QApplication::setActiveWindow(&f.Window);
  f.Edit->setFocus();
  QTest::keyClicks(f.Edit, "onetwo");
  f.Select(0, 3);
  // Only the three selected characters become bold.
  QTest::keyClick(f.Edit, Qt::Key_B, Qt::ControlModifier);
  QVERIFY(f.FormatAt(1).fontWeight() >= QFont::DemiBold);
  QVERIFY(f.FormatAt(4).fontWeight() < QFont::DemiBold);
  f.Select(3, 3);
  // Ctrl+Return splits at the caret and puts a page break before the new block.
  QTest::keyClick(f.Edit, Qt::Key_Return, Qt::ControlModifier);
  QCOMPARE(f.Edit->document()->blockCount(), 2);
  QVERIFY(f.Edit->document()->lastBlock().blockFormat().pageBreakPolicy() &
          QTextFormat::PageBreak_AlwaysBefore);
  // Plain Enter is still a new paragraph.
  QTest::keyClick(f.Edit, Qt::Key_Return);
  QCOMPARE(f.Edit->document()->blockCount(), 3);
}

void TestEditor::contextMenuOffersTableCommandsInTablesOnly() {
  TEditorFixture f;
  // The table submenu is found by its object name.
  QMenu* table = f.Window.findChild<QMenu*>("mmTable");
  QVERIFY(table);
  QTextCursor cursor(f.Edit->document());
  cursor.insertText("before");
  f.Edit->setTextCursor(cursor);
  // Emitting aboutToShow runs the menu's update without opening the menu.
  emit f.Window.RVAPopupMenu1->aboutToShow();
  QVERIFY(!table->menuAction()->isVisible());
  QVERIFY(!f.Actions->rvActionTableInsertRowsBelow1->isEnabled());
  // insertTable leaves the cursor in the first cell, so the table commands become available there.
  cursor.insertTable(2, 2);
  f.Edit->setTextCursor(cursor);
  emit f.Window.RVAPopupMenu1->aboutToShow();
  QVERIFY(table->menuAction()->isVisible());
  QVERIFY(f.Actions->rvActionTableInsertRowsBelow1->isEnabled());
  f.Actions->rvActionTableInsertRowsBelow1->trigger();
  // Inserting a row below turns the two rows into three.
  QCOMPARE(f.Edit->textCursor().currentTable()->rows(), 3);
}

// Triggers Action and answers the modal dialog of type T it opens: Setup, then accept.
template <class T> void TriggerAnswering(QAction* Action, std::function<void(T*)> Setup) {
  // The answerer is set up before the trigger, since the modal dialog blocks inside trigger()
  // until it is closed. Answered being 1 confirms that exactly one dialog was answered.
  TDialogAnswerer<T> answerer([&Setup](T* Dialog) {
    Setup(Dialog);
    Dialog->accept();
  });
  Action->trigger();
  QCOMPARE(answerer.Answered, 1);
}

// Triggers Action and chooses the swatch Name in the colour popup it opens.
void TriggerChoosingColor(QAction* Action, const char* Name) {
  // The swatch is found by its object name in the popup that the action opens.
  TDialogAnswerer<TRvColorPopup> answerer([Name](TRvColorPopup* Popup) {
    auto* swatch = Popup->findChild<QAbstractButton*>(Name);
    // Without the swatch the popup would wait for ever.
    if (!swatch) Popup->close();
    // The popup has already been closed when this fails, so trigger() can return.
    QVERIFY(swatch);
    swatch->click();
  });
  Action->trigger();
  QCOMPARE(answerer.Answered, 1);
}

void TestEditor::documentOfEveryActionSurvivesTheNoteBody() {
  TEditorFixture f;
  TrvActions* a = f.Actions;
  // Inserts at the editor's caret and writes the cursor back, so the next step continues after the
  // text.
  const auto type = [&f](const QString& Text) {
    QTextCursor cursor = f.Edit->textCursor();
    cursor.insertText(Text);
    f.Edit->setTextCursor(cursor);
  };
  const auto selectBlock = [&f] {
    QTextCursor cursor = f.Edit->textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    f.Edit->setTextCursor(cursor);
  };
  // Appends an empty paragraph with default block and character formats, so no format carries over
  // from the paragraph before.
  const auto newParagraph = [&f] {
    QTextCursor cursor = f.Edit->textCursor();
    cursor.clearSelection();
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    f.Edit->setTextCursor(cursor);
  };
  type("character styles");
  selectBlock();
  // Every character action is applied to the same selected paragraph, which should put its control
  // word into the body.
  for (QAction* action :
       {a->rvActionFontBold1, a->rvActionFontItalic1, a->rvActionFontUnderline1,
        a->rvActionFontStrikeout1, a->rvActionFontOverline1, a->rvActionFontAllCaps1,
        a->rvActionFontGrow1, a->rvActionFontGrowOnePoint1, a->rvActionFontShrinkOnePoint1})
    action->trigger();
  TriggerChoosingColor(a->rvActionFontColor1, "Color5");
  TriggerChoosingColor(a->rvActionFontBackColor1, "Color12");
  TriggerAnswering<TRvFontDialog>(a->rvActionFontEx1, [](TRvFontDialog* D) {
    auto* spacing = D->findChild<QDoubleSpinBox*>("seSpacing");
    QVERIFY(spacing);
    spacing->setValue(2);
    // setValue alone does not emit editingFinished, and the dialog is expected to take the value
    // on that signal.
    emit spacing->editingFinished();
  });

  newParagraph();
  type("a centred paragraph with its own spacing and colour");
  a->rvActionAlignCenter->trigger();
  a->rvActionLineSpacing1501->trigger();
  a->rvActionIndentInc1->trigger();
  TriggerChoosingColor(a->rvActionParaColor1, "Color20");
  TriggerAnswering<TRvParagraphDialog>(a->rvActionParagraph1, [](TRvParagraphDialog* D) {
    D->findChild<QCheckBox*>("cbKeepWithNext")->click();
  });
  TriggerAnswering<TRvBorderDialog>(a->rvActionParaBorder1, [](TRvBorderDialog* D) {
    D->findChild<QRadioButton*>("rbDouble")->click();
  });

  newParagraph();
  type("first item");
  a->rvActionParaBullets1->trigger();
  newParagraph();
  type("numbered");
  a->rvActionParaNumbering1->trigger();
  newParagraph();
  type("no wrap, right aligned");
  a->rvActionWordWrap1->trigger();
  a->rvActionAlignRight1->trigger();
  // The break splits the paragraph at the caret, and the link text follows it.
  a->rvActionInsertPageBreak1->trigger();
  type("after the break, a link: ");
  // The seven-letter link text "example" is checked for its length after loading.
  TriggerAnswering<TRvHyperlinkDialog>(a->rvActionInsertHyperlink1, [](TRvHyperlinkDialog* D) {
    D->edText->setText("example");
    D->edTarget->setText("https://example.org/page");
  });
  type(" and a symbol ");
  // The code typed replaces the dialog's current code.
  TriggerAnswering<TRvSymbolDialog>(a->rvActionInsertSymbol1, [](TRvSymbolDialog* D) {
    D->edCode->selectAll();
    QTest::keyClicks(D->edCode, "263A");
  });
  a->rvActionInsertHLine1->trigger();
  type("lower");
  // The lowercase word is selected and changed to upper case, and it must not become part of the
  // link.
  selectBlock();
  TriggerAnswering<TRvCharCaseDialog>(
      a->rvActionCharCase1, [](TRvCharCaseDialog* D) { D->SetChoice(TRvCharCase::Upper); });

  newParagraph();
  // The table dialog is set to 3 columns and 2 rows, and the caret must then be inside the new
  // table.
  TriggerAnswering<TRvInsertTableDialog>(a->rvActionInsertTable1, [](TRvInsertTableDialog* D) {
    D->findChild<QSpinBox*>("seColumns")->setValue(3);
    D->findChild<QSpinBox*>("seRows")->setValue(2);
  });
  QVERIFY(f.Edit->textCursor().currentTable());
  type("cell");
  a->rvActionTableInsertRowsBelow1->trigger();
  a->rvActionTableCellVAlignMiddle1->trigger();
  TriggerChoosingColor(a->rvActionFillColor1, "Color30");
  a->rvActionTableSelectRows1->trigger();
  a->rvActionTableMergeCells1->trigger();
  TriggerChoosingColor(a->rvActionColor1, "Color2");
  // The picture goes at the very end of the document.
  QTextCursor picture = f.Edit->textCursor();
  picture.movePosition(QTextCursor::End);
  QImage image(6, 4, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QVERIFY(RvInsertPicture(picture, image));

  // What the actions made is what the note keeps.
  const std::string body = f.Window.GetNoteText();
  // A fresh window loads the body, and storing it again must give the same body.
  TFormRVMain other(nullptr);
  other.SetNoteText(body);
  QCOMPARE(QString::fromStdString(other.GetNoteText()), QString::fromStdString(body));
  QCOMPARE(other.RichViewEdit1->toPlainText(), f.Edit->toPlainText());
  // Each control word expected from an action above. QVERIFY2 names any that is missing.
  for (const char* word :
       {"\\b",       "\\i",     "\\ul",        "\\strike",     "\\qvoverline", "\\caps",
        "\\expndtw", "\\qc",    "\\qr",        "\\keepn",      "\\qvnowrap",   "\\pagebb",
        "\\brdrdb",  "\\cbpat", "\\highlight", "HYPERLINK",    "\\qvhr",       "\\clvertalc",
        "\\clcbpat", "\\clmgf", "\\pngblip",   "\\background", "\\ls",         "\\u9786"})
    QVERIFY2(body.find(word) != std::string::npos, word);
  const QString text = other.RichViewEdit1->toPlainText();
  const TRvLinkRange link = RvLinkAt(*other.RichViewEdit1->document(), text.indexOf("example"));
  QCOMPARE(link.Target, QString("https://example.org/page"));
  // The link ends where it was inserted: neither the text typed after it nor the paragraph
  // after the line belongs to it.
  QCOMPARE(link.End - link.Start, 7);
  // The symbol follows the typed text exactly.
  QVERIFY(text.contains(QString::fromUcs4(U"symbol \u263A")));
  QVERIFY(RvLinkAt(*other.RichViewEdit1->document(), text.indexOf("LOWER")).IsEmpty());
}

// The states of the actions are not read while the document is half changed: clearing the redo
// steps, in the middle of removing a selection, tells of it.
void TestEditor::replacingASelectionIntoATableWithRedoAtHand() {
  TEditorFixture f;
  // A paragraph "gammab", then a one-row table of two cells with "gamma" in the first, then an
  // empty paragraph.
  f.Window.SetNoteText("{\\rtf1 gammab\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl gamma\\cell"
                       "\\pard\\intbl\\cell\\row\\pard\\par}");
  QTextTable* table =
      qobject_cast<QTextTable*>(f.Edit->document()->rootFrame()->childFrames().value(0));
  QVERIFY(table);
  // Typing one character and undoing it leaves a redo step at hand.
  f.Edit->moveCursor(QTextCursor::End);
  QTest::keyClicks(f.Edit, "x");
  f.Edit->undo();
  QVERIFY(f.Edit->document()->isRedoAvailable());
  // The first cell's text, selected backwards, becomes a table.
  const QTextTableCell first = table->cellAt(0, 0);
  // The cell's text is selected from its end back to its start.
  f.Select(first.lastPosition(), first.firstPosition());
  QTextCursor selection = f.Edit->textCursor();
  QVERIFY(RvInsertTable(selection, TRvTableSpec()));
  f.Edit->setTextCursor(selection);
  // The new table replaces the selection, an edit that clears redo, so redo is off and undo is on.
  QVERIFY(!f.Actions->rvActionRedo1->isEnabled());
  QVERIFY(f.Actions->rvActionUndo1->isEnabled());
}

// Random editing as a user does it: typing, Enter, selections both ways, character formats,
// lists, tables, undo and redo, and storing the note and loading it again, which must give the
// same text and, written again, the same body. Seeded and repeatable: QUILLERY_EDITOR_SEED picks
// the seed, QUILLERY_EDITOR_STEPS the number of steps (the long run); run it under
// AddressSanitizer to find what the editor's document, its lists and its undo get wrong.
void TestEditor::randomEditingKeepsTheNoteBody() {
  // An unset or non-numeric variable gives Default.
  const auto fromEnvironment = [](const char* Name, quint64 Default) {
    bool ok = false;
    const quint64 value = qEnvironmentVariable(Name).toULongLong(&ok);
    return ok ? value : Default;
  };
  // The seed and the step count come from the environment when set, otherwise from the defaults
  // here.
  const quint64 seed = fromEnvironment("QUILLERY_EDITOR_SEED", 20251213);
  const int steps = int(fromEnvironment("QUILLERY_EDITOR_STEPS", 400));
  QRandomGenerator random(seed);
  TEditorFixture f;
  QApplication::setActiveWindow(&f.Window);
  f.Edit->setFocus();
  TrvActions* a = f.Actions;
  // bounded excludes its limit, so at(Limit) is uniform over 0 to Limit inclusive.
  const auto at = [&](int Limit) { return int(random.bounded(Limit + 1)); };
  const QStringList words = {"alpha", "beta ", "gamma", " ", "delta epsilon", "x"};
  for (int step = 0; step < steps; ++step) {
    // characterCount includes the final paragraph separator, so last is the last valid cursor
    // position. For "ab" the count is 3 and last is 2.
    const int last = f.Edit->document()->characterCount() - 1;
    // Fourteen kinds of step. Kinds 0 and 1 both type a word, so typing is twice as likely as any
    // other single kind.
    const int kind = int(random.bounded(14));
    switch (kind) {
    case 0:
    case 1:
      QTest::keyClicks(f.Edit, words[int(random.bounded(words.size()))]);
      break;
    case 2:
      QTest::keyClick(f.Edit, Qt::Key_Return);
      break;
    case 3:
      f.Select(at(last), at(last));
      break;
    case 4: {
      // Both ends are drawn independently, so the selection is made backwards about as often as
      // forwards.
      const int from = at(last), to = at(last);
      f.Select(from, to);
      break;
    }
    case 5:
      QTest::keyClick(f.Edit, random.bounded(2) ? Qt::Key_B : Qt::Key_I, Qt::ControlModifier);
      break;
    case 6:
      (random.bounded(2) ? a->rvActionParaBullets1 : a->rvActionParaNumbering1)->trigger();
      break;
    case 7: {
      TRvTableSpec shape;
      shape.Columns = 1 + int(random.bounded(3));
      shape.Rows = 1 + int(random.bounded(2));
      shape.WidthKind =
          random.bounded(2) ? TRvTableSpec::TWidth::Percent : TRvTableSpec::TWidth::Fixed;
      shape.Width =
          shape.WidthKind == TRvTableSpec::TWidth::Percent ? 40 + random.bounded(61) : 300;
      QTextCursor cursor = f.Edit->textCursor();
      // The cursor is handed back only when the table went in.
      if (RvInsertTable(cursor, shape)) f.Edit->setTextCursor(cursor);
      break;
    }
    case 8:
      f.Edit->undo();
      break;
    case 9:
      f.Edit->redo();
      break;
    case 10:
      QTest::keyClick(f.Edit, random.bounded(2) ? Qt::Key_Backspace : Qt::Key_Delete);
      break;
    case 11:
      // Sizes from 8 to 27 points.
      a->ApplyFontSize(8 + int(random.bounded(20)));
      break;
    case 12:
      (random.bounded(2) ? a->rvActionFontGrow1 : a->rvActionFontShrink1)->trigger();
      break;
    case 13: {
      // Store and load again, as moving to another note and back does.
      const QString text = f.Edit->toPlainText();
      const std::string body = f.Window.GetNoteText();
      f.Edit->clear();
      f.Window.SetNoteText(body);
      // The seed and step are reported so that a failure can be repeated by setting the same seed.
      const QString where = QString("seed %1, step %2").arg(seed).arg(step);
      QVERIFY2(f.Edit->toPlainText() == text, qPrintable(where));
      QVERIFY2(f.Window.GetNoteText() == body, qPrintable(where));
      break;
    }
    }
  }
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
