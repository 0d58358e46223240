// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolConvert.h"

#include "program/uGlobalObjects.h"
#include "session/uQVDocumentSession.h"
#include "tools/uToolCommon.h"

int ToolConvert(const TToolArguments& Args) {
  if (Args.Files.size() != (Args.New ? 1u : 2u) || (Args.New && Args.FromXml))
    return ToolUsageError();
  TToolGlobals globals;
  ToolOpen(Args.New ? std::string() : Args.Files[0], !Args.FromXml);
  // IN as OUT is a save of the document as it was read, not refused: what it held is kept as a
  // version like any file the tool replaces.
  if (Args.ToXml && Session().Protected())
    ToolError("%s", ToolText("N81", {Args.Files[0]}).c_str());
  ToolSave(Args.Files.back(), !Args.ToXml, Args.Backup);
  return 0;
}
