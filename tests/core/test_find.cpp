// SPDX-License-Identifier: GPL-3.0-or-later
// The find over notes: queries (words, phrases, case, accents, whole words, regular
// expressions), the snippet of a hit, the cache of note texts and passes over a document.

#include "find/uFindFold.h"
#include "find/uFindQuery.h"
#include "find/uFindScan.h"
#include "find/uFindSnippet.h"
#include "find/uFindTextCache.h"
#include "find/uFindTextReader.h"
#include "model/uQVNotData.h"
#include "rtf/uRtfPlainTextSink.h"
#include "uTestGlobals.h"

#include <thread>

namespace {

struct TMatchCase {
  const char* Query;
  TFindOptions Options;
  const char* Caption;
  const char* Text;
  bool Matches;
  std::size_t Hits; // when it matches
};

constexpr TFindOptions Plain{};
constexpr TFindOptions Case{.MatchCase = true};
constexpr TFindOptions Words{.WholeWords = true};
constexpr TFindOptions Regex{.Regex = true};
constexpr TFindOptions RegexCase{.MatchCase = true, .Regex = true};
constexpr TFindOptions RegexWords{.WholeWords = true, .Regex = true};

// What the plain-text cache would hand over: the text as it is.
std::optional<TFindResult> TestNote(const TFindQuery& Query, const char* Caption,
                                    const char* Text) {
  TQVNotice note;
  note.GetParameter("Caption")->SetValue(Caption);
  note.GetParameter("Note")->SetValue(Text);
  TFindTextCache cache;
  return TFindScan::Test(Query, note, cache);
}

} // namespace

TEST(FindQuery, MatchesNotesByCaptionAndText) {
  const TMatchCase cases[] = {
      // Words in any order, each in the caption or the text.
      {"rose garden", Plain, "", "The garden has a rose.", true, 2},
      {"garden rose", Plain, "Roses", "In the garden", true, 2},
      {"rose tulip", Plain, "", "A rose in the garden", false, 0},
      {"  rose   ", Plain, "", "rose rose rose", true, 3},
      {"", Plain, "rose", "rose", false, 0},
      {"\xCC\x81", Plain, "rose", "rose", false, 0},
      {"\xCC\x81 rose", Plain, "", "rose", true, 1},
      // Phrases keep their words together and in order.
      {"\"red rose\"", Plain, "", "a rose that is red", false, 0},
      {"\"red rose\" garden", Plain, "garden", "a red rose", true, 2},
      {"\"red rose", Plain, "", "a red rose", true, 1},
      {"\"\" rose", Plain, "", "rose", true, 1},
      // Letter case and accents fold unless the case must match.
      {"ROSE", Plain, "", "rose", true, 1},
      {"Rose", Case, "", "rose", false, 0},
      {"Rose", Case, "", "a Rose", true, 1},
      {"cafe", Plain, "", "Das Café", true, 1},
      {"CAFÉ", Plain, "", "cafe", true, 1},
      {"cafe", Plain, "", "Cafe\xCC\x81 au lait", true, 1},
      {"cafe", Case, "", "café", false, 0},
      {"strasse", Plain, "", "Hauptstraße 5", true, 1},
      {"Straße", Plain, "", "STRASSE", true, 1},
      {"ä", Plain, "Äpfel", "", true, 1},
      {"oslo", Plain, "", "Øslo", true, 1},
      // Whole words: the hit stands between word boundaries, accented letters included.
      {"rose", Words, "", "roses and primroses", false, 0},
      {"rose", Words, "", "roses, a rose.", true, 1},
      {"cafe", Words, "", "cafés", false, 0},
      {"cafe", Words, "", "le café!", true, 1},
      {"ber", Words, "", "über", false, 0},
      // Terms that overlap count once.
      {"rose roses", Plain, "", "roses", true, 1},
      // Regular expressions: case ignored unless it must match, one line at a time.
      {"ro+se", Regex, "", "rooooose", true, 1},
      {"ROSE", Regex, "", "rose", true, 1},
      {"ROSE", RegexCase, "", "rose", false, 0},
      {"^garden", Regex, "", "the garden", false, 0},
      {"^garden", Regex, "", "first\ngarden", true, 1},
      {"a.b", Regex, "", "a\nb", false, 0},
      {"a\\s+b", Regex, "", "a\nb", false, 0},
      {"ros", RegexWords, "", "rose", false, 0},
      {"ros\\w*", RegexWords, "", "rose", true, 1},
      {"x*", Regex, "", "abc", false, 0},
      {"é", Regex, "", "É", true, 1},
      {"(", Regex, "(", "(", false, 0},
  };
  for (const TMatchCase& c : cases) {
    SCOPED_TRACE(std::string("query '") + c.Query + "' in '" + c.Caption + "' / '" + c.Text + "'");
    const TFindQuery query(c.Query, c.Options);
    const std::optional<TFindResult> result = TestNote(query, c.Caption, c.Text);
    EXPECT_EQ(result.has_value(), c.Matches);
    if (result && c.Matches) {
      EXPECT_EQ(result->Hits, c.Hits);
    }
  }
}

