// SPDX-License-Identifier: GPL-3.0-or-later
#include "find/uFindQuery.h"

#include "find/uFindFold.h"
#include "model/uQVTags.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <cstring>
#include <pcre2.h>

namespace {

bool IsSpace(char C) {
  return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v';
}

// A query's own words, without the whitespace around them.
std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && IsSpace(Text.front()))
    Text.remove_prefix(1);
  while (!Text.empty() && IsSpace(Text.back()))
    Text.remove_suffix(1);
  return Text;
}

bool StartsWithTag(std::string_view Text) {
  return Text.size() >= 4 && (Text[0] == 't' || Text[0] == 'T') &&
         (Text[1] == 'a' || Text[1] == 'A') && (Text[2] == 'g' || Text[2] == 'G') && Text[3] == ':';
}

} // namespace

// Copies the text to the result, but each `tag:` word is replaced by one space so that the words
// on either side stay apart. For example, `a tag:"two words" b` gives "a   b" and adds the tag
// "two words" after NormalizeTag.
std::string TakeFindTags(std::string_view Text, std::vector<std::string>& Tags) {
  std::string rest;
  std::size_t pos = 0;
  while (pos < Text.size()) {
    // A tag word must begin the text or follow whitespace, so "notag:x" stays an ordinary word.
    const bool wordStart = pos == 0 || IsSpace(Text[pos - 1]);
    // Phrases are checked before tags, so a "tag:" inside quotes is kept as text.
    if (Text[pos] == '"') {
      // A phrase goes as it is, with its quotes.
      const std::size_t close = Text.find('"', pos + 1);
      const std::size_t end = close == std::string_view::npos ? Text.size() : close + 1;
      rest.append(Text.substr(pos, end - pos));
      pos = end;
      continue;
    }
    // "tag:" at the end of the text, or followed by whitespace, fails this test and is copied as
    // an ordinary word.
    if (wordStart && StartsWithTag(Text.substr(pos)) && pos + 4 < Text.size() &&
        !IsSpace(Text[pos + 4])) {
      std::size_t from = pos + 4, end = 0, next = 0;
      if (Text[from] == '"') {
        ++from;
        const std::size_t close = Text.find('"', from);
        end = close == std::string_view::npos ? Text.size() : close;
        next = close == std::string_view::npos ? Text.size() : close + 1;
      } else {
        end = from;
        while (end < Text.size() && !IsSpace(Text[end]))
          ++end;
        next = end;
      }
      std::string name = NormalizeTag(Text.substr(from, end - from));
      // A name that normalizes to nothing, such as the one from tag:"", adds no tag.
      if (!name.empty()) Tags.push_back(std::move(name));
      rest += ' ';
      pos = next;
      continue;
    }
    rest += Text[pos++];
  }
  return rest;
}

// A word ends at whitespace or at a quote, so `foo"bar baz"` gives "foo" and then "bar baz".
std::vector<std::string> SplitFindTerms(std::string_view Text) {
  std::vector<std::string> terms;
  std::size_t pos = 0;
  while (pos < Text.size()) {
    if (IsSpace(Text[pos])) {
      ++pos;
      continue;
    }
    if (Text[pos] == '"') {
      const std::size_t close = Text.find('"', pos + 1);
      const std::size_t end = close == std::string_view::npos ? Text.size() : close;
      // When the quote is never closed, end is the text's size, and the phrase runs to the end.
      const std::string_view phrase = Trimmed(Text.substr(pos + 1, end - pos - 1));
      if (!phrase.empty()) terms.emplace_back(phrase);
      // When the quote was left open, this moves past the end of the text, which ends the loop.
      pos = end + 1;
      continue;
    }
    std::size_t end = pos;
    while (end < Text.size() && !IsSpace(Text[end]) && Text[end] != '"')
      ++end;
    terms.emplace_back(Text.substr(pos, end - pos));
    pos = end;
  }
  return terms;
}

// Holds the three PCRE2 objects of a compiled pattern, which are freed together when the query
// goes.
struct TFindQuery::TRegex {
  pcre2_code* Code = nullptr;
  pcre2_match_data* Match = nullptr;
  pcre2_match_context* Context = nullptr;
  ~TRegex() {
    pcre2_match_data_free(Match);
    pcre2_match_context_free(Context);
    pcre2_code_free(Code);
  }
};

