// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolImport.h"

#include "convert/uQVImport.h"
#include "convert/uQVImportCmd.h"
#include "convert/uQVImportTexts.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "tools/uToolCommon.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// import --from markdown|cherrytree SRC OUT (also --from=FORMAT)
int ToolImport(int Argc, char** Argv) {
  std::string from;
  std::vector<std::string> files;
  // Arguments start at Argv[2], past the program and the command name. The format comes as "--from
  // X" or "--from=X", and the last one given wins. A lone "-" counts as a file; any other dash
  // argument exits with 2.
  for (int i = 2; i < Argc; ++i) {
    const std::string arg = Argv[i];
    if (arg == "--from" && i + 1 < Argc)
      from = Argv[++i];
    else if (arg.rfind("--from=", 0) == 0)
      from = arg.substr(7);
    else if (arg.size() > 1 && arg[0] == '-') {
      ToolError("unknown option %s", arg.c_str());
      return 2;
    } else
      files.push_back(arg);
  }
  // A missing or unknown format, or any count of files other than two, is a usage error.
  if ((from != "markdown" && from != "cherrytree") || files.size() != 2) return ToolUsageError();
  TToolGlobals globals;
  // The words of what was left out come from the language document.
  Language->Load();
  const TQVImportTree tree = ReadImport(
      from == "markdown" ? TQVImportSource::Markdown : TQVImportSource::CherryTree, files[0]);
  TQVDocumentSession& session = Session();
  session.Open({});
  session.AddSource(files[0]);
  // The new document holds the imported notes alone, not the template's welcome note beside
  // them.
  TQVItemList* top = session.Data().GetNoticeRoot()->GetChildList();
  // Every top-level note the new document started with is removed before the import.
  top->RemoveBlock(0, top->Children.Count());
  // The tree goes in as XML through a TQVImportCmd under the root note's identifier, run by the
  // session's command list.
  session.Commands().Execute(
      std::make_unique<TQVImportCmd>(session.Data().GetNoticeRoot()->ID, tree.ToXml()));
  ToolSave(files[1]);
  std::printf("%s imported from %s into %s\n",
              ToolCount(tree.Notes.size(), "note", "notes").c_str(), files[0].c_str(),
              files[1].c_str());
  // A heading is printed only when something was skipped, then one indented line per skipped item,
  // in "ENG" texts.
  if (!tree.Skipped.empty()) std::printf("%s\n", ImportText(*Language, "N90", "ENG").c_str());
  for (const TQVImportSkip& skip : tree.Skipped)
    std::printf("  %s\n", ImportSkipText(*Language, skip, "ENG").c_str());
  return 0;
}
