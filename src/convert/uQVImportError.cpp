// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/uQVImportError.h"

namespace {

// Builds the English message passed to EQVError: one fixed phrase per failure around Source, then
// Detail in parentheses when it is not empty. For example NotFolder, "notes" and "denied" give
// "notes is not a folder (denied)".
std::string Describe(TQVImportFailure Failure, const std::string& Source,
                     const std::string& Detail) {
  std::string text;
  switch (Failure) {
  case TQVImportFailure::NotFound:
    text = "cannot open " + Source;
    break;
  case TQVImportFailure::NotCherryTree:
    text = Source + " is not a CherryTree document";
    break;
  case TQVImportFailure::NotFolder:
    text = Source + " is not a folder";
    break;
  case TQVImportFailure::Nothing:
    text = "nothing in " + Source + " could be imported";
    break;
  }
  if (!Detail.empty()) text += " (" + Detail + ")";
  return text;
}

} // namespace

// The base initialiser runs before the members, so Describe reads the parameter Source before the
// Source member takes it by move.
EQVImportError::EQVImportError(TQVImportFailure Failure, std::string Source,
                               const std::string& Detail)
    : EQVError(Describe(Failure, Source, Detail)), Failure(Failure), Source(std::move(Source)) {}
