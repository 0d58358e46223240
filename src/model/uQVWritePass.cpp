// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVWritePass.h"

#include "model/uQVXML.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

int TQVWritePass::FActive = 0;
TDateTime TQVWritePass::FNow = 0;

namespace {

// Below this many subtrees a second thread costs more than it saves.
constexpr std::size_t ParallelSubtrees = 64;
// Subtrees taken at a time from the shared list.
constexpr std::size_t Batch = 16;

} // namespace

// Sets FDeepModified in Top's subtree, Top included, after the children, without recursion.
bool TQVWritePass::MarkSubtree(TQVBaseData& Top) {
  struct TFrame {
    TQVBaseData* Object;
    std::size_t Next;
    bool Modified;
  };
  std::vector<TFrame> stack{{&Top, 0, Top.OwnModified()}};
  PrefetchSiblings(Top.Children, 0);
  while (!stack.empty()) {
    TFrame& frame = stack.back();
    if (frame.Next < frame.Object->Children.Count()) {
      PrefetchSiblings(frame.Object->Children, frame.Next);
      TQVBaseData* child = frame.Object->Children[frame.Next++];
      // Most objects are leaves (parameters): settled on the spot.
      if (child->Children.Empty()) {
        child->FDeepModified = child->OwnModified();
        frame.Modified = frame.Modified || child->FDeepModified;
        continue;
      }
      PrefetchSiblings(child->Children, 0);
      stack.push_back({child, 0, child->OwnModified()});
      continue;
    }
    frame.Object->FDeepModified = frame.Modified;
    const bool modified = frame.Modified;
    stack.pop_back();
    if (!stack.empty()) stack.back().Modified = stack.back().Modified || modified;
  }
  return Top.FDeepModified;
}

TQVWritePass::TQVWritePass(TQVBaseData& Top) {
  if (FActive > 0) {
    ++FActive;
    return;
  }
  // The upper levels, breadth first, until there are enough subtrees below them to share
  // between the two threads; a small document is walked by the caller alone.
  std::vector<TQVBaseData*> upper, subtrees{&Top};
  while (!subtrees.empty() && subtrees.size() < ParallelSubtrees) {
    std::vector<TQVBaseData*> next;
    for (TQVBaseData* object : subtrees) {
      upper.push_back(object);
      for (const auto& child : object->Children) {
        if (child->Children.Empty())
          child->FDeepModified = child->OwnModified();
        else
          next.push_back(child.get());
      }
    }
    subtrees = std::move(next);
  }
  if (!subtrees.empty()) {
    std::atomic<std::size_t> taken{0};
    std::exception_ptr failed;
    const auto work = [&subtrees, &taken] {
      for (;;) {
        const std::size_t first = taken.fetch_add(Batch, std::memory_order_relaxed);
        if (first >= subtrees.size()) return;
        const std::size_t last = std::min(first + Batch, subtrees.size());
        for (std::size_t i = first; i < last; ++i)
          MarkSubtree(*subtrees[i]);
      }
    };
    std::thread helper;
    if (subtrees.size() >= ParallelSubtrees) {
      try {
        helper = std::thread([&work, &failed] {
          try {
            work();
          } catch (...) {
            failed = std::current_exception();
          }
        });
      } catch (const std::exception&) {
        // No second thread: the caller walks them all.
      }
    }
    try {
      work();
    } catch (...) {
      if (helper.joinable()) helper.join();
      throw;
    }
    if (helper.joinable()) helper.join();
    if (failed) std::rethrow_exception(failed);
  }
  // The upper levels last, deepest first: their children are settled by then.
  for (auto it = upper.rbegin(); it != upper.rend(); ++it) {
    TQVBaseData* object = *it;
    bool modified = object->OwnModified();
    for (const auto& child : object->Children)
      modified = modified || child->FDeepModified;
    object->FDeepModified = modified;
  }
  // Counted only now that the pass is set up: a walk that fails (out of memory) leaves no
  // pass behind that later saves would take for an outer one.
  FNow = NowDateTime();
  ++FActive;
}

void TQVWritePass::ClearWritten(TQVBaseData& Top) {
  std::vector<TQVBaseData*> pending{&Top};
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    if (!object->FDeepModified) continue;
    object->FDeepModified = false;
    object->SetOwnModified(false);
    for (const auto& child : object->Children)
      if (child->FDeepModified) pending.push_back(child.get());
  }
}

TQVWritePass::~TQVWritePass() {
  --FActive;
}
