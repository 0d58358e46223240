// SPDX-License-Identifier: GPL-3.0-or-later
// The program's colours: light, dark or the desktop's; our own shades follow a change; captions
// and task groups stay readable on both; the editor, its ruler and the dialogs follow, while a
// note's own ground stays the note's; text a note colours for a light ground is drawn readable
// on the dark editor without the note changing.

#include "editor/editing/uRvBrushColors.h"
#include "editor/editing/uRvLinks.h"
#include "editor/ruler/uRvRuler.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "editor/window/uRvReadableText.h"
#include "helpers/uGuiTestGlobals.h"
#include "qtkit/uQVColorScheme.h"
#include "richtext/uRvDecorations.h"
#include "richtext/uRvParagraphBorders.h"
#include "windows/uAbout.h"
#include "windows/uQVOptions.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>
#include <cmath>

namespace {

// An editor window shown in one colour scheme, which applies before the window is made, as
// the program applies it before it makes its windows.
class TSchemeEditor {
public:
  explicit TSchemeEditor(TQVColorScheme Scheme) : FScheme((ApplyColorScheme(Scheme), Scheme)) {
    FWindow.resize(600, 300);
    FWindow.show();
  }
  bool Exposed() { return QTest::qWaitForWindowExposed(&FWindow); }
  TRichViewEdit* Edit() const { return FWindow.RichViewEdit1; }

private:
  TGuiTestGlobals FGlobals;
  TQVColorScheme FScheme;
  TFormRVMain FWindow{nullptr};
};

double Luminance(const QColor& Color) {
  const auto channel = [](double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(Color.redF()) + 0.7152 * channel(Color.greenF()) +
         0.0722 * channel(Color.blueF());
}

double Contrast(const QColor& A, const QColor& B) {
  const double a = Luminance(A), b = Luminance(B);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The mean lightness of what a widget shows.
int MeanLightness(QWidget* Widget) {
  const QImage image = Widget->grab().toImage();
  qint64 sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      sum += QColor(image.pixel(x, y)).lightness();
  return int(sum / std::max<qint64>(1, qint64(image.width()) * image.height()));
}

// How the characters [Start, End) of Edit are drawn: of the pixels in their box, the one that
// stands out most from Ground.
QColor DrawnInk(TRichViewEdit* Edit, int Start, int End, const QColor& Ground) {
  QTextCursor at(Edit->document());
  at.setPosition(Start);
  const QRect first = Edit->cursorRect(at);
  at.setPosition(End);
  const QRect last = Edit->cursorRect(at);
  const QImage image = Edit->viewport()->grab().toImage();
  const QRect box =
      QRect(QPoint(first.left() + 2, first.top()), QPoint(last.left() - 2, first.bottom()))
          .intersected(image.rect());
  QColor ink = Ground;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) {
      const QColor pixel(image.pixel(x, y));
      if (ContrastRatio(pixel, Ground) > ContrastRatio(ink, Ground)) ink = pixel;
    }
  return ink;
}

// Of the pixels of Image in column X from the top to Bottom, the one that stands out most from
// Ground.
QColor InkInColumn(const QImage& Image, int X, int Bottom, const QColor& Ground) {
  QColor ink = Ground;
  for (int y = 0; y < std::min(Bottom, Image.height()); ++y)
    if (const QColor pixel(Image.pixel(X, y));
        ContrastRatio(pixel, Ground) > ContrastRatio(ink, Ground))
      ink = pixel;
  return ink;
}

// Of the pixels of Image in Area, the one that stands out most from Ground.
QColor InkIn(const QImage& Image, const QRect& Area, const QColor& Ground) {
  QColor ink = Ground;
  const QRect box = Area.intersected(Image.rect());
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (const QColor pixel(Image.pixel(x, y));
          ContrastRatio(pixel, Ground) > ContrastRatio(ink, Ground))
        ink = pixel;
  return ink;
}

} // namespace

class TestColorScheme : public QObject {
  Q_OBJECT
  QPalette FDesktop;

private slots:
  void initTestCase() { FDesktop = QApplication::palette(); }
  void cleanup() { ApplyColorScheme(TQVColorScheme::System); }

