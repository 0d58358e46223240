// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words of an import for people: what was left out and why an import could not start, in
// the language of the language document (group Import of the dialogs).

#include "convert/uQVImportError.h"
#include "convert/uQVImportTree.h"

#include <cstddef>
#include <string>

class TQVLanguage;

// LanguageCode empty: the language the document is set to.
std::string ImportSkipText(const TQVLanguage& Language, const TQVImportSkip& Skip,
                           const std::string& LanguageCode = {});
std::string ImportFailureText(const TQVLanguage& Language, const EQVImportError& Error,
                              const std::string& LanguageCode = {});
std::string ImportText(const TQVLanguage& Language, const char* Key,
                       const std::string& LanguageCode = {});
// The progress window's line: Notes notes read so far.
std::string ImportProgressText(const TQVLanguage& Language, std::size_t Notes,
                               const std::string& LanguageCode = {});
// The summary's first line: Notes notes came in from Source.
std::string ImportDoneText(const TQVLanguage& Language, std::size_t Notes,
                           const std::string& Source, const std::string& LanguageCode = {});
