// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/uQVMergeTexts.h"

#include "core/uGlobals.h"
#include "settings/uQVCountText.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"

std::string MergeText(const char* Key, std::initializer_list<std::string_view> Values) {
  // With the global objects present, the text is in the user's language. Settings load before the
  // language when its Dialogs section is missing.
  if (Language && Settings) {
    if (!Language->Dialogs) {
      Settings->Load();
      Language->Load();
    }
    return FillText(
        Language->GetTextIn(Settings->Language, TQVLanguageSection::Dialogs, "Merge", Key), Values);
  }
  static TQVLanguage builtIn;
  // The built-in document loads once, on the first call, through this static's initialisation.
  static const bool loaded = (builtIn.LoadFromFile({}), true);
  (void)loaded;
  return FillText(builtIn.GetTextIn("ENG", TQVLanguageSection::Dialogs, "Merge", Key), Values);
}

std::string MergeOtherVersionCaption(std::string_view Caption, std::string_view Computer,
                                     std::string_view Date) {
  // The caption, computer and date fill the placeholders in that order.
  return MergeText("N10", {Caption, Computer, Date});
}
