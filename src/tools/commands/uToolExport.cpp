// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/commands/uToolExport.h"

#include "convert/uQVExport.h"
#include "convert/uQVExportTexts.h"
#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "model/uQVXML.h"
#include "program/uGlobalObjects.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "tools/uToolCommon.h"

#include <cstdio>
#include <filesystem>

// export --to FORMAT [--note ID [--alone]] FILE OUT
int ToolExport(const TToolArguments& Args) {
  TQVExportFormat format;
  // The format is checked before the other arguments, and an unknown --to exits with 2 under its
  // own message.
  if (Args.To == "markdown")
    format = TQVExportFormat::Markdown;
  else if (Args.To == "html")
    format = TQVExportFormat::Html;
  else if (Args.To == "text")
    format = TQVExportFormat::Text;
  else {
    ToolError("export needs --to markdown, html or text");
    return 2;
  }
  // --alone only has a meaning together with --note.
  if (Args.Files.size() != 2 || Args.New || Args.ToXml || Args.Backup ||
      (Args.Alone && Args.Note.empty()))
    return ToolUsageError();
  TToolGlobals globals;
  // The export's fixed texts come from ExportTexts, which reads the language loaded here and set
  // to the user's chosen code.
  Settings->Load();
  Language->Load();
  Language->Code = Settings->Language;
  ToolOpen(Args.Files[0], !Args.FromXml);
  // Asked for on the command line, so done; but said, since the program's windows ask first.
  if (Session().Protected()) ToolError("%s", ToolText("N81", {Args.Files[0]}).c_str());
  const TQVBaseData* top = AllData;
  TQVExportScope what = TQVExportScope::All;
  if (!Args.Note.empty()) {
    std::int32_t id = 0;
    // Text that is not a number, an unknown identifier, an item that is not a note, and the root
    // all get the same message and exit 1.
    const TQVBaseData* note = TextToInt(Args.Note, id) ? AllData->FindByID(id) : nullptr;
    if (!note || !note->IsNotice() || (note->Kind & kfRoot)) {
      ToolError("\"%s\" has no note with the identifier %s", Args.Files[0].c_str(),
                Args.Note.c_str());
      return 1;
    }
    top = note;
    // --alone writes just that note; without it the note goes out with its branch below it.
    what = Args.Alone ? TQVExportScope::Note : TQVExportScope::Branch;
  }
  TQVExportTexts texts = ExportTexts(*Language);
  // The title is the file name without its folder or extension.
  texts.Title = std::filesystem::path(Args.Files[0]).stem().string();
  TQVExportResult result;
  // result is filled inside the callback, so its counts can still be printed once ToolWriteFile
  // returns.
  ToolWriteFile(Args.Files[1], TQVOutputKind::Other, [&] {
    result = ExportNotes(*top, what, format, Args.Files[1], texts);
    return result.Notes;
  });
  std::printf("%s", ToolCount(result.Notes, "note", "notes").c_str());
  // Pictures are mentioned only when there were any.
  if (result.Pictures)
    std::printf(" and %s", ToolCount(result.Pictures, "picture", "pictures").c_str());
  std::printf(" written to %s\n", Args.Files[1].c_str());
  return 0;
}
