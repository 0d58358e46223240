// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every command of quillery-tool shares: the usage text, the options as read from the
// command line, the global objects for the length of one command, and the tool's error line.

#include "safety/uQVOutputGuard.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TEventFIFO;
class TToolQuestions;

// The usage text: printed to stderr (exit 2) on a misuse, to stdout for --help.
extern const char* const ToolUsage;

// The options every command but recovery and import reads; each command takes the ones it
// knows and refuses the others with the usage text.
struct TToolArguments {
  std::vector<std::string> Files;
  bool FromXml = false, ToXml = false, New = false, Backup = false, Alone = false;
  bool MatchCase = false, WholeWords = false, Regex = false, Tasks = false, Trash = false;
  std::string To, Note;          // export's --to and --note (merge: --other, the other computer)
  std::string Output;            // merge's -o
  std::vector<std::string> Tags; // find's --tag, once for each tag a note must have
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

// The writes of a command, through the program's document session (Session()): a data file
// that a command replaces is kept as an older version first, as many as the user's settings
// keep; an output that is one of the files the command read, or that another program holds
// open, is refused with the language document's words (an EQVError); and where the replaced
// file is kept is said on stderr. The global objects must exist.
// Saves the session's document as Output (a data file, or its plain XML form).
void ToolSave(const std::string& Output, bool Compressed = true, bool Backup = false);
// Writes Output by Write: a file of another kind made from the document (Kind Other), or a
// data file copied as it is (Kind Document; Write returns its number of notes).
void ToolWriteFile(const std::string& Output, TQVOutputKind Kind,
                   const std::function<std::size_t()>& Write);
// Opens FileName into the session for reading: no lock, nothing asked.
void ToolOpen(const std::string& FileName, bool Compressed = true);

// The dispatcher and the global objects of the program while a command runs.
class TToolGlobals {
public:
  TToolGlobals();
  ~TToolGlobals();
  TToolGlobals(const TToolGlobals&) = delete;
  TToolGlobals& operator=(const TToolGlobals&) = delete;

private:
  std::unique_ptr<TEventFIFO> FDispatcher;
  std::unique_ptr<TToolQuestions> FQuestions;
};
