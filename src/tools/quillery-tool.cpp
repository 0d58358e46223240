// quillery-tool: converts and inspects Quillery data files from the shell.

#include "convert/uQVExport.h"
#include "convert/uQVExportTexts.h"
#include "convert/uQVImport.h"
#include "convert/uQVImportCmd.h"
#include "convert/uQVImportTexts.h"
#include "core/uBuildInfo.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVEventFIFO.h"
#include "find/uFindScan.h"
#include "find/uFindTextCache.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentStats.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "rtf/uRtfPlainTextSink.h"
#include "safety/uQVConflictCopies.h"
#include "safety/uQVFileLock.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVRecoveryList.h"
#include "safety/uQVSafetyPaths.h"
#include "safety/uQVVersions.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "spell/uQVDictionaries.h"
#include "spell/uQVPersonalWords.h"
#include "spell/uQVSpellChecker.h"
#include "spell/uQVSpellWords.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const Usage =
    "usage: quillery-tool convert [--from-xml] [--xml] [--backup] IN OUT\n"
    "       quillery-tool convert --new [--xml] OUT\n"
    "       quillery-tool info [--from-xml] FILE\n"
    "       quillery-tool text [--from-xml] FILE\n"
    "       quillery-tool find [--from-xml] [--case] [--words] [--regex] [--tasks] FILE QUERY\n"
    "       quillery-tool spell [--from-xml] FILE\n"
    "       quillery-tool versions list FILE\n"
    "       quillery-tool versions restore FILE N OUT\n"
    "       quillery-tool conflicts FILE\n"
    "       quillery-tool lock FILE\n"
    "       quillery-tool recovery list\n"
    "       quillery-tool recovery restore N OUT\n"
    "       quillery-tool export --to markdown|html|text [--note ID [--alone]] FILE OUT\n"
    "       quillery-tool import --from markdown|cherrytree SRC OUT\n"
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
    "         --tasks looks at the tasks only.\n"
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
    "recovery list     prints one line per recovery journal: its number, the document\n"
    "                  (or untitled), the time of its last change and its number of\n"
    "                  notes, separated by tabs, and what stands in the way of restoring it.\n"
    "recovery restore  writes the document journal N holds as the data file OUT.\n"
    "import   makes OUT a new document with the notes of SRC at the top level: a folder\n"
    "         of Markdown and text files, or a CherryTree document (.ctd or .ctb). What\n"
    "         was left out is listed; SRC is only read.\n";

struct TGlobalsScope {
  TEventFIFO Dispatcher;
  TGlobalsScope() {
    EventFIFO = &Dispatcher;
    CreateGlobals();
  }
  ~TGlobalsScope() {
    FreeGlobals();
    EventFIFO = nullptr;
  }
};

struct TArguments {
  std::vector<std::string> Files;
  bool FromXml = false, ToXml = false, New = false, Backup = false, Alone = false;
  bool MatchCase = false, WholeWords = false, Regex = false, Tasks = false;
  std::string To, Note; // export's --to and --note
};

bool Parse(int Argc, char** Argv, TArguments& Args) {
  bool options = true;
  for (int i = 2; i < Argc; ++i) {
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
    else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      std::fprintf(stderr, "quillery-tool: unknown option %s\n", arg.c_str());
      return false;
    } else
      Args.Files.push_back(arg);
  }
  return true;
}

int Convert(const TArguments& Args) {
  if (Args.Files.size() != (Args.New ? 1u : 2u) || (Args.New && Args.FromXml)) {
    std::fputs(Usage, stderr);
    return 2;
  }
  TGlobalsScope scope;
  LoadDocument(Args.New ? std::string() : Args.Files[0], !Args.FromXml);
  AllData->SaveToFile(Args.Files.back(), !Args.ToXml, Args.Backup);
  return 0;
}

