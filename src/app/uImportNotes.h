// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File, Import: notes from a Markdown folder or a CherryTree document join the document under
// the selected note (at the top level when none is selected) as one step that Undo takes back.
// A progress window with Cancel shows while the source is read; a summary names what was
// imported and what was left out, and why.

#include "convert/uQVImport.h"

#include <QString>
#include <string>
#include <vector>

class TffMain;

// Asks for the source, then imports it.
void ImportNotes(TffMain& Main, TQVImportSource Source);
// Imports Path without asking for it.
void ImportNotesFrom(TffMain& Main, TQVImportSource Source, const QString& Path);
// Inserts the notes an import read (TQVImportTree::ToXml) under the selected note, or at the
// top level when none is selected, as one step; the trees show them when it returns.
void InsertImportedNotes(TffMain& Main, std::vector<std::string> Notes);