TEST(FindQuery, SplitsWordsAndPhrasesAndTellsABadPattern) {
  EXPECT_EQ(SplitFindTerms(" a  \"b c\"d \"  e "),
            (std::vector<std::string>{"a", "b c", "d", "e"}));
  const TFindQuery bad("(rose", {.Regex = true});
  EXPECT_TRUE(bad.Empty());
  EXPECT_NE(bad.Error().find("at 6"), std::string::npos) << bad.Error();
  const TFindQuery good("(rose)", {.Regex = true});
  EXPECT_FALSE(good.Empty());
  EXPECT_TRUE(good.Error().empty());
  // A pattern that backtracks without end gives up instead of hanging.
  const TFindQuery slow("(a+)+$", {.Regex = true});
  EXPECT_FALSE(TestNote(slow, "", (std::string(5000, 'a') + "b").c_str()));
}

TEST(FindFold, FoldsAndMapsBackToTheSource) {
  EXPECT_EQ(FoldText("Ærø Ĳssel ÉCOLE ﬁ İ"), FoldText("ærø ijssel école fi i"));
  EXPECT_EQ(FoldText("Straße Ø"), "strasse o");
  // Eight bytes at a time and one at a time agree, at the edges of the capitals too; a text
  // that grows as it folds.
  EXPECT_EQ(FoldText("@AZ[`az{@AZ[`az{XYZ\x7F"), "@az[`az{@az[`az{xyz\x7F");
  EXPECT_EQ(FoldText("ABCDEFGÉHIJKLMNOP"), "abcdefgehijklmnop");
  EXPECT_EQ(FoldText("ẞßẞßẞßẞßẞßẞß!"), "ssssssssssssssssssssssss!");
  // Bytes that are not UTF-8 stand for themselves.
  EXPECT_EQ(FoldText("A\xFF\xC3"), "a\xFF\xC3");
  const std::string source = "xSTRAẞE\xCC\x88!";
  TFoldedText folded;
  FoldTextMapped(source, folded);
  EXPECT_EQ(folded.Text, "xstrasse!");
  // The hit "sse" begins in the middle of the folded "ẞ" and takes the mark after "E".
  const auto [first, last] = folded.SourceRange(source, 5, 8);
  EXPECT_EQ(source.substr(first, last - first), "ẞE\xCC\x88");
}

