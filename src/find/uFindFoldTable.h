// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables behind the find's folding and word test, in find/generated/uFindFoldTable.cpp,
// written from the Unicode database by scripts/gen-fold-table.py. Both are sorted by code point.

#include <cstddef>

struct TFoldEntry {
  char32_t From;
  const char* To; // UTF-8, may be empty (a combining mark folds to nothing)
};
struct TWordRange {
  char32_t First, Last;
};

extern const TFoldEntry FoldTable[];
extern const std::size_t FoldTableSize;
extern const TWordRange WordRanges[];
extern const std::size_t WordRangeCount;
