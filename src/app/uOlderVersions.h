// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Older versions in the main window: the version every save of a data file keeps, and File,
// Older versions..., which opens a chosen version as a new, unsaved document.

#include <memory>
#include <string>

class TQVVersionKeeper;
class TffMain;

// Around one save to FileName: made before the save (a copy of the file as it is), told
// afterwards that the save succeeded. Keeps nothing for the plain XML export or when the
// settings keep no versions.
class TSaveVersion {
public:
  TSaveVersion(const std::string& FileName, bool Compressed);
  ~TSaveVersion();
  TSaveVersion(const TSaveVersion&) = delete;
  TSaveVersion& operator=(const TSaveVersion&) = delete;
  // The copy becomes a version. What kept it from being kept is said once per document and
  // kind of trouble while the program runs: a full disk must not ask after every save.
  void Saved();

private:
  std::unique_ptr<TQVVersionKeeper> FKeeper;
};

// Lets the user choose a version of the current document and opens it as a new, unsaved
// document, after the question about unsaved changes. A document without versions gets a word
// instead.
void OpenOlderVersion(TffMain& Main);
