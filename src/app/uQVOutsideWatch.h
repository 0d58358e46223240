// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changes from outside while a document is open: the file is watched (a file system watch on
// the file and on its folder, since sync tools replace a file by renaming a new one over it,
// and a look every few seconds where no watch reaches), and the user hears within seconds when
// another program changed, renamed or deleted it. Before a save the file is checked once more,
// so that nothing is overwritten without asking; conflict copies left beside a file are offered
// when it is opened. The window's own saves are no news: they leave the document with the
// stamp of the file they wrote.

#include <string>

class TffMain;

// After a document was loaded: watches its file and offers the conflict copies beside it.
void OutsideDocumentLoaded(TffMain& Main);

enum class TQVSaveCheck {
  Save,
  // Do not save: the user cancelled.
  Cancel,
  // The file is gone: ask where to save instead.
  AskName,
};
// Before the document is written to FileName: when that is its own file and another program
// has changed it, asks whether to overwrite it or to save a copy beside it (FileName then names
// the copy).
TQVSaveCheck OutsideBeforeSave(TffMain& Main, std::string& FileName);

// Opens the file Path as a new, unsaved document, after the question whether to save the
// current one; its own conflict copies are not offered.
void OpenAsNewDocument(TffMain& Main, const std::string& Path);