  void schemesSetThePaletteAndSystemGivesTheDesktopsBack() {
    QCOMPARE(ColorSchemeFromName("Dark"), TQVColorScheme::Dark);
    QCOMPARE(ColorSchemeFromName("Light"), TQVColorScheme::Light);
    QCOMPARE(ColorSchemeFromName("dark"), TQVColorScheme::System);
    ApplyColorScheme(TQVColorScheme::Dark);
    QVERIFY(IsDarkScheme());
    QCOMPARE(QApplication::palette().color(QPalette::Base), DarkPalette().color(QPalette::Base));
    ApplyColorScheme(TQVColorScheme::Light);
    QVERIFY(!IsDarkScheme());
    ApplyColorScheme(TQVColorScheme::System);
    QCOMPARE(QApplication::palette().color(QPalette::Window), FDesktop.color(QPalette::Window));
    QCOMPARE(QApplication::palette().color(QPalette::Text), FDesktop.color(QPalette::Text));
  }

  void ownShadesFollowAChange() {
    QWidget panel;
    SetSchemeColor(&panel, TQVSchemeColor::Panel);
    ApplyColorScheme(TQVColorScheme::Light);
    QCOMPARE(panel.palette().color(QPalette::Window), QColor(0xfa, 0xfa, 0xfa));
    ApplyColorScheme(TQVColorScheme::Dark);
    QVERIFY(IsDarkPalette(panel.palette()));
    // Text on it is the scheme's.
    QVERIFY(Contrast(panel.palette().color(QPalette::Window),
                     panel.palette().color(QPalette::WindowText)) >= 4.5);
    ApplyColorScheme(TQVColorScheme::Light);
    QCOMPARE(panel.palette().color(QPalette::Window), QColor(0xfa, 0xfa, 0xfa));
  }

  void ownShadesAreReadableOnBoth() {
    for (TQVColorScheme scheme : {TQVColorScheme::Light, TQVColorScheme::Dark}) {
      ApplyColorScheme(scheme);
      const QPalette palette = QApplication::palette();
      const QColor text = palette.color(QPalette::Text);
      for (TQVSchemeColor ground :
           {TQVSchemeColor::Panel, TQVSchemeColor::TaskOverdue, TQVSchemeColor::TaskToday,
            TQVSchemeColor::TaskLater, TQVSchemeColor::About, TQVSchemeColor::Billboard})
        QVERIFY2(Contrast(SchemeColor(ground), text) >= 4.5,
                 qPrintable(QString("ground %1, dark %2").arg(int(ground)).arg(IsDarkScheme())));
      // The three task groups tell themselves apart.
      QVERIFY(SchemeColor(TQVSchemeColor::TaskOverdue) != SchemeColor(TQVSchemeColor::TaskToday));
      QVERIFY(SchemeColor(TQVSchemeColor::TaskToday) != SchemeColor(TQVSchemeColor::TaskLater));
      QVERIFY(Contrast(SchemeColor(TQVSchemeColor::Link), SchemeColor(TQVSchemeColor::About)) >= 3);
      if (IsDarkScheme())
        QVERIFY(Contrast(SchemeColor(TQVSchemeColor::HotLink),
                         SchemeColor(TQVSchemeColor::About)) >= 3);
    }
  }

  void captionColoursAreMadeReadable_data() {
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QColor>("ground");
    QTest::addColumn<bool>("kept");
    const QColor dark(0x25, 0x25, 0x25);
    QTest::newRow("navy on dark") << QColor(0, 0, 128) << dark << false;
    QTest::newRow("black on dark") << QColor(Qt::black) << dark << false;
    QTest::newRow("maroon on dark") << QColor(128, 0, 0) << dark << false;
    QTest::newRow("yellow on dark") << QColor(Qt::yellow) << dark << true;
    QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << false;
    QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << true;
  }
  void captionColoursAreMadeReadable() {
    QFETCH(QColor, color);
    QFETCH(QColor, ground);
    QFETCH(bool, kept);
    const QColor shown = ReadableOn(color, ground);
    QCOMPARE(shown == color, kept);
    QVERIFY(Contrast(shown, ground) >= 3);
    // The hue stays: navy becomes a lighter blue, not grey.
    if (color.hslSaturation() > 0) QCOMPARE(shown.hslHue(), color.hslHue());
  }

