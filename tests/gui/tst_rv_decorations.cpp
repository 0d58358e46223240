// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor paints beyond Qt's layout, checked pixel by pixel in a QTextEdit subclass that
// paints as the header says: paragraph boxes clear of the text, one box for paragraphs with
// the same borders, backgrounds across the padding, page-break markers, the background picture
// in its place (also after scrolling), and the same on printed pages.

#include "print/uQVPrintEngine.h"
#include "richtext/uRtfTextProperties.h"
#include "richtext/uRvDecorations.h"
#include "richtext/uRvParagraphBorders.h"
#include "settings/uQVPrintLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// A QTextEdit that paints like the editor. PaintEditorViewport wraps the stock painting, and a
// fixed size and font keep the pixel positions the tests probe stable.
class TDecoratedEdit : public QTextEdit {
public:
  TDecoratedEdit() {
    // With no frame the viewport fills the widget, so it is 400 x 300 while no scroll bar shows,
    // which the background data rows assume.
    setFrameStyle(QFrame::NoFrame);
    resize(400, 300);
    QFont font("DejaVu Sans");
    // A pixel size rather than a point size, so the layout does not depend on the screen's dpi.
    font.setPixelSize(14);
    document()->setDefaultFont(font);
  }

protected:
  void paintEvent(QPaintEvent* Event) override {
    // The base paint is handed over as a callback, so PaintEditorViewport decides what is drawn
    // around it.
    PaintEditorViewport(*this, *Event, [&] { QTextEdit::paintEvent(Event); });
  }
  void scrollContentsBy(int Dx, int Dy) override {
    // Scrolling moves the pixels already drawn. A background that keeps its place in the viewport
    // would move with them, so in that case the whole viewport is repainted.
    QTextEdit::scrollContentsBy(Dx, Dy);
    if (BackgroundFollowsViewport(*document())) viewport()->update();
  }
};

// Opaque colours, compared exactly against RGB32 pixels.
const QColor Red(255, 0, 0), Blue(0, 0, 255), Yellow(255, 255, 160), Green(0, 160, 0);

// The same border on all four sides, with Width and Space in twips at 15 to a pixel. For example,
// 30 and 60 give a 2-pixel line beyond 4 pixels of space.
QTextBlockFormat Boxed(const QColor& Color, int Width, int Space, int Style = 1) {
  QTextBlockFormat format;
  for (int side = 0; side < 4; ++side)
    SetBorderSide(format, side, {Style, Width, Color, Space});
  // Called once every side is set, so it sees all four borders.
  AddBorderRoom(format, 1);
  return format;
}

