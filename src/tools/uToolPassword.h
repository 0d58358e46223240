// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Passwords for quillery-tool: never an argument (other users see the command lines of a
// computer's processes), but read from a file named by --password-file, or typed at a terminal
// without echo. The tool's session asks here when it opens a protected file.

#include "session/uQVSessionObserver.h"

#include <memory>
#include <string>

class TQVPassword;

// Takes "--password-file FILE" and "--new-password-file FILE" out of Argv (anywhere after the
// command), so that every command's own parser sees the rest. False, with the error said, when
// one lacks its FILE.
bool TakePasswordOptions(int& Argc, char** Argv);

// The password of the file named by --password-file (its first line), or typed at the terminal
// after Prompt without echo. Throws EQVError when neither is possible or the file cannot be
// read.
std::unique_ptr<TQVPassword> ToolPassword(const std::string& Prompt);
// The new password for protect: the file named by --new-password-file, or --password-file when
// the document has none yet; else typed twice at the terminal.
std::unique_ptr<TQVPassword> ToolNewPassword(bool HasOldPassword);

// The tool's answers to its session's questions: a password as above; a wrong one from a file
// is one clear line and exit 1, at a terminal it is asked again up to three times.
class TToolQuestions : public IQVSessionQuestions {
public:
  std::unique_ptr<TQVPassword> AskPassword(const std::string& FileName, bool Again) override;

private:
  int FTries = 0;
};
