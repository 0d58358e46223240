#include "find/uFindScan.h"

#include "find/uFindFold.h"
#include "find/uFindTextCache.h"
#include "model/uQVNotData.h"

namespace {

// The notes to test, in tree order; the walk keeps its own stack, for deep trees.
std::vector<const TQVBaseData*> CollectNotes(const TQVBaseData& Top, TFindScope Scope) {
  std::vector<const TQVBaseData*> notes;
  std::vector<const TQVBaseData*> pending{&Top};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsParameterLike()) continue;
    if (object->IsNotice() && !(object->Kind & kfRoot) &&
        (Scope != TFindScope::Tasks || static_cast<const TQVNotice*>(object)->IsTask()))
      notes.push_back(object);
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      pending.push_back(it->get());
  }
  return notes;
}

std::string NotePath(const TQVBaseData& Note, const std::string& Caption) {
  std::string path = GetCaptionPath(Note);
  if (!path.empty()) path += '/';
  return path += Caption;
}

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
  TFoldedText folded;
  FoldTextMapped(Text, folded);
  for (const TFindHit& hit : Hits)
    ranges.push_back(folded.SourceRange(Text, hit.Begin, hit.End));
  return ranges;
}

} // namespace

TFindScan::TFindScan(const TFindQuery& Query, const TQVBaseData& Top, TFindScope Scope,
                     TFindTextCache& Cache)
    : FQuery(Query), FCache(Cache), FNotes(CollectNotes(Top, Scope)) {}

bool TFindScan::Step(TClock::time_point Deadline, std::vector<TFindResult>& Results) {
  if (FQuery.Empty()) FNext = FNotes.size();
  while (FNext < FNotes.size()) {
    if (std::optional<TFindResult> result = Test(FQuery, *FNotes[FNext], FCache))
      Results.push_back(std::move(*result));
    // The clock is read now and then: it costs about as much as testing a short note.
    if (++FNext % 32 == 0 && TClock::now() >= Deadline) break;
  }
  return Done();
}

std::optional<TFindResult> TFindScan::Test(const TFindQuery& Query, const TQVBaseData& Note,
                                           TFindTextCache& Cache) {
  if (Query.Empty()) return std::nullopt;
  static const std::string NoCaption;
  const TQVParameter* captionParameter = Note.FindParameter("Caption");
  const std::string& caption = captionParameter ? captionParameter->Value : NoCaption;
  const std::string& text = Cache.PlainText(Note);
  // Reused from note to note: most notes match nothing, and then nothing is allocated.
  thread_local std::string captionBuffer, textBuffer;
  thread_local std::vector<TFindHit> captionHits, textHits;
  captionHits.clear();
  textHits.clear();
  std::uint64_t seen = 0;
  Query.FindHits(Query.Subject(caption, captionBuffer), captionHits, seen);
  Query.FindHits(Query.Subject(text, textBuffer), textHits, seen);
  if (seen != Query.AllTerms()) return std::nullopt;
  TFindResult result;
  result.ID = Note.ID;
  result.Path = NotePath(Note, caption);
  result.Hits = captionHits.size() + textHits.size();
  result.Snippet = textHits.empty()
                       ? MakeFindSnippet(caption, SourceRanges(Query, caption, captionHits))
                       : MakeFindSnippet(text, SourceRanges(Query, text, textHits));
  return result;
}

std::vector<TFindRange> FindRangesInText(const TFindQuery& Query, std::string_view Text) {
  std::string buffer;
  std::vector<TFindHit> hits;
  std::uint64_t seen = 0;
  Query.FindHits(Query.Subject(Text, buffer), hits, seen);
  return SourceRanges(Query, Text, hits);
}
