// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One dictionary, asked whether words are spelt right and what they might have meant. Words
// are UTF-8. What the dictionary said of a word is remembered, so a paragraph checked again at
// every keystroke costs a lookup per word.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TQVPersonalWords;
namespace nuspell {
inline namespace v5 {
class Dictionary;
}
} // namespace nuspell

class TQVSpellChecker {
public:
  static constexpr size_t MaxSuggestions = 8;

  // Loads NAME.aff and NAME.dic; throws EQVError. Personal, when given, must outlive the
  // checker.
  TQVSpellChecker(const std::string& AffPath, const TQVPersonalWords* Personal);
  ~TQVSpellChecker();

  // "en_US"
  const std::string& Name() const { return FName; }
  bool IsCorrect(std::string_view Word);
  // At most MaxSuggestions, the likeliest first.
  std::vector<std::string> Suggest(std::string_view Word) const;

private:
  std::string FName;
  std::unique_ptr<nuspell::Dictionary> FDictionary;
  const TQVPersonalWords* FPersonal;
  int FGeneration = -1;
  std::unordered_map<std::string, bool> FKnown;
};
