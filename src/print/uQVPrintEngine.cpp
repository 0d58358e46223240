// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/uQVPrintEngine.h"

#include "print/uQVPageGeometry.h"
#include "print/uQVPageText.h"
#include "print/uQVPrintFont.h"
#include "qtkit/uQVColorScheme.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uWaitCursor.h"
#include "richtext/uRvDecorations.h"
#include "settings/uQVPrintLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <algorithm>

namespace {

// The document is laid out in page-sized pieces while it is painted, as on the screen (Qt's
// layout scales only some lengths to a printer's resolution: paragraph indents would shrink to
// nothing, and the room of paragraph borders with them), and the painter scales it to paper.
// The root frame loses its margin and its colour meanwhile; the pages get the colour from the
// engine, below the background picture.
class TPrinterLayoutScope {
public:
  TPrinterLayoutScope(QTextDocument& Document, QSizeF PageSize)
      : FDocument(Document), FOldSize(Document.pageSize()) {
    QTextFrameFormat root = FDocument.rootFrame()->frameFormat();
    FOldRoot = root;
    if (root.hasProperty(QTextFormat::BackgroundBrush)) Background = root.background();
    root.setMargin(0);
    root.clearBackground();
    FDocument.rootFrame()->setFrameFormat(root);
    FDocument.setPageSize(PageSize);
    FDocument.markContentsDirty(0, FDocument.characterCount());
  }
  ~TPrinterLayoutScope() {
    FDocument.rootFrame()->setFrameFormat(FOldRoot);
    FDocument.setPageSize(FOldSize);
  }
  TPrinterLayoutScope(const TPrinterLayoutScope&) = delete;
  TPrinterLayoutScope& operator=(const TPrinterLayoutScope&) = delete;

  QBrush Background{Qt::NoBrush};

private:
  QTextDocument& FDocument;
  QSizeF FOldSize;
  QTextFrameFormat FOldRoot;
};

// Document lengths are pixels of the screen, whose resolution sets the size of the fonts.
double ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->logicalDotsPerInchY() : 96.0;
}

Qt::Alignment ToAlignment(int Align) {
  switch (Align) {
  case paRight:
    return Qt::AlignRight;
  case paCenter:
    return Qt::AlignHCenter;
  default:
    return Qt::AlignLeft;
  }
}

} // namespace

void PaintPageText(QPainter& Painter, const TQVPageDescription& Description, const QRectF& Area,
                   int Page, int Pages) {
  if (Description.Text.empty() || (Page == 1 && !Description.FirstPage)) return;
  Painter.save();
  Painter.setFont(ToPrintFont(Description.Font));
  Painter.setPen(PrintColor(Description.Font.Color));
  Painter.drawText(Area, static_cast<int>(ToAlignment(Description.Align) | Qt::AlignVCenter),
                   ExpandPageText(QStr(Description.Text), Page, Pages));
  Painter.restore();
}

int PaintPrintDocument(QTextDocument& Document, QPrinter& Printer, const TQVPrintLayout& Layout,
                       const TPageProgress& Progress) {
  // The frame is measured from the paper's corner, whatever margins the printer keeps itself.
  Printer.setFullPage(true);
  const QSizeF paper = Printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
  const TQVPageMargins margins = UsableMargins(Layout, paper);
  const double dpiX = Printer.logicalDpiX(), dpiY = Printer.logicalDpiY();
  const QSizeF body = PageFrame(margins, false, paper, dpiX, dpiY, 1).Body.size();

  const double scaleX = dpiX / ScreenDpi(), scaleY = dpiY / ScreenDpi();
  const QSizeF page(body.width() / scaleX, body.height() / scaleY);

  const TWaitCursor busy;
  QPainter painter;
  if (!painter.begin(&Printer)) return 0;
  TPrinterLayoutScope scope(Document, page);
  const int pages = std::max(1, Document.pageCount());
  for (int number = 1; number <= pages; ++number) {
    if (Progress && !Progress(number, pages)) {
      painter.end();
      Printer.abort();
      return -1;
    }
    if (number > 1) Printer.newPage();
    const TQVPageFrame frame = PageFrame(margins, Layout.MirrorMargins, paper, dpiX, dpiY, number);
    const QRectF source(QPointF(0, (number - 1) * page.height()), page);
    painter.save();
    painter.translate(frame.Body.topLeft());
    painter.scale(scaleX, scaleY);
    painter.translate(-source.topLeft());
    painter.setClipRect(source);
    if (scope.Background.style() != Qt::NoBrush) painter.fillRect(source, scope.Background);
    // The background picture lies on every page alike.
    const TRvPaintArea area{source, source, source.topLeft()};
    PaintDecorationsBelow(painter, Document, area);
    QAbstractTextDocumentLayout::PaintContext context;
    // The layout also draws lines that only touch the clip's edges, and a PDF keeps clipped
    // text: one device pixel less on both edges keeps each line on its own page only.
    context.clip = source.adjusted(0, 1 / scaleY, 0, -1 / scaleY);
    // Paper is white whatever colours the screen uses: lines and links the note gives no colour
    // of their own print in the light colours, never in the dark scheme's.
    context.palette = LightPalette();
    context.palette.setColor(QPalette::Text, Qt::black);
    Document.documentLayout()->draw(&painter, context);
    PaintDecorationsAbove(painter, Document, area);
    painter.restore();
    PaintPageText(painter, Layout.Header, frame.Header, number, pages);
    PaintPageText(painter, Layout.Footer, frame.Footer, number, pages);
  }
  painter.end();
  return pages;
}

TPrintResult PrintDocument(QTextDocument& Document, QPrinter& Printer, const TQVPrintLayout& Layout,
                           const TPageProgress& Progress) {
  Printer.setDocName(PrintJobName);
  const int pages = PaintPrintDocument(Document, Printer, Layout, Progress);
  return pages > 0   ? TPrintResult::Printed
         : pages < 0 ? TPrintResult::Stopped
                     : TPrintResult::NotStarted;
}
