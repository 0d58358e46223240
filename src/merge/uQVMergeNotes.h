// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the merge and the search for its base ask of a note alike: its parameters, found without
// making a list where there is none, and whether two notes hold the same ones.

class TQVBaseData;
class TQVBaseList;

// The note's list of parameters; nullptr when it has none.
const TQVBaseList* ParametersOf(const TQVBaseData& Note);
// The same parameters, with the same values, in the same order; the same parameters in another
// order count as a difference.
bool SameParameters(const TQVBaseData& A, const TQVBaseData& B);
