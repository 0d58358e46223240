#include "find/uFindTextCache.h"

#include "model/uQVBaseData.h"
#include "rtf/uRtfPlainTextSink.h"

#include <algorithm>
#include <iterator>
#include <thread>
#include <vector>

namespace {

// Fewer bodies than this are read on the calling thread: starting a thread costs about as
// much as reading a few bodies.
constexpr std::size_t ShareFrom = 64;

} // namespace

const std::string& TFindTextCache::PlainText(const TQVBaseData& Note) {
  static const std::string None;
  const TQVParameter* body = Note.FindParameter("Note");
  if (!body || body->Value.empty()) return None;
  TEntry& entry = FEntries[body];
  if (entry.Revision != body->Revision || entry.Pending) {
    entry.Text = RtfToPlainText(body->Value, TPlainTextLayout::Blocks);
    entry.Text.shrink_to_fit();
    entry.Revision = body->Revision;
    entry.Pending = false;
  }
  entry.Used = FRound;
  return entry.Text;
}

void TFindTextCache::Prepare(const TQVBaseData* const* Notes, std::size_t Count,
                             const std::string** Texts) {
  static const std::string None;
  std::vector<const TQVParameter*> bodies;
  // Where each body read goes in Texts.
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < Count; ++i) {
    if (Texts) Texts[i] = &None;
    const TQVParameter* body = Notes[i]->FindParameter("Note");
    if (!body || body->Value.empty()) continue;
    const auto it = FEntries.find(body);
    if (it == FEntries.end() || it->second.Revision != body->Revision || it->second.Pending) {
      bodies.push_back(body);
      places.push_back(i);
    } else {
      it->second.Used = FRound;
      if (Texts) Texts[i] = &it->second.Text;
    }
  }
  if (bodies.empty()) return;
  std::vector<std::string> texts(bodies.size());
  const auto read = [&](std::size_t First, std::size_t Step) {
    for (std::size_t i = First; i < bodies.size(); i += Step)
      texts[i] = RtfToPlainText(bodies[i]->Value, TPlainTextLayout::Blocks);
  };
  const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  const std::size_t workers = bodies.size() < ShareFrom ? 1 : cores;
  {
    std::vector<std::jthread> helpers;
    for (std::size_t w = 1; w < workers; ++w)
      helpers.emplace_back(read, w, workers);
    read(0, workers);
  }
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    TEntry& entry = FEntries[bodies[i]];
    entry.Text = std::move(texts[i]);
    entry.Text.shrink_to_fit();
    entry.Revision = bodies[i]->Revision;
    entry.Pending = false;
    entry.Used = FRound;
    if (Texts) Texts[places[i]] = &entry.Text;
  }
}

bool TFindTextCache::Has(const TQVParameter& Body) const {
  const auto it = FEntries.find(&Body);
  return it != FEntries.end() && it->second.Revision == Body.Revision;
}

void TFindTextCache::Reserve(const TQVParameter& Body) {
  TEntry& entry = FEntries[&Body];
  entry.Revision = Body.Revision;
  entry.Pending = true;
  entry.Text.clear();
  entry.Used = FRound;
}

void TFindTextCache::Put(const TQVParameter& Body, std::uint64_t Revision, std::string Text) {
  TEntry& entry = FEntries[&Body];
  // Revisions only grow: a smaller one is of a body that changed since (or went).
  if (entry.Revision > Revision || (entry.Revision == Revision && !entry.Pending)) return;
  entry.Revision = Revision;
  entry.Pending = false;
  entry.Text = std::move(Text);
  entry.Used = FRound;
}

void TFindTextCache::Prune() {
  for (auto it = FEntries.begin(); it != FEntries.end();)
    it = it->second.Used == FRound ? std::next(it) : FEntries.erase(it);
  ++FRound;
}
