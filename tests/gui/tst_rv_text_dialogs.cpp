// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's font, paragraph, list and character case dialogs: they hand back only what the
// user touched, every control round-trips its value, lists and case changes apply as one undo
// step without losing formats, and the dialogs speak the editor's language.

#include "editor/dialogs/uRvCharCaseDialog.h"
#include "editor/dialogs/uRvColorButton.h"
#include "editor/dialogs/uRvFontDialog.h"
#include "editor/dialogs/uRvListDialog.h"
#include "editor/dialogs/uRvParagraphDialog.h"
#include "helpers/uGuiTestGlobals.h"
#include "richtext/uRtfDocumentSink.h"
#include "richtext/uRtfTextProperties.h"
#include "richtext/uRtfWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Looks a child widget up by object name and stops the whole run with qFatal when it is missing,
// so a renamed control fails loudly here instead of as a null dereference later in a test.
template <typename T> T* Child(QObject* Parent, const char* Name) {
  T* child = Parent->findChild<T*>(Name);
  if (!child) qFatal("no child %s", Name);
  return child;
}

// Sorts the property ids of a format so that comparing two key lists checks the same set of
// properties, whatever order they were stored in.
QList<int> Keys(const QTextFormat& Format) {
  QList<int> keys = Format.properties().keys();
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Takes its list by value and sorts that copy, so expected lists written in any order in the data
// rows compare equal to the output of Keys.
QList<int> Sorted(QList<int> Keys) {
  std::sort(Keys.begin(), Keys.end());
  return Keys;
}

// A family that is installed and is not the one Qt falls back to.
QString SomeFamily(int Index) {
  // Index wraps modulo the number of installed families, so any index works on any machine; with
  // no families at all it returns an empty string.
  const QStringList families = QFontDatabase::families();
  return families.isEmpty() ? QString() : families.at(Index % families.size());
}

// Everything the font dialog can show, none of it a default.
QTextCharFormat FullCharFormat() {
  // Every property is set away from its default, so a dialog that drops or resets any control on
  // the way in and back out changes one of these values and shows up in the round-trip tests.
  QTextCharFormat format;
  format.setFontFamilies({SomeFamily(1)});
  format.setFontWeight(QFont::Bold);
  format.setFontItalic(true);
  format.setFontPointSize(13.5);
  format.setFontUnderline(true);
  format.setFontStrikeOut(true);
  format.setFontOverline(true);
  format.setFontCapitalization(QFont::AllUppercase);
  format.setForeground(QColor(10, 20, 30));
  format.setBackground(QColor(200, 210, 220));
  format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
  format.setFontLetterSpacing(2.0); // 1.5 points
  return format;
}

// Mirrors FullCharFormat for paragraphs: alignment, margins, a negative first-line indent, an
// at-least line height, both keep flags and one tab stop of each of the four kinds, the delimiter
// stop using a comma.
QTextBlockFormat FullBlockFormat() {
  QTextBlockFormat format;
  format.setAlignment(Qt::AlignRight);
  format.setLeftMargin(30);
  format.setRightMargin(15.5);
  format.setTextIndent(-20);
  format.setTopMargin(6);
  format.setBottomMargin(12.25);
  format.setLineHeight(21, QTextBlockFormat::MinimumHeight);
  format.setProperty(RtfText::KeepWithNext, true);
  format.setProperty(RtfText::KeepTogether, true);
  QList<QTextOption::Tab> tabs;
  tabs << QTextOption::Tab(50, QTextOption::LeftTab)
       << QTextOption::Tab(120, QTextOption::CenterTab)
       << QTextOption::Tab(200, QTextOption::RightTab)
       << QTextOption::Tab(300, QTextOption::DelimiterTab, QLatin1Char(','));
  // Stops are listed in rising position order (50, 120, 200, 300 px), which the tab tests rely on
  // when they index the list.
  format.setTabPositions(tabs);
  return format;
}

// A document of paragraphs with the given texts.
void Fill(QTextDocument& Document, const QStringList& Paragraphs) {
  // setPlainText turns each newline into a block boundary, so N strings give N paragraphs numbered
  // 0 to N-1 in the order given.
  Document.setPlainText(Paragraphs.join(QLatin1Char('\n')));
}

QTextCursor SelectBlocks(QTextDocument& Document, int First, int Last) {
  // The cursor's anchor sits at the start of block First; findBlockByNumber on a number past the
  // end gives an invalid block.
  QTextCursor cursor(Document.findBlockByNumber(First));
  const QTextBlock last = Document.findBlockByNumber(Last);
  // position + length - 1 is the spot just before the last block's separator, so the selection
  // ends at the end of that block's text and does not reach into the following paragraph.
  cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
  return cursor;
}

// The marker of each paragraph ("" outside lists): what a reader sees of the numbering.
QStringList Markers(const QTextDocument& Document) {
  // One entry per block, in document order, so two documents compare equal only when every
  // paragraph shows the same marker.
  QStringList markers;
  for (QTextBlock block = Document.begin(); block.isValid(); block = block.next()) {
    const QTextList* list = block.textList();
    // Blocks outside any list fall into the undefined case and give an empty string; a list whose
    // style is undefined gives "?" so it cannot pass for a plain paragraph.
    switch (list ? list->format().style() : QTextListFormat::ListStyleUndefined) {
    case QTextListFormat::ListStyleUndefined:
      markers << (list ? "?" : "");
      break;
    case QTextListFormat::ListDisc:
      markers << QString::fromUtf8("\u2022");
      break;
    case QTextListFormat::ListCircle:
      markers << QString::fromUtf8("\u25E6");
      break;
    case QTextListFormat::ListSquare:
      markers << QString::fromUtf8("\u25AA");
      break;
    default:
      // Numbered styles go through QTextList::itemText, which applies the list's numbering, prefix
      // and suffix, so "1." or "(ii)" here is what the editor would draw.
      markers << list->itemText(block);
    }
  }
  return markers;
}

// The change is one step for the user: one undo level, and undoing it once gives back exactly
// the document before.
void CheckOneUndoStep(QTextDocument& Document, const std::function<void()>& Change) {
  // The HTML export covers text, block and character formats and lists, so equality of two exports
  // is a strict check that undo restored everything.
  const QString before = Document.toHtml();
  // undoCommandAdded fires once per new undo level, so exactly one emission means the whole change
  // was grouped into a single edit block.
  QSignalSpy levels(&Document, &QTextDocument::undoCommandAdded);
  Change();
  QCOMPARE(levels.count(), 1);
  // Guards against a change that did nothing, which would also produce one or zero levels and pass
  // the undo comparison trivially.
  QVERIFY(Document.toHtml() != before);
  Document.undo();
  QCOMPARE(Document.toHtml(), before);
  // Redo puts the change back, so the caller can go on to inspect the changed document after this
  // check.
  Document.redo();
}

} // namespace

// What QCOMPARE shows of a list choice.
char* toString(const TRvListChoice& Choice) {
  // Builds one readable line from every field of the choice so a failed QCOMPARE of two choices
  // shows which field differs; QTest takes ownership of the returned buffer.
  return QTest::toString(QStringLiteral("kind %1 style %2 '%3' '%4' restart %5 level %6 at %7")
                             .arg(int(Choice.Kind))
                             .arg(int(Choice.Style))
                             .arg(Choice.Prefix, Choice.Suffix)
                             .arg(int(Choice.Restart))
                             .arg(Choice.Level)
                             .arg(Choice.TextPosition));
}

// Each slot builds its own dialogs and documents; TGuiTestGlobals is set up inside the slots that
// create widgets, and the list and case helpers that only edit documents run without it.
class TestRvTextDialogs : public QObject {
  Q_OBJECT
private slots:
  // ---- font dialog ----

