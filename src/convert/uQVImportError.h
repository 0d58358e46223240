// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why an import could not start: the source as a whole is not readable or not of its kind.

#include "core/uQVError.h"

#include <string>

enum class TQVImportFailure {
  NotFound,      // the source does not exist or cannot be opened
  NotCherryTree, // the file is not a CherryTree document
  NotFolder,     // the source of a Markdown import is not a folder
  Nothing,       // nothing in the source could be read
};

class EQVImportError : public EQVError {
public:
  EQVImportError(TQVImportFailure Failure, std::string Source, const std::string& Detail = {});
  TQVImportFailure Failure;
  std::string Source;
};
