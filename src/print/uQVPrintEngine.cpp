#include "print/uQVPrintEngine.h"

#include "app/uQVQt.h"
#include "print/uQVPageGeometry.h"
#include "print/uQVPageText.h"
#include "print/uQVPrintFont.h"
#include "settings/uQVPrintLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <algorithm>

namespace {

// The document is measured in the printer's resolution while it is painted, then goes back to
// the screen's, so a later preview or print lays it out afresh.
class TPrinterLayoutScope {
public:
  TPrinterLayoutScope(QTextDocument& Document, QPrinter& Printer, QSizeF PageSize)
      : FDocument(Document), FOldSize(Document.pageSize()) {
    FDocument.documentLayout()->setPaintDevice(&Printer);
    QTextFrameFormat root = FDocument.rootFrame()->frameFormat();
    FOldMargin = root.margin();
    root.setMargin(0);
    FDocument.rootFrame()->setFrameFormat(root);
    FDocument.setPageSize(PageSize);
    FDocument.markContentsDirty(0, FDocument.characterCount());
  }
  ~TPrinterLayoutScope() {
    FDocument.documentLayout()->setPaintDevice(nullptr);
    QTextFrameFormat root = FDocument.rootFrame()->frameFormat();
    root.setMargin(FOldMargin);
    FDocument.rootFrame()->setFrameFormat(root);
    FDocument.setPageSize(FOldSize);
  }
  TPrinterLayoutScope(const TPrinterLayoutScope&) = delete;
  TPrinterLayoutScope& operator=(const TPrinterLayoutScope&) = delete;

private:
  QTextDocument& FDocument;
  QSizeF FOldSize;
  qreal FOldMargin = 0;
};

class TBusyCursor {
public:
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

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

int PaintPrintDocument(QTextDocument& Document, QPrinter& Printer, const TQVPrintLayout& Layout) {
  // The frame is measured from the paper's corner, whatever margins the printer keeps itself.
  Printer.setFullPage(true);
  const QSizeF paper = Printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
  const TQVPageMargins margins = UsableMargins(Layout, paper);
  const double dpiX = Printer.logicalDpiX(), dpiY = Printer.logicalDpiY();
  const QSizeF body = PageFrame(margins, false, paper, dpiX, dpiY, 1).Body.size();

  const TBusyCursor busy;
  QPainter painter;
  if (!painter.begin(&Printer)) return 0;
  TPrinterLayoutScope scope(Document, Printer, body);
  const int pages = std::max(1, Document.pageCount());
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) Printer.newPage();
    const TQVPageFrame frame = PageFrame(margins, Layout.MirrorMargins, paper, dpiX, dpiY, page);
    const QRectF source(QPointF(0, (page - 1) * body.height()), body);
    painter.save();
    painter.translate(frame.Body.topLeft() - source.topLeft());
    painter.setClipRect(source);
    QAbstractTextDocumentLayout::PaintContext context;
    // The layout also draws lines that only touch the clip's edges, and a PDF keeps clipped
    // text: one device pixel less on both edges keeps each line on its own page only.
    context.clip = source.adjusted(0, 1, 0, -1);
    context.palette.setColor(QPalette::Text, Qt::black);
    Document.documentLayout()->draw(&painter, context);
    painter.restore();
    PaintPageText(painter, Layout.Header, frame.Header, page, pages);
    PaintPageText(painter, Layout.Footer, frame.Footer, page, pages);
  }
  painter.end();
  return pages;
}

bool PrintDocument(QTextDocument& Document, QPrinter& Printer, const TQVPrintLayout& Layout) {
  Printer.setDocName(PrintJobName);
  return PaintPrintDocument(Document, Printer, Layout) > 0;
}