  void fontDialogGivesOnlyWhatWasTouched_data() {
    // Each row names one control and the exact property ids that touching it must put into the
    // changed format, no more and no fewer.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<int>>("properties");
    using P = QTextFormat;
    QTest::newRow("family from the list") << "lbFamily" << QList<int>{P::FontFamilies};
    QTest::newRow("family typed") << "edFamily" << QList<int>{P::FontFamilies};
    // One style entry sets both weight and italic, since a style like "Bold Italic" covers both.
    QTest::newRow("style") << "lbStyle" << QList<int>{P::FontWeight, P::FontItalic};
    QTest::newRow("size from the list") << "lbSize" << QList<int>{P::FontPointSize};
    QTest::newRow("size typed") << "edSize" << QList<int>{P::FontPointSize};
    QTest::newRow("underline") << "cbUnderline" << QList<int>{P::TextUnderlineStyle};
    QTest::newRow("strike out") << "cbStrikeOut" << QList<int>{P::FontStrikeOut};
    QTest::newRow("overline") << "cbOverline" << QList<int>{P::FontOverline};
    QTest::newRow("all capitals") << "cbAllCaps" << QList<int>{P::FontCapitalization};
    QTest::newRow("colour") << "btnColor" << QList<int>{P::ForegroundBrush};
    QTest::newRow("background") << "btnBackColor" << QList<int>{P::BackgroundBrush};
    QTest::newRow("script") << "rbSubscript" << QList<int>{P::TextVerticalAlignment};
    // Spacing carries its type as well as its amount, because a letter spacing value means nothing
    // without knowing whether it is absolute or a percentage.
    QTest::newRow("spacing") << "seSpacing"
                             << QList<int>{P::FontLetterSpacing, P::FontLetterSpacingType};
  }
  void fontDialogGivesOnlyWhatWasTouched() {
    QFETCH(QString, control);
    QFETCH(QList<int>, properties);
    TGuiTestGlobals globals;
    // Advanced mode is used so every control in the data table, including the script and spacing
    // ones, exists.
    TRvFontDialog dialog(TRvFontDialog::TMode::Advanced);
    dialog.SetFormat(FullCharFormat());
    // Right after SetFormat nothing has been touched, so the changed format must be empty even
    // though the shown values all differ from defaults.
    QVERIFY(dialog.ChangedFormat().properties().isEmpty());

    const QByteArray name = control.toLatin1();
    if (control == "lbFamily") {
      // Row 0 is picked because FullCharFormat uses family 1, so selecting row 0 is a real change
      // when more than one family is installed.
      Child<QListWidget>(&dialog, name)->setCurrentRow(0);
    } else if (control == "edFamily") {
      auto* edit = Child<QLineEdit>(&dialog, name);
      edit->clear();
      // A family name that is not installed must still be handed back as typed rather than
      // replaced by a list entry.
      QTest::keyClicks(edit, "No Such Family");
    } else if (control == "lbStyle") {
      Child<QListWidget>(&dialog, name)->setCurrentRow(0);
    } else if (control == "lbSize") {
      Child<QListWidget>(&dialog, name)->setCurrentRow(0);
    } else if (control == "edSize") {
      auto* edit = Child<QLineEdit>(&dialog, name);
      edit->clear();
      QTest::keyClicks(edit, "22");
    } else if (control.startsWith("btn")) {
      // An invalid colour is the automatic colour or no fill, which must count as a change away
      // from the set colours.
      Child<TRvColorButton>(&dialog, name)->ChooseColor(QColor());
    } else if (control == "seSpacing") {
      // The box is in points; -2 points becomes -2 * 96 / 72 = -2.67 px, which the check below
      // expects.
      Child<QDoubleSpinBox>(&dialog, name)->setValue(-2);
    } else {
      Child<QAbstractButton>(&dialog, name)->click();
    }
    const QTextCharFormat changed = dialog.ChangedFormat();
    // Touching one control hands back only its own properties, so applying the result to a
    // selection cannot overwrite the rest of each run's formatting.
    QCOMPARE(Keys(changed), Sorted(properties));

    // The new values themselves.
    if (control == "lbFamily")
      QCOMPARE(changed.fontFamilies().toStringList(), QStringList{SomeFamily(0)});
    if (control == "edFamily")
      QCOMPARE(changed.fontFamilies().toStringList(), QStringList{"No Such Family"});
    if (control == "lbStyle") {
      QCOMPARE(changed.fontWeight(), int(QFont::Normal));
      QCOMPARE(changed.fontItalic(), false);
    }
    if (control == "lbSize")
      QCOMPARE(changed.fontPointSize(), qreal(QFontDatabase::standardSizes().constFirst()));
    if (control == "edSize") QCOMPARE(changed.fontPointSize(), 22.0);
    if (control == "cbUnderline") QCOMPARE(changed.underlineStyle(), QTextCharFormat::NoUnderline);
    if (control == "cbStrikeOut") QCOMPARE(changed.fontStrikeOut(), false);
    if (control == "cbOverline") QCOMPARE(changed.fontOverline(), false);
    if (control == "cbAllCaps") QCOMPARE(changed.fontCapitalization(), QFont::MixedCase);
    // Automatic colour and no fill are brushes without a style, which the writer leaves out.
    if (control == "btnColor") QCOMPARE(changed.foreground().style(), Qt::NoBrush);
    if (control == "btnBackColor") QCOMPARE(changed.background().style(), Qt::NoBrush);
    if (control == "rbSubscript")
      QCOMPARE(changed.verticalAlignment(), QTextCharFormat::AlignSubScript);
    if (control == "seSpacing") {
      QCOMPARE(changed.fontLetterSpacingType(), QFont::AbsoluteSpacing);
      // FullCharFormat's 2 px spacing shows as 1.5 points; here the conversion goes the other way,
      // points times 96/72 into pixels.
      QCOMPARE(changed.fontLetterSpacing(), -2.0 * 96 / 72);
    }

    // Merged into a run of another format, it changes that one property and keeps the rest.
    QTextCharFormat other;
    other.setFontPointSize(8);
    other.setFontWeight(QFont::Bold);
    other.setForeground(QColor(Qt::green));
    QTextCharFormat merged = other;
    merged.merge(changed);
    // Only the properties the row did not touch are checked, because a touched one is expected to
    // take the dialog's value.
    for (const int property : {int(QTextFormat::FontPointSize), int(QTextFormat::FontWeight),
                               int(QTextFormat::ForegroundBrush)})
      if (!properties.contains(property))
        QCOMPARE(merged.property(property), other.property(property));
  }

  // Touching each control and restoring its value must give back the very format that was shown,
  // proving that showing and reading each control are exact inverses.
  void fontDialogRoundTripsEveryControl() {
    TGuiTestGlobals globals;
    const QTextCharFormat source = FullCharFormat();
    TRvFontDialog dialog(TRvFontDialog::TMode::Advanced);
    dialog.SetFormat(source);
    // The typed-family and size fields show the format's own values, with the size printed without
    // trailing zeros.
    QCOMPARE(Child<QLineEdit>(&dialog, "edFamily")->text(), SomeFamily(1));
    QCOMPARE(Child<QLineEdit>(&dialog, "edStyle")->text(), QString("Bold Italic"));
    QCOMPARE(Child<QLineEdit>(&dialog, "edSize")->text(), QString("13.5"));
    QCOMPARE(Child<TRvColorButton>(&dialog, "btnColor")->Color(), QColor(10, 20, 30));
    // The 2 px absolute spacing from FullCharFormat shows as 1.5 points, 2 * 72 / 96.
    QCOMPARE(Child<QDoubleSpinBox>(&dialog, "seSpacing")->value(), 1.5);
    QVERIFY(Child<QRadioButton>(&dialog, "rbSuperscript")->isChecked());

    // Touch every control and put its value back: the result is the format shown.
    auto* family = Child<QListWidget>(&dialog, "lbFamily");
    const int familyRow = family->currentRow();
    // Moving to another row and back makes the control touched while ending on the original
    // family.
    family->setCurrentRow(familyRow == 0 ? 1 : 0);
    family->setCurrentRow(familyRow);
    auto* style = Child<QListWidget>(&dialog, "lbStyle");
    style->setCurrentRow(0);
    // Row 3 is expected to be the style shown, Bold Italic, so this sequence also marks the style
    // as touched without changing it.
    style->setCurrentRow(3);
    auto* size = Child<QLineEdit>(&dialog, "edSize");
    size->clear();
    QTest::keyClicks(size, "13.5");
    for (const char* box : {"cbUnderline", "cbStrikeOut", "cbOverline", "cbAllCaps"}) {
      Child<QCheckBox>(&dialog, box)->click();
      Child<QCheckBox>(&dialog, box)->click();
    }
    auto* color = Child<TRvColorButton>(&dialog, "btnColor");
    // Choosing the colour the button already shows still counts as touched, so the colour lands in
    // the changed format unchanged.
    color->ChooseColor(color->Color());
    auto* back = Child<TRvColorButton>(&dialog, "btnBackColor");
    back->ChooseColor(back->Color());
    Child<QRadioButton>(&dialog, "rbSuperscript")->click();
    auto* spacing = Child<QDoubleSpinBox>(&dialog, "seSpacing");
    // Going through 0 and back to 1.5 points makes the box touched; reading it must return exactly
    // 2 px again, not a rounded value.
    spacing->setValue(0);
    spacing->setValue(1.5);

    const QTextCharFormat changed = dialog.ChangedFormat();
    // Every control was touched, so every property of the source must be present and, below, hold
    // exactly the source value.
    QCOMPARE(Keys(changed), Keys(source));
    for (const int property : Keys(source))
      QCOMPARE(changed.property(property), source.property(property));
  }

