// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool run as a shell runs it, for the tests of its commands: one runner for all.

#include <string>

struct TToolRun {
  // The exit code; -1 when the tool did not exit (a signal).
  int Code = -1;
  std::string Out, Err;
};

// Runs the tool with Arguments, words of a shell command line (quoted by the caller), Env
// ("NAME=value ...", may be empty) set for it alone; what it prints to stdout and stderr is
// caught apart.
TToolRun RunTool(const std::string& Arguments, const std::string& Env = {});
