// SPDX-License-Identifier: GPL-3.0-or-later
// Tags: the parameter's encoding, the index and the watch that keeps it current, and the
// commands that set, rename and remove tags as one step of undo each.

#include "commands/uQVCommander.h"
#include "commands/uQVNoticeClipboard.h"
#include "commands/uQVTagCommands.h"
#include "commands/uQVTreeCommands.h"
#include "find/uFindQuery.h"
#include "find/uFindScan.h"
#include "find/uFindTextCache.h"
#include "model/uQVTagIndex.h"
#include "model/uQVTags.h"
#include "uTestGlobals.h"

#include <map>
#include <set>

namespace {

using TTags = std::vector<std::string>;

TEST(TagEncoding, ParseTags) {
  const struct {
    const char* Value;
    TTags Tags;
  } cases[] = {
      {"", {}},
      {" , ,, ", {}},
      {"work", {"work"}},
      {"  two   words ,x", {"two words", "x"}},
      {"a\tb\nc, d", {"a b c", "d"}},
      // Repeated tags, in any case, count once: the first spelling stays.
      {"Work, work, WORK, other", {"Work", "other"}},
      {"Äpfel, äpfel, ÄPFEL", {"Äpfel"}},
      // Simple case folding only: a sharp s is no "ss".
      {"Straße, STRASSE", {"Straße", "STRASSE"}},
      // Final and medial sigma fold alike.
      {"ΟΔΟΣ, οδος, οδοσ", {"ΟΔΟΣ"}},
      {"résumé, resume", {"résumé", "resume"}},
      {"日本, 東京", {"日本", "東京"}},
      // A byte that is no UTF-8 is kept, not dropped and not a separator.
      {"a\xff"
       "b, c",
       {"a\xff"
        "b",
        "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(ParseTags(c.Value), c.Tags);
  }
}

TEST(TagEncoding, JoinAndNormalize) {
  EXPECT_EQ(JoinTags({" a ", "b  c", "", "A", "d,e"}), "a, b c, d e");
  EXPECT_EQ(ParseTags(JoinTags({"x y", "Z"})), (TTags{"x y", "Z"}));
  EXPECT_EQ(NormalizeTag("\x01 new\x7f line \n"), "new line");
  EXPECT_EQ(TagKey(" Two  WORDS "), TagKey("two words"));
  EXPECT_NE(TagKey("ä"), TagKey("a"));
}

// What an index holds: each tag's name and its notes.
std::map<std::string, std::set<std::int32_t>> Contents(const TQVTagIndex& Index) {
  std::map<std::string, std::set<std::int32_t>> out;
  for (const TQVTagEntry* entry : Index.Tags()) {
    const std::vector<std::int32_t> notes = Index.Notes(*entry);
    EXPECT_EQ(notes.size(), entry->Count);
    out[entry->Name] = {notes.begin(), notes.end()};
  }
  return out;
}

class TTagsTest : public TGlobalsTest {
protected:
  TQVNotice *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr;
  void SetUp() override {
    TGlobalsTest::SetUp();
    OpenTemplate();
    // Welcome [A [B], C], D
    A = Named(Welcome(), "A", "x, y");
    B = Named(A, "B", "Y, z");
    C = Named(Welcome(), "C", "X");
    D = Named(Root(), "D", "");
  }
  TQVNotice* Named(TQVBaseItem* Parent, const char* Caption, const char* Tags) {
    auto* note = static_cast<TQVNotice*>(Parent->CreateChild());
    note->GetParameter("Caption")->SetValue(Caption);
    if (*Tags) note->GetParameter(TagsParameter)->SetValue(Tags);
    return note;
  }
  static std::string TagsOf(TQVBaseData* Note) { return JoinTags(NoteTags(*Note)); }
  void Run(std::unique_ptr<TQVCommand> Command) {
    ASSERT_TRUE(Command);
    Commander->Execute(std::move(Command));
  }
  // The watched index must hold the notes a build from scratch gives, each tag under a
  // spelling some note gave it (which one depends on the order the notes came in).
  void ExpectCurrent(const TQVTagWatch& Watch) {
    TQVTagIndex fresh;
    fresh.Build(*Root());
    EXPECT_EQ(ByKey(Watch.Index), ByKey(fresh));
    for (const TQVTagEntry* entry : Watch.Index.Tags())
      EXPECT_EQ(TagKey(entry->Name), entry->Key);
  }
  static std::map<std::string, std::set<std::int32_t>> ByKey(const TQVTagIndex& Index) {
    std::map<std::string, std::set<std::int32_t>> out;
    for (const TQVTagEntry* entry : Index.Tags()) {
      const std::vector<std::int32_t> notes = Index.Notes(*entry);
      out[entry->Key] = {notes.begin(), notes.end()};
    }
    return out;
  }
};

TEST_F(TTagsTest, IndexCountsTagsAndKeepsTheFirstSpelling) {
  TQVTagIndex index;
  index.Build(*Root());
  using M = std::map<std::string, std::set<std::int32_t>>;
  EXPECT_EQ(Contents(index), (M{{"x", {A->ID, C->ID}}, {"y", {A->ID, B->ID}}, {"z", {B->ID}}}));
  EXPECT_EQ(index.TaggedNotes(), 3u);
  EXPECT_EQ(index.Spelling("Y"), "y");
  EXPECT_EQ(index.Spelling(" new  one "), "new one");
  ASSERT_TRUE(index.Find("Z"));
  EXPECT_EQ(index.Find("Z")->Count, 1u);
  ASSERT_EQ(index.TagsOf(B->ID).size(), 2u);
  EXPECT_EQ(index.TagsOf(B->ID)[0]->Name, "y");
  EXPECT_FALSE(index.Find("w"));
}

TEST_F(TTagsTest, WatchFollowsEveryChangeOfTheDocument) {
  TQVTagWatch watch;
  int heard = 0;
  watch.Changed = [&] { ++heard; };
  watch.Attach(Root());
  ExpectCurrent(watch);
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"set tags", [&] { Run(MakeSetTagsCommand(*D, "z, new")); }},
      {"clear tags", [&] { Run(MakeSetTagsCommand(*A, "")); }},
      {"delete subtree", [&] { Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(A->ID)); }},
      {"undo delete", [&] { Commander->Undo(); }},
      {"redo delete", [&] { Commander->Redo(); }},
      {"undo again", [&] { Commander->Undo(); }},
      {"undo clear", [&] { Commander->Undo(); }},
      {"paste a copy",
       [&] {
         auto* first = Welcome()->GetChildList()->Children[0];
         Commander->Execute(std::make_unique<TQVTreeAddXmlCmd>(
             Root()->ID, CleanPastedNotice(first->SaveToXmlString())));
       }},
      {"move",
       [&] {
         auto* first = static_cast<TQVBaseItem*>(Welcome()->GetChildList()->Children[0]);
         Commander->Execute(std::make_unique<TQVTreeMoveCmd>(*first, *Root()));
       }},
      {"undo move", [&] { Commander->Undo(); }},
      {"rename", [&] { Run(MakeRenameTagCommand(*Root(), "y", "z")); }},
      {"remove", [&] { Run(MakeRemoveTagCommand(*Root(), "X")); }},
      {"undo remove", [&] { Commander->Undo(); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    const int before = heard;
    step();
    ExpectCurrent(watch);
    EXPECT_GT(heard, before);
  }
}

TEST_F(TTagsTest, WatchIgnoresOtherDocuments) {
  TQVTagWatch watch;
  watch.Attach(Root());
  const auto before = Contents(watch.Index);
  // A note outside the document, as an import builds it before it joins.
  TQVNotice loose;
  auto* note = static_cast<TQVNotice*>(loose.CreateChild());
  note->ID = A->ID;
  note->GetParameter(TagsParameter)->SetValue("stranger");
  EXPECT_EQ(Contents(watch.Index), before);
  watch.Detach();
  EXPECT_EQ(watch.Index.Size(), 0u);
}

TEST_F(TTagsTest, SetTagsTakesTheDocumentsSpellingAndIsOneStep) {
  TQVTagIndex index;
  index.Build(*Root());
  Run(MakeSetTagsCommand(*D, "X,  new   tag, Z", &index));
  EXPECT_EQ(TagsOf(D), "x, new tag, z");
  // The same tags again change nothing and make no step.
  EXPECT_FALSE(MakeSetTagsCommand(*D, "x, new tag, z"));
  Commander->Undo();
  EXPECT_EQ(TagsOf(D), "");
  EXPECT_FALSE(Commander->CanUndo());
  Commander->Redo();
  EXPECT_EQ(TagsOf(D), "x, new tag, z");
}

TEST_F(TTagsTest, RenameOntoAnExistingTagMerges) {
  Run(MakeRenameTagCommand(*Root(), "X", "Y"));
  // "Y" is spelled "y" by the first note that has it; a note with both keeps one. A note
  // that had "Y" alone is left as it was.
  EXPECT_EQ(TagsOf(A), "y");
  EXPECT_EQ(TagsOf(B), "Y, z");
  EXPECT_EQ(TagsOf(C), "y");
  Commander->Undo();
  EXPECT_EQ(TagsOf(A), "x, y");
  EXPECT_EQ(TagsOf(C), "X");
  EXPECT_FALSE(Commander->CanUndo());
  Commander->Redo();
  EXPECT_EQ(TagsOf(C), "y");
}

TEST_F(TTagsTest, RenameToAnotherSpellingOfItself) {
  Run(MakeRenameTagCommand(*Root(), "x", "Xylophone"));
  EXPECT_EQ(TagsOf(A), "Xylophone, y");
  Commander->Undo();
  Run(MakeRenameTagCommand(*Root(), "X", "X"));
  EXPECT_EQ(TagsOf(A), "X, y");
  EXPECT_EQ(TagsOf(C), "X");
  EXPECT_FALSE(MakeRenameTagCommand(*Root(), "x", ""));
  EXPECT_FALSE(MakeRenameTagCommand(*Root(), "absent", "other"));
}

TEST_F(TTagsTest, RemoveEverywhereIsOneStep) {
  Run(MakeRemoveTagCommand(*Root(), "Y"));
  EXPECT_EQ(TagsOf(A), "x");
  EXPECT_EQ(TagsOf(B), "z");
  EXPECT_EQ(TagsOf(C), "X");
  Commander->Undo();
  EXPECT_EQ(TagsOf(A), "x, y");
  EXPECT_EQ(TagsOf(B), "Y, z");
  EXPECT_FALSE(Commander->CanUndo());
  EXPECT_FALSE(MakeRemoveTagCommand(*Root(), "absent"));
}

} // namespace

namespace {

// The query's `tag:` words: which notes they let through, alone and with other words.
TEST(TagQuery, FindsNotesByTag) {
  TQVNotice note;
  note.GetParameter("Caption")->SetValue("Garden plan");
  note.GetParameter("Note")->SetValue("roses and tulips");
  note.GetParameter(TagsParameter)->SetValue("Home, two  words");
  const struct {
    const char* Query;
    bool Matches;
    std::size_t Hits;
  } cases[] = {
      {"tag:home", true, 0},
      {"TAG:HOME", true, 0},
      {"tag:work", false, 0},
      {"tag:\"two words\"", true, 0},
      {"tag:\"Two   Words\" roses", true, 1},
      {"tag:two", false, 0},
      {"tag:home roses", true, 1},
      {"roses tag:home tulips", true, 2},
      {"tag:home lilies", false, 0},
      {"tag:home tag:work", false, 0},
      {"tag:home tag:\"two words\"", true, 0},
      // A quoted phrase is a phrase, not a tag; "tag:" alone is a word.
      {"\"tag:home\"", false, 0},
      {"tag:", false, 0},
      {"notag:home", false, 0},
  };
  TFindTextCache cache;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Query);
    const TFindQuery query(c.Query, {});
    const std::optional<TFindResult> result = TFindScan::Test(query, note, cache);
    ASSERT_EQ(result.has_value(), c.Matches);
    if (result) {
      EXPECT_EQ(result->Hits, c.Hits);
      EXPECT_EQ(result->Path, "Garden plan");
    }
  }
  // Under a regular expression the query is the pattern, tag: and all.
  EXPECT_FALSE(TFindScan::Test(TFindQuery("tag:home", {.Regex = true}), note, cache));
}

TEST(TagQuery, TakesTagWordsOutOfTheQuery) {
  std::vector<std::string> tags;
  EXPECT_EQ(SplitFindTerms(TakeFindTags("a tag:x \"tag:y\" tag:\"b  c\" tag:", tags)),
            (std::vector<std::string>{"a", "tag:y", "tag:"}));
  EXPECT_EQ(tags, (std::vector<std::string>{"x", "b c"}));
}

} // namespace
