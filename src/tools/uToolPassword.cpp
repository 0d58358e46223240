// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/uToolPassword.h"

#include "core/uQVError.h"
#include "core/uQVFd.h"
#include "protect/uQVSecret.h"
#include "tools/uToolCommon.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace {

// Set by TakePasswordOptions; each stays empty when its option is absent, and the functions below
// test that.
std::string PasswordFile, NewPasswordFile;

// A password file is small; anything larger is not one.
constexpr std::size_t MaxPasswordFile = 64 * 1024;

// The file is read into a buffer of MaxPasswordFile bytes. A read that fills it exactly counts as
// too large, so at most 64 KiB minus one byte is accepted.
std::unique_ptr<TQVPassword> ReadPasswordFile(const std::string& FileName) {
  const int fd = open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw EQVError("cannot read the password file \"" + FileName + "\": " + std::strerror(errno));
  const TQVFd closer(fd);
  // Read into secret memory, so the password leaves no copy in the heap.
  TQVSecretBytes bytes(MaxPasswordFile);
  std::size_t size = 0;
  for (;;) {
    const ssize_t got = read(fd, bytes.Data() + size, bytes.Size() - size);
    // A read cut short by a signal is retried, not reported.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      throw EQVError("cannot read the password file \"" + FileName + "\": " + std::strerror(errno));
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
    if (size == bytes.Size()) throw EQVError("the password file \"" + FileName + "\" is too large");
  }
  // The first line is the password, as "echo secret > file" writes it.
  const auto* data = reinterpret_cast<const char*>(bytes.Data());
  std::size_t length = 0;
  while (length < size && data[length] != '\n')
    ++length;
  // A trailing CR is dropped for CRLF files: "pw\r\n" gives length 2. A file that starts with a
  // newline holds no password.
  if (length > 0 && data[length - 1] == '\r') --length;
  if (length == 0) throw EQVError("the password file \"" + FileName + "\" holds no password");
  return std::make_unique<TQVPassword>(std::string_view(data, length));
}

// Typed at the controlling terminal without echo; nullptr when there is none.
std::unique_ptr<TQVPassword> ReadFromTerminal(const std::string& Prompt) {
  // O_NOCTTY keeps /dev/tty from becoming the controlling terminal; without a terminal the caller
  // gets nullptr.
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  const TQVFd closer(fd);
  termios before{};
  if (tcgetattr(fd, &before) != 0) return nullptr;
  termios quiet = before;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  // With echo off and canonical mode on, reads return only after Enter. TCSAFLUSH drops input
  // typed before the prompt.
  quiet.c_lflag |= ICANON;
  if (write(fd, Prompt.data(), Prompt.size()) < 0) return nullptr;
  tcsetattr(fd, TCSAFLUSH, &quiet);
  TQVSecretBytes line(4096);
  std::size_t size = 0;
  for (;;) {
    char c = 0;
    const ssize_t got = read(fd, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    // End of input ends the line as Enter does. Bytes past 4096 are read and dropped, so a longer
    // password is cut to 4096.
    if (got <= 0 || c == '\n') break;
    if (size < line.Size()) line.Data()[size++] = static_cast<std::uint8_t>(c);
  }
  // The old settings are restored on every path after the change, since the loop only breaks. The
  // newline stands in for the suppressed echo of Enter.
  tcsetattr(fd, TCSAFLUSH, &before);
  if (write(fd, "\n", 1) < 0) {
    // The line was read; a lost newline on the terminal is no failure.
  }
  return std::make_unique<TQVPassword>(
      std::string_view(reinterpret_cast<const char*>(line.Data()), size));
}

} // namespace

// Argv is compacted in place past the command. "x --password-file p f" leaves "x f" with Argc 3.
// Argv[Argc] is the null slot main gets, so writing it stays in bounds.
bool TakePasswordOptions(int& Argc, char** Argv) {
  int out = 2;
  for (int i = 2; i < Argc; ++i) {
    const std::string_view arg = Argv[i];
    if (arg == "--password-file" || arg == "--new-password-file") {
      if (i + 1 >= Argc) {
        ToolError("%s needs a FILE", Argv[i]);
        return false;
      }
      (arg == "--password-file" ? PasswordFile : NewPasswordFile) = Argv[++i];
      continue;
    }
    Argv[out++] = Argv[i];
  }
  Argc = out;
  Argv[out] = nullptr;
  return true;
}

std::unique_ptr<TQVPassword> ToolPassword(const std::string& Prompt) {
  // The file comes first, then the terminal; with neither, N71.
  if (!PasswordFile.empty()) return ReadPasswordFile(PasswordFile);
  if (std::unique_ptr<TQVPassword> typed = ReadFromTerminal(Prompt)) return typed;
  throw EQVError(ToolText("N71"));
}

std::unique_ptr<TQVPassword> ToolNewPassword(bool HasOldPassword) {
  // The order: --new-password-file, then --password-file for an unprotected file. Where the file
  // has a password, --password-file holds the old one, so it gives N72 instead of a prompt.
  if (!NewPasswordFile.empty()) return ReadPasswordFile(NewPasswordFile);
  if (!HasOldPassword && !PasswordFile.empty()) return ReadPasswordFile(PasswordFile);
  if (!PasswordFile.empty()) throw EQVError(ToolText("N72"));
  std::unique_ptr<TQVPassword> first = ReadFromTerminal(ToolText("N76"));
  if (!first) throw EQVError(ToolText("N71"));
  std::unique_ptr<TQVPassword> second = ReadFromTerminal(ToolText("N77"));
  if (!second || !first->SameAs(*second)) throw EQVError(ToolText("N73"));
  if (first->Empty()) throw EQVError(ToolText("N74"));
  return first;
}

std::unique_ptr<TQVPassword> TToolQuestions::AskPassword(const std::string& FileName, bool Again) {
  // The first ask always goes through. A retry with a password file means the file's password was
  // wrong and ends the command. At a terminal, FTries reaches 3 on the third retry, so three
  // prompts are shown in all.
  if (Again && (!PasswordFile.empty() || ++FTries >= 3))
    throw EQVError(ToolText("N70", {FileName}));
  return ToolPassword(ToolText("N75", {FileName}));
}
