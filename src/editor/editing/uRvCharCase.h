// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changing the case of text: sentence case, lower, upper, each word capitalised, toggled.
// Unicode aware: "ß" becomes "SS" in capitals, letters outside the Latin alphabet change too.

#include <QString>

class QTextCursor;

enum class TRvCharCase { Sentence, Lower, Upper, Capitalize, Toggle };

// Sentence: the first letter of each sentence in capitals, the rest in small letters; a
// sentence starts the text, a paragraph or line, or follows ". ", "! ", "? " (closing quotes
// and brackets may stand between). Capitalize: the first letter of each word in capitals, the
// rest small.
QString ChangeCase(const QString& Text, TRvCharCase Case);
// Changes the case of the selected text in place, keeping each character's format; the text
// before the selection in its paragraph decides whether it starts a sentence or a word. One
// undo step; the selection afterwards covers the changed text.
void ApplyCharCase(QTextCursor& Selection, TRvCharCase Case);
