// SPDX-License-Identifier: GPL-3.0-or-later
#include "find/uFindScan.h"

#include "find/uFindFold.h"
#include "find/uFindTextCache.h"
#include "model/uQVNotData.h"
#include "model/uQVOtherVersion.h"
#include "model/uQVTrash.h"

#include <algorithm>
#include <thread>

namespace {

// Characters of a line before its first hit that are looked at for the snippet, and twice as
// many from the hit on: enough for the longest snippet.
constexpr std::size_t SnippetRoom = 120;
// Notes whose texts are read ahead together: a few milliseconds of reading at most.
constexpr std::size_t ReadAhead = 1024;
// Notes tested at once on every core: worth starting threads for (about a millisecond of
// work), short enough to keep to a step's time.
constexpr std::size_t SharedSlice = 1024, SharedFrom = 256;
// Time a step must have left to test a slice on every core.
constexpr auto SliceTime = std::chrono::milliseconds(2);

} // namespace

// The walk keeps its own stack, for deep trees.
bool InFindScope(const TQVBaseData& Note, TFindScope Scope) {
  if (!Note.IsNotice() || (Note.Kind & kfRoot)) return false;
  if (Scope == TFindScope::Trash) return !IsTrashNote(Note) && IsInTrash(Note);
  if (IsInTrash(Note)) return false;
  return Scope != TFindScope::Tasks || static_cast<const TQVNotice&>(Note).IsTask();
}

std::vector<const TQVBaseData*> CollectFindNotes(const TQVBaseData& Top, TFindScope Scope) {
  if (Scope == TFindScope::BothVersions) return NotesInBothVersions(Top);
  std::vector<const TQVBaseData*> notes;
  const TQVBaseData* start = &Top;
  if (Scope == TFindScope::Trash) {
    start = FindTrash(Top);
    if (!start) return notes;
  }
  std::vector<const TQVBaseData*> pending{start};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike()) continue;
    // The trash is searched only when asked for, and then alone.
    if (object != start && IsTrashNote(*object)) continue;
    if (object->IsNotice() && !(object->Kind & kfRoot) &&
        !(Scope == TFindScope::Trash && object == start) &&
        (Scope != TFindScope::Tasks || static_cast<const TQVNotice*>(object)->IsTask()))
      notes.push_back(object);
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      pending.push_back(it->get());
  }
  return notes;
}

namespace {

// The hits of a text that was searched folded, as ranges of the text itself.
std::vector<TFindRange> SourceRanges(const TFindQuery& Query, std::string_view Text,
                                     const std::vector<TFindHit>& Hits) {
  std::vector<TFindRange> ranges;
  ranges.reserve(Hits.size());
  if (!Query.Folds()) {
    for (const TFindHit& hit : Hits)
      ranges.push_back({hit.Begin, hit.End});
    return ranges;
  }
  thread_local TFoldedText folded;
  FoldTextMapped(Text, folded);
  for (const TFindHit& hit : Hits) {
    const auto [begin, end] = folded.SourceRange(Text, hit.Begin, hit.End);
    // Hits in what one character folded to ("s" twice in the "ss" of "ß") mark it once.
    if (!ranges.empty() && begin < ranges.back().second) {
      ranges.back().second = std::max(ranges.back().second, end);
      continue;
    }
    ranges.push_back({begin, end});
  }
  return ranges;
}

} // namespace

TFindScan::TFindScan(const TFindQuery& Query, const TQVBaseData& Top, TFindScope Scope,
                     TFindTextCache& Cache)
    : FQuery(Query), FCache(Cache), FNotes(CollectFindNotes(Top, Scope)),
      FListAll(Scope == TFindScope::BothVersions && Query.Empty() && Query.Error().empty()) {}

