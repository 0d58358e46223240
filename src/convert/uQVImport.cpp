// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVImport.h"

#include "convert/uQVCherryTree.h"
#include "convert/uQVImportError.h"
#include "convert/uQVMarkdownFolder.h"

TQVImportTree ReadImport(TQVImportSource Source, const std::string& Path,
                         TQVImportProgress* Progress) {
  TQVImportTree tree;
  if (Source == TQVImportSource::Markdown)
    ImportMarkdownFolder(Path, tree, Progress);
  else
    ImportCherryTree(Path, tree, Progress);
  // A cancelled import returns whatever it has read, even nothing. Only an import that ran to its
  // end and found no notes throws.
  if (tree.Notes.empty() && !tree.Cancelled) throw EQVImportError(TQVImportFailure::Nothing, Path);
  return tree;
}
