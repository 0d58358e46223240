#include "tools/commands/uToolConvert.h"

#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "tools/uToolCommon.h"

int ToolConvert(const TToolArguments& Args) {
  if (Args.Files.size() != (Args.New ? 1u : 2u) || (Args.New && Args.FromXml))
    return ToolUsageError();
  TToolGlobals globals;
  LoadDocument(Args.New ? std::string() : Args.Files[0], !Args.FromXml);
  AllData->SaveToFile(Args.Files.back(), !Args.ToXml, Args.Backup);
  return 0;
}