  void textColouredForALightGroundReadsOnADarkOne_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("color");     // the run's own colour; invalid: none
    QTest::addColumn<QColor>("highlight"); // the run's own ground; invalid: none
    QTest::addColumn<QColor>("note");      // the note's ground; invalid: none
    QTest::addColumn<QString>("link");
    QTest::addColumn<QColor>("drawn"); // exactly this; invalid: any that reads on the ground
    const QColor none, black(Qt::black), yellow(Qt::yellow), paper(255, 255, 200);
    const QColor text = DarkPalette().color(QPalette::Text);
    QTest::newRow("black") << true << black << none << none << "" << none;
    QTest::newRow("dark grey") << true << QColor(0x40, 0x40, 0x40) << none << none << "" << none;
    QTest::newRow("navy") << true << QColor(0, 0, 128) << none << none << "" << none;
    QTest::newRow("link") << true << none << none << none << "https://example.org" << none;
    QTest::newRow("note link") << true << none << none << none << "quillery://note/4" << none;
    QTest::newRow("yellow stays") << true << yellow << none << none << "" << yellow;
    QTest::newRow("no colour") << true << none << none << none << "" << text;
    QTest::newRow("black on the note's ground") << true << black << none << paper << "" << black;
    QTest::newRow("black on a highlight") << true << black << yellow << none << "" << black;
    QTest::newRow("no colour on a highlight") << true << none << yellow << none << "" << none;
    QTest::newRow("black on a light editor") << false << black << none << none << "" << black;
  }
  // What the note holds stays as it is; only the drawing changes.
  void textColouredForALightGroundReadsOnADarkOne() {
    QFETCH(bool, dark);
    QFETCH(QColor, color);
    QFETCH(QColor, highlight);
    QFETCH(QColor, note);
    QFETCH(QString, link);
    QFETCH(QColor, drawn);
    TSchemeEditor editor(dark ? TQVColorScheme::Dark : TQVColorScheme::Light);
    QVERIFY(editor.Exposed());
    TRichViewEdit* edit = editor.Edit();
    QTextDocument* document = edit->document();
    QTextCharFormat format;
    format.setFontPointSize(28);
    format.setFontWeight(QFont::Black);
    if (!link.isEmpty()) format = RvLinkFormat(format, link);
    if (color.isValid()) format.setForeground(color);
    if (highlight.isValid()) format.setBackground(highlight);
    QTextCursor cursor(document);
    cursor.insertText("plain ");
    const int start = cursor.position();
    cursor.insertText("WMWMWM", format);
    const int end = cursor.position();
    if (note.isValid()) {
      QTextFrameFormat root = document->rootFrame()->frameFormat();
      root.setBackground(note);
      document->rootFrame()->setFrameFormat(root);
    }
    document->setModified(false);
    const QColor ground = highlight.isValid() ? highlight
                          : note.isValid()    ? note
                                              : edit->palette().color(QPalette::Base);
    const QColor ink = DrawnInk(edit, start, end, ground);
    if (drawn.isValid())
      QCOMPARE(ink, drawn);
    else
      QVERIFY2(ContrastRatio(ink, ground) >= 4.5, qPrintable(QString("%1 on %2: %3")
                                                                 .arg(ink.name(), ground.name())
                                                                 .arg(ContrastRatio(ink, ground))));
    // The note keeps its colours: nothing changed, nothing to undo.
    QTextCursor run(document);
    run.setPosition(start + 1);
    QCOMPARE(RvBrushColor(run.charFormat(), QTextFormat::ForegroundBrush),
             link.isEmpty() || color.isValid() ? color : RvLinkColor);
    QVERIFY(!document->isModified());
  }

  // A link under the mouse and the line through a link to a deleted note stand out from the
  // dark editor as they do from a light one.
  void linkMarksStandOutOnADarkEditor() {
    for (TQVColorScheme scheme : {TQVColorScheme::Light, TQVColorScheme::Dark}) {
      ApplyColorScheme(scheme);
      const QPalette palette = QApplication::palette();
      const QColor base = palette.color(QPalette::Base);
      const QColor line = RvReadableMark(RvBrokenLinkColor, QColor(), palette);
      QVERIFY(ContrastRatio(line, base) >= 3);
      QCOMPARE(line.hslHue(), RvBrokenLinkColor.hslHue());
      const QColor hover = RvReadableColor(RvHoverColor, QColor(), palette);
      QVERIFY(ContrastRatio(hover.isValid() ? hover : RvHoverColor, base) >= 3);
      // On a note's own ground they stay as they are.
      QCOMPARE(RvReadableMark(RvBrokenLinkColor, QColor(Qt::white), palette), RvBrokenLinkColor);
    }
  }

