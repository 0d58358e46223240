// SPDX-License-Identifier: GPL-3.0-or-later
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

const std::string* TFindTextCache::Edited(const TQVBaseData& Note) const {
  if (FEdited.empty()) return nullptr;
  const auto it = FEdited.find(Note.ID);
  return it == FEdited.end() ? nullptr : &it->second;
}

void TFindTextCache::SetEdited(std::int32_t NoteID, std::string_view Rtf) {
  FEdited[NoteID] = RtfToKeptPlainText(Rtf, TPlainTextLayout::Blocks);
}

void TFindTextCache::ForgetEdited(std::int32_t NoteID) {
  FEdited.erase(NoteID);
}

const std::string& TFindTextCache::PlainText(const TQVBaseData& Note) {
  static const std::string None;
  if (const std::string* edited = Edited(Note)) return *edited;
  const TQVParameter* body = Note.FindParameter("Note");
  if (!body || body->Value.empty()) return None;
  TEntry& entry = FEntries[body];
  if (entry.Revision != body->Revision || entry.Pending) {
    entry.Text = RtfToKeptPlainText(body->Value, TPlainTextLayout::Blocks);
    entry.Revision = body->Revision;
    entry.Pending = false;
  }
  entry.Used = FRound;
  return entry.Text;
}

void TFindTextCache::Prepare(const TQVBaseData* const* Notes, std::size_t Count,
                             const std::string** Texts) {
  static const std::string None;
  // The entries are made here, before any reading: the readers then write each into its own
  // entry (a map's elements stay where they are when it grows), and nothing is left to do on
  // this thread afterwards.
  struct TRead {
    const TQVParameter* Body;
    TEntry* Entry;
  };
  std::vector<TRead> reads;
  for (std::size_t i = 0; i < Count; ++i) {
    if (const std::string* edited = Edited(*Notes[i])) {
      if (Texts) Texts[i] = edited;
      continue;
    }
    const TQVParameter* body = Notes[i]->FindParameter("Note");
    if (!body || body->Value.empty()) {
      if (Texts) Texts[i] = &None;
      continue;
    }
    const auto [it, made] = FEntries.try_emplace(body);
    TEntry& entry = it->second;
    if (made || entry.Revision != body->Revision || entry.Pending) reads.push_back({body, &entry});
    entry.Used = FRound;
    if (Texts) Texts[i] = &entry.Text;
  }
  if (reads.empty()) return;
  const auto read = [&](std::size_t First, std::size_t Step) {
    for (std::size_t i = First; i < reads.size(); i += Step) {
      TEntry& entry = *reads[i].Entry;
      entry.Text = RtfToKeptPlainText(reads[i].Body->Value, TPlainTextLayout::Blocks);
      entry.Revision = reads[i].Body->Revision;
      entry.Pending = false;
    }
  };
  const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  const std::size_t workers = reads.size() < ShareFrom ? 1 : cores;
  std::vector<std::jthread> helpers;
  for (std::size_t w = 1; w < workers; ++w)
    helpers.emplace_back(read, w, workers);
  read(0, workers);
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
