// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A merge in the program's windows: another version of the open document (a conflict copy a
// sync tool left beside it, or its own file changed by another program) is merged into it as
// one step of undo, with the base the document session finds among the versions kept, and the
// report shows what came in. The document with its unsaved edits is "ours"; every file is read
// through a document session of its own.

#include <string>

class TffMain;
class TQVMergeReport;

enum class TQVMergeFrom {
  // A conflict copy beside the document: kept as an older version first, and removed once the
  // merged document is saved (the merge saves it at once) and verified.
  ConflictCopy,
  // The document's own file, changed by another program: the merged document stays modified
  // (the user saves it), and the file as read counts as the one the next save replaces.
  ChangedFile,
};

// Merges the data file Theirs into the open document. False when nothing was merged: the file
// did not read (said to the user), a password was not given, or the document is read-only.
bool MergeIntoDocument(TffMain& Main, const std::string& Theirs, TQVMergeFrom From);

// The report window of the last merge; nullptr before the first.
TQVMergeReport* MergeReport();
