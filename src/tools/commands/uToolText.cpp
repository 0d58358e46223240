// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolText.h"

#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "rtf/uRtfPlainTextSink.h"
#include "tools/uToolCommon.h"

#include <algorithm>
#include <cstdio>

// Only one FILE is taken, and neither --new nor --xml; any other shape prints the usage and exits
// 2, while --from-xml is allowed.
int ToolText(const TToolArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml) return ToolUsageError();
  TToolGlobals globals;
  // The globals made just above must exist before the open; --from-xml turns off Compressed, so
  // FILE is read as plain XML.
  ToolOpen(Args.Files[0], !Args.FromXml);
  const std::string noCaption = ToolNoCaption();
  ForEachNoticePath(
      *AllData,
      [](const TQVNotice& Note, std::string_view Path) {
        const TQVParameter* body = Note.FindParameter("Note");
        const std::string text = body ? RtfToPlainText(body->Value) : std::string();
        // The loop prints one output line for each line of text. Tracing "a\nb": the first find
        // gives 1, so "a" is printed and start becomes 2. The next find gives npos, min caps it at
        // 3, "b" is printed, and end == size ends the loop. An empty or missing body still prints
        // the path and ": ".
        for (std::size_t start = 0;;) {
          const std::size_t end = std::min(text.find('\n', start), text.size());
          std::fwrite(Path.data(), 1, Path.size(), stdout);
          std::fputs(": ", stdout);
          std::fwrite(text.data() + start, 1, end - start, stdout);
          std::fputc('\n', stdout);
          if (end == text.size()) break;
          start = end + 1;
        }
      },
      noCaption);
  return 0;
}
