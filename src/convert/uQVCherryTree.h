// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CherryTree documents as notes: the XML form (.ctd) and the SQLite form (.ctb). The node
// tree keeps its shape and order; names become captions, bold or coloured names keep their
// look, the times of creation and last change are kept. The source is only read.

#include "convert/uQVImportTree.h"

#include <string>
#include <string_view>
#include <vector>

// Reads FileName by its content (an SQLite database or XML), whatever its name ends in.
// Throws EQVImportError when it is neither a CherryTree document nor readable. Progress, when
// given, counts nodes and is asked to cancel between them.
void ImportCherryTree(const std::string& FileName, TQVImportTree& Tree,
                      TQVImportProgress* Progress = nullptr);
// The XML form from memory; Source names it in messages.
void ImportCherryTreeXml(std::string_view Text, const std::string& Source, TQVImportTree& Tree,
                         TQVImportProgress* Progress = nullptr);
// The SQLite form from a file.
void ImportCherryTreeDatabase(const std::string& FileName, TQVImportTree& Tree,
                              TQVImportProgress* Progress = nullptr);

// The note icon (the index a note's layout stores, resources/icons/README.md) nearest to
// CherryTree's node icon CustomIconID (custom_icon_id; 0 is none): coloured circles and signs
// as the sheet of their colour, warnings, people, globes and buildings as ours; the default
// sheet for none, for the many that have nothing near here, and for numbers CherryTree does not
// know.
int CherryTreeIcon(long long CustomIconID);

// The tags of a node's "tags": between commas when there are any, else one tag a word.
std::vector<std::string> CherryTreeTags(std::string_view Text);
