// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a reader sees of an HTML page, as text to compare: the blocks with their nesting (quotes,
// lists with their numbers, items), headings by level, code blocks, rules and tables with their
// header and alignment, and in each block the text runs with bold, italic, code, strike-through
// and link targets; whitespace collapsed. Two readings meet in it: the pages Markdown's own
// example suites give, and the fragment Quillery's HTML export writes, where a quote is an
// indent, a heading a size, a code block a grey background.

#include <string>
#include <string_view>

// A page as the CommonMark and GitHub suites write it (<p>, <h1>, <ul>, <blockquote>, ...).
// A picture is read as a link to its source with its description: a picture that cannot be
// embedded is kept so.
std::string ReaderViewOfPage(std::string_view Html);
// A note body as TQVHtmlSink writes it. The page's text is 10 pt: a size is a heading's when it
// is larger (16 pt level 1, 14 pt level 2, 12 pt level 3, 11 pt level 4).
std::string ReaderViewOfExport(std::string_view Html);
