// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing a rich-text document: the text laid out on the printer's paper within the page
// layout's margins (left and right swapped on even pages when mirrored), with the header and
// the footer on every page, or from the second page on, in their own font and alignment.

#include <functional>

class QPainter;
class QPrinter;
class QRectF;
class QTextDocument;
class TQVPrintLayout;
struct TQVPageDescription;

// The name of every print job in the printer queue (and the title of a PDF file).
inline constexpr const char* PrintJobName = "Quillery Printjob";

// Told before each page is painted, with its number and the number of pages; false stops the
// job.
using TPageProgress = std::function<bool(int Page, int Pages)>;

// Lays Document out for Printer and paints all its pages onto it; the preview paints through
// this too. Shows a busy cursor meanwhile. Returns the number of pages, 0 when Printer would
// not start, -1 when Progress stopped the job (the printer's job is aborted then). The
// document keeps the printer's layout only while it is painted.
int PaintPrintDocument(QTextDocument& Document, QPrinter& Printer, const TQVPrintLayout& Layout,
                       const TPageProgress& Progress = {});

enum class TPrintResult { Printed, NotStarted, Stopped };
// Names the job and prints Document.
TPrintResult PrintDocument(QTextDocument& Document, QPrinter& Printer, const TQVPrintLayout& Layout,
                           const TPageProgress& Progress = {});

// Paints a header or footer into Area for page Page of Pages, with its placeholders expanded.
// Nothing when its text is empty, or on the first page unless it is printed there.
void PaintPageText(QPainter& Painter, const TQVPageDescription& Description, const QRectF& Area,
                   int Page, int Pages);
