// SPDX-License-Identifier: GPL-3.0-or-later
// quillery-tool: converts and inspects Quillery data files from the shell. This file only
// dispatches; each command is a unit of tools/commands/, what they share is in uToolCommon.

#include "core/uBuildInfo.h"
#include "tools/commands/uToolConflicts.h"
#include "tools/commands/uToolConvert.h"
#include "tools/commands/uToolExport.h"
#include "tools/commands/uToolFind.h"
#include "tools/commands/uToolImport.h"
#include "tools/commands/uToolInfo.h"
#include "tools/commands/uToolLock.h"
#include "tools/commands/uToolMerge.h"
#include "tools/commands/uToolProtect.h"
#include "tools/commands/uToolRecovery.h"
#include "tools/commands/uToolSpell.h"
#include "tools/commands/uToolText.h"
#include "tools/commands/uToolVersions.h"
#include "tools/uToolCommon.h"
#include "tools/uToolPassword.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// The commands that take the common options.
const struct {
  const char* Name;
  int (*Run)(const TToolArguments& Args);
} Commands[] = {
    {"convert", ToolConvert},     {"info", ToolInfo},           {"text", ToolText},
    {"find", ToolFind},           {"spell", ToolSpell},         {"versions", ToolVersions},
    {"conflicts", ToolConflicts}, {"lock", ToolLock},           {"export", ToolExport},
    {"protect", ToolProtect},     {"unprotect", ToolUnprotect}, {"merge", ToolMerge},
};

int Run(const std::string& Command, int Argc, char** Argv, const TToolArguments& Args) {
  if (Command == "recovery") return ToolRecovery(Argc, Argv);
  if (Command == "import") return ToolImport(Argc, Argv);
  for (const auto& command : Commands)
    if (Command == command.Name) return command.Run(Args);
  ToolError("unknown command %s", Command.c_str());
  return ToolUsageError();
}

} // namespace

int main(int Argc, char** Argv) {
  if (Argc < 2) return ToolUsageError();
  const std::string command = Argv[1];
  if (command == "--version") {
    std::printf("quillery-tool %s\n", QUILLERY_VERSION_STRING);
    return 0;
  }
  if (command == "--help" || command == "-h") {
    std::fputs(ToolUsage, stdout);
    return 0;
  }
  // Passwords are options of every command, recovery's and import's included.
  if (!TakePasswordOptions(Argc, Argv)) return 2;
  TToolArguments args;
  // recovery and import read their own options.
  if (command != "recovery" && command != "import" && !ParseToolArguments(Argc, Argv, args))
    return 2;
  try {
    return Run(command, Argc, Argv, args);
  } catch (const std::exception& error) {
    // EQVError and the rest alike: one line, exit 1.
    ToolError("%s", error.what());
    return 1;
  }
}
