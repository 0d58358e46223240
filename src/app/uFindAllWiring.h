// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Find all in the main window: its panel in a dock under the trees and the editor, its entry
// in the Edit menu, the find box's edits and the editor's unstored text handed to it, and what
// a chosen row does: the notes
// page shows the note, and the editor selects the first hit in its text, as Find would. The
// panel opens where the user last left it (the settings keep its side and size).

class TffMain;

void SetUpFindAll(TffMain& Main);
void LocalizeFindAll();
// Keeps where the panel is docked and its size in the settings (at close).
void StoreFindAllPlace();
