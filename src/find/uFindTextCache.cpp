// SPDX-License-Identifier: GPL-3.0-or-later
#include "find/uFindTextCache.h"

#include "model/uQVBaseData.h"
#include "rtf/uRtfPlainTextSink.h"
#include "rtf/uRtfReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// Fewer bodies than this are read on the calling thread: starting a thread costs about as
// much as reading a few bodies.
constexpr std::size_t ShareFrom = 64;
// The arena's blocks: large enough that their count stays small, each its own mapping that
// goes back to the system when it is freed.
constexpr std::size_t BlockSize = std::size_t(1) << 20;
// A text longer than this gets a block of its own, so that the block being filled is not cut
// short.
constexpr std::size_t OwnBlockFrom = BlockSize / 4;

// The searchable text of Rtf, in Buffer (whose room the caller reuses).
std::string_view ReadText(std::string_view Rtf, std::string& Buffer) {
  TRtfPlainTextSink sink(TPlainTextLayout::Blocks);
  sink.UseBuffer(std::move(Buffer));
  ReadRtf(Rtf, sink);
  Buffer = sink.TakeText();
  // An entry's size has 32 bits; a longer text is cut.
  if (Buffer.size() > std::numeric_limits<std::uint32_t>::max())
    Buffer.resize(std::numeric_limits<std::uint32_t>::max());
  return Buffer;
}

// The reading buffer of this thread; a huge body's room is not kept for ever.
std::string& ThreadBuffer() {
  thread_local std::string buffer;
  if (buffer.capacity() > (std::size_t(1) << 20)) buffer = std::string();
  return buffer;
}

} // namespace

std::string_view TFindTextCache::TArena::Add(std::string_view Text) {
  if (Text.empty()) return {};
  char* at = nullptr;
  if (Text.size() > OwnBlockFrom) {
    FBlocks.push_back(std::make_unique_for_overwrite<char[]>(Text.size()));
    FCapacity += Text.size();
    at = FBlocks.back().get();
  } else {
    if (Text.size() > FLeft) {
      FBlocks.push_back(std::make_unique_for_overwrite<char[]>(BlockSize));
      FAt = FBlocks.back().get();
      FLeft = BlockSize;
      FCapacity += BlockSize;
    }
    at = FAt;
    FAt += Text.size();
    FLeft -= Text.size();
  }
  std::memcpy(at, Text.data(), Text.size());
  FUsed += Text.size();
  return {at, Text.size()};
}

void TFindTextCache::TArena::Clear() {
  FBlocks.clear();
  FBlocks.shrink_to_fit();
  FAt = nullptr;
  FLeft = FCapacity = FUsed = 0;
}

const std::string_view* TFindTextCache::Edited(const TQVBaseData& Note) const {
  if (FEdited.empty()) return nullptr;
  const auto it = FEdited.find(Note.ID);
  return it == FEdited.end() ? nullptr : &it->second;
}

void TFindTextCache::Keep(TEntry& Entry, std::string_view Text) {
  FStale += Entry.Size;
  const std::string_view kept = FArena.Add(Text);
  Entry.Text = kept.data();
  Entry.Size = static_cast<std::uint32_t>(kept.size());
}

void TFindTextCache::SetEdited(std::int32_t NoteID, std::string_view Rtf) {
  std::string_view& edited = FEdited[NoteID];
  FStale += edited.size();
  edited = FArena.Add(ReadText(Rtf, ThreadBuffer()));
}

void TFindTextCache::ForgetEdited(std::int32_t NoteID) {
  const auto it = FEdited.find(NoteID);
  if (it == FEdited.end()) return;
  FStale += it->second.size();
  FEdited.erase(it);
}

std::string_view TFindTextCache::PlainText(const TQVBaseData& Note) {
  if (const std::string_view* edited = Edited(Note)) return *edited;
  const TQVParameter* body = Note.FindParameter("Note");
  if (!body || body->Value.empty()) return {};
  TEntry& entry = FEntries[body];
  if (entry.Revision != body->Revision || entry.Pending) {
    Keep(entry, ReadText(body->Value, ThreadBuffer()));
    entry.Revision = body->Revision;
    entry.Pending = false;
  }
  entry.Used = FRound;
  return entry.View();
}

