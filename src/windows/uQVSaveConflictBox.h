// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question before a save over a file that another program changed since this window read
// or wrote it: merge the other version into this document, overwrite it, save this document as
// a copy beside it, or do not save. The same question is asked as soon as the change is seen
// while the window holds unsaved changes.

#include <QString>

class QWidget;

enum class TQVSaveConflictAnswer { Overwrite, SaveCopy, Cancel, Merge };

// The buttons are the box's standard Apply (Merge, the default: it loses nothing and leaves
// one document), Yes (Overwrite), Save (Save as a copy) and Cancel, relabelled; Escape and
// closing the box are Cancel. Seen: asked when the change is seen, not before a save.
TQVSaveConflictAnswer AskSaveOverChangedFile(const QString& FileName, QWidget* Parent,
                                             bool Seen = false);
