// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The visible text of an RTF body. For reading (the command-line tool): paragraphs on lines of
// their own, table cells separated by tabs and rows by line breaks, paragraphs inside a cell by
// a space; pictures show nothing. For searching: every paragraph and every cell on a line of
// its own, a line break as U+2028 and a picture as U+FFFC, as a text editor's blocks hold them,
// so that a text found here is found by the editor and the other way round. List numbers show
// nothing either way.

#include "rtf/uRtfSink.h"

#include <string>
#include <string_view>

enum class TPlainTextLayout { Lines, Blocks };

class TRtfPlainTextSink : public TRtfSink {
public:
  explicit TRtfPlainTextSink(TPlainTextLayout Layout = TPlainTextLayout::Lines)
      : FBlocks(Layout == TPlainTextLayout::Blocks) {}
  // The text so far; after End, the whole visible text without a trailing line break.
  const std::string& PlainText() const { return FText; }
  std::string TakeText() { return std::move(FText); }
  void Reserve(std::size_t Bytes) { FText.reserve(Bytes); }
  // Writes into Buffer (emptied first), whose room a caller reading many bodies reuses.
  void UseBuffer(std::string Buffer) {
    FText = std::move(Buffer);
    FText.clear();
  }

  void Text(std::string_view Utf8, const TRtfCharFormat& Format) override;
  void Tab(const TRtfCharFormat& Format) override;
  void LineBreak(const TRtfCharFormat& Format) override;
  void Picture(const TRtfPicture& Picture, const TRtfCharFormat& Format) override;
  void ParagraphEnd(const TRtfParaFormat& Format) override;
  void RowBegin(const TRtfRowFormat& Row) override;
  void CellEnd(const TRtfParaFormat& Format) override;
  void RowEnd(const TRtfRowFormat& Row) override;
  void TableEnd() override;

private:
  bool FBlocks;
  std::string FText;
  char FSeparator = 0; // written before the next content
  bool FInRow = false;
  void Put() {
    if (FSeparator) FText += FSeparator;
    FSeparator = 0;
  }
};

// The visible text of an RTF (or plain) text.
std::string RtfToPlainText(std::string_view Rtf, TPlainTextLayout Layout = TPlainTextLayout::Lines);
// The same, in a string of its exact size: for texts that are kept. The reading goes through a
// buffer of the calling thread, so that it costs one allocation, not a growing one and a copy.
std::string RtfToKeptPlainText(std::string_view Rtf, TPlainTextLayout Layout);
