// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the Markdown and HTML writers of note bodies over whatever the RTF reader makes of
// any input: they must finish without a crash or a leak, give valid UTF-8, and never let text
// out as markup (no element of the body's own making, no raw script, no style that leaves its
// string).

#include "convert/uQVHtmlSink.h"
#include "convert/uQVMarkdownSink.h"
#include "rtf/uRtfReader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

bool ValidUtf8(std::string_view Text) {
  for (std::size_t i = 0; i < Text.size();) {
    const auto c = static_cast<unsigned char>(Text[i]);
    const std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (n == 0 || i + n > Text.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(Text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Every "<" of the fragment starts one of the elements the writer makes.
bool OnlyOwnElements(std::string_view Html) {
  static constexpr std::string_view Own[] = {
      "p>",   "p ",     "/p>",     "span ", "/span>", "a>",  "a ",   "/a>", "br>",
      "img ", "ul>",    "ul ",     "/ul>",  "ol>",    "ol ", "/ol>", "li>", "li ",
      "/li>", "table>", "/table>", "tr>",   "/tr>",   "td>", "td ",  "/td>"};
  for (std::size_t at = Html.find('<'); at != std::string_view::npos; at = Html.find('<', at + 1)) {
    const std::string_view rest = Html.substr(at + 1);
    bool known = false;
    for (const std::string_view own : Own)
      known = known || rest.substr(0, own.size()) == own;
    if (!known) return false;
  }
  return true;
}

// No style attribute holds a control character: a line end would end a CSS string and let the
// rest be read as declarations of its own.
bool StylesWithoutControls(std::string_view Html) {
  static constexpr std::string_view Style = "style=\"";
  for (std::size_t at = Html.find(Style); at != std::string_view::npos;
       at = Html.find(Style, at + 1)) {
    const std::size_t start = at + Style.size(), end = Html.find('"', start);
    if (end == std::string_view::npos) return false;
    for (const char c : Html.substr(start, end - start))
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view rtf(reinterpret_cast<const char*>(Data), Size);
  std::size_t pictures = 0;
  const std::string markdown = RtfToMarkdown(rtf, [&pictures](const TRtfPicture& Picture) {
    Check(!Picture.Data.empty());
    return "attachments/p" + std::to_string(++pictures) + ".png";
  });
  Check(ValidUtf8(markdown));
  Check(markdown.empty() || markdown.back() == '\n');
  const std::string html = RtfToHtml(rtf);
  Check(ValidUtf8(html));
  Check(OnlyOwnElements(html));
  Check(StylesWithoutControls(html));
  return 0;
}
