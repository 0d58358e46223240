// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What lies below a note: the identifiers of a subtree's notes, walked with a stack of its own
// (trees can be deeper than the call stack).

#include <cstdint>
#include <unordered_set>

class TQVBaseData;

// Adds the identifiers of Top (when it is a note) and of every note below it to IDs.
void CollectNoteIDs(const TQVBaseData& Top, std::unordered_set<std::int32_t>& IDs);
