// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every command of quillery-tool shares: the usage text, the options as read from the
// command line, the global objects for the length of one command, and the tool's error line.

#include "safety/uQVOutputGuard.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TEventFIFO;

// The usage text: printed to stderr (exit 2) on a misuse, to stdout for --help.
extern const char* const ToolUsage;

// The options every command but recovery and import reads; each command takes the ones it
// knows and refuses the others with the usage text.
struct TToolArguments {
  std::vector<std::string> Files;
  bool FromXml = false, ToXml = false, New = false, Backup = false, Alone = false;
  bool MatchCase = false, WholeWords = false, Regex = false, Tasks = false;
  std::string To, Note; // export's --to and --note
};

// Reads Argv[2...] into Args; an unknown option is named on stderr and gives false.
bool ParseToolArguments(int Argc, char** Argv, TToolArguments& Args);

// Prints the usage text to stderr and gives the exit code of a misuse.
int ToolUsageError();

// "quillery-tool: " and the formatted text, as one line on stderr.
void ToolError(const char* Format, ...) __attribute__((format(printf, 1, 2)));

// Count and the word for what is counted that fits it: "1 note", "3 notes".
std::string ToolCount(std::uint64_t Count, const char* One, const char* Many);

// What the tool's paths call a note without a caption; loads the language document, so the
// global objects must exist.
std::string ToolNoCaption();

// A time in milliseconds since 1970 as the local "YYYY-MM-DD HH:MM:SS", "?" if it has none.
std::string ToolLocalTime(std::int64_t Milliseconds);

// Text Key of the tool's group of the language document, in the language of the user's settings,
// with Values for its placeholders; loads the settings and the language document, so the global
// objects must exist.
std::string ToolText(const char* Key, std::initializer_list<std::string_view> Values = {});

// Around every write of a file a command names as its output (TQVOutputGuard): refuses an output
// that is one of the files the command reads, with the language document's words, and keeps a
// file the output replaces as an older version first, as many as the user's settings keep. Made
// once the sources have been read, before the write; the global objects must exist.
class TToolOutput {
public:
  TToolOutput(const std::string& Output, const std::vector<std::string>& Sources,
              TQVOutputKind Kind);
  // After the write: the copy becomes a version; says on stderr where what was replaced is
  // kept, or that it could not be kept.
  void Commit(std::size_t Notes);

private:
  std::string FOutput;
  std::unique_ptr<TQVOutputGuard> FGuard;
};

// The dispatcher and the global objects of the program while a command runs.
class TToolGlobals {
public:
  TToolGlobals();
  ~TToolGlobals();
  TToolGlobals(const TToolGlobals&) = delete;
  TToolGlobals& operator=(const TToolGlobals&) = delete;

private:
  std::unique_ptr<TEventFIFO> FDispatcher;
};
