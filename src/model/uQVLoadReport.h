// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a load found that a file written by the program never holds: elements in the wrong
// place, elements not understood, identifiers used twice. What can be kept is put where its
// kind belongs; what cannot is left out, and the next save will not write it.

#include <cstddef>
#include <string>
#include <vector>

struct TQVLoadReport {
  // Notes found where no note belongs, put into the note list of the nearest note above.
  std::size_t MovedNotices = 0;
  // Parameters found directly inside a note, put into its parameter list.
  std::size_t MovedParameters = 0;
  // Note lists found where a note list does not belong: their notes were taken in their place.
  std::size_t MergedLists = 0;
  // Elements not understood, left out with everything inside them.
  std::size_t LeftOut = 0;
  // Identifiers used by an object before, replaced by fresh ones.
  std::size_t RepeatedIDs = 0;
  // A few of the findings, as "Notice in Parameter", each once.
  std::vector<std::string> Examples;

  static constexpr std::size_t MaxExamples = 8;

  // Whether the next save writes the document differently from the file it was read from,
  // beyond identifiers and change dates.
  bool Changed() const { return MovedNotices || MovedParameters || MergedLists || LeftOut; }
  void AddExample(const std::string& What, const std::string& Where);
};
