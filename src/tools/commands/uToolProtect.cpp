// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolProtect.h"

#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "protect/uQVSecret.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVSettings.h"
#include "tools/uToolCommon.h"
#include "tools/uToolPassword.h"

namespace {

// Opens FILE for writing, locked, asking for its password when it has one.
TQVDocumentSession& OpenForChange(const std::string& FileName) {
  // The file is opened normally, locked, and KeepVersions follows the user's settings. A cancelled
  // open or a read-only result throws N55 before anything changes.
  Settings->Load();
  TQVDocumentSession& session = Session();
  session.Options.KeepVersions = Settings->KeepVersions;
  TQVOpenRequest request;
  request.FileName = FileName;
  if (session.Open(request) == TQVOpenResult::Cancelled || session.ReadOnly())
    throw EQVError(ToolText("N55", {FileName}));
  return session;
}

// Protect asks for a new password, told whether the file is already protected. Unprotecting a file
// without protection prints N80, exits 0 and writes nothing.
int Change(const TToolArguments& Args, bool Protect) {
  if (Args.Files.size() != 1) return ToolUsageError();
  TToolGlobals globals;
  TQVDocumentSession& session = OpenForChange(Args.Files[0]);
  std::unique_ptr<TQVPassword> password;
  if (Protect)
    password = ToolNewPassword(session.Protected());
  else if (!session.Protected()) {
    ToolError("%s", ToolText("N80", {Args.Files[0]}).c_str());
    return 0;
  }
  // A null password removes protection. SetPassword saves, and a failed save throws.
  const TQVProtectResult result = session.SetPassword(password.get());
  if (!result.Save.Saved) throw EQVError("\"" + Args.Files[0] + "\" was not written.");
  // The counts of copies protected and removed are reported only when nonzero.
  if (result.CopiesProtected > 0)
    ToolError("%s",
              ToolText("N78", {Args.Files[0], std::to_string(result.CopiesProtected)}).c_str());
  if (result.CopiesRemoved > 0)
    ToolError("%s", ToolText("N79", {Args.Files[0], std::to_string(result.CopiesRemoved)}).c_str());
  return 0;
}

} // namespace

int ToolProtect(const TToolArguments& Args) {
  return Change(Args, true);
}

int ToolUnprotect(const TToolArguments& Args) {
  return Change(Args, false);
}
