// SPDX-License-Identifier: GPL-3.0-or-later
// Messages with a number of things in them say one thing and more things right, in English and
// German.

#include "convert/uQVExportTexts.h"
#include "convert/uQVImportTexts.h"
#include "find/uFindTexts.h"
#include "settings/uQVCountText.h"
#include "settings/uQVLanguage.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Count filled in for %1 of the form that fits it.
std::function<std::string(const TQVLanguage&, std::size_t)> Counted(const TQVCountText& Text) {
  // Text is captured by reference, so the returned function may only be called while that object
  // lives.
  return [&Text](const TQVLanguage& Language, std::size_t Count) {
    // CountText picks the form that fits the count, and FillText then puts the number in for %1.
    // The form for one may spell the number out, as in "One other note".
    return FillText(CountText(Language, Text, Count), {std::to_string(Count)});
  };
}

} // namespace

// Each case gives the texts for 0, 1 and 2 in both languages. Zero takes the plural form, except
// for the find status, which has its own wording when nothing was found.
TEST(CountTexts, OneAndMore) {
  const struct {
    const char* Name;
    std::function<std::string(const TQVLanguage&, std::size_t)> Make;
    // The texts for 0, 1 and 2 in English, then in German.
    std::string Eng[3], Deu[3];
  } cases[] = {
      {"linked notes",
       Counted(LinkedNotesCountText),
       {"0 other notes link to this note or its sub-notes.",
        "One other note links to this note or its sub-notes.",
        "2 other notes link to this note or its sub-notes."},
       {"0 andere Notizen verweisen auf diese Notiz oder ihre Unternotizen.",
        "Eine andere Notiz verweist auf diese Notiz oder ihre Unternotizen.",
        "2 andere Notizen verweisen auf diese Notiz oder ihre Unternotizen."}},
      {"replacements",
       Counted(ReplacementsCountText),
       {"0 replacements were made.", "One replacement was made.", "2 replacements were made."},
       {"Es wurden 0 Ersetzungen vorgenommen.", "Es wurde eine Ersetzung vorgenommen.",
        "Es wurden 2 Ersetzungen vorgenommen."}},
      {"import progress",
       [](const TQVLanguage& L, std::size_t N) { return ImportProgressText(L, N); },
       {"0 notes read...", "1 note read...", "2 notes read..."},
       {"0 Notizen gelesen...", "1 Notiz gelesen...", "2 Notizen gelesen..."}},
      {"import summary",
       [](const TQVLanguage& L, std::size_t N) { return ImportDoneText(L, N, "in %2"); },
       {"0 notes were imported from \"in %2\".", "One note was imported from \"in %2\".",
        "2 notes were imported from \"in %2\"."},
       {"0 Notizen wurden aus \"in %2\" importiert.", "Eine Notiz wurde aus \"in %2\" importiert.",
        "2 Notizen wurden aus \"in %2\" importiert."}},
      {"export progress, by the total",
       [](const TQVLanguage& L, std::size_t N) { return ExportProgressText(L, 0, N); },
       {"0 of 0 notes written", "0 of 1 note written", "0 of 2 notes written"},
       {"0 von 0 Notizen geschrieben", "0 von 1 Notiz geschrieben", "0 von 2 Notizen geschrieben"}},
      {"find progress, by the total",
       [](const TQVLanguage& L, std::size_t N) { return FindProgressText(L, 0, N); },
       {"Searching... 0 of 0 notes", "Searching... 0 of 1 note", "Searching... 0 of 2 notes"},
       {"Suche... 0 von 0 Notizen", "Suche... 0 von 1 Notiz", "Suche... 0 von 2 Notizen"}},
      {"find status, notes with one hit each",
       [](const TQVLanguage& L, std::size_t N) { return FindDoneText(L, N, N); },
       {"No note holds the text.", "1 note, 1 hit", "2 notes, 2 hits"},
       {"Keine Notiz enthält den Text.", "1 Notiz, 1 Treffer", "2 Notizen, 2 Treffer"}},
      {"find status, notes with two hits each",
       [](const TQVLanguage& L, std::size_t N) { return FindDoneText(L, N, 2 * N); },
       {"No note holds the text.", "1 note, 2 hits", "2 notes, 4 hits"},
       {"Keine Notiz enthält den Text.", "1 Notiz, 2 Treffer", "2 Notizen, 4 Treffer"}},
  };
  // One language object serves every case. Only its Code changes between English and German.
  TQVLanguage language;
  language.LoadFromFile("");
  for (const auto& c : cases)
    for (std::size_t n = 0; n < 3; ++n) {
      language.Code = "ENG";
      EXPECT_EQ(c.Make(language, n), c.Eng[n]) << c.Name << " " << n;
      language.Code = "DEU";
      EXPECT_EQ(c.Make(language, n), c.Deu[n]) << c.Name << " " << n;
    }
}

TEST(CountTexts, FillTextPutsEachValueInOnce) {
  // Values are put in one pass and never scanned again, so the "%2" given for %1 stays literal. A
  // %3 with no value and a lone % are left as they are.
  EXPECT_EQ(FillText("%1 of %2, %3 %1%", {"%2", "a%1"}), "%2 of a%1, %3 %2%");
  // An empty template stays empty whatever values are given.
  EXPECT_EQ(FillText("", {"x"}), "");
}