TFindQuery::TFindQuery(std::string_view Text, TFindOptions Options) : FOptions(Options) {
  if (!FOptions.Regex) {
    std::vector<std::string> tags;
    const std::string words = TakeFindTags(Text, tags);
    for (const std::string& tag : tags)
      RequireTag(tag);
    for (std::string& term : SplitFindTerms(words)) {
      // Each term's index becomes a bit in FindHits' 64-bit Seen mask, so any term after the first
      // MaxTerms is dropped.
      if (FTerms.size() == MaxTerms) break;
      // A term of marks alone folds to nothing, which would be found everywhere.
      if (Folds()) term = FoldText(term);
      if (!term.empty()) FTerms.push_back(std::move(term));
    }
    return;
  }
  // A pattern of whitespace alone gives no terms and no error, so the query counts as empty.
  if (Trimmed(Text).empty()) return;
  // The untrimmed pattern is the only term, index 0. It keeps Empty() false and is what Terms()
  // reports.
  FTerms.emplace_back(Text);
  auto regex = std::make_unique<TRegex>();
  int error = 0;
  PCRE2_SIZE offset = 0;
  const std::uint32_t flags =
      PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF | (FOptions.MatchCase ? 0u : PCRE2_CASELESS);
  regex->Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(Text.data()), Text.size(), flags, &error,
                              &offset, nullptr);
  if (!regex->Code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    FError = reinterpret_cast<const char*>(message);
    // PCRE2's offset counts from 0; the message counts from 1, so an offset of 3 shows as "(at
    // 4)".
    FError += " (at " + std::to_string(offset + 1) + ")";
    return;
  }
  pcre2_jit_compile(regex->Code, PCRE2_JIT_COMPLETE);
  regex->Match = pcre2_match_data_create_from_pattern(regex->Code, nullptr);
  // A pattern that backtracks without end gives up on that line instead of hanging.
  regex->Context = pcre2_match_context_create(nullptr);
  // When a line hits this limit, pcre2_match returns a negative code, and FindRegex moves on to
  // the next line.
  pcre2_set_match_limit(regex->Context, 1'000'000);
  FRegex = std::move(regex);
}

TFindQuery::~TFindQuery() = default;

void TFindQuery::RequireTag(std::string_view Name) {
  std::string key = TagKey(Name);
  // Keys are stored once each; an empty key means the name is not a tag.
  if (!key.empty() && std::find(FTagKeys.begin(), FTagKeys.end(), key) == FTagKeys.end())
    FTagKeys.push_back(std::move(key));
}

bool TFindQuery::HasTags(const TQVBaseData& Note) const {
  if (FTagKeys.empty()) return true;
  const std::vector<std::string> tags = NoteTags(Note);
  // The keys are distinct and each tag yields one key, so fewer tags than keys cannot cover them
  // all.
  if (tags.size() < FTagKeys.size()) return false;
  for (const std::string& key : FTagKeys)
    if (std::none_of(tags.begin(), tags.end(),
                     [&](const std::string& Tag) { return TagKey(Tag) == key; }))
      return false;
  return true;
}

std::uint64_t TFindQuery::AllTerms() const {
  // For example, 3 terms give 0b111. The case of 64 terms is set apart because shifting by 64 is
  // undefined.
  return FTerms.size() >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << FTerms.size()) - 1;
}

std::string_view TFindQuery::Subject(std::string_view Text, std::string& Buffer) const {
  if (!Folds()) return Text;
  Buffer.clear();
  FoldText(Text, Buffer);
  return Buffer;
}

bool TFindQuery::FindTerm(std::string_view Subject, int Term, std::vector<TFindHit>* Hits) const {
  const std::string& term = FTerms[static_cast<std::size_t>(Term)];
  std::size_t pos = 0;
  bool found = false;
  // glibc's memmem looks at many bytes at once; find() stops at every first letter.
  while (pos + term.size() <= Subject.size()) {
    const void* at = memmem(Subject.data() + pos, Subject.size() - pos, term.data(), term.size());
    if (!at) break;
    pos = static_cast<std::size_t>(static_cast<const char*>(at) - Subject.data());
    const std::size_t end = pos + term.size();
    // Rejects a byte match that starts or ends inside a multi-byte UTF-8 character.
    const bool whole = IsCharBoundary(Subject, pos) && IsCharBoundary(Subject, end);
    if (whole && (!FOptions.WholeWords || IsWholeWord(Subject, pos, end))) {
      if (!Hits) return true;
      Hits->push_back({pos, end, Term});
      found = true;
      // Hits of one term never overlap each other. A rejected match is tried again one byte on.
      pos = end;
    } else {
      ++pos;
    }
  }
  return found;
}