void TFindTextCache::Prepare(const TQVBaseData* const* Notes, std::size_t Count,
                             std::string_view* Texts) {
  // The entries are made here, before any reading; the readers write the texts end to end
  // into buffers of their own, which this thread then puts into the arena.
  struct TRead {
    const TQVParameter* Body;
    TEntry* Entry;
    std::size_t Note;
    std::size_t Offset = 0, Size = 0;
  };
  std::vector<TRead> reads;
  for (std::size_t i = 0; i < Count; ++i) {
    if (const std::string_view* edited = Edited(*Notes[i])) {
      if (Texts) Texts[i] = *edited;
      continue;
    }
    const TQVParameter* body = Notes[i]->FindParameter("Note");
    if (!body || body->Value.empty()) {
      if (Texts) Texts[i] = {};
      continue;
    }
    const auto [it, made] = FEntries.try_emplace(body);
    TEntry& entry = it->second;
    entry.Used = FRound;
    if (made || entry.Revision != body->Revision || entry.Pending)
      reads.push_back({body, &entry, i});
    else if (Texts)
      Texts[i] = entry.View();
  }
  if (reads.empty()) return;
  const std::size_t cores = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  const std::size_t workers = reads.size() < ShareFrom ? 1 : cores;
  std::vector<std::string> out(workers);
  const auto read = [&](std::size_t First) {
    std::string& buffer = ThreadBuffer();
    std::string& texts = out[First];
    for (std::size_t i = First; i < reads.size(); i += workers) {
      const std::string_view text = ReadText(reads[i].Body->Value, buffer);
      reads[i].Offset = texts.size();
      reads[i].Size = text.size();
      texts.append(text);
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t w = 1; w < workers; ++w)
      helpers.emplace_back(read, w);
    read(0);
  }
  for (std::size_t i = 0; i < reads.size(); ++i) {
    TRead& r = reads[i];
    Keep(*r.Entry, std::string_view(out[i % workers]).substr(r.Offset, r.Size));
    r.Entry->Revision = r.Body->Revision;
    r.Entry->Pending = false;
    if (Texts) Texts[r.Note] = r.Entry->View();
  }
}

bool TFindTextCache::Has(const TQVParameter& Body) const {
  const auto it = FEntries.find(&Body);
  return it != FEntries.end() && it->second.Revision == Body.Revision;
}

void TFindTextCache::Reserve(const TQVParameter& Body) {
  TEntry& entry = FEntries[&Body];
  FStale += entry.Size;
  entry.Text = nullptr;
  entry.Size = 0;
  entry.Revision = Body.Revision;
  entry.Pending = true;
  entry.Used = FRound;
}

void TFindTextCache::Put(const TQVParameter& Body, std::uint64_t Revision, std::string_view Text) {
  TEntry& entry = FEntries[&Body];
  // Revisions only grow: a smaller one is of a body that changed since (or went).
  if (entry.Revision > Revision || (entry.Revision == Revision && !entry.Pending)) return;
  Keep(entry, Text.substr(0, std::numeric_limits<std::uint32_t>::max()));
  entry.Revision = Revision;
  entry.Pending = false;
  entry.Used = FRound;
}

void TFindTextCache::Prune() {
  for (auto it = FEntries.begin(); it != FEntries.end();) {
    if (it->second.Used == FRound) {
      ++it;
      continue;
    }
    FStale += it->second.Size;
    it = FEntries.erase(it);
  }
  ++FRound;
  // Half the room or more taken by texts no longer kept: the rest moves together.
  if (FStale > 0 && FStale >= FArena.Used() / 2) Pack(true);
}

void TFindTextCache::Pack(bool Bodies) {
  TArena old = std::move(FArena);
  FArena = TArena();
  FStale = 0;
  if (Bodies) {
    for (auto& [body, entry] : FEntries) {
      const std::string_view kept = FArena.Add(entry.View());
      entry.Text = kept.data();
    }
  } else {
    FEntries.clear();
    FEntries.rehash(0);
  }
  for (auto& [id, text] : FEdited)
    text = FArena.Add(text);
}

void TFindTextCache::Drop() {
  Pack(false);
}

void TFindTextCache::Clear() {
  FEntries.clear();
  FEntries.rehash(0);
  FEdited.clear();
  FArena.Clear();
  FStale = 0;
}