  // Runs side by side, each lightened in its own colour, are all drawn so; under the mouse a
  // link is drawn in its hover colour, made readable, and the text beside it stays lighter.
  void neighbouringRunsAndAHoveredLinkOnADarkEditor() {
    TSchemeEditor editor(TQVColorScheme::Dark);
    QVERIFY(editor.Exposed());
    TRichViewEdit* edit = editor.Edit();
    QTextCharFormat format;
    format.setFontPointSize(28);
    format.setFontWeight(QFont::Black);
    format.setForeground(Qt::black);
    QTextCursor cursor(edit->document());
    cursor.insertText("WMWM", format);
    const int start = cursor.position();
    cursor.insertText("WMWM", RvLinkFormat(format, "https://example.org"));
    const int end = cursor.position();
    cursor.insertText("WMWM", format);
    const QColor ground = edit->palette().color(QPalette::Base);
    for (const auto& [from, to] :
         {std::pair{0, start}, std::pair{start, end}, std::pair{end, end + 4}})
      QVERIFY(ContrastRatio(DrawnInk(edit, from, to, ground), ground) >= 4.5);
    edit->HighlightLink(start);
    const QColor hover = DrawnInk(edit, start, end, ground);
    QVERIFY2(hover.red() > hover.blue() + 60, qPrintable(hover.name()));
    QVERIFY(ContrastRatio(hover, ground) >= 4.5);
    for (const auto& [from, to] : {std::pair{0, start}, std::pair{end, end + 4}})
      QVERIFY(ContrastRatio(DrawnInk(edit, from, to, ground), ground) >= 4.5);
    edit->UnhighlightLink();
    QVERIFY(DrawnInk(edit, start, end, ground).blue() > DrawnInk(edit, start, end, ground).red());
  }

  void editorRulerAndDialogsFollow() {
    TGuiTestGlobals globals;
    TFormRVMain editor(nullptr);
    editor.resize(500, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    TOptionsForm options;
    TAboutForm about;
    for (TQVColorScheme scheme : {TQVColorScheme::Light, TQVColorScheme::Dark}) {
      ApplyColorScheme(scheme);
      const bool dark = scheme == TQVColorScheme::Dark;
      TOptionsForm opened;
      TAboutForm aboutOpened;
      for (QWidget* w : QList<QWidget*>{editor.RichViewEdit1, editor.RVRuler1, &options, &opened,
                                        &about, &aboutOpened})
        QVERIFY2((MeanLightness(w) < 128) == dark,
                 qPrintable(w->objectName() + QString(dark ? " dark" : " light")));
    }
  }

  void paragraphBordersStandOutOnADarkEditor_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("color");  // the border's; invalid: automatic
    QTest::addColumn<QColor>("shaded"); // the paragraph's background; invalid: none
    QTest::addColumn<QColor>("drawn");  // exactly this; invalid: any that stands out
    const QColor none, black(Qt::black), paper(255, 255, 200);
    QTest::newRow("black") << true << black << none << none;
    QTest::newRow("automatic") << true << none << none << none;
    QTest::newRow("navy") << true << QColor(0, 0, 128) << none << none;
    QTest::newRow("yellow stays") << true << QColor(Qt::yellow) << none << QColor(Qt::yellow);
    QTest::newRow("on its own ground") << true << black << paper << black;
    QTest::newRow("light editor") << false << black << none << black;
    QTest::newRow("automatic, light editor") << false << none << none << black;
  }
  // The box drawn around a paragraph; the note, and what prints, keep the border's colour.
  void paragraphBordersStandOutOnADarkEditor() {
    QFETCH(bool, dark);
    QFETCH(QColor, color);
    QFETCH(QColor, shaded);
    QFETCH(QColor, drawn);
    TSchemeEditor editor(dark ? TQVColorScheme::Dark : TQVColorScheme::Light);
    QVERIFY(editor.Exposed());
    TRichViewEdit* edit = editor.Edit();
    QTextDocument* document = edit->document();
    QTextBlockFormat boxed;
    for (int side = 0; side < 4; ++side)
      SetBorderSide(boxed, side, {1, 45, color, 60});
    AddBorderRoom(boxed, 1);
    if (shaded.isValid()) boxed.setBackground(shaded);
    QTextCursor cursor(document);
    cursor.insertText("x");
    cursor.insertBlock();
    cursor.setBlockFormat(boxed);
    cursor.insertText("W");
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText("y");
    document->setModified(false);
    const int steps = document->availableUndoSteps();
    const QTextBlock block = document->findBlockByNumber(1);
    const QRectF box = document->documentLayout()->blockBoundingRect(block);
    const QImage shown = edit->viewport()->grab().toImage();
    const QColor ground = shaded.isValid() ? shaded : edit->palette().color(QPalette::Base);
    // Far right of the text: only the top and bottom lines of the box cross this column.
    const int column = shown.width() / 2, bottom = int(box.bottom()) + 2;
    const QColor ink = InkInColumn(shown, column, bottom, ground);
    if (drawn.isValid())
      QCOMPARE(ink, drawn);
    else
      QVERIFY2(ContrastRatio(ink, ground) >= 3,
               qPrintable(QString("%1 on %2").arg(ink.name(), ground.name())));
    QCOMPARE(BorderSide(block.blockFormat(), 0).Color, color);
    QVERIFY(!document->isModified());
    QCOMPARE(document->availableUndoSteps(), steps);
    // Printing paints the borders on white paper as the note gives them.
    QImage page(shown.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      const TRvPaintArea area{QRectF(page.rect()), QRectF(page.rect()), QPointF()};
      PaintDecorationsAbove(painter, *document, area);
    }
    const QColor printed = InkInColumn(page, column, bottom, shaded.isValid() ? shaded : Qt::white);
    QCOMPARE(printed, color.isValid() ? color : QColor(Qt::black));
  }

