// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads the text of note bodies into a TFindTextCache on worker threads while the program is
// idle, so that the first pass finds them kept (the program starts it when a search is coming). The
// owner's thread walks the tree in short turns and hands over copies of the RTF: the workers never
// touch the document, which the owner may change between turns. What they read is put into the
// cache on the owner's thread (Collect); a text whose body changed meanwhile is kept under the old
// revision, which the cache then reads again.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TFindTextCache;
class TQVBaseData;
class TQVParameter;

class TFindTextReader {
public:
  using TClock = std::chrono::steady_clock;

  // Workers 0: one per core (at most 8). They run at a lower priority than the owner.
  explicit TFindTextReader(TFindTextCache& Cache, std::size_t Workers = 0);
  ~TFindTextReader();
  TFindTextReader(const TFindTextReader&) = delete;
  TFindTextReader& operator=(const TFindTextReader&) = delete;

  // Reads the bodies of the notes below Root (in tree order) that are not kept yet. The walk
  // keeps pointers into the tree: a change of the tree must Stop it (Start again after the
  // change: kept texts are not read again).
  void Start(const TQVBaseData& Root);
  // Ends the walk; what is handed over still arrives.
  void Stop();
  // Drops the walk, the bodies handed over and the texts read: the document goes.
  void Cancel();
  // Walks on and hands bodies over until the workers have enough to do or the deadline has
  // passed. True while the walk is not done.
  bool Feed(TClock::time_point Deadline);
  // Puts the texts read so far into the cache; returns how many.
  std::size_t Collect();
  // Nothing to walk, nothing on its way, nothing to collect.
  bool Idle() const;
  bool Walking() const { return !FStack.empty(); }

private:
  struct TJob {
    const TQVParameter* Body = nullptr;
    std::uint64_t Revision = 0;
    std::string Text; // the RTF handed over, then its text
  };

  TFindTextCache& FCache;
  // The walk: each level's object and the next child to visit.
  std::vector<std::pair<const TQVBaseData*, std::size_t>> FStack;

  mutable std::mutex FMutex;
  std::condition_variable FWake;
  std::deque<TJob> FQueue;
  std::vector<TJob> FDone;
  std::size_t FQueuedBytes = 0;
  std::size_t FBusy = 0; // jobs being read
  std::uint64_t FGeneration = 0;
  bool FEnd = false;
  std::vector<std::jthread> FWorkers;

  void Work();
};
