// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A write pass knows, for every object below its top, whether anything in that object's
// subtree is modified: one walk, instead of every item asking its whole subtree again while it
// refreshes its change date. Passes nest; only the outermost one walks, on two threads when the
// document is large.

#include "model/uQVBaseData.h"

class TQVWritePass {
public:
  explicit TQVWritePass(TQVBaseData& Top);
  ~TQVWritePass();
  TQVWritePass(const TQVWritePass&) = delete;
  TQVWritePass& operator=(const TQVWritePass&) = delete;

  static bool Active() { return FActive > 0; }
  // One time stamp for everything a pass writes.
  static TDateTime Now() { return FNow; }
  static bool DeepModified(const TQVBaseData& Object) { return Object.FDeepModified; }
  // After a save that wrote Top: clears the change flags of every object the last pass found
  // changed, and only those (the others have none).
  static void ClearWritten(TQVBaseData& Top);
  // Writes Top's element and its subtree below Parent, without recursion.
  static void Write(TQVBaseData& Top, pugi::xml_node Parent);

private:
  static int FActive;
  static bool MarkSubtree(TQVBaseData& Top);
  static TDateTime FNow;
};

// The objects lie far apart in memory, and so do their lists of children: a walk asks for the
// siblings a few steps ahead, and for their children's lists once they are there, or it
// waits on memory at every step. Always inlined: GCC takes a function of prefetches alone for
// one without effects and drops its calls.
[[gnu::always_inline]] inline void PrefetchSiblings(const TDataObjectList& Siblings,
                                                    std::size_t Index) {
  const std::size_t count = Siblings.Count();
  // Entering a list: its first few as well.
  for (std::size_t i = Index == 0 ? 1 : 4; i < 4 && i < count; ++i)
    __builtin_prefetch(Siblings[i]);
  if (Index + 4 < count) {
    const char* far = reinterpret_cast<const char*>(Siblings[Index + 4]);
    __builtin_prefetch(far);
    __builtin_prefetch(far + 64);
  }
  if (Index + 2 < count) {
    const TDataObjectList& children = Siblings[Index + 2]->Children;
    if (!children.Empty()) __builtin_prefetch(children.Raw().data());
  }
}
