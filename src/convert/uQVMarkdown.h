// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Markdown (CommonMark with GitHub's tables, strike-through, task lists and bare links) as a
// note body, through md4c: headings, paragraphs, line breaks, bold, italic, strike-through,
// code, links, bullet and numbered lists with nesting, quotes, code blocks, tables (a <br> in
// a cell breaks its line) and PNG and JPEG pictures.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The bytes of the picture a Markdown file links to (its link as written), or nothing to
// leave the picture out.
using TQVPictureSource = std::function<std::optional<std::string>(std::string_view Link)>;

struct TQVMarkdownBody {
  std::string Rtf;
  // Pictures that were linked but not embedded.
  std::size_t PicturesLeftOut = 0;
  // The body grew past the size a note takes: it ends where the text did not fit any more.
  bool Cut = false;
};

// A note body is cut once it grows past MaxRtfBytes, so that a huge file costs bounded memory.
TQVMarkdownBody MarkdownToRtf(std::string_view Markdown, const TQVPictureSource& Pictures = {},
                              std::size_t MaxRtfBytes = std::size_t(256) << 20);
// Plain text (a .txt file) as a body: one paragraph a line.
std::string PlainTextToRtf(std::string_view Text);