  void horizontalLinesStandOutOnADarkEditor_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("note");  // the note's ground; invalid: none
    QTest::addColumn<QColor>("drawn"); // exactly this; invalid: any that stands out
    const QColor none, lightLine = LightPalette().color(QPalette::Dark);
    QTest::newRow("dark editor") << true << none << none;
    QTest::newRow("light editor") << false << none << lightLine;
    QTest::newRow("the note's own ground") << true << QColor(255, 255, 200) << lightLine;
  }
  void horizontalLinesStandOutOnADarkEditor() {
    QFETCH(bool, dark);
    QFETCH(QColor, note);
    QFETCH(QColor, drawn);
    TSchemeEditor editor(dark ? TQVColorScheme::Dark : TQVColorScheme::Light);
    QVERIFY(editor.Exposed());
    TRichViewEdit* edit = editor.Edit();
    QTextDocument* document = edit->document();
    QTextCursor cursor(document);
    cursor.insertText("x");
    QTextBlockFormat rule;
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    cursor.insertBlock(rule);
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText("y");
    if (note.isValid()) {
      QTextFrameFormat root = document->rootFrame()->frameFormat();
      root.setBackground(note);
      document->rootFrame()->setFrameFormat(root);
    }
    const QImage shown = edit->viewport()->grab().toImage();
    const QColor ground = note.isValid() ? note : edit->palette().color(QPalette::Base);
    const QColor ink = InkInColumn(shown, shown.width() / 2, shown.height(), ground);
    if (drawn.isValid())
      QCOMPARE(ink, drawn);
    else
      QVERIFY2(ContrastRatio(ink, ground) >= 3,
               qPrintable(QString("%1 on %2").arg(ink.name(), ground.name())));
  }

  void tableBordersStandOutOnADarkEditor_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("spacing");  // between the cells; 0: collapsed borders
    QTest::addColumn<QColor>("side");  // a dashed bottom of its own for the cell; invalid: none
    QTest::addColumn<QString>("own");  // what has a light background: cell, table, note or none
    QTest::addColumn<QColor>("drawn"); // exactly this; invalid: any that stands out
    const QColor none, black(Qt::black), navy(0, 0, 128);
    QTest::newRow("collapsed") << true << 0 << none << "" << none;
    QTest::newRow("spaced") << true << 3 << none << "" << none;
    QTest::newRow("a cell's dashed side") << true << 0 << navy << "" << none;
    QTest::newRow("light editor") << false << 0 << none << "" << black;
    QTest::newRow("a cell's own ground") << true << 0 << none << "cell" << black;
    QTest::newRow("the table's own ground") << true << 3 << none << "table" << black;
    QTest::newRow("the note's own ground") << true << 0 << none << "note" << black;
  }
  // Qt draws the borders from the note's formats; the dark editor draws them again readable.
  // The note, its undo and what prints keep the colours.
  void tableBordersStandOutOnADarkEditor() {
    QFETCH(bool, dark);
    QFETCH(int, spacing);
    QFETCH(QColor, side);
    QFETCH(QString, own);
    QFETCH(QColor, drawn);
    const QColor paper(255, 255, 200);
    TSchemeEditor editor(dark ? TQVColorScheme::Dark : TQVColorScheme::Light);
    QVERIFY(editor.Exposed());
    TRichViewEdit* edit = editor.Edit();
    edit->setCursorWidth(0);
    QTextDocument* document = edit->document();
    QTextTableFormat format;
    format.setCellSpacing(spacing);
    format.setCellPadding(6);
    format.setBorderCollapse(spacing == 0);
    format.setBorder(side.isValid() ? 0 : 2);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QBrush(Qt::black));
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 200)});
    if (own == "table") format.setBackground(paper);
    QTextCursor cursor(document);
    QTextTable* grid = cursor.insertTable(1, 1, format);
    QTextTableCellFormat sides;
    if (side.isValid()) {
      sides.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Dashed);
      sides.setBottomBorder(3);
      sides.setBottomBorderBrush(side);
    }
    if (own == "cell") sides.setBackground(paper);
    grid->cellAt(0, 0).setFormat(sides);
    if (own == "note") {
      QTextFrameFormat root = document->rootFrame()->frameFormat();
      root.setBackground(paper);
      document->rootFrame()->setFrameFormat(root);
    }
    document->setModified(false);
    const int steps = document->availableUndoSteps();
    const QRect area = QRect(0, 0, 260, 80);
    const QColor ground = own.isEmpty() ? edit->palette().color(QPalette::Base) : paper;
    const QColor ink = InkIn(edit->viewport()->grab().toImage(), area, ground);
    if (drawn.isValid())
      QCOMPARE(ink, drawn);
    else
      QVERIFY2(ContrastRatio(ink, ground) >= 3,
               qPrintable(QString("%1 on %2").arg(ink.name(), ground.name())));
    QVERIFY(!document->isModified());
    QCOMPARE(document->availableUndoSteps(), steps);
    QCOMPARE(grid->format().borderBrush().color(), QColor(Qt::black));
    // Printing draws the layout itself: on white paper, the note's colours.
    QImage page(edit->viewport()->size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
      QPainter painter(&page);
      QAbstractTextDocumentLayout::PaintContext context;
      context.palette.setColor(QPalette::Text, Qt::black);
      document->documentLayout()->draw(&painter, context);
    }
    QCOMPARE(InkIn(page, area, own.isEmpty() ? QColor(Qt::white) : paper),
             side.isValid() ? side : QColor(Qt::black));
  }

  void aNotesOwnGroundStays() {
    TGuiTestGlobals globals;
    TFormRVMain editor(nullptr);
    editor.resize(500, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    ApplyColorScheme(TQVColorScheme::Dark);
    QTextDocument* document = editor.RichViewEdit1->document();
    QTextCursor(document).insertText("Some text");
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    root.setBackground(QColor(255, 255, 200));
    document->rootFrame()->setFrameFormat(root);
    const QImage shown = editor.RichViewEdit1->viewport()->grab().toImage();
    QCOMPARE(QColor(shown.pixel(shown.width() - 5, shown.height() - 5)), QColor(255, 255, 200));
    // Its text is drawn to be read on it.
    QVERIFY(Contrast(editor.RichViewEdit1->palette().color(QPalette::Text),
                     QColor(255, 255, 200)) >= 4.5);
    // Without a ground of its own, the note shows the dark one and light text.
    document->rootFrame()->setFrameFormat(QTextFrameFormat());
    const QImage plain = editor.RichViewEdit1->viewport()->grab().toImage();
    QVERIFY(QColor(plain.pixel(plain.width() - 5, plain.height() - 5)).lightness() < 80);
    QCOMPARE(editor.RichViewEdit1->palette().color(QPalette::Text),
             DarkPalette().color(QPalette::Text));
  }
};

QTEST_MAIN(TestColorScheme)
#include "tst_color_scheme.moc"
