// SPDX-License-Identifier: GPL-3.0-or-later
#include "spell/uQVDictionaries.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nuspell/finder.hxx>

namespace fs = std::filesystem;

std::vector<TQVDictionaryInfo> DictionariesIn(const std::vector<std::string>& Folders) {
  std::map<std::string, std::string> found;
  for (const std::string& folder : Folders) {
    std::error_code error;
    // A folder that cannot be opened sets error and is skipped. An error while iterating ends only
    // that folder.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const fs::path& path = it->path();
      if (path.extension() != ".aff") continue;
      fs::path dic = path;
      dic.replace_extension(".dic");
      std::error_code ignored;
      // Both files must be regular files, and symlinks to files count. "en_US.aff" without
      // "en_US.dic" is skipped.
      if (!fs::is_regular_file(path, ignored) || !fs::is_regular_file(dic, ignored)) continue;
      // emplace keeps an existing entry, so a name found in an earlier folder wins. The map also
      // gives the order by name.
      found.emplace(path.stem().string(), path.string());
    }
  }
  std::vector<TQVDictionaryInfo> list;
  for (auto& [name, aff] : found)
    list.push_back({name, aff});
  return list;
}

std::vector<std::string> DictionaryFolders() {
  std::vector<fs::path> paths;
  // nuspell fills the list with its default search folders.
  nuspell::append_default_dir_paths(paths);
  std::vector<std::string> folders;
  for (const fs::path& path : paths)
    folders.push_back(path.string());
  return folders;
}

std::vector<TQVDictionaryInfo> InstalledDictionaries() {
  return DictionariesIn(DictionaryFolders());
}

// The result points into Installed and stays valid only while that vector is unchanged.
const TQVDictionaryInfo* ChooseDictionary(const std::string& Choice,
                                          const std::string& LanguageCode,
                                          const std::vector<TQVDictionaryInfo>& Installed) {
  const auto named = [&](const std::string& Name) -> const TQVDictionaryInfo* {
    for (const TQVDictionaryInfo& d : Installed)
      if (d.Name == Name) return &d;
    return nullptr;
  };
  // Checked before anything else, so "none" never falls through to a language dictionary.
  if (Choice == NoDictionary) return nullptr;
  // A dictionary that has gone since it was chosen leaves the one of the language.
  if (Choice != DictionaryFollowsLanguage)
    if (const TQVDictionaryInfo* d = named(Choice)) return d;
  // Any code other than "DEU" means English.
  const std::string language = LanguageCode == "DEU" ? "de" : "en";
  // With LanguageCode "DEU", de_DE is taken when installed. Otherwise the first entry of Installed
  // named "de_" plus something, such as de_AT, or plain "de", is taken.
  if (const TQVDictionaryInfo* d = named(language == "de" ? "de_DE" : "en_US")) return d;
  for (const TQVDictionaryInfo& d : Installed)
    if (d.Name.rfind(language + "_", 0) == 0 || d.Name == language) return &d;
  return nullptr;
}
