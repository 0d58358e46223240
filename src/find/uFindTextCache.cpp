#include "find/uFindTextCache.h"

#include "model/uQVBaseData.h"
#include "rtf/uRtfPlainTextSink.h"

#include <iterator>

const std::string& TFindTextCache::PlainText(const TQVBaseData& Note) {
  static const std::string None;
  const TQVParameter* body = Note.FindParameter("Note");
  if (!body || body->Value.empty()) return None;
  TEntry& entry = FEntries[body];
  if (entry.Revision != body->Revision) {
    entry.Text = RtfToPlainText(body->Value, TPlainTextLayout::Blocks);
    entry.Text.shrink_to_fit();
    entry.Revision = body->Revision;
  }
  entry.Used = FRound;
  return entry.Text;
}

void TFindTextCache::Prune() {
  for (auto it = FEntries.begin(); it != FEntries.end();)
    it = it->second.Used == FRound ? std::next(it) : FEntries.erase(it);
  ++FRound;
}
