// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a 1 MB formatted note body into a QTextDocument, and writing it back as RTF. The
// target for each: under 100 ms. Runs under the offscreen platform.

#include "richtext/uRtfDocumentSink.h"
#include "richtext/uRtfWriter.h"
#include "uDocGenerator.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextEdit>
#include <benchmark/benchmark.h>

namespace {

const std::string& Body() {
  static const std::string body = GenerateRtfBody(1 << 20, 4711);
  return body;
}

void BM_RtfLoadDocument(benchmark::State& State) {
  const std::string& body = Body();
  for (auto _ : State) {
    QTextDocument document;
    LoadRtfDocument(document, body);
    benchmark::DoNotOptimize(document.characterCount());
  }
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * body.size()));
}
BENCHMARK(BM_RtfLoadDocument)->Unit(benchmark::kMillisecond);

// The same into the document of a shown editor, which lays it out as well.
void BM_RtfLoadShownEditor(benchmark::State& State) {
  const std::string& body = Body();
  QTextEdit edit;
  edit.resize(800, 600);
  edit.show();
  for (auto _ : State) {
    LoadRtfDocument(*edit.document(), body);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(edit.document()->characterCount());
  }
}
BENCHMARK(BM_RtfLoadShownEditor)->Unit(benchmark::kMillisecond);

void BM_RtfWriteDocument(benchmark::State& State) {
  QTextDocument document;
  LoadRtfDocument(document, Body());
  std::size_t bytes = 0;
  for (auto _ : State) {
    const std::string rtf = WriteRtfDocument(document);
    bytes = rtf.size();
    benchmark::DoNotOptimize(rtf.data());
  }
  State.counters["blocks"] = document.blockCount();
  State.counters["rtf_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RtfWriteDocument)->Unit(benchmark::kMillisecond);

} // namespace
