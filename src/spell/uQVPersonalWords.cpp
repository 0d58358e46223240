// SPDX-License-Identifier: GPL-3.0-or-later
#include "spell/uQVPersonalWords.h"

#include "core/uQVError.h"
#include "model/uQVPrivateFolder.h"
#include "model/uQVTempFile.h"
#include "settings/myFileCtrls.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// A word fit for the list: no line breaks, no spaces at its ends, not absurdly long.
std::string Clean(std::string_view Word) {
  // Removes leading spaces and tabs. At the end a carriage return goes too, so a file with CRLF
  // lines reads cleanly: "  word\r" gives "word".
  while (!Word.empty() && (Word.front() == ' ' || Word.front() == '\t'))
    Word.remove_prefix(1);
  while (!Word.empty() && (Word.back() == ' ' || Word.back() == '\t' || Word.back() == '\r'))
    Word.remove_suffix(1);
  // The length counts bytes. An empty result means the word is refused, both when reading the file
  // and in Ignore and Add.
  if (Word.size() > 200 || Word.find('\n') != std::string_view::npos) return {};
  return std::string(Word);
}

} // namespace

std::string PersonalWordsFileName() {
  return GetAppDataPath() + "Quillery/personal.dic";
}

TQVPersonalWords::TQVPersonalWords(std::string FileName) : FFileName(std::move(FileName)) {
  // A missing or unreadable file just gives no lines.
  std::ifstream in(FFileName);
  std::string line;
  while (std::getline(in, line))
    if (std::string word = Clean(line); !word.empty()) FAdded.insert(std::move(word));
}

bool TQVPersonalWords::Contains(std::string_view Word) const {
  const std::string word(Word);
  // An exact match, letter case included.
  return FAdded.count(word) || FIgnored.count(word);
}

void TQVPersonalWords::Ignore(std::string_view Word) {
  // The generation moves only when the word is new to the ignored set.
  if (std::string word = Clean(Word); !word.empty() && FIgnored.insert(std::move(word)).second)
    ++FGeneration;
}

void TQVPersonalWords::Add(std::string_view Word) {
  std::string word = Clean(Word);
  // The word stays in FAdded even when the write below throws, and the generation has already
  // moved.
  if (word.empty() || !FAdded.insert(word).second) return;
  ++FGeneration;
  // The set has no order, so the words are sorted to write the same file for the same words.
  std::vector<std::string> sorted(FAdded.begin(), FAdded.end());
  std::sort(sorted.begin(), sorted.end());
  std::string text;
  for (const std::string& w : sorted)
    text += w + '\n';
  std::error_code ignored;
  CreatePrivateFolders(std::filesystem::path(FFileName).parent_path().string(), ignored);
  // Written beside and renamed over, so a failed write keeps the words there were.
  TQVTempFile file(FFileName, 0600);
  // Loops over partial writes. A write of 0 bytes is reported as no space left on the device.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(file.Fd(), text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      throw EQVError("Cannot write " + FFileName + ": " + std::strerror(n < 0 ? errno : ENOSPC));
    done += static_cast<size_t>(n);
  }
  file.Commit();
  file.RenameTo(FFileName);
}
