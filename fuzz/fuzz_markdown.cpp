// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the Markdown reader: any text gives RTF with every group closed that the RTF reader
// reads to its end; every picture link is answered with a small PNG.

#include "convert/uQVMarkdown.h"
#include "rtf/uRtfPlainTextSink.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

bool Balanced(std::string_view Rtf) {
  long depth = 0;
  for (std::size_t i = 0; i < Rtf.size(); ++i) {
    if (Rtf[i] == '\\')
      ++i;
    else if (Rtf[i] == '{')
      ++depth;
    else if (Rtf[i] == '}' && --depth < 0)
      return false;
  }
  return depth == 0;
}

const std::string& Png() {
  static const std::string png(
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x02\0\0\0\x01\x08\x02\0\0\0\x7b\x40\xe8\xdd", 33);
  return png;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const TQVMarkdownBody body =
      MarkdownToRtf({reinterpret_cast<const char*>(Data), Size},
                    [](std::string_view) -> std::optional<std::string> { return Png(); });
  Check(body.Rtf.rfind("{\\rtf1", 0) == 0);
  Check(Balanced(body.Rtf));
  RtfToPlainText(body.Rtf);
  return 0;
}