void TFindQuery::FindRegex(std::string_view Subject, std::vector<TFindHit>& Hits) const {
  const auto* subject = reinterpret_cast<PCRE2_SPTR>(Subject.data());
  std::size_t line = 0;
  // The loop condition uses <= so the last line is tried even when it is empty; setting line to
  // size + 1 ends the loop.
  while (line <= Subject.size()) {
    std::size_t lineEnd = Subject.find('\n', line);
    if (lineEnd == std::string_view::npos) lineEnd = Subject.size();
    std::size_t pos = line;
    while (pos <= lineEnd) {
      // Only the current line is passed as the subject, so ^ and $ work per line and no match
      // crosses a newline. The start offset is relative to the line.
      const int rc = pcre2_match(FRegex->Code, subject + line, lineEnd - line, pos - line, 0,
                                 FRegex->Match, FRegex->Context);
      if (rc < 0) break; // no match, or the limit reached: the line is done
      const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FRegex->Match);
      const std::size_t begin = line + ovector[0], end = line + ovector[1];
      if (end <= begin) {
        // An empty match marks nothing; look again one character on.
        if (pos >= lineEnd) break;
        DecodeUtf8(Subject, pos);
        continue;
      }
      // The word test sees the text only up to the line end.
      if (!FOptions.WholeWords || IsWholeWord(Subject.substr(0, lineEnd), begin, end)) {
        Hits.push_back({begin, end, 0});
        pos = end;
      } else {
        // When a hit is not a whole word, the search resumes one character after its start, where
        // a shorter match may still qualify.
        std::size_t next = begin;
        DecodeUtf8(Subject, next);
        pos = next;
      }
    }
    line = lineEnd + 1;
  }
}

bool TFindQuery::HasAllTerms(std::string_view First, std::string_view Second) const {
  if (Empty()) return false;
  if (FRegex) {
    std::vector<TFindHit> hits;
    std::uint64_t seen = 0;
    // A pattern has a single term, so one hit in either subject is enough; the second subject is
    // searched only when the first has none.
    return FindHits(First, hits, seen) > 0 || FindHits(Second, hits, seen) > 0;
  }
  for (std::size_t t = 0; t < FTerms.size(); ++t) {
    const int term = static_cast<int>(t);
    // Stops at the first term that is in neither subject.
    if (!FindTerm(First, term, nullptr) && !FindTerm(Second, term, nullptr)) return false;
  }
  return true;
}

std::size_t TFindQuery::FindHits(std::string_view Subject, std::vector<TFindHit>& Hits,
                                 std::uint64_t& Seen) const {
  if (Empty()) return 0;
  // Hits that were already in the vector are left alone; only those appended by this call are
  // sorted and pruned.
  const std::size_t first = Hits.size();
  if (FRegex) {
    FindRegex(Subject, Hits);
  } else {
    for (std::size_t t = 0; t < FTerms.size(); ++t)
      FindTerm(Subject, static_cast<int>(t), &Hits);
    // Terms may overlap ("rose" and "roses"): the earlier, then longer, hit stands.
    std::sort(Hits.begin() + static_cast<std::ptrdiff_t>(first), Hits.end(),
              [](const TFindHit& A, const TFindHit& B) {
                // For example, "rose" at [10,14) and "roses" at [10,15) sort with "roses" first,
                // and "rose" is then dropped as overlapping.
                return A.Begin != B.Begin ? A.Begin < B.Begin : A.End > B.End;
              });
  }
  std::size_t kept = first;
  for (std::size_t i = first; i < Hits.size(); ++i) {
    // Seen is set before the overlap test, so a term whose hits were all covered by other hits
    // still counts as found.
    Seen |= std::uint64_t(1) << Hits[i].Term;
    // Only hits from this call are compared, and each is compared with the last hit kept.
    if (kept > first && Hits[i].Begin < Hits[kept - 1].End) continue;
    Hits[kept++] = Hits[i];
  }
  Hits.resize(kept);
  return kept - first;
}
