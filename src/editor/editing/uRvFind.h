// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding and replacing text in the editor. A hit lies within one paragraph (or one table
// cell); whole words are delimited by anything that is not a letter, a digit or an underscore.

#include <QString>

class QTextCursor;
class QTextDocument;
class QTextEdit;

struct TRvSearchOptions {
  QString Text;
  bool MatchCase = false;
  bool WholeWords = false;
  bool Backward = false;
};

// The first hit after From (forward: starting at or after From; backward: ending at or before
// it), as a selection; a null cursor when there is none or the text is empty.
QTextCursor RvFindText(const QTextDocument& Document, int From, const TRvSearchOptions& Options);

// True when the cursor's selection is exactly one hit of Options (its case and word rules).
bool RvSelectionMatches(const QTextCursor& Cursor, const TRvSearchOptions& Options);

// Searches from the caret, or past the selection (after its end downwards, before its start
// upwards); selects the hit and scrolls it into view. False when there is none; the search does
// not wrap around.
bool RvFindNext(QTextEdit* Edit, const TRvSearchOptions& Options);

// Replaces the selection with With in the format of its first character (one undo step). The
// cursor is left selecting nothing, after the new text (before it when Backward).
void RvReplaceSelection(QTextCursor& Cursor, const QString& With, bool Backward);

// Replaces every hit in the whole document as one undo step, each in the format of its first
// replaced character; Backward is ignored. Returns the number of replacements.
int RvReplaceAll(QTextEdit* Edit, const TRvSearchOptions& Options, const QString& With);
