// SPDX-License-Identifier: GPL-3.0-or-later
// Building the print document of all notes of the 10,000-note document, and laying it out on
// A4 pages at the printer's resolution. The target for both together: under 10 s. Also the
// whole job as the print path runs it: built, laid out and painted into a PDF file with header
// and footer. Runs under the offscreen platform.

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "print/uQVPrintDocument.h"
#include "print/uQVPrintEngine.h"
#include "program/uGlobalObjects.h"
#include "settings/uQVPrintLayout.h"
#include "uBenchFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

struct TDocument {
  TEventFIFO Dispatcher;
  TDocument() {
    EventFIFO = &Dispatcher;
    CreateGlobals();
    LoadDocument(BenchDataFile(10000));
  }
  ~TDocument() {
    FreeGlobals();
    EventFIFO = nullptr;
  }
};

void BM_PrintDocumentAllNotes(benchmark::State& State) {
  TDocument globals;
  TQVNoticeRoot& root = *AllData->GetNoticeRoot();
  const bool layout = State.range(0) != 0;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  const QSizeF body(printer.width() * 0.8, printer.height() * 0.85);
  int pages = 0, blocks = 0;
  for (auto _ : State) {
    QTextDocument document;
    BuildPrintDocument(document, root, nullptr, {nsAllNotes, true, false, nullptr});
    blocks = document.blockCount();
    if (layout) {
      document.documentLayout()->setPaintDevice(&printer);
      document.setPageSize(body);
      pages = document.pageCount();
    }
  }
  State.counters["blocks"] = blocks;
  State.counters["pages"] = pages;
}
BENCHMARK(BM_PrintDocumentAllNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PrintAllNotesIntoPdf(benchmark::State& State) {
  TDocument globals;
  TQVNoticeRoot& root = *AllData->GetNoticeRoot();
  QTemporaryDir folder;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder.filePath("all.pdf"));
  printer.setPageSize(QPageSize(QPageSize::A4));
  const TQVPrintLayout layout;
  int pages = 0;
  for (auto _ : State) {
    QTextDocument document;
    BuildPrintDocument(document, root, nullptr, {nsAllNotes, true, false, nullptr});
    pages = PaintPrintDocument(document, printer, layout);
  }
  State.counters["pages"] = pages;
}
BENCHMARK(BM_PrintAllNotesIntoPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
