// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the find over note texts, which come from any file a user opens: folding, the way
// back from folded text, the hits of a query and the snippet around them must hold together
// for any text and any query. The first byte chooses the options, the query runs to the first
// line end, the text is the rest.

#include "find/uFindFold.h"
#include "find/uFindQuery.h"
#include "find/uFindScan.h"
#include "find/uFindSnippet.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const TFindOptions options{.MatchCase = (Data[0] & 1) != 0,
                             .WholeWords = (Data[0] & 2) != 0,
                             .Regex = (Data[0] & 4) != 0};
  std::string_view rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  const std::size_t newline = rest.find('\n');
  const std::string_view query = rest.substr(0, newline);
  const std::string_view text =
      newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);

  TFoldedText folded;
  FoldTextMapped(text, folded);
  Check(folded.Text == FoldText(text));
  Check(folded.Origin.size() == folded.Text.size() + 1 && folded.Origin.back() == text.size());
  for (std::size_t i = 0; i < folded.Text.size(); ++i) {
    Check(folded.Origin[i] <= folded.Origin[i + 1]);
    Check(SourceOffset(text, i) == folded.Origin[i]);
  }

  const TFindQuery find(query, options);
  const std::vector<TFindRange> ranges = FindRangesInText(find, text);
  std::size_t last = 0;
  for (const auto& [begin, end] : ranges) {
    Check(last <= begin && begin <= end && end <= text.size());
    last = end;
  }
  const TFindSnippet snippet = MakeFindSnippet(text, ranges);
  last = 0;
  for (const auto& [begin, end] : snippet.Marks) {
    Check(last <= begin && begin < end && end <= snippet.Text.size());
    last = end;
  }
  return 0;
}
