// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolRecovery.h"

#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVRecoveryList.h"
#include "safety/uQVSafetyPaths.h"
#include "safety/uQVTerminalText.h"
#include "session/uQVDocumentSession.h"
#include "tools/uToolCommon.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// What keeps a journal from being restored as it is, or is worth knowing before.
std::string Remarks(const TQVJournalEntry& Entry) {
  // Every text that comes from a journal passes CleanTerminalText. A problem gets the "cannot be
  // restored: " prefix only when Restorable() is false.
  std::vector<std::string> remarks;
  if (!Entry.Problem.empty())
    remarks.push_back((Entry.Restorable() ? "" : "cannot be restored: ") +
                      CleanTerminalText(Entry.Problem));
  if (Entry.Locked) remarks.push_back("protected by a password");
  if (Entry.Program == TQVProcessState::Running) remarks.push_back("its program is running");
  // When the program's state is unknown, the remark names the computer the journal was written on.
  if (Entry.Program == TQVProcessState::Unknown)
    remarks.push_back("written on " + CleanTerminalText(Entry.Header.Process.Host));
  if (Entry.FileMissing) remarks.push_back("the file is gone from disk");
  if (Entry.FileChanged) remarks.push_back("the file changed on disk after the journal began");
  std::string text;
  // The remarks are joined with "; " and are empty when there is nothing to say.
  for (const std::string& remark : remarks)
    text += (text.empty() ? "" : "; ") + remark;
  return text;
}

} // namespace

// Rescue from a shell: the journals of unsaved work, and any of them as a data file.
int ToolRecovery(int Argc, char** Argv) {
  // Argv[2] is the action. "list" needs exactly three arguments and "restore N OUT" exactly five.
  // The journals are listed before the action is checked, even for a usage error.
  const std::string action = Argc > 2 ? Argv[2] : "";
  const std::vector<TQVJournalEntry> journals = ListJournals(RecoveryFolder());
  if (action == "list" && Argc == 3) {
    TToolGlobals globals;
    // The shown number is the index plus one, which restore turns back with number - 1.
    for (std::size_t i = 0; i < journals.size(); ++i) {
      const TQVJournalEntry& entry = journals[i];
      // The names come from files anybody with the user's rights can write: no escape
      // sequence of theirs reaches the terminal.
      const std::string document = !entry.Readable ? CleanTerminalText(entry.Path)
                                   : entry.Header.Document.empty()
                                       ? ToolText("N40")
                                       : CleanTerminalText(entry.Header.Document);
      std::printf("%zu\t%s\t%s\t%s", i + 1, document.c_str(),
                  entry.Readable ? ToolLocalTime(entry.Changed).c_str() : "-",
                  ToolCount(entry.Notes, "note", "notes").c_str());
      const std::string remarks = Remarks(entry);
      if (!remarks.empty()) std::printf("\t%s", remarks.c_str());
      std::printf("\n");
    }
    return 0;
  }
  if (action == "restore" && Argc == 5) {
    char* end = nullptr;
    // strtoul leaves end at the first character it did not use. "", "3x" and "0" are refused; "-1"
    // wraps to a huge number, which is larger than the list and so refused.
    const unsigned long number = std::strtoul(Argv[3], &end, 10);
    if (!end || *end || number == 0 || number > journals.size()) {
      ToolError("there is no recovery journal %s (see recovery list)", Argv[3]);
      return 1;
    }
    const std::string& path = journals[number - 1].Path;
    // A journal locked by a password is refused, not asked for.
    const std::string bytes = ReadJournalFile(path);
    TToolGlobals globals;
    const TQVJournalContents contents = Session().ReadJournalUnlocked(bytes, path);
    if (contents.Locked) throw EQVError("\"" + path + "\" was not opened.");
    TQVOpenRequest request;
    request.FileName = contents.Header.Document;
    request.Mode = TQVOpenMode::ReadOnly;
    // Fill replaces the normal read of the document: RestoreJournal feeds the journal's contents
    // through LoadDocument. The document is named by the journal's header and opened read-only,
    // and the result is saved to OUT.
    request.Fill = [&](TQVDocumentSession& Session) {
      RestoreJournal(
          contents, "the journal " + path,
          [&](const std::function<void(TQVAllData&)>& Read) { Session.LoadDocument(Read); });
    };
    Session().Open(request);
    Session().AddSource(path);
    ToolSave(Argv[4]);
    return 0;
  }
  // Any other action or argument count is a usage error.
  return ToolUsageError();
}