TEST(FindRanges, AreOrderedApartAndWholeCharacters) {
  struct TCase {
    const char* Query;
    const char* Text;
    std::vector<std::string> Marked;
  };
  const TCase cases[] = {
      // Both "s" of the "ss" that "ß" folds to: the one character, marked once.
      {"s", "Straße", {"S", "ß"}},
      {"ss s", "aßb", {"ß"}},
      // A query of stray bytes never hits the middle of a character, but hits them where they
      // stand alone.
      {"\xEF \xBC", "\xEF\xBF\xBC", {}},
      {"\xEF \xBC", "\xEF a \xBC", {"\xEF", "\xBC"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Query);
    const TFindQuery query(c.Query, {});
    std::vector<std::string> marked;
    for (const auto& [b, e] : FindRangesInText(query, c.Text))
      marked.push_back(std::string(c.Text).substr(b, e - b));
    EXPECT_EQ(marked, c.Marked);
  }
}

TEST(FindSnippet, CutsTheLineOfTheFirstHitAndMarksTheHits) {
  struct TCase {
    const char* Query;
    const char* Text;
    std::size_t Width;
    const char* Snippet;
    std::vector<std::string> Marked;
  };
  const TCase cases[] = {
      {"cafe", "Das Café am Eck, café", 120, "Das Café am Eck, café", {"Café", "café"}},
      {"strasse", "In der Straße", 120, "In der Straße", {"Straße"}},
      {"cafe", "Cafe\xCC\x81!", 120, "Cafe\xCC\x81!", {"Cafe\xCC\x81"}},
      {"rose", "first line\nthe rose\tis red\xE2\x80\xA8yes", 120, "the rose is red yes", {"rose"}},
      {"hit",
       "aaaaaaaaaa bbbbbbbbbb hit cccccccccc dddddddddd",
       20,
       "…bbbbb hit cccccccccc…",
       {"hit"}},
      {"end", "aaaaaaaaaa bbbbbbbbbb cccccccccc end", 12, "…cccccccc end", {"end"}},
      {"\"a b\" b", "a b b", 120, "a b b", {"a b", "b"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const TFindQuery query(c.Query, {});
    const TFindSnippet snippet = MakeFindSnippet(c.Text, FindRangesInText(query, c.Text), c.Width);
    EXPECT_EQ(snippet.Text, c.Snippet);
    std::vector<std::string> marked;
    for (const auto& [b, e] : snippet.Marks)
      marked.push_back(snippet.Text.substr(b, e - b));
    EXPECT_EQ(marked, c.Marked);
  }
}

namespace {

class TFindDocument : public TGlobalsTest {
protected:
  void SetUp() override {
    TGlobalsTest::SetUp();
    OpenTemplate();
  }
  TQVNotice* Add(TQVBaseItem* Parent, const char* Caption, const char* Rtf, bool Task = false) {
    auto* note = static_cast<TQVNotice*>(Parent->CreateChild());
    note->GetParameter("Caption")->SetValue(Caption);
    note->GetParameter("Note")->SetValue(Rtf);
    if (Task) note->GetParameter("Task")->SetAsBoolean(true);
    return note;
  }
  static std::vector<std::string> Paths(const std::vector<TFindResult>& Results) {
    std::vector<std::string> paths;
    for (const TFindResult& r : Results)
      paths.push_back(r.Path);
    return paths;
  }
  std::vector<TFindResult> RunAll(const TFindQuery& Query, const TQVBaseData& Top,
                                  TFindScope Scope) {
    TFindScan scan(Query, Top, Scope, Cache);
    std::vector<TFindResult> results;
    // A deadline long past: every step tests a few notes and the pass still ends.
    while (!scan.Step(TFindScan::TClock::time_point(), results)) {
    }
    EXPECT_EQ(scan.Tested(), scan.Total());
    return results;
  }
  TFindTextCache Cache;
};

} // namespace

TEST_F(TFindDocument, PassesListMatchesInTreeOrderWithinTheirScope) {
  TQVNotice* garden = Add(Root(), "Garden", "{\\rtf1 plum tree}");
  TQVNotice* roses = Add(garden, "Roses", "{\\rtf1 plum \\b red\\b0  rose\\par second}", true);
  Add(roses, "Pruning", "{\\rtf1 in March, plum}");
  Add(Root(), "Work", "{\\rtf1 plum pie}", true);
  // Many notes, so that the pass takes several steps.
  TQVNotice* archive = Add(Root(), "Archive", "");
  for (int i = 0; i < 100; ++i)
    Add(archive, ("Old " + std::to_string(i)).c_str(), i == 99 ? "{\\rtf1 plum}" : "{\\rtf1 x}");

  const TFindQuery plum("plum", {});
  EXPECT_EQ(Paths(RunAll(plum, *Root(), TFindScope::All)),
            (std::vector<std::string>{"Garden", "Garden/Roses", "Garden/Roses/Pruning", "Work",
                                      "Archive/Old 99"}));
  EXPECT_EQ(Paths(RunAll(plum, *roses, TFindScope::Subtree)),
            (std::vector<std::string>{"Garden/Roses", "Garden/Roses/Pruning"}));
  EXPECT_EQ(Paths(RunAll(plum, *Root(), TFindScope::Tasks)),
            (std::vector<std::string>{"Garden/Roses", "Work"}));

  // The row of a hit: its identifier, the hits, the text around the first with it marked.
  const std::vector<TFindResult> red =
      RunAll(TFindQuery("red roses", {}), *Root(), TFindScope::All);
  ASSERT_EQ(red.size(), 1u);
  EXPECT_EQ(red[0].ID, roses->ID);
  EXPECT_EQ(red[0].Hits, 2u);
  EXPECT_EQ(red[0].Snippet.Text, "plum red rose");
  EXPECT_EQ(red[0].Snippet.Marks, (std::vector<TFindRange>{{5, 8}}));
  // Only the caption holds it: the caption is the snippet.
  const std::vector<TFindResult> pruning = RunAll(TFindQuery("prun", {}), *Root(), TFindScope::All);
  ASSERT_EQ(pruning.size(), 1u);
  EXPECT_EQ(pruning[0].Snippet.Text, "Pruning");
}

TEST_F(TFindDocument, TheTextOfABodyIsReadAgainOnceItChanges) {
  TQVNotice* note = Add(Root(), "Note", "{\\rtf1 apple}");
  EXPECT_EQ(Cache.PlainText(*note), "apple");
  // Kept: the same text, not read again.
  const char* kept = Cache.PlainText(*note).data();
  EXPECT_EQ(Cache.PlainText(*note).data(), kept);
  note->GetParameter("Note")->SetValue("{\\rtf1 pear\\par plum}");
  EXPECT_EQ(Cache.PlainText(*note), "pear\nplum");
  EXPECT_EQ(Cache.Count(), 1u);
  // Read ahead on several threads, the same texts; a body changed since is read again.
  std::vector<const TQVBaseData*> notes{note};
  for (int i = 0; i < 200; ++i)
    notes.push_back(Add(Root(), "More", ("{\\rtf1 body " + std::to_string(i) + "}").c_str()));
  note->GetParameter("Note")->SetValue("{\\rtf1 quince}");
  Cache.Prepare(notes.data(), notes.size());
  EXPECT_EQ(Cache.Count(), notes.size());
  EXPECT_EQ(Cache.PlainText(*note), "quince");
  EXPECT_EQ(Cache.PlainText(*notes[200]), "body 199");
  for (std::size_t i = 1; i < notes.size(); ++i)
    Root()->GetChildList()->Remove(const_cast<TQVBaseData*>(notes[i]));
  // A note that goes leaves its entry until the next prune after a pass without it.
  Cache.Prune();
  Root()->GetChildList()->Remove(note);
  Cache.Prune();
  EXPECT_EQ(Cache.Count(), 0u);
}

// Typed into the editor, not stored yet: the editor's text is the note's until the editor
// lets go of it, for a pass and for a single note alike, even for a note with no body yet.
TEST_F(TFindDocument, TheEditorsTextStandsForTheBodyWhileANoteIsEdited) {
  TQVNotice* edited = Add(Root(), "Edited", "{\\rtf1 apple}");
  TQVNotice* fresh = Add(Root(), "Fresh", "");
  TQVNotice* other = Add(Root(), "Other", "{\\rtf1 plum}");
  Cache.SetEdited(edited->ID, "{\\rtf1 apple\\par plum {\\b pie}}");
  Cache.SetEdited(fresh->ID, "{\\rtf1 plum}");
  EXPECT_EQ(Cache.PlainText(*edited), "apple\nplum pie");
  const TFindQuery plum("plum", {});
  EXPECT_EQ(Paths(RunAll(plum, *Root(), TFindScope::All)),
            (std::vector<std::string>{"Edited", "Fresh", "Other"}));
  std::vector<const TQVBaseData*> notes{edited, fresh, other};
  std::vector<std::string_view> texts(notes.size());
  Cache.Prepare(notes.data(), notes.size(), texts.data());
  EXPECT_EQ(texts[0], "apple\nplum pie");
  EXPECT_EQ(texts[1], "plum");
  EXPECT_EQ(texts[2], "plum");
  // Let go of (stored, or the typing undone): the body's text again.
  Cache.ForgetEdited(edited->ID);
  Cache.ForgetEdited(fresh->ID);
  EXPECT_EQ(Cache.PlainText(*edited), "apple");
  EXPECT_EQ(Paths(RunAll(plum, *Root(), TFindScope::All)), std::vector<std::string>{"Other"});
}

// The texts a pass holds between its steps stay readable while the editor's text and the
// bodies change; a drop gives the bodies' room back but keeps what the editor holds, and the
// texts come back as they were when asked for again.
TEST_F(TFindDocument, TextsStayWhereTheyAreUntilPrunedOrDropped) {
  std::vector<const TQVBaseData*> notes;
  for (int i = 0; i < 300; ++i)
    notes.push_back(Add(Root(), "N", ("{\\rtf1 body " + std::to_string(i) + "}").c_str()));
  TQVNotice* edited = Add(Root(), "Edited", "{\\rtf1 stored}");
  notes.push_back(edited);
  Cache.SetEdited(edited->ID, "{\\rtf1 typed}");
  std::vector<std::string_view> texts(notes.size());
  Cache.Prepare(notes.data(), notes.size(), texts.data());
  EXPECT_GT(Cache.Bytes(), 0u);
  // Between two steps of a pass: typed on, and a body set anew.
  Cache.SetEdited(edited->ID, "{\\rtf1 typed more}");
  const_cast<TQVBaseData*>(notes[5])->GetParameter("Note")->SetValue("{\\rtf1 new}");
  EXPECT_EQ(Cache.PlainText(*notes[5]), "new");
  EXPECT_EQ(texts[5], "body 5");
  EXPECT_EQ(texts.back(), "typed");
  EXPECT_EQ(Cache.PlainText(*edited), "typed more");

  // A pass that asks for half of the notes: the rest go, and what stays is packed together.
  const std::size_t before = Cache.Bytes();
  Cache.Prune();
  for (std::size_t i = 0; i < notes.size(); i += 2)
    Cache.PlainText(*notes[i]);
  Cache.Prune();
  EXPECT_EQ(Cache.Count(), 150u);
  for (std::size_t i = 0; i < 300; i += 2)
    EXPECT_EQ(Cache.PlainText(*notes[i]), "body " + std::to_string(i));
  EXPECT_LE(Cache.Bytes(), before);

  Cache.Drop();
  EXPECT_EQ(Cache.Count(), 0u);
  EXPECT_EQ(Cache.PlainText(*edited), "typed more");
  EXPECT_EQ(Cache.PlainText(*notes[5]), "new");
  EXPECT_EQ(Cache.Count(), 1u);
  Cache.ForgetEdited(edited->ID);
  EXPECT_EQ(Cache.PlainText(*edited), "stored");
  Cache.Clear();
  EXPECT_EQ(Cache.Bytes(), 0u);
  EXPECT_EQ(Paths(RunAll(TFindQuery("typed", {}), *Root(), TFindScope::All)),
            std::vector<std::string>{});
  EXPECT_EQ(RunAll(TFindQuery("body", {}), *Root(), TFindScope::All).size(), 299u);
}

TEST_F(TFindDocument, TheReaderFillsTheCacheInTheBackgroundAndKeepsUpWithChanges) {
  std::vector<TQVNotice*> notes;
  TQVNotice* outer = Add(Root(), "Outer", "{\\rtf1 outer}");
  for (int i = 0; i < 300; ++i)
    notes.push_back(
        Add(i % 2 ? outer : Root(), "N", ("{\\rtf1 body " + std::to_string(i) + "}").c_str()));
  Add(Root(), "Empty", "");
  const auto finish = [](TFindTextReader& Reader) {
    while (!Reader.Idle()) {
      Reader.Feed(TFindTextReader::TClock::now() + std::chrono::milliseconds(1));
      Reader.Collect();
    }
  };
  {
    TFindTextReader reader(Cache, 2);
    reader.Start(*Root());
    // Handed over a few at a time; the body of the first changes while it is on its way.
    reader.Feed(TFindTextReader::TClock::time_point());
    EXPECT_TRUE(reader.Walking());
    outer->GetParameter("Note")->SetValue("{\\rtf1 changed}");
    finish(reader);
    // Every body read once (the empty one has nothing to read), sub-notes too.
    EXPECT_EQ(Cache.Count(), 301u);
    for (int i : {1, 2, 299})
      EXPECT_TRUE(Cache.Has(*notes[std::size_t(i)]->FindParameter("Note"))) << i;
    EXPECT_EQ(Cache.PlainText(*notes[299]), "body 299");
    // The text of the body as it was does not stand for the body as it is.
    EXPECT_FALSE(Cache.Has(*outer->FindParameter("Note")));
    EXPECT_EQ(Cache.PlainText(*outer), "changed");

    // A cancel (the document goes) drops what is on its way: nothing more arrives.
    Cache.Clear();
    reader.Start(*Root());
    reader.Feed(TFindTextReader::TClock::now() + std::chrono::seconds(1));
    reader.Cancel();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reader.Collect();
    EXPECT_TRUE(reader.Idle());
    EXPECT_LE(Cache.Count(), 301u);
    for (TQVNotice* note : notes) {
      const TQVParameter& body = *note->FindParameter("Note");
      // Reserved, never filled: the text is read when it is asked for.
      if (Cache.Has(body)) {
        EXPECT_EQ(Cache.PlainText(*note), RtfToPlainText(body.Value, TPlainTextLayout::Blocks));
      }
    }
    // Started again, it reads only what is not kept.
    reader.Start(*Root());
    finish(reader);
  }
  EXPECT_EQ(Cache.PlainText(*notes[7]), "body 7");
}

TEST_F(TFindDocument, APassOnEveryCoreListsWhatAPassInStepsLists) {
  TQVNotice* folder = Add(Root(), "Folder", "{\\rtf1 plain}");
  for (int i = 0; i < 1500; ++i)
    Add(i % 3 ? folder : Root(), ("Note " + std::to_string(i)).c_str(),
        i % 7 ? "{\\rtf1 nothing}" : "{\\rtf1 a plum, a plum}");
  for (const TFindOptions options : {TFindOptions{}, TFindOptions{.Regex = true}}) {
    const TFindQuery plum("plum", options);
    // In steps of a few notes each: every note tested on this thread.
    const std::vector<TFindResult> inSteps = RunAll(plum, *Root(), TFindScope::All);
    // In one step with time to spare: slices tested on every core.
    TFindScan scan(plum, *Root(), TFindScope::All, Cache);
    std::vector<TFindResult> atOnce;
    EXPECT_TRUE(scan.Step(TFindScan::TClock::time_point::max(), atOnce));
    ASSERT_EQ(inSteps.size(), 215u);
    EXPECT_EQ(Paths(atOnce), Paths(inSteps));
    for (std::size_t i = 0; i < atOnce.size(); ++i) {
      EXPECT_EQ(atOnce[i].Hits, 2u);
      EXPECT_EQ(atOnce[i].Snippet.Text, "a plum, a plum");
    }
  }
}
