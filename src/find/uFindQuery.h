// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user asks the find for, ready to test texts with: the words of the query in any
// order and "quoted phrases", each of which must occur; or one regular expression. By default
// letter case and accents fold on both sides; with MatchCase the characters must be the same.
// A regular expression with MatchCase off ignores case only. With WholeWords a hit must stand
// between word boundaries. Hits never run over a line end: a note's text is searched line by
// line, as its editor searches paragraph by paragraph.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TQVBaseData;

struct TFindOptions {
  bool MatchCase = false;
  bool WholeWords = false;
  bool Regex = false;
  bool operator==(const TFindOptions&) const = default;
};

// A hit in the text searched, in bytes, and the term that made it.
struct TFindHit {
  std::size_t Begin = 0, End = 0;
  int Term = 0;
};

class TFindQuery {
public:
  // At most this many terms count; a longer query drops the rest.
  static constexpr std::size_t MaxTerms = 64;

  TFindQuery(std::string_view Text, TFindOptions Options);
  ~TFindQuery();
  TFindQuery(const TFindQuery&) = delete;
  TFindQuery& operator=(const TFindQuery&) = delete;

  // What the paths of the results call a note without a caption ("(no caption)"), so that no
  // step of a path is empty; empty leaves the captions as they are.
  std::string NoCaption;

  const TFindOptions& Options() const { return FOptions; }
  // The terms as they are looked for (folded when the query folds), or the one pattern.
  const std::vector<std::string>& Terms() const { return FTerms; }
  // The keys (TagKey) of the tags a note must have: the query's `tag:NAME` words.
  const std::vector<std::string>& TagKeys() const { return FTagKeys; }
  // A note must have the tag Name too (nothing for a name that is no tag).
  void RequireTag(std::string_view Name);
  // Whether Note has every tag the query asks for (true when it asks for none).
  bool HasTags(const TQVBaseData& Note) const;
  // Nothing to look for: no terms and no tags, or a pattern that does not compile.
  bool Empty() const { return (FTerms.empty() && FTagKeys.empty()) || !FError.empty(); }
  // Why the pattern does not compile (PCRE2's own words and the place); empty when it does.
  const std::string& Error() const { return FError; }
  bool Folds() const { return !FOptions.MatchCase && !FOptions.Regex; }
  // The mask of Seen with every term found.
  std::uint64_t AllTerms() const;

  // The text the terms are looked for in: Text folded (in Buffer) when the query folds, else
  // Text itself.
  std::string_view Subject(std::string_view Text, std::string& Buffer) const;
  // Whether every term occurs in one of the two subjects, without collecting hits: the quick
  // test that rules out most notes.
  bool HasAllTerms(std::string_view First, std::string_view Second) const;
  // Appends the hits in Subject in order, none overlapping another, and sets the bit of every
  // term found in Seen. Returns the number of hits appended.
  std::size_t FindHits(std::string_view Subject, std::vector<TFindHit>& Hits,
                       std::uint64_t& Seen) const;

private:
  TFindOptions FOptions;
  std::vector<std::string> FTerms;
  std::vector<std::string> FTagKeys;
  std::string FError;
  struct TRegex;
  std::unique_ptr<TRegex> FRegex;

  // Every hit of the term, or only the first when Hits is nullptr; whether there was one.
  bool FindTerm(std::string_view Subject, int Term, std::vector<TFindHit>* Hits) const;
  void FindRegex(std::string_view Subject, std::vector<TFindHit>& Hits) const;
};

// Text without its `tag:NAME` and `tag:"two words"` words (any letter case of "tag:"), whose
// names are appended to Tags; a quoted phrase is left whole. "tag:" alone is a word.
std::string TakeFindTags(std::string_view Text, std::vector<std::string>& Tags);

// The words and "quoted phrases" of a query, in order, as typed. A quote left open runs to
// the end; empty phrases count for nothing.
std::vector<std::string> SplitFindTerms(std::string_view Text);
