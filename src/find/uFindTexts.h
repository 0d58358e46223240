// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status line of Find all, in the language of the language document (group FindAll of the
// dialogs), with its counts said right for one and for more.

#include <cstddef>
#include <string>

class TQVLanguage;

// While a pass runs: Tested of Total notes looked through.
std::string FindProgressText(const TQVLanguage& Language, std::size_t Tested, std::size_t Total);
// After a pass: Notes notes found with Hits hits in all, or that no note holds the text.
std::string FindDoneText(const TQVLanguage& Language, std::size_t Notes, std::size_t Hits);
