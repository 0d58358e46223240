// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/uQVCountText.h"

std::string CountText(const TQVLanguage& Language, const TQVCountText& Text, std::uint64_t Count,
                      const std::string& LanguageCode) {
  // ByCount picks OneKey only when Count is 1, so 0 and 2 both take ManyKey.
  return Language.GetTextIn(LanguageCode.empty() ? Language.Code : LanguageCode, Text.Section,
                            Text.Group, ByCount(Count, Text.OneKey, Text.ManyKey));
}

std::string FillText(std::string_view Text, std::initializer_list<std::string_view> Values) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    // Only %1 to %9 count as placeholders. "%0", "%%" and a trailing "%" are copied as they are.
    if (c == '%' && i + 1 < Text.size() && Text[i + 1] >= '1' && Text[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(Text[i + 1] - '1');
      // A placeholder beyond the values given stays literal, such as %3 with two values.
      if (n < Values.size()) {
        out += Values.begin()[n];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}
