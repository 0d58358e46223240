#pragma once
// Printing a rich-text document: the text laid out on the printer's paper within the page
// layout's margins (left and right swapped on even pages when mirrored), with the header and
// the footer on every page, or from the second page on, in their own font and alignment.

class QPainter;
class QPrinter;
class QRectF;
class QTextDocument;
class TQVPrintLayout;
struct TQVPageDescription;

// The name of every print job in the printer queue (and the title of a PDF file).
inline constexpr const char* PrintJobName = "Quillery Printjob";

// Lays Document out for Printer and paints all its pages onto it; the preview paints through
// this too. Shows a busy cursor meanwhile. Returns the number of pages, or 0 when Printer would
// not start. The document keeps the printer's layout only while it is painted.
int PaintPrintDocument(QTextDocument& Document, QPrinter& Printer, const TQVPrintLayout& Layout);

// Names the job and prints Document. False when the printer would not start.
bool PrintDocument(QTextDocument& Document, QPrinter& Printer, const TQVPrintLayout& Layout);

// Paints a header or footer into Area for page Page of Pages, with its placeholders expanded.
// Nothing when its text is empty, or on the first page unless it is printed there.
void PaintPageText(QPainter& Painter, const TQVPageDescription& Description, const QRectF& Area,
                   int Page, int Pages);
