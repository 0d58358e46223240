// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two tests of the note search: a caption test that folds only the letters a to z, and a
// text test over the visible text of a note's RTF body, by the editor's own rule (ignoring
// letter case, not whole words only, never across paragraphs or table cells, a non-breaking
// space taken for a space). The visible text comes from the RTF reader, so no hidden editor
// has to lay out every note.

#include <QString>
#include <string_view>

// Whether FindText occurs in Caption once both have a to z made upper case (and nothing else).
bool CaptionContains(std::string_view Caption, std::string_view FindText);
// Whether the editor, once it shows the RTF body, finds FindText in it.
bool NoteTextContains(std::string_view Rtf, const QString& FindText);
