// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolInfo.h"

#include "core/uGlobals.h"
#include "model/uFileQVX.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentStats.h"
#include "program/uGlobalObjects.h"
#include "tools/uToolCommon.h"

#include <cstdio>

int ToolInfo(const TToolArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml) return ToolUsageError();
  TToolGlobals globals;
  ToolOpen(Args.Files[0], !Args.FromXml);
  const TQVDocumentStats stats = CollectDocumentStats(*AllData);
  std::printf("notes: %zu\n", stats.Notices);
  std::printf("tasks: %zu\n", stats.Tasks);
  std::printf("deepest level: %zu\n", stats.DeepestLevel);
  // The identifiers are cast to int to match %d.
  std::printf("identifiers: %d to %d\n", static_cast<int>(stats.MinID),
              static_cast<int>(stats.MaxID));
  std::printf("format mark: %s\n", AllData->FormatMark.c_str());
  std::printf("protected: %s\n", AllData->Protection ? "yes" : "no");
  // What the file holds that a file written by the program would not.
  const TQVLoadReport& report = AllData->LoadReport;
  // Each count below is printed only when nonzero, so a file as the program writes it shows none
  // of them.
  const struct {
    const char* Label;
    std::size_t Count;
  } findings[] = {{"notes put in place", report.MovedNotices},
                  {"parameters put in place", report.MovedParameters},
                  {"note lists whose notes were put in place", report.MergedLists},
                  {"elements left out", report.LeftOut},
                  {"repeated identifiers renewed", report.RepeatedIDs}};
  for (const auto& finding : findings)
    if (finding.Count) std::printf("%s: %zu\n", finding.Label, finding.Count);
  for (const std::string& example : report.Examples)
    std::printf("found: %s\n", example.c_str());
  // When the load had to change things, this names the copy that the first save over the file
  // keeps unchanged.
  if (report.Changed())
    std::printf("kept as it is by the first save over it: %s\n",
                TQVFileOperation::OriginalCopyName(Args.Files[0]).c_str());
  return 0;
}
