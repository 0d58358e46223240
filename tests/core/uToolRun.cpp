// SPDX-License-Identifier: GPL-3.0-or-later
#include "uToolRun.h"

#include "uTestGlobals.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

TToolRun RunTool(const std::string& Arguments, const std::string& Env) {
  // stderr goes to a fresh file from mkstemp; the descriptor is closed because the shell reopens
  // the file by name.
  std::string err = (std::filesystem::temp_directory_path() / "quillery-tool-err-XXXXXX").string();
  const int fd = mkstemp(err.data());
  if (fd >= 0) close(fd);
  const std::string command =
      Env + (Env.empty() ? "" : " ") + QV_TOOL_PATH + std::string(" ") + Arguments + " 2>" + err;
  TToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.Out.append(buffer.data(), n);
  const int status = pclose(pipe);
  // pclose returns the wait status; an exit by signal becomes -1.
  run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Err = ReadFileBytes(err);
  std::filesystem::remove(err);
  return run;
}
