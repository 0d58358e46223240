// SPDX-License-Identifier: GPL-3.0-or-later
// Reading RTF into a QTextDocument beyond the round trip: pasting into a document, pictures Qt
// cannot show, tables as other programs write them, and damaged or hostile input.

#include "richtext/uRtfDocumentSink.h"
#include "richtext/uRtfWriter.h"

#include <QFile>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QtTest>

namespace {

// Walks every block in order, including blocks inside tables, and returns the format of the first
// image fragment; with no image it returns a default format whose isValid() is false.
QTextImageFormat FirstImage(const QTextDocument& Doc) {
  for (QTextBlock b = Doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        return it.fragment().charFormat().toImageFormat();
  return {};
}

// Only the root frame's direct children are searched, so a table inside another frame is not
// found; null when there is none.
QTextTable* FirstTable(const QTextDocument& Doc) {
  for (QTextFrame* frame : Doc.rootFrame()->childFrames())
    if (auto* table = qobject_cast<QTextTable*>(frame)) return table;
  return nullptr;
}

std::string ReadFixture(const char* Name) {
  QFile file(QStringLiteral(QV_TEST_DATA_DIR "/rtf/") + Name);
  // An unreadable fixture gives an empty string rather than a failure, so tests that need content
  // check its size themselves.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

} // namespace

class TestRtfSink : public QObject {
  Q_OBJECT

private slots:
  void pastingKeepsTheDocumentDefaults() {
    QTextDocument doc;
    doc.setDefaultFont(QFont("Courier New", 10));
    doc.setPlainText("before after");
    QTextFrameFormat root = doc.rootFrame()->frameFormat();
    root.setBackground(QColor(1, 2, 3));
    doc.rootFrame()->setFrameFormat(root);
    QTextCursor cursor(&doc);
    // Position 7 lies between "before " and "after", so the pasted word lands right before
    // "after": "before boldafter".
    cursor.setPosition(7);
    // The pasted RTF names Arial as its default and a background fill; neither may replace the
    // document's own default font or background.
    InsertRtf(cursor, "{\\rtf1\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\background{\\shp{\\*\\shpinst"
                      "{\\sp{\\sn fillColor}{\\sv 255}}}}}{\\b bold}}");
    QCOMPARE(doc.toPlainText(), QString("before boldafter"));
    QCOMPARE(doc.defaultFont().family(), QString("Courier New"));
    QCOMPARE(doc.rootFrame()->frameFormat().background().color(), QColor(1, 2, 3));
    QTextCursor probe(&doc);
    // charFormat() reports the character before the cursor, here a letter of the pasted "bold" at
    // positions 7 to 10.
    probe.setPosition(9);
    // The pasted run carries its own font, since the document's default is another.
    QCOMPARE(probe.charFormat().fontFamilies().toStringList(), QStringList{"Arial"});
    QCOMPARE(probe.charFormat().fontWeight(), int(QFont::Bold));
  }

  void loadingTakesTheDefaultFontAndBackground() {
    QTextDocument doc;
    // \deff1 makes font 1, Georgia, the default; fillColor 65280 is 255 × 256, which the reader
    // takes as pure green.
    LoadRtfDocument(doc, "{\\rtf1\\deff1{\\fonttbl{\\f0 Arial;}{\\f1 Georgia;}}"
                         "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillColor}{\\sv 65280}}}}}"
                         "in Georgia {\\f0 in Arial}}");
    QCOMPARE(doc.defaultFont().family(), QString("Georgia"));
    QCOMPARE(doc.rootFrame()->frameFormat().background().color(), QColor(0, 255, 0));
    QTextCursor probe(&doc);
    probe.setPosition(2);
    // Text in the default font leaves the family unset and relies on the document's default font.
    QVERIFY(!probe.charFormat().hasProperty(QTextFormat::FontFamilies));
    // characterCount() includes the closing paragraph separator, so this position lies inside the
    // final "in Arial" run.
    probe.setPosition(doc.characterCount() - 2);
    QCOMPARE(probe.charFormat().fontFamilies().toStringList(), QStringList{"Arial"});
  }

  void picturesQtCannotShowBecomePlaceholders_data() {
    QTest::addColumn<QString>("rtf");
    // Pictures Qt cannot decode: a metafile, a PNG whose data breaks off after its start, and an
    // EMF whose goal width is 2,000,000,000 twips.
    QTest::newRow("metafile") << "{\\rtf1{\\pict\\wmetafile8\\picwgoal1500\\pichgoal750 0100}}";
    QTest::newRow("damaged png")
        << "{\\rtf1{\\pict\\pngblip\\picwgoal1500\\pichgoal750 89504e47ffff}}";
    QTest::newRow("huge goal") << "{\\rtf1{\\pict\\emfblip\\picwgoal2000000000\\pichgoal750 01}}";
  }
  void picturesQtCannotShowBecomePlaceholders() {
    QFETCH(QString, rtf);
    QTextDocument doc;
    LoadRtfDocument(doc, rtf.toStdString());
    const QTextImageFormat image = FirstImage(doc);
    QVERIFY(image.isValid());
    // The width is capped, so the huge goal width cannot produce a placeholder of millions of
    // pixels.
    QVERIFY(image.width() <= 4000);
    // pichgoal750 is 750 twips, at 15 twips per pixel 50 pixels.
    QCOMPARE(qRound(image.height()), 50);
    const QImage pixels = QImage::fromData(
        doc.resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray());
    QVERIFY(!pixels.isNull());
    // Written again, the placeholder is a PNG picture of the same shown size.
    const std::string written = WriteRtfDocument(doc);
    QVERIFY(written.find("\\pngblip") != std::string::npos);
    QVERIFY(written.find("\\pichgoal750") != std::string::npos);
  }

  void tableAtTheStartAndAtTheEnd() {
    QTextDocument doc;
    // The table is both the first and the last thing in the document, with no paragraph before or
    // after it.
    LoadRtfDocument(doc, "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row}");
    QTextTable* table = FirstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(0, 1).firstCursorPosition().block().text(), QString("b"));
    // Writing what was read back in must give the same RTF and block count, so reading adds no
    // empty paragraphs around the table.
    const std::string once = WriteRtfDocument(doc);
    QTextDocument again;
    LoadRtfDocument(again, once);
    QCOMPARE(WriteRtfDocument(again), once);
    QCOMPARE(again.blockCount(), doc.blockCount());
  }

  void rowsOfDifferentCellsShareOneGrid() {
    // A row with one wide cell over a row with two, as word processors write merged cells.
    QTextDocument doc;
    LoadRtfDocument(doc, "{\\rtf1\\trowd\\cellx2000\\intbl wide\\cell\\row"
                         "\\trowd\\cellx1000\\cellx2000\\intbl l\\cell r\\cell\\row\\pard after}");
    QTextTable* table = FirstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(table->cellAt(1, 1).firstCursorPosition().block().text(), QString("r"));
    QCOMPARE(doc.lastBlock().text(), QString("after"));
  }

  // Widths as shares of the text width, as Word writes them, next to the cells' boundaries.
  void tableWidthsAsSharesOfThePage_data() {
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("widths");
    // With \trftsWidth2 the table width counts fiftieths of a percent, 5000 being all of it; the
    // twip widths 2000 and 6000 then split it 25% and 75%.
    QTest::newRow("the table's share, cells in twips")
        << QByteArray("\\trowd\\trftsWidth2\\trwWidth5000\\clftsWidth3\\clwWidth2000\\cellx2000"
                      "\\clftsWidth3\\clwWidth6000\\cellx8000\\intbl a\\cell b\\cell\\row")
        << "25% 75%";
    // With \clftsWidth2 each cell gives its own share: 1000 / 50 = 20% and 1500 / 50 = 30%,
    // whatever the cellx boundaries say.
    QTest::newRow("the cells' shares")
        << QByteArray("\\trowd\\clftsWidth2\\clwWidth1000\\cellx900\\clftsWidth2\\clwWidth1500"
                      "\\cellx3000\\intbl a\\cell b\\cell\\row")
        << "20% 30%";
    // The merged cell's 5000 spans two columns and is not used; the columns take 1000 / 50 = 20%
    // and 4000 / 50 = 80% from the second row.
    QTest::newRow("a merged cell leaves its columns to the others")
        << QByteArray("\\trowd\\clftsWidth2\\clwWidth5000\\cellx8000\\intbl wide\\cell\\row"
                      "\\trowd\\clftsWidth2\\clwWidth1000\\cellx2000\\clftsWidth2\\clwWidth4000"
                      "\\cellx8000\\intbl l\\cell r\\cell\\row")
        << "20% 80%";
    // 99999 fiftieths would be almost 2000%, so the share is clamped to the whole width.
    QTest::newRow("beyond the page is the page")
        << QByteArray("\\trowd\\trftsWidth2\\trwWidth99999\\clftsWidth2\\clwWidth99999\\cellx1000"
                      "\\intbl a\\cell\\row")
        << "100%";
    // A zero table share and \clftsWidth1 leave the column fixed at its boundary: 1440 twips / 15
    // = 96 pixels.
    QTest::newRow("no share at all stays fixed")
        << QByteArray("\\trowd\\trftsWidth2\\trwWidth0\\clftsWidth1\\cellx1440\\intbl a\\cell\\row")
        << "96px";
  }
  void tableWidthsAsSharesOfThePage() {
    QFETCH(QByteArray, rows);
    QFETCH(QString, widths);
    QTextDocument doc;
    LoadRtfDocument(doc, "{\\rtf1" + rows.toStdString() + "\\pard after\\par}");
    QTextTable* table = FirstTable(doc);
    QVERIFY(table);
    QStringList read;
    // Each constraint prints as its raw value with "%" or "px", joined by spaces to match the
    // row's expectation.
    for (const QTextLength& length : table->format().columnWidthConstraints())
      read << (length.type() == QTextLength::PercentageLength
                   ? QString::number(length.rawValue()) + "%"
                   : QString::number(length.rawValue()) + "px");
    QCOMPARE(read.join(' '), widths);
    QCOMPARE(doc.lastBlock().text(), QString("after"));
  }

  void oldStyleListsNumberAfresh() {
    QTextDocument doc;
    // The fixture's bullet list and numbered list must become separate QTextLists, the numbered
    // one counting from 1 and its blocks keeping no left margin of their own.
    LoadRtfDocument(doc, ReadFixture("wordpad_cp1252.rtf"));
    QTextBlock bullet, number;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      if (b.text() == "Zweiter Punkt") bullet = b;
      if (b.text() == "Zwei") number = b;
    }
    QVERIFY(bullet.textList() && number.textList());
    QCOMPARE(bullet.textList()->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(number.textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(number.textList()->itemText(number), QString("2."));
    QVERIFY(bullet.textList() != number.textList());
    QCOMPARE(qRound(number.blockFormat().leftMargin()), 0);
  }

  void hostileInputEndsCleanly() {
    // 2000 cell boundaries and 3000 cells in one row; the reader keeps at most 256 columns.
    const std::string wide = [] {
      std::string rtf = "{\\rtf1\\trowd";
      for (int i = 1; i <= 2000; ++i)
        rtf += "\\cellx" + std::to_string(i * 10);
      rtf += "\\intbl";
      for (int i = 0; i < 3000; ++i)
        rtf += "x\\cell";
      return rtf + "\\row}";
    }();
    QTextDocument doc;
    LoadRtfDocument(doc, wide);
    QTextTable* table = FirstTable(doc);
    QVERIFY(table);
    QCOMPARE(table->columns(), 256);
    // 200,000 open groups that never close; loading into the same document replaces the table and
    // the text still arrives.
    LoadRtfDocument(doc, "{\\rtf1 " + std::string(200000, '{') + "deep");
    QCOMPARE(doc.toPlainText(), QString("deep"));
  }

  void everyTruncationLoads() {
    const std::string rtf = ReadFixture("lo_sample.rtf");
    QVERIFY(rtf.size() > 10000);
    QTextDocument doc;
    // Every seventh prefix, starting with the empty one, must load and write without failing, all
    // into one reused document.
    for (std::size_t n = 0; n <= rtf.size(); n += 7) {
      LoadRtfDocument(doc, std::string_view(rtf).substr(0, n));
      WriteRtfDocument(doc);
    }
    // The full file then loads into the same document, so no damaged load before it leaves the
    // document unusable.
    LoadRtfDocument(doc, rtf);
    QVERIFY(doc.toPlainText().contains("After the page break."));
  }
};

QTEST_MAIN(TestRtfSink)
#include "tst_rtf_sink.moc"
