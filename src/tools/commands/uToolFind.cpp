// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolFind.h"

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "find/uFindScan.h"
#include "find/uFindTextCache.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "tools/uToolCommon.h"

#include <cstdio>
#include <vector>

int ToolFind(const TToolArguments& Args) {
  // With --tag the query may be left out: every note with the tags.
  if (Args.Files.size() != 2 && !(Args.Files.size() == 1 && !Args.Tags.empty()))
    return ToolUsageError();
  if (Args.New || Args.ToXml) return ToolUsageError();
  TFindQuery query(
      Args.Files.size() == 2 ? Args.Files[1] : std::string(),
      {.MatchCase = Args.MatchCase, .WholeWords = Args.WholeWords, .Regex = Args.Regex});
  // A bad regular expression is reported before any file is opened.
  if (!query.Error().empty()) throw EQVError("not a valid regular expression: " + query.Error());
  for (const std::string& tag : Args.Tags)
    query.RequireTag(tag);
  TToolGlobals globals;
  query.NoCaption = ToolNoCaption();
  ToolOpen(Args.Files[0], !Args.FromXml);
  TFindTextCache cache;
  // --trash wins when --trash and --tasks are both given.
  const TFindScope scope = Args.Trash   ? TFindScope::Trash
                           : Args.Tasks ? TFindScope::Tasks
                                        : TFindScope::All;
  TFindScan scan(query, *AllData->GetNoticeRoot(), scope, cache);
  std::vector<TFindResult> results;
  // With the latest possible deadline, Step runs the whole scan in one call instead of in time
  // slices.
  scan.Step(TFindScan::TClock::time_point::max(), results);
  for (const TFindResult& result : results)
    std::printf("%s [%zu]: %s\n", result.Path.c_str(), result.Hits, result.Snippet.Text.c_str());
  return 0;
}
