// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process's memory as the system sees it. The allocator keeps memory that was freed for
// later use; after a large document is read (its whole text and its parse tree freed between
// the objects made from them) or a large cache is dropped, most of that is never used again
// and only counts against the machine.

#include <cstddef>

// Gives the memory freed inside the heap back to the system (the pages stay reserved and come
// back, zeroed, when used again). Costs a walk over the free lists: a few milliseconds.
void ReleaseFreedMemory();
// The resident size of this process in bytes (VmRSS); 0 when unknown.
std::size_t ResidentBytes();
// The largest resident size it had so far (VmHWM); 0 when unknown.
std::size_t PeakResidentBytes();
