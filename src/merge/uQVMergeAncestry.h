// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether one document can be an earlier state of another, told by the notes it holds rather
// than by file times (clocks of two computers differ, sync tools set times as they please).

class TQVAllData;

// Whether Newer can have grown out of Older: every note of Older is in Newer under its
// identifier, made at the same moment and not changed later in Older than in Newer, or gone
// from Newer with an identifier Newer's notes have counted past (a note Newer deleted, not one
// made after Newer parted). A base too new would make the merge drop notes, so in doubt the
// answer is no, and an older version is taken.
bool CanGrowInto(const TQVAllData& Older, const TQVAllData& Newer);