int Info(const TArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml) {
    std::fputs(Usage, stderr);
    return 2;
  }
  TGlobalsScope scope;
  LoadDocument(Args.Files[0], !Args.FromXml);
  const TQVDocumentStats stats = CollectDocumentStats(*AllData);
  std::printf("notes: %zu\n", stats.Notices);
  std::printf("tasks: %zu\n", stats.Tasks);
  std::printf("deepest level: %zu\n", stats.DeepestLevel);
  std::printf("identifiers: %d to %d\n", static_cast<int>(stats.MinID),
              static_cast<int>(stats.MaxID));
  std::printf("format mark: %s\n", AllData->FormatMark.c_str());
  // What the file holds that a file written by the program would not.
  const TQVLoadReport& report = AllData->LoadReport;
  const struct {
    const char* Label;
    std::size_t Count;
  } findings[] = {{"notes put in place", report.MovedNotices},
                  {"parameters put in place", report.MovedParameters},
                  {"note lists whose notes were put in place", report.MergedLists},
                  {"elements left out", report.LeftOut},
                  {"repeated identifiers renewed", report.RepeatedIDs}};
  for (const auto& finding : findings)
    if (finding.Count) std::printf("%s: %zu\n", finding.Label, finding.Count);
  for (const std::string& example : report.Examples)
    std::printf("found: %s\n", example.c_str());
  if (report.Changed())
    std::printf("kept as it is by the first save over it: %s\n",
                TQVFileOperation::OriginalCopyName(Args.Files[0]).c_str());
  return 0;
}

int Text(const TArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml) {
    std::fputs(Usage, stderr);
    return 2;
  }
  TGlobalsScope scope;
  LoadDocument(Args.Files[0], !Args.FromXml);
  ForEachNoticePath(*AllData, [](const TQVNotice& Note, std::string_view Path) {
    const TQVParameter* body = Note.FindParameter("Note");
    const std::string text = body ? RtfToPlainText(body->Value) : std::string();
    for (std::size_t start = 0;;) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      std::fwrite(Path.data(), 1, Path.size(), stdout);
      std::fputs(": ", stdout);
      std::fwrite(text.data() + start, 1, end - start, stdout);
      std::fputc('\n', stdout);
      if (end == text.size()) break;
      start = end + 1;
    }
  });
  return 0;
}

int Find(const TArguments& Args) {
  if (Args.Files.size() != 2 || Args.New || Args.ToXml) {
    std::fputs(Usage, stderr);
    return 2;
  }
  const TFindQuery query(
      Args.Files[1],
      {.MatchCase = Args.MatchCase, .WholeWords = Args.WholeWords, .Regex = Args.Regex});
  if (!query.Error().empty()) throw EQVError("not a valid regular expression: " + query.Error());
  TGlobalsScope scope;
  LoadDocument(Args.Files[0], !Args.FromXml);
  TFindTextCache cache;
  TFindScan scan(query, *AllData->GetNoticeRoot(), Args.Tasks ? TFindScope::Tasks : TFindScope::All,
                 cache);
  std::vector<TFindResult> results;
  scan.Step(TFindScan::TClock::time_point::max(), results);
  for (const TFindResult& result : results)
    std::printf("%s [%zu]: %s\n", result.Path.c_str(), result.Hits, result.Snippet.Text.c_str());
  return 0;
}

int Spell(const TArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml) {
    std::fputs(Usage, stderr);
    return 2;
  }
  TGlobalsScope scope;
  Settings->Load();
  const std::vector<TQVDictionaryInfo> installed = InstalledDictionaries();
  const TQVDictionaryInfo* dictionary =
      ChooseDictionary(Settings->SpellDictionary, Settings->Language, installed);
  if (!dictionary) throw EQVError("no spelling dictionary is installed or chosen");
  TQVPersonalWords personal(PersonalWordsFileName());
  TQVSpellChecker checker(dictionary->AffPath, &personal);
  LoadDocument(Args.Files[0], !Args.FromXml);
  ForEachNoticePath(*AllData, [&checker](const TQVNotice& Note, std::string_view Path) {
    const TQVParameter* body = Note.FindParameter("Note");
    const std::u16string text = Utf8ToUtf16(body ? RtfToPlainText(body->Value) : std::string());
    for (const TQVWordSpan& span : SpellWords(text)) {
      const std::string word =
          Utf16ToUtf8(std::u16string_view(text).substr(span.Start, span.Length));
      if (checker.IsCorrect(word)) continue;
      std::fwrite(Path.data(), 1, Path.size(), stdout);
      std::printf(": %s\n", word.c_str());
    }
  });
  return 0;
}