bool TFindScan::Step(TClock::time_point Deadline, std::vector<TFindResult>& Results) {
  if (FListAll) {
    // Few notes, listed by their path alone.
    for (; FNext < FNotes.size(); ++FNext) {
      TFindResult result;
      result.ID = FNotes[FNext]->ID;
      if (Describes) Describe(FQuery, *FNotes[FNext], FCache, result);
      Results.push_back(std::move(result));
    }
    return true;
  }
  if (FQuery.Empty()) FNext = FNotes.size();
  // A regular expression keeps one match state: it is tested on this thread only.
  const std::size_t cores =
      FQuery.Options().Regex ? 1
                             : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  while (FNext < FNotes.size()) {
    if (FNext == FPrepared) {
      // The texts of the next notes read at once, on every core.
      const std::size_t count = std::min(ReadAhead, FNotes.size() - FNext);
      FTexts.resize(count);
      FCache.Prepare(FNotes.data() + FNext, count, FTexts.data());
      FPrepared = FNext + count;
    }
    const std::size_t base = FPrepared - FTexts.size();
    const std::size_t left = FPrepared - FNext;
    if (cores > 1 && left >= SharedFrom && TClock::now() + SliceTime < Deadline) {
      // The notes of a slice tested on every core, the matches kept in tree order. Nothing
      // changes the notes or the cache meanwhile: this thread waits.
      const std::size_t first = FNext, count = std::min(SharedSlice, left);
      std::vector<std::vector<TFindResult>> found(cores);
      const auto test = [&](std::size_t Part) {
        for (std::size_t i = first + count * Part / cores; i < first + count * (Part + 1) / cores;
             ++i)
          if (std::optional<TFindResult> result =
                  Test(FQuery, *FNotes[i], FCache, Describes, &FTexts[i - base]))
            found[Part].push_back(std::move(*result));
      };
      {
        std::vector<std::jthread> helpers;
        for (std::size_t part = 1; part < cores; ++part)
          helpers.emplace_back(test, part);
        test(0);
      }
      for (std::vector<TFindResult>& part : found)
        for (TFindResult& result : part)
          Results.push_back(std::move(result));
      FNext += count;
      continue;
    }
    if (std::optional<TFindResult> result =
            Test(FQuery, *FNotes[FNext], FCache, Describes, &FTexts[FNext - base]))
      Results.push_back(std::move(*result));
    // The clock is read now and then: it costs about as much as testing a short note.
    if (++FNext % 32 == 0 && TClock::now() >= Deadline) break;
  }
  return Done();
}

