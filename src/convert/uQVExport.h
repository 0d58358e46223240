// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notes written out for other programs: a folder of Markdown files, one HTML page or one text
// file. Whatever fails or is cancelled leaves nothing at the target: everything is written
// under a temporary name beside it and renamed into place at the end.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TQVBaseData;
class TQVNotice;

enum class TQVExportFormat { Markdown, Html, Text };
// All notes below a root, a note with its sub-notes, or a note alone.
enum class TQVExportScope { All, Branch, Note };

// The words of the HTML page, in the reader's language.
struct TQVExportTexts {
  std::string Title = "Notes";
  std::string Contents = "Contents";
  std::string Created = "Created";
  std::string Changed = "Changed";
  std::string Task = "Task";
  std::string Due = "due";
  std::string Tags = "Tags";
  std::string Language = "en";
  // Shown for a note whose caption is empty, so that its entry in the contents can be seen.
  std::string NoCaption = "(no caption)";
};

struct TQVExportResult {
  std::size_t Notes = 0;    // notes written
  std::size_t Pictures = 0; // picture files written (Markdown)
  bool Cancelled = false;   // nothing was written
};

// Hears Done of Total notes after each one; false stops the export.
using TQVExportProgress = std::function<bool(std::size_t Done, std::size_t Total)>;

// Writes Top's notes (Top is a root or any object above the notes for All, a note otherwise)
// to Out. Markdown: Out is a folder that must not exist yet or be empty; HTML and text: Out is
// a file, replaced when it exists. Throws EQVError with a message naming what went wrong.
TQVExportResult ExportNotes(const TQVBaseData& Top, TQVExportScope Scope, TQVExportFormat Format,
                            const std::string& Out, const TQVExportTexts& Texts = {},
                            const TQVExportProgress& Progress = {});

// A caption as a file name: no "/", no control characters, no leading dot, the bytes made
// UTF-8, led by Number (zero-padded to the width of Count, at least two digits) so that the
// order of the notes survives and equal captions get different names; at most MaxBytes long
// together with Suffix, cut between characters.
std::string ExportFileStem(std::string_view Caption, std::size_t Number, std::size_t Count,
                           std::size_t MaxBytes = 120, std::string_view Suffix = ".md");