QImage Render(TDecoratedEdit& Edit) {
  Edit.show();
  // processEvents lets the show, layout and paint happen before the grab. RGB32 drops alpha, so
  // pixelColor matches the opaque colours exactly.
  QCoreApplication::processEvents();
  return Edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The text of a block in viewport coordinates: its lines, between its margins.
QRectF TextRect(TDecoratedEdit& Edit, const QTextBlock& Block) {
  // blockBoundingRect is in document coordinates. Subtracting the scroll bar values moves it into
  // the viewport, which has no frame offset.
  const QRectF bounds = Edit.document()->documentLayout()->blockBoundingRect(Block);
  const QTextBlockFormat f = Block.blockFormat();
  return QRectF(bounds.left() + f.leftMargin(), bounds.top(), bounds.width(), bounds.height())
      .translated(-Edit.horizontalScrollBar()->value(), -Edit.verticalScrollBar()->value());
}

int Count(const QImage& Image, const QRect& Area, const QColor& Color) {
  int n = 0;
  // The area is clamped to the image, so rectangles that run off the edges are fine. Only exact
  // matches count, so anti-aliased edge pixels are left out.
  for (int y = std::max(0, Area.top()); y <= std::min(Image.height() - 1, Area.bottom()); ++y)
    for (int x = std::max(0, Area.left()); x <= std::min(Image.width() - 1, Area.right()); ++x)
      n += Image.pixelColor(x, y) == Color;
  return n;
}

bool Near(const QColor& A, const QColor& B, int Tolerance = 8) {
  // Compares each channel and ignores alpha, for anti-aliased or blended pixels.
  return std::abs(A.red() - B.red()) <= Tolerance && std::abs(A.green() - B.green()) <= Tolerance &&
         std::abs(A.blue() - B.blue()) <= Tolerance;
}

QString Run(const QString& Program, const QStringList& Arguments) {
  QProcess process;
  process.start(Program, Arguments);
  // Waits up to 60 seconds. A timeout or a non-zero exit code gives an empty string.
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return QString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// A picture in two halves, green above and blue below, so that its rows tell where it starts.
QImage Halves(int Width, int Height) {
  // For a height of 20, rows 0 to 9 are green and rows 10 to 19 blue.
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Green);
  for (int y = Height / 2; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      image.setPixelColor(x, y, Blue);
  return image;
}

void SetPicture(QTextDocument& Document, const QImage& Picture, int Position,
                const QColor& Color = QColor()) {
  // The picture and its position are stored on the root frame's format. An invalid Color leaves
  // the frame's background as it was.
  QTextFrameFormat root = Document.rootFrame()->frameFormat();
  root.setProperty(RtfText::BackgroundImage, Picture);
  root.setProperty(RtfText::BackgroundPosition, Position);
  if (Color.isValid()) root.setBackground(Color);
  Document.rootFrame()->setFrameFormat(root);
}

} // namespace

class TestRvDecorations : public QObject {
  Q_OBJECT

private slots:
  void aBoxSurroundsTheTextWithoutTouchingIt() {
    TDecoratedEdit edit;
    QTextCursor c(edit.document());
    c.insertText("before");
    // Lines of 2 pixels, 4 pixels from the text.
    c.insertBlock(Boxed(Red, 30, 60));
    c.insertText("boxed paragraph with words that wrap over more than a single line of the "
                 "editor's width, to have a box of some height");
    c.insertBlock(QTextBlockFormat());
    c.insertText("after");
    const QImage image = Render(edit);
    const QTextBlock boxed = edit.document()->begin().next();
    const QRectF text = TextRect(edit, boxed);
    QVERIFY(text.height() > 30);
    const int midY = qRound(text.center().y()), midX = qRound(text.center().x());
    // The lines: 6 pixels out from the text, 2 pixels wide.
    QCOMPARE(image.pixelColor(qRound(text.left()) - 5, midY), Red);
    QCOMPARE(image.pixelColor(qRound(text.right()) + 5, midY), Red);
    QCOMPARE(image.pixelColor(midX, qRound(text.top()) - 5), Red);
    QCOMPARE(image.pixelColor(midX, qRound(text.bottom()) + 4), Red);
    // The spacing between lines and text stays empty, the text itself free of the box.
    QCOMPARE(image.pixelColor(qRound(text.left()) - 2, midY), QColor(Qt::white));
    QCOMPARE(image.pixelColor(midX, qRound(text.top()) - 2), QColor(Qt::white));
    // Grown by 3 pixels, the rectangle still stays inside the 4-pixel space, so any red in it
    // would mean the line crossed into the text.
    QCOMPARE(Count(image, text.toAlignedRect().adjusted(-3, -3, 3, 3), Red), 0);
    // Neither does it reach the paragraphs around it.
    for (const QTextBlock& other : {edit.document()->begin(), boxed.next()})
      QCOMPARE(Count(image, TextRect(edit, other).toAlignedRect(), Red), 0);
  }

  void paragraphsWithTheSameBordersShareOneBox() {
    TDecoratedEdit edit;
    QTextCursor c(edit.document());
    // 90 twips give 6 pixels of space, so the line takes the 7th and 8th pixel out, and the probe
    // 7 pixels left of the text lands on it.
    QTextBlockFormat shaded = Boxed(Red, 30, 90);
    shaded.setBackground(Yellow);
    // The extra 10 of top margin opens the gap that the loop below walks through.
    shaded.setTopMargin(shaded.topMargin() + 10);
    c.insertText("above");
    c.insertBlock(shaded);
    c.insertText("first of two");
    c.insertBlock(shaded);
    c.insertText("second of two");
    c.insertBlock(Boxed(Blue, 30, 60));
    c.insertText("another box");
    const QImage image = Render(edit);
    const QTextBlock first = edit.document()->begin().next();
    const QRectF one = TextRect(edit, first), two = TextRect(edit, first.next()),
                 three = TextRect(edit, first.next().next());
    // 40 pixels into the text, clear of the side lines. Every vertical scan uses this column.
    const int x = qRound(one.left()) + 40;
    // Between the two texts: background, no line across.
    QVERIFY(two.top() - one.bottom() > 10);
    for (int y = qCeil(one.bottom()) + 1; y < qFloor(two.top()); ++y)
      QVERIFY2(image.pixelColor(x, y) == Yellow, qPrintable(QString::number(y)));
    // The left line goes on through the gap.
    const int gap = qRound((one.bottom() + two.top()) / 2);
    QCOMPARE(image.pixelColor(qRound(one.left()) - 7, gap), Red);
    // The background fills the padding too: beside the text, above and below it.
    QCOMPARE(image.pixelColor(qRound(one.left()) - 3, qRound(one.center().y())), Yellow);
    QCOMPARE(image.pixelColor(x, qRound(one.top()) - 3), Yellow);
    QCOMPARE(image.pixelColor(x, qRound(two.bottom()) + 1), Yellow);
    // A box of other borders below: a red line, then a blue one, apart and in that order.
    int red = -1, blue = -1;
    // Walks down from the second text to the third and notes where each colour first appears.
    for (int y = qRound(two.bottom()); y < qRound(three.top()); ++y) {
      if (red < 0 && image.pixelColor(x, y) == Red) red = y;
      if (blue < 0 && image.pixelColor(x, y) == Blue) blue = y;
    }
    QVERIFY2(red >= 0 && blue > red, qPrintable(QStringLiteral("%1 %2").arg(red).arg(blue)));
    // Neither box reaches into the other's text.
    QCOMPARE(Count(image, three.toAlignedRect(), Red), 0);
    QCOMPARE(Count(image, two.toAlignedRect(), Blue), 0);
  }

  // The layout gives the document's first paragraph no top margin: its box stays on the page.
  void aBoxAtTheTopStaysInTheDocument() {
    TDecoratedEdit edit;
    QTextCursor c(edit.document());
    c.setBlockFormat(Boxed(Red, 30, 60));
    c.insertText("first paragraph");
    const QImage image = Render(edit);
    const QRectF text = TextRect(edit, edit.document()->begin());
    QCOMPARE(text.top(), edit.document()->documentMargin());
    // Rows 0 and 1 hold the 2-pixel top line at the viewport's edge.
    QCOMPARE(image.pixelColor(qRound(text.center().x()), 0), Red);
    QCOMPARE(image.pixelColor(qRound(text.center().x()), 1), Red);
    // From the text's second row down there is no red.
    QCOMPARE(Count(image, text.toAlignedRect().adjusted(0, 1, 0, 0), Red), 0);
  }

  // Hundreds of paragraphs in one box: the middle of it shows no edge.
  void aLongBoxGoesOnBeyondTheScreen() {
    TDecoratedEdit edit;
    QTextCursor c(edit.document());
    c.setBlockFormat(Boxed(Red, 30, 60));
    // Every paragraph has the same borders, so all 400 belong to one box.
    for (int i = 0; i < 400; ++i) {
      if (i) c.insertBlock(Boxed(Red, 30, 60));
      c.insertText(QStringLiteral("paragraph %1").arg(i));
    }
    // The first render lays the document out, so the scroll bar has its real maximum before the
    // scroll.
    Render(edit);
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum() / 2);
    const QImage image = Render(edit);
    const QTextBlock block = edit.document()->findBlockByNumber(200);
    const QRectF text = TextRect(edit, block);
    // Block 200 lies within about 100 pixels of the view, so the probes below look at the middle
    // of the box.
    QVERIFY(text.top() > -100 && text.bottom() < image.height() + 100);
    const int x = qRound(text.left()) + 60;
    // No row at this column is red: there is no top edge, bottom edge or line between paragraphs.
    for (int y = 0; y < image.height(); ++y)
      QVERIFY2(image.pixelColor(x, y) != Red, qPrintable(QString::number(y)));
    // The left line, 5 pixels out, runs through every row.
    for (int y = 0; y < image.height(); ++y)
      QVERIFY2(image.pixelColor(qRound(text.left()) - 5, y) == Red, qPrintable(QString::number(y)));
  }

  void doubleAndThickLinesHaveTheirPattern_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("pattern"); // from the outside in, a letter for a thin width
    // Each letter samples 2 pixels, so a pattern has as many letters as half the border's extent
    // in pixels, rounded up. "LgL" needs an extent of 5 or 6 pixels.
    QTest::newRow("double") << 2 << "LgL";
    QTest::newRow("thick outside") << 5 << "LLgL";
    QTest::newRow("thick inside") << 6 << "LgLL";
  }

  void doubleAndThickLinesHaveTheirPattern() {
    QFETCH(int, style);
    QFETCH(QString, pattern);
    TDecoratedEdit edit;
    QTextCursor c(edit.document());
    c.insertBlock(Boxed(Red, 30, 60, style)); // thin lines of 2 pixels
    c.insertText("pattern");
    const QImage image = Render(edit);
    const QRectF text = TextRect(edit, edit.document()->begin().next());
    // From the box's outer edge inwards, along a row through the text's middle.
    const int outer = qRound(text.left()) - 4 - BorderExtentTwips(style, 30) / 15;
    const int y = qRound(text.center().y());
    QString seen;
    // One sample every second pixel, one per thin width.
    for (int x = outer; x < outer + BorderExtentTwips(style, 30) / 15; x += 2)
      seen += image.pixelColor(x, y) == Red ? "L" : "g";
    QCOMPARE(seen, pattern);
    // The pixel just past the outer edge is free, so the pattern is no wider than its extent.
    QVERIFY(image.pixelColor(outer - 1, y) != Red);
  }

  void pageBreaksShowInTheEditorOnly() {
    TDecoratedEdit edit;
    QTextCursor c(edit.document());
    c.insertText("first page");
    QTextBlockFormat breaking;
    breaking.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // The top margin leaves a gap for the marker to be drawn in.
    breaking.setTopMargin(12);
    c.insertBlock(breaking);
    c.insertText("second page");
    const QImage image = Render(edit);
    const QRectF one = TextRect(edit, edit.document()->begin());
    const QRectF two = TextRect(edit, edit.document()->begin().next());
    const QColor grey(128, 128, 128);
    // A dashed line in the gap, across the width: grey and white along one row.
    int rows = 0;
    // Only rows between the two texts are scanned. A row with any grey must be dashed: more than a
    // third of the width but not all of it.
    for (int y = qCeil(one.bottom()); y < qFloor(two.top()); ++y) {
      const int dashes = Count(image, QRect(0, y, image.width(), 1), grey);
      if (dashes == 0) continue;
      ++rows;
      QVERIFY2(dashes > image.width() / 3 && dashes < image.width(),
               qPrintable(QString::number(dashes)));
    }
    // Exactly one such row, so the marker is one pixel high.
    QCOMPARE(rows, 1);
    // Printed, there is no marker.
    QImage page(400, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // The printing path: the same decoration calls placed around the layout's own draw, painting
    // onto a white page the size of the viewport.
    const TRvPaintArea area{QRectF(page.rect()), QRectF(page.rect()), QPointF()};
    PaintDecorationsBelow(painter, *edit.document(), area);
    QAbstractTextDocumentLayout::PaintContext context;
    edit.document()->documentLayout()->draw(&painter, context);
    PaintDecorationsAbove(painter, *edit.document(), area);
    painter.end();
    // Staying below a tenth of each row in grey leaves room for text pixels but not for a dashed
    // marker.
    for (int y = 0; y < page.height(); ++y)
      QVERIFY(Count(page, QRect(0, y, page.width(), 1), grey) < page.width() / 10);
  }

  void theBackgroundPictureTakesItsPlace_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QPoint>("greenAt"); // in a 400 x 300 viewport, for a 40 x 20 picture
    QTest::addColumn<QPoint>("whiteAt");
    // Centered, the picture spans x 180 to 219 and y 140 to 159, green in rows 140 to 149. So
    // (200, 145) is green and (200, 100), above it, is white.
    QTest::newRow("centered") << int(RtfText::bpCentered) << QPoint(200, 145) << QPoint(200, 100);
    // Top left covers 0 to 39 by 0 to 19, so x 50 lies past it.
    QTest::newRow("top left") << int(RtfText::bpTopLeft) << QPoint(1, 1) << QPoint(50, 5);
    QTest::newRow("top right") << int(RtfText::bpTopRight) << QPoint(398, 1) << QPoint(350, 5);
    // Bottom left starts at y 280, green up to 289. (50, 290) lies beside it, past x 39.
    QTest::newRow("bottom left") << int(RtfText::bpBottomLeft) << QPoint(1, 281) << QPoint(50, 290);
    // (398, 250) lies above the picture, which starts at 280.
    QTest::newRow("bottom right") << int(RtfText::bpBottomRight) << QPoint(398, 281)
                                  << QPoint(398, 250);
    // Stretched covers the whole view, green down to y 149. Tiled repeats every 40 x 20, so (45,
    // 21) is row 1 of a green tile half. An x of -1 skips the white check.
    QTest::newRow("stretched") << int(RtfText::bpStretched) << QPoint(390, 100) << QPoint(-1, -1);
    QTest::newRow("tiled") << int(RtfText::bpTiled) << QPoint(45, 21) << QPoint(-1, -1);
  }

  void theBackgroundPictureTakesItsPlace() {
    QFETCH(int, position);
    QFETCH(QPoint, greenAt);
    QFETCH(QPoint, whiteAt);
    TDecoratedEdit edit;
    SetPicture(*edit.document(), Halves(40, 20), position);
    const QImage image = Render(edit);
    QCOMPARE(image.pixelColor(greenAt), Green);
    if (whiteAt.x() >= 0) QCOMPARE(image.pixelColor(whiteAt), QColor(Qt::white));
    // Paragraph backgrounds cover it.
    QTextCursor c(edit.document());
    QTextBlockFormat shaded;
    shaded.setBackground(Yellow);
    c.setBlockFormat(shaded);
    c.insertText("shaded text");
    const QImage covered = Render(edit);
    // Just inside the text's top right is the paragraph background, drawn over the picture.
    QCOMPARE(covered.pixelColor(TextRect(edit, edit.document()->begin()).topRight().toPoint() +
                                QPoint(-3, 1)),
             Yellow);
  }

  void tilesScrollWithTheTextOtherPlacesStay() {
    TDecoratedEdit edit;
    QTextCursor c(edit.document());
    for (int i = 0; i < 80; ++i)
      c.insertText(QStringLiteral("line %1\n").arg(i));
    SetPicture(*edit.document(), Halves(40, 20), RtfText::bpTiled);
    Render(edit);
    // Half a tile down: the top row shows the tiles' lower, blue halves.
    edit.verticalScrollBar()->setValue(10);
    QImage image = Render(edit);
    const int x = edit.viewport()->width() - 5;
    // Scrolled by 10, view row 2 is document row 12, which is tile row 12 and blue. View row 12 is
    // document row 22, which is tile row 2 and green.
    QCOMPARE(image.pixelColor(x, 2), Blue);
    QCOMPARE(image.pixelColor(x, 12), Green);
    // A picture placed at a corner keeps to the viewport instead.
    SetPicture(*edit.document(), Halves(40, 20), RtfText::bpBottomRight);
    QVERIFY(BackgroundFollowsViewport(*edit.document()));
    edit.verticalScrollBar()->setValue(7);
    image = Render(edit);
    const int bottom = edit.viewport()->height();
    // Anchored to the bottom, the picture fills the last 20 rows whatever the scroll: green from
    // bottom - 20, blue from bottom - 10, and white above it.
    QCOMPARE(image.pixelColor(x, bottom - 18), Green);
    QCOMPARE(image.pixelColor(x, bottom - 8), Blue);
    QCOMPARE(image.pixelColor(x, bottom - 22), QColor(Qt::white));
  }

  void onAColourThePictureIsBlended() {
    TDecoratedEdit edit;
    const QColor cream(255, 250, 220);
    SetPicture(*edit.document(), Halves(40, 20), RtfText::bpCentered, cream);
    const QImage image = Render(edit);
    // (20, 20) lies outside the centered picture and shows the plain colour.
    QCOMPARE(image.pixelColor(20, 20), cream);
    // Green times cream.
    QVERIFY2(Near(image.pixelColor(200, 145), QColor(0, 156, 0)),
             qPrintable(image.pixelColor(200, 145).name()));
  }

  void hostileFormatsStayInBounds() {
    TDecoratedEdit edit;
    QTextCursor c(edit.document());
    QTextBlockFormat wild;
    for (int side = 0; side < 4; ++side) {
      // Side 0 gets an unknown style and side 1 a negative space. Every width and every other
      // space is far beyond the caps.
      wild.setProperty(RtfText::ParagraphBorderStyle(side), side == 0 ? 99 : 1);
      wild.setProperty(RtfText::ParagraphBorderWidth(side), 1 << 30);
      wild.setProperty(RtfText::ParagraphBorderSpace(side), side == 1 ? -500 : 1 << 30);
      wild.setProperty(RtfText::ParagraphBorderColor(side), QColor(Qt::red));
    }
    // The unknown style is no border; widths and spacing are capped at 6 and 31 points.
    QCOMPARE(BorderRoomTwips(wild, 0), 0);
    // Side 1: the width is capped at 6 points, which is 120 twips, and the negative space adds
    // nothing.
    QCOMPARE(BorderRoomTwips(wild, 1), 120);
    // Side 2: 120 for the line plus 620, which is 31 points, of space.
    QCOMPARE(BorderRoomTwips(wild, 2), 120 + 620);
    AddBorderRoom(wild, 1);
    c.setBlockFormat(wild);
    c.insertText("wild");
    // An empty bordered paragraph, bordered list items and table cells.
    c.insertBlock(Boxed(Blue, 15, 0));
    c.insertBlock(Boxed(Blue, 15, 0));
    c.createList(QTextListFormat::ListDecimal);
    c.insertText("item");
    c.insertBlock(Boxed(Blue, 15, 0));
    QTextTable* table = c.insertTable(2, 2);
    QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
    // A box inside a table cell, 2 pixels of space from its text.
    cell.setBlockFormat(Boxed(Green, 15, 30));
    cell.insertText("in a cell");
    const QImage image = Render(edit);
    const QTextBlock first = edit.document()->begin();
    QCOMPARE(Count(image, TextRect(edit, first).toAlignedRect(), Red), 0);
    // The wild box stays around its paragraph.
    const QRectF below = TextRect(edit, first.next());
    // No red from the next paragraph down, so the capped box does not run over the rest of the
    // document.
    QCOMPARE(Count(image, QRect(0, qCeil(below.top()), image.width(), image.height()), Red), 0);
    const QRectF inCell = TextRect(edit, table->cellAt(1, 1).firstCursorPosition().block());
    QCOMPARE(Count(image, inCell.toAlignedRect(), Green), 0);
    // The cell's box is drawn close around its text and is not lost.
    QVERIFY(Count(image, inCell.toAlignedRect().adjusted(-4, -4, 4, 4), Green) > 20);
  }

  void printedPagesCarryTheColourPictureAndBoxes() {
    for (const char* tool : {"pdftoppm"})
      if (QStandardPaths::findExecutable(tool).isEmpty()) QSKIP("poppler-utils are missing");
    QTextDocument document;
    QFont font("DejaVu Sans");
    font.setPointSize(12);
    document.setDefaultFont(font);
    QTextCursor c(&document);
    QTextBlockFormat boxed = Boxed(Red, 60, 120);
    // 96 more of left margin: the inch the check further down looks in.
    boxed.setLeftMargin(boxed.leftMargin() + 96);
    c.setBlockFormat(boxed);
    c.insertText("boxed on the first page");
    QTextBlockFormat breaking;
    breaking.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(breaking);
    c.insertText("second page");
    SetPicture(document, Halves(400, 200), RtfText::bpCentered, QColor(255, 255, 200));
    // Kept to show that printing leaves the root frame's format as it was.
    const QTextFrameFormat before = document.rootFrame()->frameFormat();

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    TQVPrintLayout layout;
    // No header text, so nothing else is printed above the body.
    layout.Header.Text.clear();
    // Two pages, because the second paragraph always breaks before.
    QCOMPARE(PaintPrintDocument(document, printer, layout), 2);
    // The document is as it was.
    QCOMPARE(document.rootFrame()->frameFormat(), before);
    // At 36 dpi, pdftoppm writes page-1.png and page-2.png into the directory.
    Run("pdftoppm", {"-r", "36", "-png", dir.filePath("out.pdf"), dir.filePath("page")});
    for (int page = 1; page <= 2; ++page) {
      const QImage image(dir.filePath(QStringLiteral("page-%1.png").arg(page)));
      QVERIFY2(!image.isNull(), qPrintable(QString::number(page)));
      // A4 at 36 dpi: 298 x 421; the body within 20 mm margins.
      const QPoint centre(image.width() / 2, image.height() / 2 - 12);
      QVERIFY2(Near(image.pixelColor(centre), Green, 24),
               qPrintable(image.pixelColor(centre).name()));
      // The page colour near the bottom left, inside the body.
      QVERIFY(Near(image.pixelColor(40, image.height() - 40), QColor(255, 255, 200), 12));
      // x 10 lies in the 20 mm margin, about 28 pixels wide, which stays white.
      QVERIFY(Near(image.pixelColor(10, image.height() / 2), QColor(Qt::white), 4));
      if (page == 1) {
        // The box: red in the left margin of the boxed text, an inch in from the body.
        int red = 0;
        // The body starts about 28 pixels in, and the inch of indent is 36 pixels. Columns 30 to
        // 46 beyond that hold the box's left line, with a wide tolerance because red blurs at this
        // resolution.
        for (int x = 28 + 30; x < 28 + 46; ++x)
          for (int y = 28; y < 50; ++y)
            red += Near(image.pixelColor(x, y), Red, 90);
        QVERIFY2(red > 4, qPrintable(QString::number(red)));
      }
    }
  }
};

QTEST_MAIN(TestRvDecorations)
#include "tst_rv_decorations.moc"
