// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lifetime of the program-wide objects named in core/uGlobals.h: the one place that knows
// every layer of the core, so the layers below it need not know each other.

#include <functional>
#include <string>

class TQVAllData;

// Creates Controller, Commander, Globals, Settings and Language, in this order. Nothing is read
// yet: the start sequence loads the settings and then the language document.
void CreateGlobals();
// Destroys the current document without announcing it and makes a new, empty one current.
void NewDocument();
// The core of opening a document, while busy: resets the identifiers, clears undo and redo,
// makes a new document, loads FileName into it (the template when empty; plain XML when not
// Compressed) and sets the identifier counters above what it holds. Throws EQVError; AllData
// then holds whatever was read.
void LoadDocument(const std::string& FileName, bool Compressed = true);
// The same, the new document being filled by Read instead of from a file.
void LoadDocument(const std::function<void(TQVAllData& Document)>& Read);
// Frees Globals, Commander, AllData, Controller, Settings and Language, in this order.
void FreeGlobals();
