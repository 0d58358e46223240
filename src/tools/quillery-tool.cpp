// quillery-tool: converts and inspects Quillery data files from the shell.

#include "core/uBuildInfo.h"
#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentStats.h"
#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "rtf/uRtfPlainTextSink.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVRecoveryList.h"
#include "safety/uQVSafetyPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

const char* const Usage =
    "usage: quillery-tool convert [--from-xml] [--xml] [--backup] IN OUT\n"
    "       quillery-tool convert --new [--xml] OUT\n"
    "       quillery-tool info [--from-xml] FILE\n"
    "       quillery-tool text [--from-xml] FILE\n"
    "       quillery-tool recovery list\n"
    "       quillery-tool recovery restore N OUT\n"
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
    "recovery list     prints one line per recovery journal: its number, the document\n"
    "                  (or untitled), the time of its last change and its number of\n"
    "                  notes, separated by tabs, and what stands in the way of restoring it.\n"
    "recovery restore  writes the document journal N holds as the data file OUT.\n";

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
  bool FromXml = false, ToXml = false, New = false, Backup = false;
};

bool Parse(int Argc, char** Argv, TArguments& Args) {
  for (int i = 2; i < Argc; ++i) {
    const std::string arg = Argv[i];
    if (arg == "--from-xml")
      Args.FromXml = true;
    else if (arg == "--xml")
      Args.ToXml = true;
    else if (arg == "--new")
      Args.New = true;
    else if (arg == "--backup")
      Args.Backup = true;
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

std::string LocalTime(std::int64_t Milliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(Milliseconds / 1000);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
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
  if (command != "recovery" && !Parse(Argc, Argv, args)) return 2;
  try {
    if (command == "recovery") return Recovery(Argc, Argv);
    if (command == "convert") return Convert(args);
    if (command == "info") return Info(args);
    if (command == "text") return Text(args);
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