// Who holds a file open, as its lock beside it says.
int Lock(const TArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml || Args.FromXml) {
    std::fputs(Usage, stderr);
    return 2;
  }
  const std::string path = TQVFileLock::LockPathFor(Args.Files[0]);
  std::printf("lock: %s\n", path.c_str());
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
  if (type == std::filesystem::file_type::not_found) {
    std::printf("state: free\n");
    return 0;
  }
  const std::optional<TQVLockOwner> owner = TQVFileLock::ReadLock(path);
  if (!owner) {
    // The program asks before it opens such a file, and never removes what lies there.
    std::printf("state: no lock of Quillery (%s)\n",
                type == std::filesystem::file_type::directory ? "a directory"
                : type == std::filesystem::file_type::symlink ? "a symbolic link"
                                                              : "unreadable or other text");
    return 0;
  }
  const auto value = [](const std::string& Text) {
    return Text.empty() ? "unknown" : Text.c_str();
  };
  std::printf("user: %s\n", value(owner->User));
  std::printf("computer: %s\n", value(owner->Host));
  std::printf("process: %lld\n", static_cast<long long>(owner->Pid));
  std::printf("since: %s\n", owner->Time > 0 ? LockTimeText(owner->Time).c_str() : "unknown");
  std::printf("state: %s\n", IsStaleOwner(*owner) ? "stale (its program is gone)" : "held");
  return 0;
}

