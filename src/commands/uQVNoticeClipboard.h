// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clipboard block of a copied note ("QuilleryNotice"): what a paste accepts of it.

#include <string>
#include <string_view>
#include <vector>

class TQVBaseItem;
class TQVGenerator;

// The XML of one note as a paste inserts it (TQVTreeAddXmlCmd): the block ends at its first
// zero byte, must parse, and must hold a Notice as the first element below the document
// element. Every identifier is removed, so the pasted notes draw new ones. Empty when the block
// is not a note; an EQVError when it is too large for the memory.
// With Fresh, every note of the block instead gets a new identifier drawn from it now, and the
// links between the block's notes are pointed at the new identifiers: the copies link to each
// other as the originals did, and the paste's redo brings back the same identifiers.
std::string CleanPastedNotice(std::string_view Block, TQVGenerator* Fresh = nullptr);

// The same for the notes an import brings, as several blocks of the same form: links from one
// block to a note of another are pointed at the new identifiers too. A link to an identifier
// that none of the blocks holds names a note of the document the notes came from, never one
// here: with Fresh it is pointed at an identifier drawn for it before the notes' and given to
// no note, so it stays a broken link whatever note has or gets its old number here.
void RenumberNotices(std::vector<std::string>& Blocks, TQVGenerator* Fresh);

// The clipboard block of several notes: one document whose element holds each note (with its
// subtree and identifiers) in the order given. A program that reads only the first note of a
// block pastes the first of them.
std::string NoticesBlock(const std::vector<TQVBaseItem*>& Notes);
// A block as CleanPastedNotice gives it, cut into one block per note below its document
// element, in order: what a paste of several notes inserts one after the other.
std::vector<std::string> SplitNotices(std::string_view Cleaned);
