// SPDX-License-Identifier: GPL-3.0-or-later
// The caption and text tests of the note search.

#include "richtext/uRtfDocumentSink.h"
#include "search/uQVSearch.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

// CaptionContains and NoteTextContains are checked against fixed rows, and NoteTextContains is
// also checked against QTextDocument::find on the same RTF.
class TestSearchTests : public QObject {
  Q_OBJECT
private slots:
  // Caption matching folds case only for A–Z. "ÄRGER" does not contain "ä", but "Ärger" does
  // contain "Ä" because the bytes match exactly. An empty find string matches any caption.
  void captionFoldsOnlyAtoZ_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("hit");
    QTest::newRow("plain") << "Meeting notes"
                           << "notes" << true;
    QTest::newRow("case") << "MEETING"
                          << "meet" << true;
    QTest::newRow("umlaut vs capital")
        << QString::fromUtf8("ÄRGER") << QString::fromUtf8("ä") << false;
    QTest::newRow("umlaut same") << QString::fromUtf8("Ärger") << QString::fromUtf8("Ä") << true;
    QTest::newRow("absent") << "Budget"
                            << "plan" << false;
    QTest::newRow("empty find") << "Budget"
                                << "" << true;
  }
  void captionFoldsOnlyAtoZ() {
    QFETCH(QString, caption);
    QFETCH(QString, find);
    QFETCH(bool, hit);
    // Both strings go in as UTF-8 std::string, so umlauts arrive as multi-byte sequences, which
    // the A–Z folding leaves untouched.
    QCOMPARE(CaptionContains(caption.toStdString(), find.toStdString()), hit);
  }

  void textTestSeesTheVisibleText_data() {
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("find");
    QTest::addColumn<bool>("hit");
    QTest::newRow("word") << R"({\rtf1\ansi Hello \b World\b0\par})"
                          << "hello world" << true;
    QTest::newRow("control words are not text") << R"({\rtf1\ansi\b Hello\par})"
                                                << "ansi" << false;
    QTest::newRow("code page") << R"({\rtf1\ansi\ansicpg1252 Gr\'fc\'dfe\par})"
                               << QString::fromUtf8("GRÜSSE").left(2) + QString::fromUtf8("üße")
                               << true;
    QTest::newRow("unicode") << R"({\rtf1\uc1 \u945?\u946?\par})" << QString::fromUtf8("ΑΒ")
                             << true;
    QTest::newRow("font table hidden") << R"({\rtf1{\fonttbl{\f0 Arial;}}text\par})"
                                       << "Arial" << false;
    // An RTF string with no content holds no text, so even "x" is not found.
    QTest::newRow("empty body") << ""
                                << "x" << false;
  }
  void textTestSeesTheVisibleText() {
    QFETCH(QString, rtf);
    QFETCH(QString, find);
    QFETCH(bool, hit);
    QCOMPARE(NoteTextContains(rtf.toStdString(), find), hit);
  }

  // The walk decides from the RTF alone whether the editor, once the note is loaded, will find
  // the text: both must agree, or a hit is skipped or a note is focused with nothing selected.
  void textTestAgreesWithTheEditorsSearch_data() {
    // These rows have no expected column: the reference answer is whatever the editor's document
    // search returns for the same RTF.
    QTest::addColumn<QString>("rtf");
    QTest::addColumn<QString>("find");
    // One table row with two cells, where the first cell holds two paragraphs, "Apple" and "Pear".
    const QString cell =
        R"({\rtf1\trowd\cellx2000\cellx4000\intbl Apple\par Pear\cell Plum\cell\row})";
    QTest::newRow("across a format change") << R"({\rtf1 ab{\b cd}ef\par})"
                                            << "BCDE";
    QTest::newRow("across paragraphs") << R"({\rtf1 ab\par cd\par})"
                                       << "ab cd";
    QTest::newRow("across paragraphs, newline") << R"({\rtf1 ab\par cd\par})"
                                                << "ab\ncd";
    QTest::newRow("across a line break") << R"({\rtf1 ab\line cd\par})"
                                         << "ab cd";
    QTest::newRow("tab") << R"({\rtf1 ab\tab cd\par})"
                         << "ab\tcd";
    QTest::newRow("non-breaking space") << R"({\rtf1 10\~km\par})"
                                        << "10 km";
    // The reverse of the row above: a typed ordinary space searched for with a non-breaking space.
    // The walk and the editor must agree in both directions.
    QTest::newRow("non-breaking space typed")
        << R"({\rtf1 10 km\par})" << QString("10") + QChar(0xA0) + "km";
    QTest::newRow("paragraphs in a cell") << cell << "Apple Pear";
    QTest::newRow("cells") << cell << "Pear\tPlum";
    QTest::newRow("cell text") << cell << "pear";
    // The picture's hex data must not become text, so "ab" and "cd" join across the picture.
    QTest::newRow("around a picture") << R"({\rtf1 ab{\pict\pngblip\picw1\pich1 89504e47}cd\par})"
                                      << "abcd";
    QTest::newRow("link text")
        << R"({\rtf1 see {\field{\*\fldinst HYPERLINK "https://x.org"}{\fldrslt the site}}.\par})"
        << "see the site.";
    QTest::newRow("link target")
        << R"({\rtf1 {\field{\*\fldinst HYPERLINK "https://x.org"}{\fldrslt site}}\par})"
        << "x.org";
    QTest::newRow("list number") << R"({\rtf1{\pntext 1.\tab}{\*\pn\pnlvlbody\pndec}item\par})"
                                 << "1.";
    QTest::newRow("hidden text") << R"({\rtf1 ab{\v secret}cd\par})"
                                 << "abcd";
    // The row does not say whether ß matches "SS"; only agreement with the editor is checked.
    QTest::newRow("sharp s") << QString::fromUtf8(R"({\rtf1 Stra\u223?e\par})")
                             << QString::fromUtf8("STRASSE");
    QTest::newRow("umlaut case") << R"({\rtf1 \u196?rger\par})" << QString::fromUtf8("ärger");
  }
  // The RTF is loaded into a plain QTextDocument through InsertRtf. QTextDocument::find with
  // default flags (case-insensitive, not whole words) serves as the editor's answer.
  void textTestAgreesWithTheEditorsSearch() {
    QFETCH(QString, rtf);
    QFETCH(QString, find);
    QTextDocument document;
    QTextCursor cursor(&document);
    InsertRtf(cursor, rtf.toStdString());
    // A null cursor from find means no match.
    const bool editor = !document.find(find).isNull();
    QCOMPARE(NoteTextContains(rtf.toStdString(), find), editor);
  }
};

QTEST_MAIN(TestSearchTests)
#include "tst_search_tests.moc"
