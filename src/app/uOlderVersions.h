// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Older versions in the main window: the version every save of a data file keeps, and File,
// Older versions..., which opens a chosen version as a new, unsaved document.

#include <string>

struct TQVSaveResult;
class TffMain;

// After a save: what kept the replaced file from being kept as a version is said once per
// versions folder and kind of trouble while the program runs: a full disk must not ask after
// every save.
void ReportVersionProblem(const TQVSaveResult& Result);

// Lets the user choose a version of the current document and opens it as a new, unsaved
// document, after the question about unsaved changes. A document without versions gets a word
// instead.
void OpenOlderVersion(TffMain& Main);
