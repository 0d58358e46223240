// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVImportTexts.h"

#include "settings/uQVCountText.h"

// Both branches look up Key in group Import of the dialogs; only the second names the section and
// the language explicitly.
std::string ImportText(const TQVLanguage& Language, const char* Key,
                       const std::string& LanguageCode) {
  return LanguageCode.empty()
             ? Language.GetDialogText("Import", Key)
             : Language.GetTextIn(LanguageCode, TQVLanguageSection::Dialogs, "Import", Key);
}

std::string ImportSkipText(const TQVLanguage& Language, const TQVImportSkip& Skip,
                           const std::string& LanguageCode) {
  // Starts on the NotReadable key, so a reason the switch does not name still gets a text.
  const char* key = "N110";
  switch (Skip.Reason) {
  case TQVSkipReason::NotReadable:
    key = "N110";
    break;
  case TQVSkipReason::NotUnderstood:
    key = "N120";
    break;
  case TQVSkipReason::TooLarge:
    key = "N130";
    break;
  case TQVSkipReason::Link:
    key = "N140";
    break;
  case TQVSkipReason::TooMany:
    key = "N150";
    break;
  case TQVSkipReason::TooDeep:
    key = "N160";
    break;
  case TQVSkipReason::PictureLeftOut:
    key = "N170";
    break;
  case TQVSkipReason::ContentLeftOut:
    key = "N180";
    break;
  }
  // Skip.Where, the file, folder or note concerned, is the one value filled into the chosen text.
  return FillText(ImportText(Language, key, LanguageCode), {Skip.Where});
}

std::string ImportFailureText(const TQVLanguage& Language, const EQVImportError& Error,
                              const std::string& LanguageCode) {
  // Starts on the NotFound key, so a failure the switch does not name still gets a text.
  const char* key = "N200";
  switch (Error.Failure) {
  case TQVImportFailure::NotFound:
    key = "N200";
    break;
  case TQVImportFailure::NotCherryTree:
    key = "N210";
    break;
  case TQVImportFailure::NotFolder:
    key = "N220";
    break;
  case TQVImportFailure::Nothing:
    key = "N230";
    break;
  }
  // The source as the user gave it is the one value filled into the text.
  return FillText(ImportText(Language, key, LanguageCode), {Error.Source});
}

std::string ImportProgressText(const TQVLanguage& Language, std::size_t Notes,
                               const std::string& LanguageCode) {
  // Notes goes to CountText to pick the wording for that count, and is then filled in as digits,
  // so 12 becomes "12".
  return FillText(CountText(Language, ImportProgressCountText, Notes, LanguageCode),
                  {std::to_string(Notes)});
}

std::string ImportDoneText(const TQVLanguage& Language, std::size_t Notes,
                           const std::string& Source, const std::string& LanguageCode) {
  // Two values are filled in, in this order: the count as digits, then Source.
  return FillText(CountText(Language, ImportDoneCountText, Notes, LanguageCode),
                  {std::to_string(Notes), Source});
}
