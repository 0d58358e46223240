// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Unicode blocks the symbol dialog offers, and which characters may be inserted at all.

#include <QString>
#include <span>

struct TRvUnicodeBlock {
  char32_t First;
  char32_t Last;
};

// In code order; they do not overlap.
std::span<const TRvUnicodeBlock> RvUnicodeBlocks();
// The block's name in the editor's language; its key in the symbol dialog's group is "NU" and
// the first code in (at least four) hexadecimal digits, "NU0000", "NU1F600".
QString RvUnicodeBlockName(const TRvUnicodeBlock& Block);
// Index into RvUnicodeBlocks() of the block holding Code; -1 for none.
int RvUnicodeBlockOf(char32_t Code);
// False for what would damage or silently vanish from a text: control characters, surrogates,
// non-characters, unassigned codes, paragraph and line separators and the object mark.
bool RvIsInsertableSymbol(char32_t Code);
