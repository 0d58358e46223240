// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts that hold a number of things. Each has two forms in the language document: one for a
// single thing ("One note was imported ...", "%1 note, %2 hit") and one for every other number
// ("%1 notes were imported ..."). English and German take the first for exactly one; the
// texts for one may say "one" in words, so no other number may take them.

#include "settings/uQVLanguage.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Of the forms One and Many, the one that fits Count.
constexpr const char* ByCount(std::uint64_t Count, const char* One, const char* Many) {
  return Count == 1 ? One : Many;
}

// A text with a count: where it lies in the language document and the keys of its two forms.
struct TQVCountText {
  TQVLanguageSection Section;
  const char* Group;
  const char* OneKey;
  const char* ManyKey;
};

// The form of Text that fits Count, in the language LanguageCode (Language's own when empty),
// its placeholders left as they are.
std::string CountText(const TQVLanguage& Language, const TQVCountText& Text, std::uint64_t Count,
                      const std::string& LanguageCode = {});

// Text with %1, %2, ... replaced by the values in order, in one pass: a value that holds "%2"
// itself stays as it is.
std::string FillText(std::string_view Text, std::initializer_list<std::string_view> Values);

// The texts with one count; those with two choose among more keys where they are made.
// Other notes that link into what the delete question is about (%1 of them).
inline constexpr TQVCountText LinkedNotesCountText{TQVLanguageSection::Messages, "NoteLinks", "N20",
                                                   "N21"};
// The progress of an import: %1 notes read so far.
inline constexpr TQVCountText ImportProgressCountText{TQVLanguageSection::Dialogs, "Import", "N71",
                                                      "N70"};
// The summary of an import: %1 notes came in from %2.
inline constexpr TQVCountText ImportDoneCountText{TQVLanguageSection::Dialogs, "Import", "N81",
                                                  "N80"};
// The progress of an export: %1 notes written of %2, chosen by %2.
inline constexpr TQVCountText ExportProgressCountText{TQVLanguageSection::Dialogs, "Export", "N211",
                                                      "N210"};
// The progress of a Find all pass: %1 notes looked through of %2, chosen by %2.
inline constexpr TQVCountText FindProgressCountText{TQVLanguageSection::Dialogs, "FindAll", "N121",
                                                    "N120"};
// The editor's Replace all: %1 replacements made.
inline constexpr TQVCountText ReplacementsCountText{TQVLanguageSection::Editor, "FindDialog",
                                                    "N141", "N140"};