  void standardFontDialogOffersNoAdvancedControls() {
    TGuiTestGlobals globals;
    TRvFontDialog dialog(TRvFontDialog::TMode::Standard);
    // Standard mode builds none of the advanced widgets at all, not merely hides them; pcFont is
    // the tab widget that holds them.
    for (const char* name :
         {"cbOverline", "cbAllCaps", "btnBackColor", "rbSuperscript", "seSpacing", "pcFont"})
      QVERIFY2(!dialog.findChild<QWidget*>(name), name);
    dialog.SetFormat(FullCharFormat());
    for (const char* name : {"cbUnderline", "cbStrikeOut"})
      Child<QCheckBox>(&dialog, name)->click();
    // Only the two toggled boxes come back, even though the format given to SetFormat also held
    // advanced properties the standard dialog has no control for.
    QCOMPARE(Keys(dialog.ChangedFormat()),
             Sorted({QTextFormat::TextUnderlineStyle, QTextFormat::FontStrikeOut}));
  }

  void fontDialogFillsInTheDocumentFontAndRefusesBadSizes() {
    TGuiTestGlobals globals;
    TRvFontDialog dialog(TRvFontDialog::TMode::Standard);
    // Plain text at the caret: the document's font, shown, not handed back.
    dialog.SetFormat(QTextCharFormat(), QFont(SomeFamily(2), 11));
    QCOMPARE(Child<QLineEdit>(&dialog, "edFamily")->text(), SomeFamily(2));
    QCOMPARE(Child<QLineEdit>(&dialog, "edSize")->text(), QString("11"));
    // A font with no bold or italic reads as the Regular style in English.
    QCOMPARE(Child<QLineEdit>(&dialog, "edStyle")->text(), QString("Regular"));
    // Values filled in from the document font are only shown and are not handed back, so they stay
    // out of the changed format.
    QVERIFY(dialog.ChangedFormat().properties().isEmpty());
    dialog.SetFormat(QTextCharFormat());
    // Without a document font and without a family in the format, the family field stays empty.
    QVERIFY(Child<QLineEdit>(&dialog, "edFamily")->text().isEmpty());

    auto* size = Child<QLineEdit>(&dialog, "edSize");
    const struct {
      const char* Typed;
      double Points; // 0: no size handed back
    } cases[] = {{"0", 0}, {"abc", 0}, {"", 0}, {"10.3", 10.5}, {"99999", 1638}, {"0.4", 1}};
    for (const auto& c : cases) {
      size->clear();
      QTest::keyClicks(size, c.Typed);
      const QTextCharFormat changed = dialog.ChangedFormat();
      // A case with Points 0 requires the size property to be absent, not present with a zero
      // value.
      if (c.Points == 0)
        QVERIFY2(!changed.hasProperty(QTextFormat::FontPointSize), c.Typed);
      else
        QCOMPARE(changed.fontPointSize(), c.Points);
    }
  }

  void fontDialogSurvivesHostileFormats() {
    TGuiTestGlobals globals;
    QTextCharFormat format;
    // NaN and infinity in size and spacing, a negative weight and a 5000-character family name
    // must neither crash nor be shown as numbers.
    format.setFontPointSize(std::numeric_limits<qreal>::quiet_NaN());
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    format.setFontLetterSpacing(std::numeric_limits<qreal>::infinity());
    format.setFontWeight(-5);
    format.setFontFamilies({QString(5000, QChar('x'))});
    TRvFontDialog dialog(TRvFontDialog::TMode::Advanced);
    dialog.SetFormat(format);
    dialog.resize(600, 500);
    // Grabbing renders the dialog, so painting and layout with these values get exercised too.
    QVERIFY(!dialog.grab().isNull());
    // A NaN size shows as an empty field and an infinite spacing as 0 rather than as text the box
    // cannot hold.
    QVERIFY(Child<QLineEdit>(&dialog, "edSize")->text().isEmpty());
    QCOMPARE(Child<QDoubleSpinBox>(&dialog, "seSpacing")->value(), 0.0);
    // Cleaning the shown values for display does not count as a user change, so nothing comes
    // back.
    QVERIFY(dialog.ChangedFormat().properties().isEmpty());
  }

  // ---- paragraph dialog ----

