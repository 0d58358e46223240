// SPDX-License-Identifier: GPL-3.0-or-later
// Spelling in the core: which words of a text are looked at, the dictionary and its
// suggestions, the user's own words, and which installed dictionary a choice means.

#include "core/uQVError.h"
#include "spell/uQVDictionaries.h"
#include "spell/uQVPersonalWords.h"
#include "spell/uQVSpellChecker.h"
#include "spell/uQVSpellWords.h"
#include "test_settings_support.h"

#include <algorithm>
#include <fstream>

using namespace settings_test;

namespace {

const std::string SpellData = std::string(QV_TEST_DATA_DIR) + "/spell";
const std::string TestAff = SpellData + "/xx_TEST.aff";

// SpellWords gives spans counted in UTF-16 units; each span is cut out and turned back into UTF-8
// so the cases can be written as plain strings.
std::vector<std::string> Words(const std::u16string& Text) {
  std::vector<std::string> words;
  for (const TQVWordSpan& span : SpellWords(Text))
    words.push_back(Utf16ToUtf8(std::u16string_view(Text).substr(span.Start, span.Length)));
  return words;
}

std::string ReadAll(const std::string& FileName) {
  std::ifstream in(FileName);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(SpellWords, FindsWordsAndLeavesNamesAndAddressesAlone) {
  struct TCase {
    std::u16string Text;
    std::vector<std::string> Expected;
  };
  // Apostrophes inside a word, straight or typographic, and inner hyphens stay in the word, while
  // trailing hyphens and surrounding quotes do not. Any token holding a digit or an underscore is
  // skipped whole. So are web addresses, mail addresses and file paths. A lone slash or an object
  // replacement character separates words.
  const TCase cases[] = {
      {u"Hello world", {"Hello", "world"}},
      {u"  don't stop, it’s late.", {"don't", "stop", "it’s", "late"}},
      {u"a well-known end- 'quoted'", {"a", "well-known", "end", "quoted"}},
      {u"Grüße, Straße! naïve", {"Grüße", "Straße", "naïve"}},
      {u"abc123 R2D2 4th 2024 snake_case word", {"word"}},
      {u"see https://exampel.com/pathh and www.tset.org. now", {"see", "and", "now"}},
      {u"(www.tset.org) <mailto:jane@x.org> ftp://srv/fiel", {}},
      {u"mail jnae@exmaple.com today", {"mail", "today"}},
      {u"open /usr/shaare/dict or ~/Documnets or C:\\Usres\\x here", {"open", "or", "or", "here"}},
      {u"a / b", {"a", "b"}},
      {u"x\uFFFCy", {"x", "y"}},
      {u"", {}},
      {u"...---!!!", {}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Words(c.Text), c.Expected) << Utf16ToUtf8(c.Text);
}

TEST(SpellWords, SpansCountUtf16UnitsAndKeepMarks) {
  // A character outside the first plane takes two units; a combining accent stays in its word.
  const std::u16string text = u"\U0001F600 cafe\u0301 \U0001D400bc";
  // The emoji fills units 0 and 1 and the space is unit 2, so the first word starts at 3. "cafe"
  // plus the combining accent is 5 units, and unit 8 is a space. The two-unit letter plus "bc"
  // makes 4 units from 9.
  const std::vector<TQVWordSpan> expected = {{3, 5}, {9, 4}};
  EXPECT_EQ(SpellWords(text), expected);
}

TEST(SpellWords, Utf8RoundTripAndBrokenInput) {
  const std::string text = "Grüße \xF0\x9F\x98\x80 ok";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
  // A truncated UTF-8 sequence and a lone high surrogate each come out as the replacement
  // character.
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("a\xC3")), "a\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(SpellChecker, ChecksAndSuggestsFromTheDictionary) {
  // The second argument is the personal word list, and nullptr means none. The checker's name is
  // the .aff file name without its extension.
  TQVSpellChecker checker(TestAff, nullptr);
  EXPECT_EQ(checker.Name(), "xx_TEST");
  for (const char* word : {"hello", "Hello", "gardens", "Grüße", "don't", "well-known"})
    EXPECT_TRUE(checker.IsCorrect(word)) << word;
  for (const char* word : {"helo", "gardenz", "Grüsse", "wrld"})
    EXPECT_FALSE(checker.IsCorrect(word)) << word;
  // Asked again, the remembered answer is the same.
  EXPECT_FALSE(checker.IsCorrect("helo"));
  EXPECT_TRUE(checker.IsCorrect("hello"));
  const std::vector<std::string> suggestions = checker.Suggest("helo");
  ASSERT_FALSE(suggestions.empty());
  EXPECT_EQ(suggestions.front(), "hello");
  // Suggest returns at most MaxSuggestions entries, even for a one-letter word.
  EXPECT_LE(checker.Suggest("x").size(), TQVSpellChecker::MaxSuggestions);
}

TEST(SpellChecker, ADictionaryThatIsMissingIsAClearError) {
  TScratch scratch;
  // Constructing a checker from a missing .aff file throws EQVError.
  EXPECT_THROW(TQVSpellChecker(scratch.File("nothing.aff"), nullptr), EQVError);
}

TEST(PersonalWords, AddedWordsAreKeptAndIgnoredOnesAreNot) {
  TScratch scratch;
  const std::string file = scratch.File("sub/personal.dic");
  {
    // The file sits in a subfolder that does not exist yet; the expected file content shows that
    // adding a word still writes it.
    TQVPersonalWords words(file);
    TQVSpellChecker checker(TestAff, &words);
    EXPECT_FALSE(checker.IsCorrect("Quillery"));
    words.Add("Quillery");
    // The checker forgets what it said before.
    EXPECT_TRUE(checker.IsCorrect("Quillery"));
    EXPECT_FALSE(checker.IsCorrect("Nuspel"));
    // Ignore accepts a word only for this object: it is never written, so the reopened list below
    // lacks it.
    words.Ignore("Nuspel");
    EXPECT_TRUE(checker.IsCorrect("Nuspel"));
    words.Add("Äpfelchen");
    // A repeated word writes nothing more, and a word containing a line break is left out without
    // an error. The file therefore holds each added word once, in order.
    words.Add("Quillery");
    words.Add("two\nlines");
  }
  EXPECT_EQ(ReadAll(file), "Quillery\nÄpfelchen\n");
  TQVPersonalWords again(file);
  EXPECT_TRUE(again.Contains("Quillery"));
  EXPECT_TRUE(again.Contains("Äpfelchen"));
  EXPECT_FALSE(again.Contains("Nuspel"));
}

TEST(PersonalWords, AFileThatCannotBeWrittenKeepsTheWordForThisRun) {
  TScratch scratch;
  WriteText(scratch.File("plain"), "x");
  // The folder of the file is a file: nothing can be written there.
  TQVPersonalWords words(scratch.File("plain/personal.dic"));
  // Writing fails because the parent path is a plain file, yet the word stays accepted in memory.
  EXPECT_THROW(words.Add("Quillery"), EQVError);
  EXPECT_TRUE(words.Contains("Quillery"));
}

TEST(PersonalWords, LivesInTheConfigurationFolder) {
  TConfigHome home;
  // The file name follows the configuration folder that TConfigHome points XDG_CONFIG_HOME to.
  EXPECT_EQ(PersonalWordsFileName(), home.Scratch.File("Quillery/personal.dic"));
}

TEST(Dictionaries, FoundInFoldersAndChosen) {
  // A folder that does not exist is skipped without an error.
  const std::vector<TQVDictionaryInfo> found = DictionariesIn({SpellData, "/no/such/folder"});
  // orphan.aff has no .dic beside it.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].Name, "xx_TEST");
  EXPECT_EQ(found[0].AffPath, TestAff);

  const std::vector<TQVDictionaryInfo> installed = {{"de_AT", "/d/de_AT.aff"},
                                                    {"de_DE", "/d/de_DE.aff"},
                                                    {"en_GB", "/d/en_GB.aff"},
                                                    {"en_US", "/d/en_US.aff"},
                                                    {"fr_FR", "/d/fr_FR.aff"}};
  const std::vector<TQVDictionaryInfo> austrian = {{"de_AT", "/d/de_AT.aff"},
                                                   {"en_GB", "/d/en_GB.aff"}};
  struct TCase {
    std::string Choice, Language;
    const std::vector<TQVDictionaryInfo>* Installed;
    std::string Expected;
  };
  // With no choice, the expected dictionary follows the language code: en_US for ENG and de_DE for
  // DEU when installed, else de_AT or en_GB. An installed choice wins, and "none" gives nothing. A
  // choice that is not installed falls back to the language match, and no match gives null.
  const TCase cases[] = {
      {"", "ENG", &installed, "en_US"},      {"", "DEU", &installed, "de_DE"},
      {"", "DEU", &austrian, "de_AT"},       {"", "ENG", &austrian, "en_GB"},
      {"fr_FR", "ENG", &installed, "fr_FR"}, {"none", "ENG", &installed, ""},
      {"it_IT", "DEU", &installed, "de_DE"}, {"", "ENG", &found, ""},
  };
  for (const TCase& c : cases) {
    const TQVDictionaryInfo* d = ChooseDictionary(c.Choice, c.Language, *c.Installed);
    // A null result is compared as an empty name.
    EXPECT_EQ(d ? d->Name : "", c.Expected) << c.Choice << " " << c.Language;
  }
}
