// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolConvert.h"

#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentStats.h"
#include "program/uGlobalObjects.h"
#include "tools/uToolCommon.h"

int ToolConvert(const TToolArguments& Args) {
  if (Args.Files.size() != (Args.New ? 1u : 2u) || (Args.New && Args.FromXml))
    return ToolUsageError();
  TToolGlobals globals;
  LoadDocument(Args.New ? std::string() : Args.Files[0], !Args.FromXml);
  // IN as OUT is a save of the document as it was read, not refused: what it held is kept as a
  // version like any file the tool replaces.
  TToolOutput output(Args.Files.back(), {}, TQVOutputKind::Document);
  AllData->SaveToFile(Args.Files.back(), !Args.ToXml, Args.Backup);
  output.Commit(CollectDocumentStats(*AllData).Notices);
  return 0;
}