std::string LocalTime(std::int64_t Milliseconds) {
  const auto seconds = static_cast<std::time_t>(Milliseconds / 1000);
  std::tm parts{};
  char text[64] = "?";
  if (localtime_r(&seconds, &parts)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

std::string NotesText(std::int64_t Notes) {
  return Notes < 0 ? std::string("?") : std::to_string(Notes);
}

// versions list FILE, versions restore FILE N OUT
int Versions(const TArguments& Args) {
  const bool list = Args.Files.size() == 2 && Args.Files[0] == "list";
  const bool restore = Args.Files.size() == 4 && Args.Files[0] == "restore";
  if ((!list && !restore) || Args.New || Args.ToXml || Args.FromXml || Args.Backup) {
    std::fputs(Usage, stderr);
    return 2;
  }
  const std::string& file = Args.Files[1];
  const std::vector<TQVVersion> versions = ListVersions(file);
  if (list) {
    if (versions.empty())
      std::fprintf(stderr, "quillery-tool: no older versions of \"%s\" in \"%s\"\n", file.c_str(),
                   VersionsFolderOfDocument(file).c_str());
    for (std::size_t i = 0; i < versions.size(); ++i)
      std::printf("%zu  %s  %llu bytes  %s notes  %s\n", i + 1, LocalTime(versions[i].Time).c_str(),
                  static_cast<unsigned long long>(versions[i].Size),
                  NotesText(versions[i].Notes).c_str(), versions[i].Path.c_str());
    return 0;
  }
  const std::string& number = Args.Files[2];
  std::size_t n = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
  if (error != std::errc() || end != number.data() + number.size() || n < 1 ||
      n > versions.size()) {
    std::fprintf(stderr, "quillery-tool: \"%s\" has no version %s; it has %zu\n", file.c_str(),
                 number.c_str(), versions.size());
    return 1;
  }
  const TQVVersion& version = versions[n - 1];
  const std::string& out = Args.Files[3];
  TGlobalsScope scope;
  Settings->Load();
  TQVVersionKeeper keeper(out, Settings->KeepVersions);
  const std::size_t notes = RestoreVersion(version, out);
  keeper.Commit(notes);
  if (keeper.Problem() != TQVVersionProblem::None)
    std::fprintf(stderr,
                 "quillery-tool: the replaced \"%s\" could not be kept as an older version%s%s\n",
                 out.c_str(), keeper.Detail().empty() ? "" : ": ", keeper.Detail().c_str());
  std::printf("version %zu of %s (%zu notes) written to %s\n", n, LocalTime(version.Time).c_str(),
              notes, out.c_str());
  return 0;
}

// The copies are found by name alone: FILE need not read, or even exist any more.
int Conflicts(const TArguments& Args) {
  if (Args.Files.size() != 1 || Args.New || Args.ToXml || Args.FromXml) {
    std::fputs(Usage, stderr);
    return 2;
  }
  for (const TQVConflictCopy& copy : FindConflictCopies(Args.Files[0])) {
    std::tm local{};
    localtime_r(&copy.Modified, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    std::printf("%s\t%llu\t%s\n", time, static_cast<unsigned long long>(copy.Size),
                copy.Path.c_str());
  }
  return 0;
}

// What keeps a journal from being restored as it is, or is worth knowing before.
std::string Remarks(const TQVJournalEntry& Entry) {
  std::vector<std::string> remarks;
  if (!Entry.Problem.empty())
    remarks.push_back((Entry.Restorable() ? "" : "cannot be restored: ") + Entry.Problem);
  if (Entry.Program == TQVProcessState::Running) remarks.push_back("its program is running");
  if (Entry.Program == TQVProcessState::Unknown)
    remarks.push_back("written on " + Entry.Header.Process.Host);
  if (Entry.FileMissing) remarks.push_back("the file is gone from disk");
  if (Entry.FileChanged) remarks.push_back("the file changed on disk after the journal began");
  std::string text;
  for (const std::string& remark : remarks)
    text += (text.empty() ? "" : "; ") + remark;
  return text;
}

// Rescue from a shell: the journals of unsaved work, and any of them as a data file.
int Recovery(int Argc, char** Argv) {
  const std::string action = Argc > 2 ? Argv[2] : "";
  const std::vector<TQVJournalEntry> journals = ListJournals(RecoveryFolder());
  if (action == "list" && Argc == 3) {
    for (std::size_t i = 0; i < journals.size(); ++i) {
      const TQVJournalEntry& entry = journals[i];
      const std::string document = !entry.Readable                 ? entry.Path
                                   : entry.Header.Document.empty() ? std::string("untitled")
                                                                   : entry.Header.Document;
      std::printf("%zu\t%s\t%s\t%zu notes", i + 1, document.c_str(),
                  entry.Readable ? LocalTime(entry.Changed).c_str() : "-", entry.Notes);
      const std::string remarks = Remarks(entry);
      if (!remarks.empty()) std::printf("\t%s", remarks.c_str());
      std::printf("\n");
    }
    return 0;
  }
  if (action == "restore" && Argc == 5) {
    char* end = nullptr;
    const unsigned long number = std::strtoul(Argv[3], &end, 10);
    if (!end || *end || number == 0 || number > journals.size()) {
      std::fprintf(stderr, "quillery-tool: there is no recovery journal %s (see recovery list)\n",
                   Argv[3]);
      return 1;
    }
    const std::string& path = journals[number - 1].Path;
    const std::string bytes = ReadJournalFile(path);
    const TQVJournalContents contents = ReadJournal(bytes);
    TGlobalsScope scope;
    RestoreJournal(contents, "the journal " + path,
                   [](const std::function<void(TQVAllData&)>& Read) { LoadDocument(Read); });
    AllData->SaveToFile(Argv[4], true, false);
    return 0;
  }
  std::fputs(Usage, stderr);
  return 2;
}

// export --to FORMAT [--note ID [--alone]] FILE OUT
int Export(const TArguments& Args) {
  TQVExportFormat format;
  if (Args.To == "markdown")
    format = TQVExportFormat::Markdown;
  else if (Args.To == "html")
    format = TQVExportFormat::Html;
  else if (Args.To == "text")
    format = TQVExportFormat::Text;
  else {
    std::fprintf(stderr, "quillery-tool: export needs --to markdown, html or text\n");
    return 2;
  }
  if (Args.Files.size() != 2 || Args.New || Args.ToXml || Args.Backup ||
      (Args.Alone && Args.Note.empty())) {
    std::fputs(Usage, stderr);
    return 2;
  }
  TGlobalsScope scope;
  Settings->Load();
  Language->Load();
  Language->Code = Settings->Language;
  LoadDocument(Args.Files[0], !Args.FromXml);
  const TQVBaseData* top = AllData;
  TQVExportScope what = TQVExportScope::All;
  if (!Args.Note.empty()) {
    std::int32_t id = 0;
    const TQVBaseData* note = TextToInt(Args.Note, id) ? AllData->FindByID(id) : nullptr;
    if (!note || !note->IsNotice() || (note->Kind & kfRoot)) {
      std::fprintf(stderr, "quillery-tool: \"%s\" has no note with the identifier %s\n",
                   Args.Files[0].c_str(), Args.Note.c_str());
      return 1;
    }
    top = note;
    what = Args.Alone ? TQVExportScope::Note : TQVExportScope::Branch;
  }
  TQVExportTexts texts = ExportTexts(*Language);
  texts.Title = std::filesystem::path(Args.Files[0]).stem().string();
  const TQVExportResult result = ExportNotes(*top, what, format, Args.Files[1], texts);
  std::printf("%zu notes", result.Notes);
  if (result.Pictures) std::printf(" and %zu pictures", result.Pictures);
  std::printf(" written to %s\n", Args.Files[1].c_str());
  return 0;
}

int Import(int Argc, char** Argv) {
  std::string from;
  std::vector<std::string> files;
  for (int i = 2; i < Argc; ++i) {
    const std::string arg = Argv[i];
    if (arg == "--from" && i + 1 < Argc)
      from = Argv[++i];
    else if (arg.rfind("--from=", 0) == 0)
      from = arg.substr(7);
    else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "quillery-tool: unknown option %s\n", arg.c_str());
      return 2;
    } else
      files.push_back(arg);
  }
  if ((from != "markdown" && from != "cherrytree") || files.size() != 2) {
    std::fputs(Usage, stderr);
    return 2;
  }
  TGlobalsScope scope;
  // The words of what was left out come from the language document.
  Language->Load();
  const TQVImportTree tree = ReadImport(
      from == "markdown" ? TQVImportSource::Markdown : TQVImportSource::CherryTree, files[0]);
  LoadDocument(std::string());
  TQVImportCmd(AllData->GetNoticeRoot()->ID, tree.ToXml()).Execute();
  AllData->SaveToFile(files[1], true, false);
  std::printf("%zu notes imported from %s into %s\n", tree.Notes.size(), files[0].c_str(),
              files[1].c_str());
  if (!tree.Skipped.empty()) std::printf("%s\n", ImportText(*Language, "N90", "ENG").c_str());
  for (const TQVImportSkip& skip : tree.Skipped)
    std::printf("  %s\n", ImportSkipText(*Language, skip, "ENG").c_str());
  return 0;
}

} // namespace

