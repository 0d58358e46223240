// SPDX-License-Identifier: GPL-3.0-or-later
#include "find/uFindTextReader.h"

#include "find/uFindTextCache.h"
#include "model/uQVBaseData.h"
#include "rtf/uRtfPlainTextSink.h"

#include <algorithm>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// RTF waiting for the workers at most: enough to keep them busy between two turns of the
// owner, little enough that a cancel wastes little.
constexpr std::size_t QueueBytes = std::size_t(4) << 20;

} // namespace

// With Workers 0, the count comes from hardware_concurrency clamped to 1..8, so a machine that
// reports 0 cores still gets one worker and a 16-core one gets 8.
TFindTextReader::TFindTextReader(TFindTextCache& Cache, std::size_t Workers) : FCache(Cache) {
  if (Workers == 0) Workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  for (std::size_t i = 0; i < Workers; ++i)
    FWorkers.emplace_back([this] { Work(); });
}

// The queue is emptied under the lock so no worker takes another job; a worker in the middle of a
// read finishes it, finds FEnd on its next wait and returns, which lets the joins end.
TFindTextReader::~TFindTextReader() {
  {
    const std::lock_guard lock(FMutex);
    FEnd = true;
    FQueue.clear();
  }
  FWake.notify_all();
  FWorkers.clear(); // joins
}

void TFindTextReader::Start(const TQVBaseData& Root) {
  FStack.clear();
  FStack.emplace_back(&Root, 0);
}

void TFindTextReader::Stop() {
  FStack.clear();
}

void TFindTextReader::Cancel() {
  FStack.clear();
  const std::lock_guard lock(FMutex);
  FQueue.clear();
  FQueuedBytes = 0;
  // Bumping the generation makes any worker now reading drop its result instead of putting it into
  // FDone.
  FDone.clear();
  // What the workers read now belongs to the document that goes.
  ++FGeneration;
}

// The byte cap counts what is already queued as well as this turn's jobs, so one large body can
// push the total past QueueBytes. Jobs are gathered without the lock and queued in one locked
// step.
bool TFindTextReader::Feed(TClock::time_point Deadline) {
  std::vector<TJob> jobs;
  std::size_t bytes = 0;
  {
    const std::lock_guard lock(FMutex);
    bytes = FQueuedBytes;
  }
  std::size_t visited = 0;
  while (!FStack.empty() && bytes < QueueBytes) {
    auto& [object, next] = FStack.back();
    // next is 0 only on the first visit to an object, so each note's body is looked at once per
    // walk.
    if (next == 0 && object->IsNotice()) {
      const TQVParameter* body = object->FindParameter("Note");
      if (body && !body->Value.empty() && !FCache.Has(*body)) {
        jobs.push_back({body, body->Revision, body->Value});
        bytes += body->Value.size();
        // Reserving makes Has true for this revision, so a later walk does not hand the same body
        // over again.
        FCache.Reserve(*body);
      }
    }
    const auto& children = object->Children.Raw();
    // Parameters hold no notes.
    while (next < children.size() && children[next]->IsParameterLike())
      ++next;
    if (next < children.size()) {
      const TQVBaseData* child = children[next++].get();
      FStack.emplace_back(child, 0);
    } else {
      FStack.pop_back();
    }
    // The clock is read now and then.
    if (++visited % 64 == 0 && TClock::now() >= Deadline) break;
  }
  if (!jobs.empty()) {
    {
      const std::lock_guard lock(FMutex);
      for (TJob& job : jobs) {
        FQueuedBytes += job.Text.size();
        FQueue.push_back(std::move(job));
      }
    }
    FWake.notify_all();
  }
  return !FStack.empty();
}

std::size_t TFindTextReader::Collect() {
  std::vector<TJob> done;
  {
    const std::lock_guard lock(FMutex);
    // Swapping under the lock lets Put run without holding it, so workers are not blocked
    // meanwhile.
    done.swap(FDone);
  }
  for (TJob& job : done)
    FCache.Put(*job.Body, job.Revision, std::move(job.Text));
  return done.size();
}

bool TFindTextReader::Idle() const {
  const std::lock_guard lock(FMutex);
  return FStack.empty() && FQueue.empty() && FBusy == 0 && FDone.empty();
}

void TFindTextReader::Work() {
  // Reading ahead must not slow down what the user does meanwhile.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
  std::unique_lock lock(FMutex);
  for (;;) {
    FWake.wait(lock, [this] { return FEnd || !FQueue.empty(); });
    if (FEnd) return;
    TJob job = std::move(FQueue.front());
    FQueue.pop_front();
    FQueuedBytes -= job.Text.size();
    const std::uint64_t generation = FGeneration;
    // FBusy keeps Idle false while a job is in neither the queue nor FDone.
    ++FBusy;
    lock.unlock();
    job.Text = RtfToKeptPlainText(job.Text, TPlainTextLayout::Blocks);
    lock.lock();
    --FBusy;
    if (generation == FGeneration) FDone.push_back(std::move(job));
  }
}
