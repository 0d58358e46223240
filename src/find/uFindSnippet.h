// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The piece of a note's text that a row of the find's results shows: the line of the first
// hit, cut to about a given number of characters around it, with the hits inside it marked.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TFindRange = std::pair<std::size_t, std::size_t>; // [first, second) in bytes

struct TFindSnippet {
  std::string Text;
  // Where the hits are in Text, in order.
  std::vector<TFindRange> Marks;
};

// Hits are ranges of Text, in order. Line breaks inside the line and tabs show as spaces, an
// object (U+FFFC) as nothing; a cut end shows an ellipsis.
TFindSnippet MakeFindSnippet(std::string_view Text, const std::vector<TFindRange>& Hits,
                             std::size_t Width = 120);
