// SPDX-License-Identifier: GPL-3.0-or-later
// Allocation failures: every allocation a save or a load makes is made to fail in turn. The
// operation reports the failure, and what comes after it works as if it had not happened. A
// program of its own, because it replaces the global operator new.

#include "core/uQVError.h"
#include "model/uQVWritePass.h"
#include "uTestGlobals.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// -1: no failure planned; otherwise the number of allocations that still succeed.
std::atomic<long> AllocationsLeft{-1};

void* Allocate(std::size_t Size) {
  if (AllocationsLeft.load(std::memory_order_relaxed) >= 0 &&
      AllocationsLeft.fetch_sub(1, std::memory_order_relaxed) == 0)
    throw std::bad_alloc();
  if (void* p = std::malloc(Size ? Size : 1)) return p;
  throw std::bad_alloc();
}

// Runs Operation with the allocation number Failing failing; true when it went through.
template <typename F> bool RunFailingAt(long Failing, F Operation) {
  AllocationsLeft = Failing;
  bool done = false;
  try {
    Operation();
    done = true;
  } catch (const std::bad_alloc&) {
  } catch (const EQVError&) {
  }
  AllocationsLeft = -1;
  return done;
}

constexpr long MaxAllocations = 200000;

} // namespace

void* operator new(std::size_t Size) {
  return Allocate(Size);
}
void operator delete(void* Pointer) noexcept {
  std::free(Pointer);
}
void operator delete(void* Pointer, std::size_t) noexcept {
  std::free(Pointer);
}

class TOutOfMemoryTest : public TGlobalsTest {
protected:
  // A small document saved once, with every change date set far in the past.
  void PrepareDocument(const std::string& FileName) {
    OpenTemplate();
    for (int i = 0; i < 5; ++i)
      Welcome()->CreateChild()->SetParameter("Caption", "note " + std::to_string(i));
    Root()->CreateChild()->SetParameter("Caption", "sibling");
    AllData->SaveToFile(FileName, true, true);
  }
  void StampOld() {
    std::vector<TQVBaseData*> pending{AllData};
    while (!pending.empty()) {
      TQVBaseData* object = pending.back();
      pending.pop_back();
      if (object->IsItem()) static_cast<TQVBaseItem*>(object)->ChangeDate = 1000;
      for (const auto& child : object->Children)
        pending.push_back(child.get());
    }
  }
};

TEST_F(TOutOfMemoryTest, ASaveThatRunsOutOfMemoryLeavesLaterSavesRight) {
  TTempFolder folder;
  const std::string file = folder.File("oom.qvx");
  PrepareDocument(file);
  auto* sibling = static_cast<TQVNotice*>(Root()->GetChildList()->Children[1]);
  long failing = 0;
  for (;; ++failing) {
    ASSERT_LT(failing, MaxAllocations) << "the save never went through";
    Welcome()->SetParameter("Caption", "attempt " + std::to_string(failing));
    if (RunFailingAt(failing, [&] { AllData->SaveToFile(file, true, true); })) break;
    EXPECT_FALSE(TQVWritePass::Active()) << "allocation " << failing;
    EXPECT_TRUE(AllData->GetModified()) << "allocation " << failing;
    // The next save, with memory enough, refreshes exactly the changed branch.
    StampOld();
    AllData->SaveToFile(file, true, true);
    EXPECT_GT(Welcome()->ChangeDate, 1000) << "allocation " << failing;
    EXPECT_GT(Root()->ChangeDate, 1000) << "allocation " << failing;
    EXPECT_EQ(sibling->ChangeDate, 1000) << "allocation " << failing;
    if (HasFailure()) break;
  }
  EXPECT_GT(failing, 10);
  const std::string saved = Welcome()->Caption();
  LoadDocument(file);
  EXPECT_EQ(Welcome()->Caption(), saved);
}

TEST_F(TOutOfMemoryTest, ALoadThatRunsOutOfMemoryLeavesTheNextLoadRight) {
  TTempFolder folder;
  const std::string file = folder.File("oom.qvx");
  PrepareDocument(file);
  const std::size_t notes = CountNotices(*AllData);
  long failing = 0;
  for (;; ++failing) {
    ASSERT_LT(failing, MaxAllocations) << "the load never went through";
    if (RunFailingAt(failing, [&] { LoadDocument(file); })) break;
    EXPECT_FALSE(Globals->Busy) << "allocation " << failing;
    LoadDocument(file);
    EXPECT_EQ(CountNotices(*AllData), notes) << "allocation " << failing;
    if (HasFailure()) break;
  }
  EXPECT_GT(failing, 10);
}