int main(int Argc, char** Argv) {
  if (Argc < 2) {
    std::fputs(Usage, stderr);
    return 2;
  }
  const std::string command = Argv[1];
  if (command == "--version") {
    std::printf("quillery-tool %s\n", QUILLERY_VERSION_STRING);
    return 0;
  }
  if (command == "--help" || command == "-h") {
    std::fputs(Usage, stdout);
    return 0;
  }
  TArguments args;
  // recovery and import read their own options.
  if (command != "recovery" && command != "import" && !Parse(Argc, Argv, args)) return 2;
  try {
    if (command == "recovery") return Recovery(Argc, Argv);
    if (command == "convert") return Convert(args);
    if (command == "info") return Info(args);
    if (command == "text") return Text(args);
    if (command == "find") return Find(args);
    if (command == "spell") return Spell(args);
    if (command == "versions") return Versions(args);
    if (command == "conflicts") return Conflicts(args);
    if (command == "lock") return Lock(args);
    if (command == "export") return Export(args);
    if (command == "import") return Import(Argc, Argv);
  } catch (const EQVError& error) {
    std::fprintf(stderr, "quillery-tool: %s\n", error.what());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "quillery-tool: %s\n", error.what());
    return 1;
  }
  std::fprintf(stderr, "quillery-tool: unknown command %s\n", command.c_str());
  std::fputs(Usage, stderr);
  return 2;
}
