// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/uToolCommon.h"

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "program/uGlobalObjects.h"
#include "safety/uQVOutputGuard.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVCountText.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "tools/uToolPassword.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

// Printed as it stands by ToolUsageError and --help. It is kept in step with ParseToolArguments by
// hand: an option named here that the parser lacks is refused as unknown.
const char* const ToolUsage =
    "usage: quillery-tool convert [--from-xml] [--xml] [--backup] IN OUT\n"
    "       quillery-tool convert --new [--xml] OUT\n"
    "       quillery-tool info [--from-xml] FILE\n"
    "       quillery-tool text [--from-xml] FILE\n"
    "       quillery-tool find [--from-xml] [--case] [--words] [--regex] [--tasks|--trash]\n"
    "                          [--tag NAME]... FILE [QUERY]\n"
    "       quillery-tool spell [--from-xml] FILE\n"
    "       quillery-tool versions list FILE\n"
    "       quillery-tool versions restore FILE N OUT\n"
    "       quillery-tool conflicts FILE\n"
    "       quillery-tool lock FILE\n"
    "       quillery-tool protect FILE\n"
    "       quillery-tool unprotect FILE\n"
    "       quillery-tool recovery list\n"
    "       quillery-tool recovery restore N OUT\n"
    "       quillery-tool export --to markdown|html|text [--note ID [--alone]] FILE OUT\n"
    "       quillery-tool import --from markdown|cherrytree SRC OUT\n"
    "       quillery-tool merge [--other NAME] BASE OURS THEIRS [-o OUT]\n"
    "       quillery-tool --version\n"
    "\n"
    "convert  loads IN (a data file, or with --from-xml a plain XML export) and writes OUT\n"
    "         compressed, or with --xml as plain XML; --new writes a new document instead.\n"
    "         OUT is replaced only once the new file is complete; --backup keeps the\n"
    "         previous OUT as OUT.bak.\n"
    "info     prints the number of notes and tasks, the deepest level, the identifier\n"
    "         range and the format mark of FILE, and what in it is out of place or not\n"
    "         understood.\n"
    "text     prints the visible text of every note, in tree order, each line led by the\n"
    "         note's caption path and a colon, as grep shows file names.\n"
    "find     prints every note that holds QUERY, in tree order, one a line: the note's\n"
    "         caption path, its number of hits in brackets, a colon and the line of text\n"
    "         around the first hit. The words of QUERY must all occur, in any order;\n"
    "         \"quoted words\" together. Case and accents count only with --case;\n"
    "         --words wants whole words, --regex takes QUERY as one regular expression,\n"
    "         --tasks looks at the tasks only, --trash at the notes in the trash only\n"
    "         (which text, find and every other command leave out). tag:NAME in QUERY,\n"
    "         or --tag NAME, wants notes with that tag (tag:\"two words\" for a name\n"
    "         with blanks); with --tag, QUERY may be left out.\n"
    "spell    prints the misspelt words of every note, each led by the note's caption\n"
    "         path and a colon, with the dictionary the program would use (the options'\n"
    "         choice, or the one of the program's language) and the personal dictionary.\n"
    "export   writes the notes of FILE to OUT: a new folder of Markdown files (one a note,\n"
    "         sub-notes in a folder of the same name, pictures in attachments/), one HTML\n"
    "         page, or one text file. --note writes the note with that identifier and its\n"
    "         sub-notes, with --alone the note alone. Nothing is left at OUT on an error.\n"
    "versions list prints the older versions the program keeps of FILE, newest first, one\n"
    "         a line: number, time saved, size, notes and where the version lies.\n"
    "versions restore writes version N of FILE (a number that list prints) to OUT,\n"
    "         byte for byte, once it has been read back; an OUT that is replaced is kept\n"
    "         as an older version of OUT first.\n"
    "conflicts\n"
    "         lists the conflict copies of FILE that sync tools (or Quillery) left beside\n"
    "         it, newest first: the time of each copy, its size in bytes and its path,\n"
    "         separated by tabs.\n"
    "lock     tells whether a program holds FILE open: who, on which computer, which\n"
    "         process and since when (UTC), and whether that lock is stale.\n"
    "protect  protects FILE by a password, or changes its password: the new one is read\n"
    "         from --new-password-file (or --password-file when FILE has none yet), or\n"
    "         typed twice. The older versions and the backup kept in clear are protected\n"
    "         too.\n"
    "unprotect removes the password of FILE: it is written in clear again.\n"
    "recovery list     prints one line per recovery journal: its number, the document\n"
    "                  (or untitled), the time of its last change and its number of\n"
    "                  notes, separated by tabs, and what stands in the way of restoring it.\n"
    "recovery restore  writes the document journal N holds as the data file OUT.\n"
    "merge    joins the changes OURS and THEIRS made to BASE, the file both grew from,\n"
    "         note by note, and writes the result over OURS (or to OUT): git's merge\n"
    "         driver. Nothing is lost: a note changed differently on both sides is kept\n"
    "         in both versions, THEIRS' beside OURS' captioned as the other version of\n"
    "         NAME (another computer without --other). Exit 0 when merged, 1 when notes\n"
    "         were kept in both versions. A BASE of \"-\" or an empty file: the newest\n"
    "         older version both can have grown from, else none (then nothing is\n"
    "         deleted). What could not be joined is listed on stderr.\n"
    "import   makes OUT a new document with the notes of SRC at the top level: a folder\n"
    "         of Markdown and text files, or a CherryTree document (.ctd or .ctb). What\n"
    "         was left out is listed; SRC is only read.\n"
    "\n"
    "Every command that writes OUT keeps a file it replaces there as an older version of\n"
    "OUT first (see versions list OUT), and refuses an OUT that is a file it reads, by\n"
    "whatever path or link.\n"
    "\n"
    "A protected FILE (or journal) is opened with the password in the first line of the\n"
    "file --password-file names, or typed at the terminal without echo; never as an\n"
    "argument. A wrong password ends the command with exit status 1.\n";