namespace {

// The caption and the text of a note, and the hits in them.
struct TTested {
  const std::string* Caption = nullptr;
  std::string_view Text;
  // The text as searched (folded or the text itself).
  std::string_view TextSubject;
  const std::vector<TFindHit>* CaptionHits = nullptr;
  const std::vector<TFindHit>* TextHits = nullptr;
};

// Whether the note holds every term; fills Tested with what the hits were found in. The
// buffers are the calling thread's own, reused from note to note: most notes match nothing,
// and then nothing is allocated.
bool TestNote(const TFindQuery& Query, const TQVBaseData& Note, TFindTextCache& Cache,
              const std::string_view* Text, TTested& Tested) {
  static const std::string NoCaption;
  if (!Query.HasTags(Note)) return false;
  const TQVParameter* captionParameter = Note.FindParameter("Caption");
  const std::string& caption = captionParameter ? captionParameter->Value : NoCaption;
  const std::string_view text = Text ? *Text : Cache.PlainText(Note);
  thread_local std::string captionBuffer, textBuffer;
  thread_local std::vector<TFindHit> captionHits, textHits;
  captionHits.clear();
  textHits.clear();
  const std::string_view captionSubject = Query.Subject(caption, captionBuffer);
  const std::string_view textSubject = Query.Subject(text, textBuffer);
  // Most notes lack a term: that is known before any hit is collected.
  if (!Query.HasAllTerms(captionSubject, textSubject)) return false;
  std::uint64_t seen = 0;
  Query.FindHits(captionSubject, captionHits, seen);
  Query.FindHits(textSubject, textHits, seen);
  Tested = {&caption, text, textSubject, &captionHits, &textHits};
  return true;
}

void DescribeTested(const TFindQuery& Query, const TQVBaseData& Note, const TTested& Tested,
                    TFindResult& Result) {
  const std::string& caption = *Tested.Caption;
  const std::string_view text = Tested.Text;
  const std::vector<TFindHit>& textHits = *Tested.TextHits;
  Result.Path = GetShownPath(Note, Query.NoCaption);
  Result.Described = true;
  if (textHits.empty()) {
    Result.Snippet = MakeFindSnippet(caption, SourceRanges(Query, caption, *Tested.CaptionHits));
    return;
  }
  // Only the line of the first hit shows, and of it only the part around the hit: that part
  // alone is mapped back from the folded text. Folding keeps line ends, so the line has the
  // same number in both.
  const std::string_view subject = Tested.TextSubject;
  const std::size_t first = textHits.front().Begin;
  const std::size_t number =
      static_cast<std::size_t>(std::count(subject.begin(), subject.begin() + first, '\n'));
  std::size_t begin = 0, foldedBegin = 0;
  for (std::size_t i = 0; i < number; ++i) {
    begin = text.find('\n', begin) + 1;
    foldedBegin = subject.find('\n', foldedBegin) + 1;
  }
  const std::string_view line =
      text.substr(begin, std::min(text.find('\n', begin), text.size()) - begin);
  std::vector<TFindRange> ranges;
  if (!Query.Folds()) {
    for (const TFindHit& hit : textHits)
      if (hit.Begin >= begin && hit.End <= begin + line.size())
        ranges.push_back({hit.Begin - begin, hit.End - begin});
  } else {
    const std::size_t at = SourceOffset(line, first - foldedBegin);
    // Room enough for the snippet on either side of the hit.
    std::size_t from = at, to = at;
    for (std::size_t i = 0; i < SnippetRoom && from > 0; ++i)
      from = PreviousUtf8(line, from);
    for (std::size_t i = 0; i < 2 * SnippetRoom && to < line.size(); ++i)
      DecodeUtf8(line, to);
    for (const auto& [b, e] : FindRangesInText(Query, line.substr(from, to - from)))
      ranges.push_back({b + from, e + from});
  }
  Result.Snippet = MakeFindSnippet(line, ranges);
}

} // namespace

std::optional<TFindResult> TFindScan::Test(const TFindQuery& Query, const TQVBaseData& Note,
                                           TFindTextCache& Cache, bool Describe,
                                           const std::string_view* Text) {
  if (Query.Empty()) return std::nullopt;
  TTested tested;
  if (!TestNote(Query, Note, Cache, Text, tested)) return std::nullopt;
  TFindResult result;
  result.ID = Note.ID;
  result.Hits = tested.CaptionHits->size() + tested.TextHits->size();
  if (Describe) DescribeTested(Query, Note, tested, result);
  return result;
}

void TFindScan::Describe(const TFindQuery& Query, const TQVBaseData& Note, TFindTextCache& Cache,
                         TFindResult& Result) {
  TTested tested;
  if (Query.Empty() || !TestNote(Query, Note, Cache, nullptr, tested)) {
    // The note no longer holds the query: its path still names it.
    Result.Path = GetShownPath(Note, Query.NoCaption);
    Result.Snippet = {};
    Result.Described = true;
    return;
  }
  DescribeTested(Query, Note, tested, Result);
}

std::vector<TFindRange> FindRangesInText(const TFindQuery& Query, std::string_view Text) {
  std::string buffer;
  std::vector<TFindHit> hits;
  std::uint64_t seen = 0;
  Query.FindHits(Query.Subject(Text, buffer), hits, seen);
  return SourceRanges(Query, Text, hits);
}
