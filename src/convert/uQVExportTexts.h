#pragma once
// The words an exported page carries, from the language document.

#include "convert/uQVExport.h"

class TQVLanguage;

// The texts of the group Export of the dialogs, in Language's language; Title is left as it is.
TQVExportTexts ExportTexts(const TQVLanguage& Language);