  void paragraphDialogGivesOnlyWhatWasTouched_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<int>>("properties");
    using P = QTextFormat;
    QTest::newRow("alignment") << "rbJustify" << QList<int>{P::BlockAlignment};
    // Changing the left indent hands back the indent level as well, because the level is folded
    // into the margin (see the indent level test).
    QTest::newRow("left") << "seLeft" << QList<int>{P::BlockLeftMargin, P::BlockIndent};
    QTest::newRow("right") << "seRight" << QList<int>{P::BlockRightMargin};
    QTest::newRow("first line") << "seFirst" << QList<int>{P::TextIndent};
    QTest::newRow("before") << "seBefore" << QList<int>{P::BlockTopMargin};
    QTest::newRow("after") << "seAfter" << QList<int>{P::BlockBottomMargin};
    // The spacing kind and its value are stored together, so either control hands back both line
    // height properties.
    QTest::newRow("line spacing") << "cmbLineSpacing"
                                  << QList<int>{P::LineHeight, P::LineHeightType};
    QTest::newRow("line value") << "seLineValue" << QList<int>{P::LineHeight, P::LineHeightType};
    QTest::newRow("keep with next") << "cbKeepWithNext" << QList<int>{RtfText::KeepWithNext};
    QTest::newRow("keep together") << "cbKeepTogether" << QList<int>{RtfText::KeepTogether};
    // Delete All is the only tab control that needs no selection, so it stands for the tab list
    // here; an empty list is still handed back.
    QTest::newRow("tabs") << "btnTabDeleteAll" << QList<int>{P::TabPositions};
  }
  void paragraphDialogGivesOnlyWhatWasTouched() {
    QFETCH(QString, control);
    QFETCH(QList<int>, properties);
    TGuiTestGlobals globals;
    TRvParagraphDialog dialog;
    dialog.SetFormat(FullBlockFormat());
    QVERIFY(dialog.ChangedFormat().properties().isEmpty());
    const QByteArray name = control.toLatin1();
    // Every box whose name starts with "se" is a length or multiple box; adding 1 moves it by one
    // of its own units.
    if (control.startsWith("se")) {
      auto* box = Child<QDoubleSpinBox>(&dialog, name);
      box->setValue(box->value() + 1);
    } else if (control == "cmbLineSpacing") {
      auto* combo = Child<QComboBox>(&dialog, name);
      // setCurrentIndex alone does not emit activated, which is the user-choice signal; emitting
      // it by hand mimics picking the entry. Index 2 is the Double kind, matching the enum order
      // used in the line spacing test.
      combo->setCurrentIndex(2);
      emit combo->activated(2);
    } else {
      Child<QAbstractButton>(&dialog, name)->click();
    }
    const QTextBlockFormat changed = dialog.ChangedFormat();
    QCOMPARE(Keys(changed), Sorted(properties));
    if (control == "rbJustify") QCOMPARE(changed.alignment(), Qt::Alignment(Qt::AlignJustify));
    // A changed left indent comes back as a margin with level 0, so the level is not added on top
    // of it again.
    if (control == "seLeft") QCOMPARE(changed.indent(), 0);
    // The right margin was 15.5 px; one more centimetre is 96 / 2.54 = 37.8 px, within the 0.2 px
    // the shown rounding allows.
    if (control == "seRight") QVERIFY(qAbs(changed.rightMargin() - (15.5 + 96 / 2.54)) < 0.2);
    if (control == "cmbLineSpacing") {
      QCOMPARE(changed.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
      // Double spacing is a proportional height of 200 percent.
      QCOMPARE(changed.lineHeight(), 200.0);
    }
    if (control == "seLineValue") {
      QCOMPARE(changed.lineHeightType(), int(QTextBlockFormat::MinimumHeight));
      // At least 21 px plus one centimetre, keeping the MinimumHeight kind from FullBlockFormat.
      QVERIFY(qAbs(changed.lineHeight() - (21 + 96 / 2.54)) < 0.2);
    }
    if (control == "cbKeepWithNext") QCOMPARE(changed.boolProperty(RtfText::KeepWithNext), false);
    if (control == "cbKeepTogether") QCOMPARE(changed.boolProperty(RtfText::KeepTogether), false);
    if (control == "btnTabDeleteAll") QVERIFY(changed.tabPositions().isEmpty());
  }

  void paragraphDialogRoundTripsEveryControl() {
    TGuiTestGlobals globals;
    const QTextBlockFormat source = FullBlockFormat();
    TRvParagraphDialog dialog;
    dialog.SetFormat(source);
    QVERIFY(Child<QRadioButton>(&dialog, "rbRight")->isChecked());
    // 30 px is 30 * 2.54 / 96 = 0.79375 cm, shown to two places as 0.79; the first-line indent of
    // -20 px likewise shows as -0.53.
    QCOMPARE(Child<QDoubleSpinBox>(&dialog, "seLeft")->value(), 0.79); // 30 px
    QCOMPARE(Child<QDoubleSpinBox>(&dialog, "seFirst")->value(), -0.53);
    // The at-least kind from FullBlockFormat selects the entry whose index equals that enum value.
    QCOMPARE(Child<QComboBox>(&dialog, "cmbLineSpacing")->currentIndex(),
             int(TRvParagraphDialog::TLineSpacing::AtLeast));
    QCOMPARE(Child<QListWidget>(&dialog, "lbTabs")->count(), 4);

    // Clicking the radio button that is already checked still marks alignment as touched.
    Child<QRadioButton>(&dialog, "rbRight")->click();
    for (const char* name :
         {"seLeft", "seRight", "seFirst", "seBefore", "seAfter", "seLineValue"}) {
      auto* box = Child<QDoubleSpinBox>(&dialog, name);
      const double value = box->value();
      box->setValue(value + 1);
      // Returning to the shown, rounded value must hand back the original pixels, so the dialog
      // keeps the exact value while the box is unchanged.
      box->setValue(value);
    }
    for (const char* name : {"cbKeepWithNext", "cbKeepTogether"}) {
      Child<QCheckBox>(&dialog, name)->click();
      Child<QCheckBox>(&dialog, name)->click();
    }
    // Setting a stop where one is changes nothing but counts as touched.
    Child<QListWidget>(&dialog, "lbTabs")->setCurrentRow(2);
    Child<QPushButton>(&dialog, "btnTabSet")->click();

    const QTextBlockFormat changed = dialog.ChangedFormat();
    QCOMPARE(changed.alignment(), source.alignment());
    // Pixels come back exactly while the boxes show what they were given.
    QCOMPARE(changed.leftMargin(), source.leftMargin());
    QCOMPARE(changed.rightMargin(), source.rightMargin());
    QCOMPARE(changed.textIndent(), source.textIndent());
    QCOMPARE(changed.topMargin(), source.topMargin());
    QCOMPARE(changed.bottomMargin(), source.bottomMargin());
    QCOMPARE(changed.lineHeightType(), source.lineHeightType());
    QCOMPARE(changed.lineHeight(), source.lineHeight());
    // Clicking each keep box twice ends on the original checked state, so both flags come back
    // true.
    QCOMPARE(changed.boolProperty(RtfText::KeepWithNext), true);
    QCOMPARE(changed.boolProperty(RtfText::KeepTogether), true);
    // Keeping lines together is no switch off of wrapping.
    QVERIFY(!changed.hasProperty(QTextFormat::BlockNonBreakableLines));
    // The tab list must come back with the same positions, kinds and delimiters after re-setting
    // one of the stops.
    QVERIFY(changed.tabPositions() == source.tabPositions());
  }

  void paragraphDialogCountsTheIndentLevelIntoTheLeftIndent() {
    TGuiTestGlobals globals;
    QTextBlockFormat format;
    format.setLeftMargin(10);
    // Level 2 with an indent width of 30 px (passed to SetFormat) plus a 10 px margin gives 70 px
    // in total.
    format.setIndent(2);
    TRvParagraphDialog dialog;
    dialog.SetFormat(format, 30);
    auto* left = Child<QDoubleSpinBox>(&dialog, "seLeft");
    // 70 px is 70 * 2.54 / 96 = 1.852 cm, shown as 1.85.
    QCOMPARE(left->value(), 1.85); // 70 px
    left->setValue(2.0);
    const QTextBlockFormat changed = dialog.ChangedFormat();
    QCOMPARE(changed.indent(), 0);
    // The new 2 cm is handed back as a pure margin of 2 * 96 / 2.54 = 75.59 px with the level
    // cleared, so no level width is added on top.
    QVERIFY(qAbs(changed.leftMargin() - 2.0 * 96 / 2.54) < 1e-9);
  }

  void lineSpacingKindsMapToQtAndSurviveSaving_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("qtType");
    QTest::addColumn<double>("qtHeight");
    using K = TRvParagraphDialog::TLineSpacing;
    // Single spacing maps to Qt's single height with a zero height value, while the dialog reads
    // it back as 1.0.
    QTest::newRow("single") << int(K::Single) << 1.0 << int(QTextBlockFormat::SingleHeight) << 0.0;
    QTest::newRow("1.5 lines") << int(K::OneAndHalf) << 1.5
                               << int(QTextBlockFormat::ProportionalHeight) << 150.0;
    QTest::newRow("double") << int(K::Double) << 2.0 << int(QTextBlockFormat::ProportionalHeight)
                            << 200.0;
    // A multiple of 1.15 becomes a proportional height of 115 percent: the value times 100.
    QTest::newRow("multiple") << int(K::Multiple) << 1.15
                              << int(QTextBlockFormat::ProportionalHeight) << 115.0;
    // Length kinds pass their pixel value through unchanged, at least as MinimumHeight and exactly
    // as FixedHeight.
    QTest::newRow("at least") << int(K::AtLeast) << 20.0 << int(QTextBlockFormat::MinimumHeight)
                              << 20.0;
    QTest::newRow("exactly") << int(K::Exactly) << 18.0 << int(QTextBlockFormat::FixedHeight)
                             << 18.0;
  }
  void lineSpacingKindsMapToQtAndSurviveSaving() {
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(int, qtType);
    QFETCH(double, qtHeight);
    using K = TRvParagraphDialog::TLineSpacing;
    QTextBlockFormat format;
    // The static helpers are checked first without any widget, so a mapping fault shows up apart
    // from the controls.
    TRvParagraphDialog::SetLineSpacing(format, K(kind), value);
    QCOMPARE(format.lineHeightType(), qtType);
    QCOMPARE(format.lineHeight(), qtHeight);
    double read = 0;
    // LineSpacingOf must recover both the kind and the dialog value, making it the inverse of
    // SetLineSpacing for each row.
    QCOMPARE(int(TRvParagraphDialog::LineSpacingOf(format, read)), kind);
    QCOMPARE(read, value);

    // Through the dialog's controls, and through RTF.
    TGuiTestGlobals globals;
    TRvParagraphDialog dialog;
    dialog.SetFormat(QTextBlockFormat());
    auto* combo = Child<QComboBox>(&dialog, "cmbLineSpacing");
    // The combo entries follow the enum order, so the kind's integer value is also its index.
    combo->setCurrentIndex(kind);
    emit combo->activated(kind);
    auto* box = Child<QDoubleSpinBox>(&dialog, "seLineValue");
    const bool length = K(kind) == K::AtLeast || K(kind) == K::Exactly;
    // The value box is enabled only for kinds that take a number: at least, exactly and multiple.
    QCOMPARE(box->isEnabled(), length || K(kind) == K::Multiple);
    if (K(kind) == K::Multiple) box->setValue(value);
    // Length kinds are typed in centimetres; 20 px becomes 20 * 2.54 / 96 = 0.529 cm, and the
    // box's rounding is why the check below allows 0.2 px.
    if (length) box->setValue(value * 2.54 / 96);
    const QTextBlockFormat changed = dialog.ChangedFormat();
    QCOMPARE(changed.lineHeightType(), qtType);
    QVERIFY2(qAbs(changed.lineHeight() - qtHeight) < 0.2,
             qPrintable(QString::number(changed.lineHeight())));

    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("line");
    // The changed format is merged into a one-line document so the writer has a real paragraph to
    // save.
    cursor.mergeBlockFormat(changed);
    QTextDocument reread;
    LoadRtfDocument(reread, WriteRtfDocument(document));
    // Saved in whole twips (lengths) or twentieths of a line (proportions).
    double after = 0;
    const QTextBlockFormat rereadFormat = reread.begin().blockFormat();
    QCOMPARE(int(TRvParagraphDialog::LineSpacingOf(rereadFormat, after)), kind);
    QCOMPARE(rereadFormat.lineHeightType(), qtType);
    // Tolerance is half a twip for lengths (a pixel at 96 dpi is 15 twips, so 0.5 / 15 px) and
    // half a percent for proportions.
    QVERIFY(qAbs(rereadFormat.lineHeight() - changed.lineHeight()) <= (length ? 0.5 / 15 : 0.5));
  }

  void tabStopsKeepTheirKinds() {
    TGuiTestGlobals globals;
    TRvParagraphDialog dialog;
    dialog.SetFormat(FullBlockFormat());
    auto* position = Child<QDoubleSpinBox>(&dialog, "seTabPosition");
    auto* list = Child<QListWidget>(&dialog, "lbTabs");
    auto* set = Child<QPushButton>(&dialog, "btnTabSet");
    // A new left stop at 1 cm goes first; the others keep kind and delimiter.
    Child<QRadioButton>(&dialog, "rbTabLeft")->click();
    // 1 cm is 37.8 px, less than the first existing stop at 50 px, so the new stop sorts to the
    // front and becomes the selected row.
    position->setValue(1.0);
    set->click();
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->currentRow(), 0);
    QList<QTextOption::Tab> tabs = dialog.ChangedFormat().tabPositions();
    QCOMPARE(tabs.size(), 5);
    QVERIFY(qAbs(tabs[0].position - 96 / 2.54) < 1e-9);
    QCOMPARE(tabs[0].type, QTextOption::LeftTab);
    QCOMPARE(tabs[2].type, QTextOption::CenterTab);
    QCOMPARE(tabs[3].type, QTextOption::RightTab);
    // Indices 2 to 4 are the old centre, right and delimiter stops, each shifted by one behind the
    // new left stop.
    QCOMPARE(tabs[4].type, QTextOption::DelimiterTab);
    QCOMPARE(tabs[4].delimiter, QChar(','));
    // Setting the centre stop again as a right stop changes its kind, not the count.
    list->setCurrentRow(2);
    // Selecting a stop checks the radio button of its kind, so the form always shows the selected
    // stop's settings.
    QVERIFY(Child<QRadioButton>(&dialog, "rbTabCenter")->isChecked());
    Child<QRadioButton>(&dialog, "rbTabRight")->click();
    set->click();
    tabs = dialog.ChangedFormat().tabPositions();
    QCOMPARE(tabs.size(), 5);
    // Re-setting keeps the stop at its 120 px position and changes only its kind.
    QCOMPARE(tabs[2].position, 120.0);
    QCOMPARE(tabs[2].type, QTextOption::RightTab);
    // Delete takes the selected stop; Delete All the rest.
    list->setCurrentRow(0);
    Child<QPushButton>(&dialog, "btnTabDelete")->click();
    tabs = dialog.ChangedFormat().tabPositions();
    QCOMPARE(tabs.size(), 4);
    // Deleting the new 1 cm stop leaves the 50 px one first again.
    QCOMPARE(tabs[0].position, 50.0);
    Child<QPushButton>(&dialog, "btnTabDeleteAll")->click();
    // After Delete All the empty list is still a property, so applying the result clears the
    // paragraph's tabs instead of leaving them alone.
    QVERIFY(dialog.ChangedFormat().hasProperty(QTextFormat::TabPositions));
    QVERIFY(dialog.ChangedFormat().tabPositions().isEmpty());
    // With no stops left there is nothing to delete, so the Delete button turns off.
    QVERIFY(!Child<QPushButton>(&dialog, "btnTabDelete")->isEnabled());
  }

  void paragraphDialogSurvivesHostileValues() {
    TGuiTestGlobals globals;
    QTextBlockFormat format;
    format.setLeftMargin(std::numeric_limits<qreal>::infinity());
    format.setRightMargin(1e12);
    format.setTextIndent(-1e12);
    format.setLineHeight(std::numeric_limits<qreal>::quiet_NaN(), QTextBlockFormat::FixedHeight);
    format.setTabPositions(
        {QTextOption::Tab(std::numeric_limits<qreal>::quiet_NaN(), QTextOption::LeftTab)});
    TRvParagraphDialog dialog;
    // An infinite indent width on top of the infinite and huge margins must not reach any box as a
    // non-finite value.
    dialog.SetFormat(format, std::numeric_limits<qreal>::infinity());
    for (const char* name : {"seLeft", "seRight", "seFirst", "seLineValue"}) {
      auto* box = Child<QDoubleSpinBox>(&dialog, name);
      QVERIFY2(std::isfinite(box->value()), name);
      // Pushing each box to its maximum checks the upper end of what the boxes accept.
      box->setValue(box->maximum());
    }
    // Setting a stop from a NaN position must still leave exactly one stop, not add a second or
    // drop the first.
    Child<QPushButton>(&dialog, "btnTabSet")->click();
    const QTextBlockFormat changed = dialog.ChangedFormat();
    // The left margin coming back from the maximum stays finite and at most 2200 px.
    QVERIFY(std::isfinite(changed.leftMargin()) && changed.leftMargin() <= 2200);
    QVERIFY(std::isfinite(changed.lineHeight()));
    QCOMPARE(changed.tabPositions().size(), 1);
  }

  // ---- bullets and numbering ----

  void listChoiceCreatesRenumbersAndRemovesInOneUndoStep() {
    QTextDocument document;
    Fill(document, {"one", "two", "three", "four", "five"});
    TRvListChoice numbers;
    numbers.Kind = TRvListChoice::TKind::Numbered;
    numbers.Style = QTextListFormat::ListDecimal;

    // Create: five paragraphs, one list.
    QTextCursor all = SelectBlocks(document, 0, 4);
    // Applying a numbered choice to five plain paragraphs makes one list of five items in a single
    // undo step.
    CheckOneUndoStep(document, [&] { ApplyListChoice(all, numbers); });
    QCOMPARE(Markers(document), QStringList({"1.", "2.", "3.", "4.", "5."}));
    // Making a list changes only formatting; the text, including paragraph breaks, stays as it
    // was.
    QCOMPARE(document.toPlainText(), QString("one\ntwo\nthree\nfour\nfive"));

    // Restart at the third: it and the ones after start again, the first two stay.
    TRvListChoice restart = numbers;
    restart.Restart = true;
    QTextCursor third = SelectBlocks(document, 2, 2);
    // Restarting at the third item splits numbering there: items 3 to 5 count from 1 again while
    // items 1 and 2 keep their numbers.
    CheckOneUndoStep(document, [&] { ApplyListChoice(third, restart); });
    QCOMPARE(Markers(document), QStringList({"1.", "2.", "1.", "2.", "3."}));
    QVERIFY(ReadListChoice(third).Restart);

    // Continue again from the list before: one numbering through all five.
    CheckOneUndoStep(document, [&] { ApplyListChoice(third, numbers); });
    QCOMPARE(Markers(document), QStringList({"1.", "2.", "3.", "4.", "5."}));
    QVERIFY(!ReadListChoice(third).Restart);

    // Remove three of them: their text stays, where their own indent puts it.
    QTextCursor middle = SelectBlocks(document, 1, 3);
    // A default choice means no list; the selected paragraphs leave the list and the first and
    // last items renumber as 1 and 2.
    CheckOneUndoStep(document, [&] { ApplyListChoice(middle, TRvListChoice()); });
    QCOMPARE(Markers(document), QStringList({"1.", "", "", "", "2."}));
    QCOMPARE(document.toPlainText(), QString("one\ntwo\nthree\nfour\nfive"));
    for (int i = 1; i <= 3; ++i) {
      const QTextBlockFormat format = document.findBlockByNumber(i).blockFormat();
      // Removed items keep no list indentation: level and margin both go to 0, so the text starts
      // where the paragraph's own indent puts it.
      QCOMPARE(format.indent(), 0);
      QCOMPARE(format.leftMargin(), 0.0);
    }
  }

  void listChoiceChangesOnlyTheSelectedPartOfAList() {
    QTextDocument document;
    Fill(document, {"a", "b", "c", "d"});
    TRvListChoice numbers;
    numbers.Kind = TRvListChoice::TKind::Numbered;
    numbers.Style = QTextListFormat::ListDecimal;
    QTextCursor all = SelectBlocks(document, 0, 3);
    // Sets up one decimal list over all four paragraphs as the starting point.
    ApplyListChoice(all, numbers);

    // Roman numbers with brackets for the second and third only.
    TRvListChoice roman = numbers;
    roman.Style = QTextListFormat::ListLowerRoman;
    roman.Prefix = "(";
    roman.Suffix = ")";
    QTextCursor inner = SelectBlocks(document, 1, 2);
    ApplyListChoice(inner, roman);
    // Only items b and c get roman numbering with brackets; a and d stay decimal and renumber to 1
    // and 2 around them.
    QCOMPARE(Markers(document), QStringList({"1.", "(i)", "(ii)", "2."}));
    // Restyling a whole list keeps it one list.
    QTextCursor whole = SelectBlocks(document, 1, 2);
    TRvListChoice bullets;
    bullets.Kind = TRvListChoice::TKind::Bulleted;
    bullets.Style = QTextListFormat::ListSquare;
    const QTextList* before = document.findBlockByNumber(1).textList();
    ApplyListChoice(whole, bullets);
    // The selection covers the whole inner list, so restyling changes that list's format in place
    // rather than making a new list object.
    QCOMPARE(document.findBlockByNumber(1).textList(), before);
    QCOMPARE(before->format().style(), QTextListFormat::ListSquare);
    // The outer decimal item after the inner list keeps its number 2.
    QCOMPARE(Markers(document).at(3), QString("2."));
  }

  void listChoiceLevelAndTextPositionReadBackAndSurviveSaving_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("position");
    using K = TRvListChoice::TKind;
    // Each row fixes kind, style, prefix, suffix, level and text position; the position grows with
    // the level, e.g. 150 px at level 3.
    QTest::newRow("discs") << int(K::Bulleted) << int(QTextListFormat::ListDisc) << ""
                           << "." << 1 << 40.0;
    QTest::newRow("squares, level 3, further right")
        << int(K::Bulleted) << int(QTextListFormat::ListSquare) << ""
        << "." << 3 << 150.0;
    QTest::newRow("decimal") << int(K::Numbered) << int(QTextListFormat::ListDecimal) << ""
                             << "." << 1 << 40.0;
    QTest::newRow("upper alpha with brackets")
        << int(K::Numbered) << int(QTextListFormat::ListUpperAlpha) << "("
        << ")" << 2 << 100.0;
    QTest::newRow("roman, level 9")
        << int(K::Numbered) << int(QTextListFormat::ListUpperRoman) << ""
        << ":" << 9 << 360.0;
  }
  void listChoiceLevelAndTextPositionReadBackAndSurviveSaving() {
    QFETCH(int, kind);
    QFETCH(int, style);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(int, level);
    QFETCH(double, position);
    TRvListChoice choice;
    choice.Kind = TRvListChoice::TKind(kind);
    choice.Style = QTextListFormat::Style(style);
    choice.Prefix = prefix;
    choice.Suffix = suffix;
    choice.Level = level;
    choice.TextPosition = position;
    QTextDocument document;
    Fill(document, {"x", "y"});
    QTextCursor cursor = SelectBlocks(document, 0, 1);
    ApplyListChoice(cursor, choice);
    // Reading back from the same cursor must reproduce every field that was applied.
    QCOMPARE(ReadListChoice(cursor), choice);
    // The block keeps the text position minus the level's indent: with Qt's default indent width
    // of 40 px, level 3 at 150 px leaves a 30 px margin, level 1 at 40 px leaves 0.
    QCOMPARE(document.begin().blockFormat().leftMargin(),
             position - level * document.indentWidth());

    QTextDocument reread;
    // Saving to RTF and loading again must keep both the choice read from the first paragraph and
    // every marker.
    LoadRtfDocument(reread, WriteRtfDocument(document));
    QCOMPARE(ReadListChoice(QTextCursor(&reread)), choice);
    QCOMPARE(Markers(reread), Markers(document));
  }

  void restartedNumberingSurvivesSaving() {
    QTextDocument document;
    Fill(document, {"a", "b", "between", "c", "d"});
    TRvListChoice numbers;
    numbers.Kind = TRvListChoice::TKind::Numbered;
    numbers.Style = QTextListFormat::ListDecimal;
    QTextCursor first = SelectBlocks(document, 0, 1);
    ApplyListChoice(first, numbers);
    QTextCursor second = SelectBlocks(document, 3, 4);
    // The second pair joins the first list, so its items continue at 3 and 4 past the unnumbered
    // paragraph.
    ApplyListChoice(second, numbers); // goes on past the plain paragraph
    QCOMPARE(Markers(document), QStringList({"1.", "2.", "", "3.", "4."}));
    numbers.Restart = true;
    ApplyListChoice(second, numbers);
    // With Restart the second pair counts from 1 again while the first pair keeps 1 and 2.
    QCOMPARE(Markers(document), QStringList({"1.", "2.", "", "1.", "2."}));
    QTextDocument reread;
    LoadRtfDocument(reread, WriteRtfDocument(document));
    // The restart must be saved so the reloaded document numbers the second pair from 1 as well.
    QCOMPARE(Markers(reread), Markers(document));
  }

  void listChoiceIsSafeOnTablesAndEmptyDocuments() {
    QTextDocument empty;
    QTextCursor nothing(&empty);
    TRvListChoice bullets;
    bullets.Kind = TRvListChoice::TKind::Bulleted;
    ApplyListChoice(nothing, bullets);
    // An empty document still has one empty block, and that block becomes a bulleted item.
    QCOMPARE(Markers(empty), QStringList({QString::fromUtf8("\u2022")}));
    QTextCursor null;
    ApplyListChoice(null, bullets);
    // A null cursor is accepted without effect, and reading from it gives the default choice,
    // meaning no list.
    QCOMPARE(ReadListChoice(null), TRvListChoice());

    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("before");
    // The table sits between "before" and "after", giving six blocks: two outside and one per
    // cell.
    QTextTable* table = cursor.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("cell");
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("after");
    // Across the table, then a rectangle of cells.
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    TRvListChoice numbers;
    numbers.Kind = TRvListChoice::TKind::Numbered;
    // Selecting the whole document spans text outside and inside the table, and the change is
    // still one undo step.
    CheckOneUndoStep(document, [&] { ApplyListChoice(all, numbers); });
    // The block after the table is in the list, so the list reaches past the table.
    QVERIFY(document.lastBlock().textList());
    // A default choice over the whole document removes every block from its list, cells included.
    ApplyListChoice(all, TRvListChoice());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
      QVERIFY(!block.textList());
    QTextCursor cells = table->cellAt(0, 0).firstCursorPosition();
    cells.setPosition(table->cellAt(1, 1).firstPosition(), QTextCursor::KeepAnchor);
    // Anchoring in one cell and ending in another makes a rectangle of cells, a complex selection.
    QVERIFY(cells.hasComplexSelection());
    ApplyListChoice(cells, numbers);
    // Only "before" and "after" stay without a marker, so all four cells of the rectangle became
    // list items.
    QCOMPARE(Markers(document).count(QString("")), 2); // before and after
  }

  void listDialogShowsAndGivesTheChoice() {
    TGuiTestGlobals globals;
    QTextDocument document;
    Fill(document, {"x", "y"});
    TRvListChoice roman;
    roman.Kind = TRvListChoice::TKind::Numbered;
    roman.Style = QTextListFormat::ListUpperRoman;
    roman.Prefix = "<";
    roman.Suffix = ">";
    // Level 2 at 100 px leaves 20 px between the level's 80 px indent and the text.
    roman.Level = 2;
    roman.TextPosition = 100;
    QTextCursor cursor = SelectBlocks(document, 0, 1);
    ApplyListChoice(cursor, roman);

    TRvListDialog dialog;
    dialog.SetCursor(cursor);
    QVERIFY(Child<QRadioButton>(&dialog, "rbNumbered")->isChecked());
    // The number combo names styles by example, and upper roman shows as "I, II, III".
    QCOMPARE(Child<QComboBox>(&dialog, "cmbNumber")->currentText(), QString("I, II, III"));
    QCOMPARE(Child<QLineEdit>(&dialog, "edPrefix")->text(), QString("<"));
    QCOMPARE(Child<QSpinBox>(&dialog, "seLevel")->value(), 2);
    // With the numbered kind chosen, the bullet combo is disabled.
    QVERIFY(!Child<QComboBox>(&dialog, "cmbBullet")->isEnabled());
    // Showing a choice and reading it back without changes gives exactly what was applied.
    QCOMPARE(dialog.Choice(), roman);

    // One level deeper keeps the text's distance beyond the level.
    Child<QSpinBox>(&dialog, "seLevel")->setValue(3);
    // Level 3 keeps the 20 px distance beyond its indent: 3 * 40 + 20 = 140 px.
    QCOMPARE(dialog.Choice().TextPosition, 140.0);
    Child<QRadioButton>(&dialog, "rbBulleted")->click();
    // Entry 1 of the bullet combo is the circle style checked below.
    Child<QComboBox>(&dialog, "cmbBullet")->setCurrentIndex(1);
    // Prefix and suffix apply only to numbers, so the prefix field turns off for bullets.
    QVERIFY(!Child<QLineEdit>(&dialog, "edPrefix")->isEnabled());
    const TRvListChoice choice = dialog.Choice();
    QCOMPARE(choice.Kind, TRvListChoice::TKind::Bulleted);
    QCOMPARE(choice.Style, QTextListFormat::ListCircle);
    QCOMPARE(choice.Level, 3);

    // A paragraph outside lists reads as none, its text where a first level would put it.
    QTextDocument plain;
    Fill(plain, {"p"});
    dialog.SetCursor(QTextCursor(&plain));
    QVERIFY(Child<QRadioButton>(&dialog, "rbNone")->isChecked());
    // A paragraph outside any list reads as no list, with the text position of a first level: one
    // indent width.
    QCOMPARE(dialog.Choice().TextPosition, plain.indentWidth());
  }

  // ---- character case ----

  void changeCase_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    using C = TRvCharCase;
    const auto row = [](const char* Name, C Mode, const char* Text, const char* Expected) {
      QTest::newRow(Name) << int(Mode) << QString::fromUtf8(Text) << QString::fromUtf8(Expected);
    };
    // Every mode must turn empty text into empty text; the row name carries the mode's number to
    // keep the names unique.
    for (const C mode : {C::Sentence, C::Lower, C::Upper, C::Capitalize, C::Toggle})
      row(qPrintable(QString("empty %1").arg(int(mode))), mode, "", "");
    // ß in upper case becomes "SS", so upper case can make a string longer.
    row("upper umlauts and sharp s", C::Upper, "straße öl ä", "STRASSE ÖL Ä");
    row("lower umlauts", C::Lower, "ÄRGER ÜBER ÖL", "ärger über öl");
    // Letters outside the basic plane are surrogate pairs and must be cased as whole characters.
    row("lower greek and deseret", C::Lower, "ΑΒΓ \U00010400", "αβγ \U00010428");
    row("upper outside the basic plane", C::Upper, "\U00010428x", "\U00010400X");
    row("sentences", C::Sentence, "hello WORLD. this is FINE! ok? yes",
        "Hello world. This is fine! Ok? Yes");
    // A full stop inside quotes still ends the sentence, so the word after the closing quote
    // starts a new one.
    row("sentence after a quote", C::Sentence, "he said \"STOP.\" then LEFT",
        "He said \"stop.\" Then left");
    row("sentence in quotes", C::Sentence, "„ÄPFEL“ sind gut", "„Äpfel“ sind gut");
    // A dot between digits is a decimal point and does not start a sentence.
    row("numbers are no sentence ends", C::Sentence, "PI IS 3.14 ROUGHLY", "Pi is 3.14 roughly");
    // Both a newline and the paragraph separator U+2029 start a new sentence.
    row("every line starts a sentence", C::Sentence, "FIRST\nsecond\u2029third",
        "First\nSecond\u2029Third");
    row("leading dots", C::Sentence, "...and then", "...And then");
    row("capitalize", C::Capitalize, "hello wORLD don't well-known ärger",
        "Hello World Don't Well-Known Ärger");
    // Capitalising ß gives "Ss": the title case form is two letters.
    row("capitalize sharp s", C::Capitalize, "ßa", "Ssa");
    // A letter with a separate title case form takes that form rather than its upper case one.
    row("capitalize title case letters", C::Capitalize, "ǆungla", "ǅungla");
    // Toggle swaps each letter's case, turns ß into "SS" and leaves the digit alone.
    row("toggle", C::Toggle, "Hello ÄÖ ß 1", "hELLO äö SS 1");
  }
  void changeCase() {
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ChangeCase(text, TRvCharCase(mode)), expected);
  }

  void applyCharCaseKeepsFormatRuns() {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat plain, bold, italic;
    bold.setFontWeight(QFont::Bold);
    italic.setFontItalic(true);
    italic.setAnchor(true);
    italic.setAnchorHref("https://example.org");
    // Three runs in the first block: plain, bold and an italic link; the second block adds a plain
    // paragraph for a selection across the break.
    cursor.insertText("say ", plain);
    cursor.insertText("straße", bold);
    cursor.insertText(" and", italic);
    cursor.insertBlock();
    cursor.insertText("next LINE", plain);

    QTextCursor selection(&document);
    // The selection starts at 4, just after "say ", and runs to the end, so "say " itself stays
    // untouched.
    selection.setPosition(4);
    selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    QString selected;
    CheckOneUndoStep(document, [&] {
      ApplyCharCase(selection, TRvCharCase::Upper);
      // The selected text is read inside the change so it reflects the cursor right after
      // ApplyCharCase.
      selected = selection.selectedText();
    });
    // Upper case turns "straße" into "STRASSE", one character longer.
    QCOMPARE(document.toPlainText(), QString::fromUtf8("say STRASSE AND\nNEXT LINE"));
    // The selection covers the changed text, one character longer now.
    QCOMPARE(selected, QString::fromUtf8("STRASSE AND\u2029NEXT LINE"));
    // Every character kept its format: bold for the seven, italic link for " AND".
    const QTextBlock first = document.begin();
    QStringList runs;
    // Walking the first block's fragments shows which format each piece of text kept.
    for (QTextBlock::iterator it = first.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      runs << QString("%1|%2|%3|%4")
                  .arg(fragment.text())
                  .arg(int(format.fontWeight() >= QFont::Bold))
                  .arg(int(format.fontItalic()))
                  .arg(format.anchorHref());
    }
    // "STRASSE" is all bold even though it grew by one character, and " AND" keeps both italic and
    // its link target.
    QCOMPARE(runs, QStringList({"say |0|0|", "STRASSE|1|0|", " AND|0|1|https://example.org"}));
  }

  void applyCharCaseReadsTheTextBeforeTheSelection() {
    QTextDocument document;
    document.setPlainText("the END. next WORD here");
    QTextCursor next(&document);
    next.setPosition(9);
    next.setPosition(13, QTextCursor::KeepAnchor); // "next"
    // "next" at 9 to 13 follows ". ", so sentence case sees a sentence start before the selection
    // and makes "Next".
    ApplyCharCase(next, TRvCharCase::Sentence);
    QTextCursor inWord(&document);
    inWord.setPosition(15);
    inWord.setPosition(18, QTextCursor::KeepAnchor); // "ORD"
    // "ORD" at 15 to 18 follows "W" in the same word, so capitalising leaves it lower case and
    // gives "Word".
    ApplyCharCase(inWord, TRvCharCase::Capitalize);
    QCOMPARE(document.toPlainText(), QString("the END. Next Word here"));
  }

  void applyCharCaseIsSafeOnTablesPicturesAndNoSelection() {
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("abc");
    QTextImageFormat image;
    image.setName("missing");
    cursor.insertImage(image);
    QTextTable* table = cursor.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("one");
    table->cellAt(1, 1).firstCursorPosition().insertText("four");
    table->cellAt(0, 1).firstCursorPosition().insertText("two");
    // The undo count and text are recorded so the no-selection call can be shown to change
    // nothing.
    const int steps = document.availableUndoSteps();
    const QString text = document.toPlainText();
    QTextCursor none(&document);
    ApplyCharCase(none, TRvCharCase::Upper);
    // Without a selection no undo step is added and the text stays the same.
    QCOMPARE(document.availableUndoSteps(), steps);
    QCOMPARE(document.toPlainText(), text);
    QTextCursor cells = table->cellAt(0, 0).firstCursorPosition();
    // The rectangle covers column 0 only, so cell (0,0) changes and cell (0,1) does not.
    cells.setPosition(table->cellAt(1, 0).firstPosition(), QTextCursor::KeepAnchor);
    QVERIFY(cells.hasComplexSelection());
    ApplyCharCase(cells, TRvCharCase::Upper);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().block().text(), QString("ONE"));
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QString("two"));
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    ApplyCharCase(all, TRvCharCase::Toggle);
    // Toggle over the whole document swaps "abc" and keeps the image's object replacement
    // character in place.
    QCOMPARE(document.begin().text(), QString("ABC") + QChar(QChar::ObjectReplacementCharacter));
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QString("FOUR"));
    QTextCursor picture(&document);
    picture.setPosition(4);
    // The format at position 4 belongs to the character before it, the image, which must still
    // carry its image format.
    QVERIFY(picture.charFormat().isImageFormat());
  }

  void charCaseDialogChoices() {
    TGuiTestGlobals globals;
    TRvCharCaseDialog dialog;
    const char* names[] = {"rbSentence", "rbLower", "rbUpper", "rbCapitalize", "rbToggle"};
    for (int i = 0; i < 5; ++i) {
      Child<QRadioButton>(&dialog, names[i])->click();
      // The radio buttons follow the enum order, so the i-th button gives mode i.
      QCOMPARE(int(dialog.Choice()), i);
    }
    dialog.SetChoice(TRvCharCase::Upper);
    QVERIFY(Child<QRadioButton>(&dialog, "rbUpper")->isChecked());
    // The toggle button's label shows its own effect.
    QCOMPARE(Child<QRadioButton>(&dialog, "rbToggle")->text(), QString("tOGGLE cASE"));
  }

  // ---- language ----

  void dialogsSpeakTheEditorsLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::newRow("English") << "ENG";
    QTest::newRow("German") << "DEU";
  }
  void dialogsSpeakTheEditorsLanguage() {
    QFETCH(QString, code);
    // The globals take the language code, so every dialog built below uses that language.
    TGuiTestGlobals globals(qPrintable(code));
    const bool german = code == "DEU";
    TRvFontDialog font(TRvFontDialog::TMode::Advanced);
    TRvParagraphDialog paragraph;
    TRvListDialog list;
    TRvCharCaseDialog charCase;
    QCOMPARE(font.windowTitle(), german ? QString("Schriftart") : QString("Font"));
    QCOMPARE(Child<QCheckBox>(&font, "cbUnderline")->text(),
             german ? QString("Unterstrichen") : QString("Underline"));
    QCOMPARE(Child<QTabWidget>(&font, "pcFont")->tabText(1),
             german ? QString::fromUtf8("Position und Abstand") : QString("Position and Spacing"));
    QCOMPARE(Child<QTabWidget>(&paragraph, "pcParagraph")->tabText(0),
             german ? QString::fromUtf8("Einzüge und Abstände") : QString("Indents and Spacing"));
    QCOMPARE(list.windowTitle(), german ? QString::fromUtf8("Aufzählungen und Nummerierung")
                                        : QString("Bullets and Numbering"));
    QCOMPARE(charCase.windowTitle(),
             german ? QString::fromUtf8("Groß-/Kleinschreibung") : QString("Character Case"));
    QCOMPARE(Child<QPushButton>(&charCase, "btnCancel")->text(),
             german ? QString("Abbrechen") : QString("Cancel"));
    // Lengths in the language's numbers.
    QTextBlockFormat format;
    // 1.25 cm is 47.24 px, which the box must show again as 1.25 with the language's decimal
    // separator.
    format.setLeftMargin(RvPixels(1.25));
    paragraph.SetFormat(format);
    QCOMPARE(Child<QDoubleSpinBox>(&paragraph, "seLeft")->text(),
             german ? QString("1,25 cm") : QString("1.25 cm"));
    font.SetFormat(FullCharFormat());
    QCOMPARE(Child<QLineEdit>(&font, "edSize")->text(), german ? QString("13,5") : QString("13.5"));

    // Nothing is left without a text.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&font, &paragraph, &list, &charCase}) {
      for (QLabel* label : dialog->findChildren<QLabel*>())
        QVERIFY2(!label->text().isEmpty(), qPrintable(dialog->objectName()));
      for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (!qobject_cast<TRvColorButton*>(button) && !button->inherits("QToolButton"))
          QVERIFY2(!button->text().isEmpty(), qPrintable(button->objectName()));
      // A group box without a title would leave its controls unlabelled, so titles count as well.
      for (QGroupBox* box : dialog->findChildren<QGroupBox*>())
        QVERIFY2(!box->title().isEmpty(), qPrintable(box->objectName()));
    }
  }

  void localizeFollowsALanguageSwitch() {
    TGuiTestGlobals globals;
    TRvParagraphDialog dialog;
    TRvFontDialog font(TRvFontDialog::TMode::Standard);
    font.SetFormat(QTextCharFormat(), QFont("Sans", 10));
    QCOMPARE(Child<QRadioButton>(&dialog, "rbJustify")->text(), QString("Justify"));
    // Switching the language code does not change dialogs already built; each needs Localize to
    // pick up the new texts.
    SetRvLanguageCode("DEU");
    dialog.Localize();
    font.Localize();
    QCOMPARE(Child<QRadioButton>(&dialog, "rbJustify")->text(), QString("Blocksatz"));
    // The style field was filled from the document font and is retranslated too: Regular becomes
    // "Standard".
    QCOMPARE(Child<QLineEdit>(&font, "edStyle")->text(), QString("Standard"));
    // The colour button's automatic label is retranslated along with the rest.
    QCOMPARE(Child<TRvColorButton>(&font, "btnColor")->text(), QString("Automatisch"));
  }

private:
  // Centimetres to pixels at 96 dots per inch: 1 cm = 96 / 2.54 = 37.8 px.
  static qreal RvPixels(double Cm) { return Cm * 96 / 2.54; }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestRvTextDialogs)
#include "tst_rv_text_dialogs.moc"
