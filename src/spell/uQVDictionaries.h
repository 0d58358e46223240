// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spelling dictionaries installed on this computer (Hunspell's format: NAME.aff with
// NAME.dic beside it, from Debian's hunspell-* packages and the user's own folders) and which
// of them a choice in the options means.

#include <string>
#include <vector>

struct TQVDictionaryInfo {
  // The locale name, "en_US".
  std::string Name;
  std::string AffPath;
};

// Choices besides a dictionary's name: the program's language, or no checking at all.
inline constexpr const char* DictionaryFollowsLanguage = "";
inline constexpr const char* NoDictionary = "none";

// The dictionaries of these folders, one per name (the first folder wins), sorted by name.
std::vector<TQVDictionaryInfo> DictionariesIn(const std::vector<std::string>& Folders);
// The folders spelling programs look in: $DICPATH, the user's and the system's hunspell and
// myspell folders.
std::vector<std::string> DictionaryFolders();
std::vector<TQVDictionaryInfo> InstalledDictionaries();

// The dictionary Choice means among Installed: a name itself; for the program's language (ENG
// or DEU), or a name that is not installed, en_US or de_DE, else another of that language. Null
// when none fits or Choice is NoDictionary.
const TQVDictionaryInfo* ChooseDictionary(const std::string& Choice,
                                          const std::string& LanguageCode,
                                          const std::vector<TQVDictionaryInfo>& Installed);
