// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A folder of Markdown (.md, .markdown) and text (.txt) files as notes: each file and each
// folder is a note, a file and a folder of the same name are one note (the file its text, the
// folder its sub-notes). A number before the name ("01 Garden.md") gives the order and is not
// part of the caption; names without one follow, in name order. The block of note values at
// the top of a file gives back what Markdown cannot hold. Pictures linked by a relative path
// inside the folder are embedded. Links, hidden files and other files are not followed; the
// source is only read.

#include "convert/uQVImportTree.h"

#include <string>

struct TQVMarkdownLimits {
  std::uintmax_t MaxFileBytes = std::uintmax_t(64) << 20;
  std::uintmax_t MaxPictureBytes = std::uintmax_t(32) << 20;
  // A note body that grows past this is cut there.
  std::size_t MaxBodyBytes = std::size_t(256) << 20;
  std::size_t MaxNotes = 250000;
  std::size_t MaxDepth = 1000;
};

// Throws EQVImportError when Folder is not a folder that can be read.
void ImportMarkdownFolder(const std::string& Folder, TQVImportTree& Tree,
                          TQVImportProgress* Progress = nullptr,
                          const TQVMarkdownLimits& Limits = {});
