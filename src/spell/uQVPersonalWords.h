// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words a user has told the spelling check to take as correct: those added to the personal
// dictionary, kept in a file of one word per line (UTF-8), and those ignored until the program
// ends.

#include <string>
#include <string_view>
#include <unordered_set>

class TQVPersonalWords {
public:
  // Reads the file when there is one; a file that cannot be read leaves the list empty.
  explicit TQVPersonalWords(std::string FileName);

  const std::string& FileName() const { return FFileName; }
  bool Contains(std::string_view Word) const;
  // Adds the word and writes the file anew (folder created when missing); throws EQVError when
  // it cannot be written, and the word is then taken for this run only.
  void Add(std::string_view Word);
  void Ignore(std::string_view Word);
  // Changes whenever a word is added or ignored, so that checkers know to forget what they
  // found before.
  int Generation() const { return FGeneration; }

private:
  std::string FFileName;
  std::unordered_set<std::string> FAdded, FIgnored;
  int FGeneration = 0;
};

// <config>/Quillery/personal.dic
std::string PersonalWordsFileName();
