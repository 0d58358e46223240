// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolConflicts.h"

#include "safety/uQVConflictCopies.h"
#include "tools/uToolCommon.h"

#include <cstdio>
#include <ctime>

// The copies are found by name alone: FILE need not read, or even exist any more.
int ToolConflicts(const TToolArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml || Args.FromXml) return ToolUsageError();
  for (const TQVConflictCopy& copy : FindConflictCopies(Args.Files[0])) {
    std::tm local{};
    localtime_r(&copy.Modified, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    std::printf("%s\t%llu\t%s\n", time, static_cast<unsigned long long>(copy.Size),
                copy.Path.c_str());
  }
  return 0;
}
