// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of an export for people, from the language document (group Export of the dialogs):
// those the exported page carries, and the message at the end.

#include "convert/uQVExport.h"

#include <cstddef>
#include <string>

class TQVLanguage;

// The texts of the page in Language's language; Title is left as it is.
TQVExportTexts ExportTexts(const TQVLanguage& Language);

// What an export wrote and where, with the counts said right for one and for more.
std::string ExportDoneText(const TQVLanguage& Language, const TQVExportResult& Result,
                           const std::string& Where);
// The progress window's line: Done of Total notes written.
std::string ExportProgressText(const TQVLanguage& Language, std::size_t Done, std::size_t Total);