// Argv[1] is the command, so parsing starts at 2. The password options were already taken out by
// TakePasswordOptions.
bool ParseToolArguments(int Argc, char** Argv, TToolArguments& Args) {
  // After "--", every argument is a file, even one that starts with '-'.
  bool options = true;
  for (int i = 2; i < Argc; ++i) {
    // An option that takes a value consumes the next argument only if there is one. A trailing
    // "--to" falls through to the unknown-option branch, and --other shares the Note field with
    // --note. A repeated flag is harmless, and a repeated valued option keeps the last value,
    // except --tag, which collects.
    const std::string arg = Argv[i];
    if (!options)
      Args.Files.push_back(arg);
    else if (arg == "--")
      options = false;
    else if (arg == "--case")
      Args.MatchCase = true;
    else if (arg == "--words")
      Args.WholeWords = true;
    else if (arg == "--regex")
      Args.Regex = true;
    else if (arg == "--tasks")
      Args.Tasks = true;
    else if (arg == "--trash")
      Args.Trash = true;
    else if (arg == "--from-xml")
      Args.FromXml = true;
    else if (arg == "--xml")
      Args.ToXml = true;
    else if (arg == "--new")
      Args.New = true;
    else if (arg == "--backup")
      Args.Backup = true;
    else if (arg == "--alone")
      Args.Alone = true;
    else if ((arg == "--to" || arg == "--note") && i + 1 < Argc)
      (arg == "--to" ? Args.To : Args.Note) = Argv[++i];
    else if (arg == "--other" && i + 1 < Argc)
      Args.Note = Argv[++i];
    else if (arg == "--tag" && i + 1 < Argc)
      Args.Tags.push_back(Argv[++i]);
    else if (arg == "-o" && i + 1 < Argc)
      Args.Output = Argv[++i];
    else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      // A lone "-" is a file argument; any other leading dash not matched above is an error.
      ToolError("unknown option %s", arg.c_str());
      return false;
    } else
      Args.Files.push_back(arg);
  }
  // Files keep their command-line order; each command checks their count itself.
  return true;
}

int ToolUsageError() {
  std::fputs(ToolUsage, stderr);
  // Exit code 2 marks a misuse, apart from the 1 of a failed command.
  return 2;
}

// The text is formatted twice: first to measure with a null buffer, then into the string. The
// va_copy is needed because a va_list used by vsnprintf cannot be used again. Size+1 lets the
// terminator land in the string's own storage. A negative length from a bad format leaves just the
// prefix.
void ToolError(const char* Format, ...) {
  std::va_list args, again;
  va_start(args, Format);
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, Format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, Format, again);
  va_end(again);
  std::fprintf(stderr, "quillery-tool: %s\n", text.c_str());
}

