// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question before a save over a file that another program changed since this window read
// or wrote it: overwrite it, save this document as a copy beside it, or do not save.

#include <QString>

class QWidget;

enum class TQVSaveConflictAnswer { Overwrite, SaveCopy, Cancel };

// The buttons are the box's standard Yes (Overwrite), Save (Save as a copy, the default: it
// loses nothing) and Cancel, relabelled; Escape and closing the box are Cancel.
TQVSaveConflictAnswer AskSaveOverChangedFile(const QString& FileName, QWidget* Parent);
