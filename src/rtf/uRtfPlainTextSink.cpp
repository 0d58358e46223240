// SPDX-License-Identifier: GPL-3.0-or-later
#include "rtf/uRtfPlainTextSink.h"

#include "rtf/uRtfReader.h"

// Put first writes any separator that an earlier paragraph, cell or row end left pending, so
// separators appear only between pieces of content and never after the last one.
void TRtfPlainTextSink::Text(std::string_view Utf8, const TRtfCharFormat&) {
  if (Utf8.empty()) return;
  Put();
  FText.append(Utf8);
}

void TRtfPlainTextSink::Tab(const TRtfCharFormat&) {
  Put();
  FText += '\t';
}

void TRtfPlainTextSink::LineBreak(const TRtfCharFormat&) {
  Put();
  FText += FBlocks ? "\xE2\x80\xA8" : "\n"; // U+2028 LINE SEPARATOR
}

void TRtfPlainTextSink::Picture(const TRtfPicture&, const TRtfCharFormat&) {
  if (!FBlocks) return;
  Put();
  FText += "\xEF\xBF\xBC"; // U+FFFC OBJECT REPLACEMENT CHARACTER
}

void TRtfPlainTextSink::ParagraphEnd(const TRtfParaFormat&) {
  Put();
  // In Lines layout, paragraphs inside a row are joined by a space; in Blocks layout, and outside
  // rows, each one ends a line.
  FSeparator = FInRow && !FBlocks ? ' ' : '\n';
}

void TRtfPlainTextSink::RowBegin(const TRtfRowFormat&) {
  Put();
  FInRow = true;
}

void TRtfPlainTextSink::CellEnd(const TRtfParaFormat&) {
  Put();
  // In Lines layout cells are separated by tabs; in Blocks layout each cell gets its own line.
  FSeparator = FBlocks ? '\n' : '\t';
}

// This replaces the tab left by the row's last cell with a line break; nothing is written until
// more content arrives.
void TRtfPlainTextSink::RowEnd(const TRtfRowFormat&) {
  FSeparator = '\n';
  FInRow = false;
}

void TRtfPlainTextSink::TableEnd() {
  FInRow = false;
}

std::string RtfToPlainText(std::string_view Rtf, TPlainTextLayout Layout) {
  TRtfPlainTextSink sink(Layout);
  sink.Reserve(Rtf.size()); // the visible text is never longer than the RTF, give or take
  ReadRtf(Rtf, sink);
  return sink.TakeText();
}

std::string RtfToKeptPlainText(std::string_view Rtf, TPlainTextLayout Layout) {
  // The thread's buffer is moved into the sink and back, so its capacity carries over from call to
  // call; the copy that is returned is only as large as the text.
  thread_local std::string buffer;
  TRtfPlainTextSink sink(Layout);
  sink.UseBuffer(std::move(buffer));
  sink.Reserve(Rtf.size());
  ReadRtf(Rtf, sink);
  buffer = sink.TakeText();
  std::string text(buffer);
  // A huge body's room is not kept for ever.
  if (buffer.capacity() > (std::size_t(1) << 20)) buffer = std::string();
  return text;
}
