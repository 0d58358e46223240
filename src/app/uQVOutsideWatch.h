// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Changes from outside while a document is open: the file is watched (a file system watch on
// the file and on its folder, since sync tools replace a file by renaming a new one over it,
// and a look every few seconds where no watch reaches), and the user hears within seconds when
// another program changed, renamed or deleted it. Before a save the file is checked once more,
// so that nothing is overwritten without asking; conflict copies left beside a file are offered
// when it is opened. The window's own saves are no news: they leave the document with the
// stamp of the file they wrote. What the file on disk is compared with, and the check before a
// save, are the document session's; this is the window's side: the watches, and the user told.

#include <string>

class TffMain;

// Starts watching the files of the documents the main window shows (once, with its globals).
void WatchOutside(TffMain& Main);

// Whether the user has heard that FileName is gone from disk.
bool OutsideToldGone(TffMain& Main, const std::string& FileName);

// Opens the file Path as a new, unsaved document, after the question whether to save the
// current one; its own conflict copies are not offered.
void OpenAsNewDocument(TffMain& Main, const std::string& Path);
