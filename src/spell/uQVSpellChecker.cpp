// SPDX-License-Identifier: GPL-3.0-or-later
#include "spell/uQVSpellChecker.h"

#include "core/uQVError.h"
#include "spell/uQVPersonalWords.h"

#include <filesystem>
#include <nuspell/dictionary.hxx>

namespace {
// The remembered words are forgotten past this many: a long session cannot grow it forever.
constexpr size_t MaxKnown = 200000;
} // namespace

// The name is the stem of the .aff path, so "dicts/en_US.aff" gives "en_US". Any std::exception
// from loading is rethrown as EQVError with the path in front, so callers catch a single error
// type.
TQVSpellChecker::TQVSpellChecker(const std::string& AffPath, const TQVPersonalWords* Personal)
    : FName(std::filesystem::path(AffPath).stem().string()),
      FDictionary(std::make_unique<nuspell::Dictionary>()), FPersonal(Personal) {
  try {
    FDictionary->load_aff_dic(AffPath);
  } catch (const std::exception& e) {
    throw EQVError("Cannot read the dictionary " + AffPath + ": " + e.what());
  }
}

TQVSpellChecker::~TQVSpellChecker() = default;

bool TQVSpellChecker::IsCorrect(std::string_view Word) {
  if (FPersonal) {
    // Every remembered answer is dropped when the personal list reports a different generation
    // from the last one seen, since those answers may rest on the list's earlier contents.
    if (FPersonal->Generation() != FGeneration) {
      FKnown.clear();
      FGeneration = FPersonal->Generation();
    }
  }
  std::string word(Word);
  if (auto it = FKnown.find(word); it != FKnown.end()) return it->second;
  // The personal list is asked first, and the dictionary only when the list lacks the word. Either
  // answer is remembered.
  const bool correct = (FPersonal && FPersonal->Contains(word)) || FDictionary->spell(word);
  // At MaxKnown the whole map is cleared rather than trimmed, so it never holds more than MaxKnown
  // entries.
  if (FKnown.size() >= MaxKnown) FKnown.clear();
  FKnown.emplace(std::move(word), correct);
  return correct;
}

std::vector<std::string> TQVSpellChecker::Suggest(std::string_view Word) const {
  std::vector<std::string> out;
  FDictionary->suggest(Word, out);
  // Only the dictionary is asked. Its order is kept and the tail past MaxSuggestions is cut off.
  if (out.size() > MaxSuggestions) out.resize(MaxSuggestions);
  return out;
}