std::string ToolLocalTime(std::int64_t Milliseconds) {
  // Division truncates toward zero: 1500 ms gives second 1. If localtime_r fails, the buffer keeps
  // its "?".
  const auto seconds = static_cast<std::time_t>(Milliseconds / 1000);
  std::tm parts{};
  char text[64] = "?";
  if (localtime_r(&seconds, &parts)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// The order matters. The dispatcher becomes the global EventFIFO before CreateGlobals, and the
// questions are attached once the session exists, so password prompts reach TToolQuestions.
TToolGlobals::TToolGlobals()
    : FDispatcher(std::make_unique<TEventFIFO>()), FQuestions(std::make_unique<TToolQuestions>()) {
  EventFIFO = FDispatcher.get();
  CreateGlobals();
  Session().SetQuestions(FQuestions.get());
}

TToolGlobals::~TToolGlobals() {
  // The globals are freed before EventFIFO is cleared. The members, FQuestions among them, are
  // destroyed only after this body, so the session never points at a freed questions object while
  // it lives.
  FreeGlobals();
  EventFIFO = nullptr;
}

std::string ToolCount(std::uint64_t Count, const char* One, const char* Many) {
  // ByCount picks the word: 1 gives "1 note", 0 or 3 give "0 notes" or "3 notes".
  return std::to_string(Count) + ' ' + ByCount(Count, One, Many);
}

std::string ToolNoCaption() {
  // Without the globals, the empty string is returned. The text is taken in "ENG" whatever the
  // user's language setting.
  if (!Language) return {};
  Language->Load();
  return GetNoCaptionText(*Language, "ENG");
}

std::string ToolText(const char* Key, std::initializer_list<std::string_view> Values) {
  // Without the globals, the key itself is returned, e.g. "N71". Settings and language are loaded
  // only while the dialogs section is absent, so later calls do not reload them.
  if (!Language || !Settings) return Key;
  if (!Language->Dialogs) {
    Settings->Load();
    Language->Load();
  }
  return FillText(Language->GetTextIn(Settings->Language, TQVLanguageSection::Dialogs, "Tool", Key),
                  Values);
}

namespace {

// Runs Write through the session, its refusals in the user's language; then says where what
// the write replaced is kept.
void Guarded(const std::string& Output, const std::function<TQVSaveResult()>& Write) {
  // Settings are read before every write, so KeepVersions follows the user's current choice.
  Settings->Load();
  TQVDocumentSession& session = Session();
  session.Options.KeepVersions = Settings->KeepVersions;
  TQVSaveResult result;
  // Only these two refusals are put into the user's words; any other exception passes on unchanged
  // to main's catch, which prints it and exits 1.
  try {
    result = Write();
  } catch (const EQVOutputIsSource& refused) {
    throw EQVError(ToolText("N10", {refused.Output, refused.Source}));
  } catch (const EQVFileHeld& held) {
    throw EQVError(held.Holder
                       ? ToolText("N50", {held.FileName, held.Holder->User, held.Holder->Host})
                       : ToolText("N55", {held.FileName}));
  }
  // A write that returns unsaved without throwing is an error too. After a save, at most one line
  // goes to stderr. A version problem outranks the note of where the old file was kept, and
  // ForeignFolder gets its own detail text N35 in place of VersionDetail.
  if (!result.Saved) throw EQVError(ToolText("N60", {Output}));
  if (result.VersionProblem == TQVVersionProblem::ForeignFolder)
    ToolError("%s", ToolText("N30", {Output, ToolText("N35")}).c_str());
  else if (result.VersionProblem != TQVVersionProblem::None)
    ToolError("%s", ToolText("N30", {Output, result.VersionDetail}).c_str());
  else if (!result.VersionKept.empty())
    ToolError("%s", ToolText("N20", {Output, result.VersionKept}).c_str());
}

} // namespace

// Read-only mode: any result other than Cancelled counts as opened.
void ToolOpen(const std::string& FileName, bool Compressed) {
  TQVOpenRequest request;
  request.FileName = FileName;
  request.Mode = TQVOpenMode::ReadOnly;
  request.Compressed = Compressed;
  if (Session().Open(request) == TQVOpenResult::Cancelled)
    throw EQVError("\"" + FileName + "\" was not opened.");
}

void ToolSave(const std::string& Output, bool Compressed, bool Backup) {
  Guarded(Output, [&] {
    // MakeBackup is set inside Write, so it is applied after Guarded has loaded the settings and
    // set KeepVersions.
    Session().Options.MakeBackup = Backup;
    return Session().Save(Output, Compressed);
  });
}

void ToolWriteFile(const std::string& Output, TQVOutputKind Kind,
                   const std::function<std::size_t()>& Write) {
  // Kind is passed through as it stands; Write's note count goes to WriteFile, and Guarded adds
  // only the error handling.
  Guarded(Output, [&] { return Session().WriteFile(Output, Kind, Write); });
}
