// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mark a merge leaves on a note kept in both versions: the sibling holding the other
// side's version of a note both sides changed differently carries the parameter
// "OtherVersionOf", the identifier of the note in place. The pair counts as kept in both
// versions while both notes are in the document; deleting either (the version not wanted) ends
// it, and so does removing the parameter. Find all lists the pairs by it.

#include <cstdint>
#include <vector>

class TQVBaseData;

inline constexpr const char* OtherVersionParameter = "OtherVersionOf";

// The identifier of the note whose other version Note holds; 0 when it holds none.
std::int32_t OtherVersionOf(const TQVBaseData& Note);
// The notes kept in both versions below Top (a document or its root), in document order: each
// note in place whose other version is there, and that other version.
std::vector<const TQVBaseData*> NotesInBothVersions(const TQVBaseData& Top);
