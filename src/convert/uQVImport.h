// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One entry for every kind of import: reads the source into notes, or says why it cannot.

#include "convert/uQVImportTree.h"

#include <string>

enum class TQVImportSource { Markdown, CherryTree };

// Throws EQVImportError when the source cannot be read at all or gives no note (unless the
// import was cancelled).
TQVImportTree ReadImport(TQVImportSource Source, const std::string& Path,
                         TQVImportProgress* Progress = nullptr);
