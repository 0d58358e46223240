// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the merge and the search for its base ask of a note alike: its parameters, found without
// making a list where there is none, and whether two notes hold the same ones. And the mark the
// merge leaves on a note kept in both versions, by which Find all lists them.

#include <cstdint>
#include <vector>

class TQVAllData;
class TQVBaseData;
class TQVBaseList;

// The parameter the merge gives the sibling holding the other side's version of a note both
// sides changed differently: the identifier of the note in place. The pair counts as kept in
// both versions while both notes are in the document; deleting either (the version not
// wanted) ends it, and so does removing the parameter.
inline constexpr const char* OtherVersionParameter = "OtherVersionOf";

// The note's list of parameters; nullptr when it has none.
const TQVBaseList* ParametersOf(const TQVBaseData& Note);
// The same parameters, with the same values, in the same order; the same parameters in another
// order count as a difference.
bool SameParameters(const TQVBaseData& A, const TQVBaseData& B);

// The identifier of the note whose other version Note holds; 0 when it holds none.
std::int32_t OtherVersionOf(const TQVBaseData& Note);
// The notes kept in both versions in Doc, in document order: each note in place whose other
// version is there, and that other version.
std::vector<std::int32_t> NotesInBothVersions(const TQVAllData& Doc);
