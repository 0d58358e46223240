// SPDX-License-Identifier: GPL-3.0-or-later
#include "find/uFindTexts.h"

#include "settings/uQVCountText.h"

namespace {

std::string Text(const TQVLanguage& Language, const char* Key) {
  return Language.GetDialogText("FindAll", Key);
}

} // namespace

std::string FindProgressText(const TQVLanguage& Language, std::size_t Tested, std::size_t Total) {
  return FillText(CountText(Language, FindProgressCountText, Total),
                  {std::to_string(Tested), std::to_string(Total)});
}

std::string FindDoneText(const TQVLanguage& Language, std::size_t Notes, std::size_t Hits) {
  if (Notes == 0) return Text(Language, "N140");
  // Every note found holds a hit, so more notes than one have more hits than one.
  const char* key = ByCount(Notes, ByCount(Hits, "N131", "N132"), "N130");
  return FillText(Text(Language, key), {std::to_string(Notes), std::to_string(Hits)});
}
