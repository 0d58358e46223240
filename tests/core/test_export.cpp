// SPDX-License-Identifier: GPL-3.0-or-later
// Notes written out as a Markdown folder, an HTML page and a text file: a small document
// against the expected files beside it, the three scopes, names, and what goes wrong.

#include "convert/uQVExport.h"
#include "convert/uQVExportTexts.h"
#include "core/uQVError.h"
#include "model/uQVNotData.h"
#include "model/uQVNoteLinks.h"
#include "settings/uQVLanguage.h"
#include "uTestFileSystem.h"
#include "uTestGlobals.h"
#include "uToolRun.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>

namespace fs = std::filesystem;

namespace {

const std::string Fixture = std::string(QV_TEST_DATA_DIR) + "/export/notes.xml";
const std::string Expected = std::string(QV_TEST_DATA_DIR) + "/export/expected";

struct TRun {
  int Code;
  std::string Out, Err;
};

TRun Tool(const std::string& Arguments, const TTempFolder&) {
  const TToolRun run = RunTool(Arguments);
  return {run.Code, run.Out, run.Err};
}

// Every file below Folder by its relative path, with its bytes; folders with an empty text
// and a trailing "/".
std::map<std::string, std::string> Tree(const fs::path& Folder) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(Folder)) {
    const std::string name = fs::relative(entry.path(), Folder).string();
    if (entry.is_directory())
      tree[name + "/"] = "";
    else
      tree[name] = ReadFileBytes(entry.path().string());
  }
  return tree;
}

// What is left in Folder besides the tool's own stderr file.
std::vector<std::string> Leftovers(const TTempFolder& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder.Path))
    if (entry.path().filename() != "stderr.txt") names.push_back(entry.path().filename());
  return names;
}

} // namespace

// The golden files: the small document exported by the tool matches them byte for byte.
TEST(Export, GoldenFiles) {
  TTempFolder folder;
  const std::string md = folder.File("md"), html = folder.File("notes.html"),
                    text = folder.File("notes.txt");
  const TRun markdown = Tool("export --to markdown --from-xml " + Fixture + " " + md, folder);
  ASSERT_EQ(markdown.Code, 0) << markdown.Err;
  EXPECT_EQ(markdown.Out, "7 notes and 1 picture written to " + md + "\n");
  const auto got = Tree(md), want = Tree(Expected + "/markdown");
  EXPECT_EQ(got.size(), want.size());
  for (const auto& [name, bytes] : want) {
    ASSERT_TRUE(got.count(name)) << "missing: " << name;
    EXPECT_EQ(got.at(name), bytes) << name;
  }
  ASSERT_EQ(Tool("export --to html --from-xml " + Fixture + " " + html, folder).Code, 0);
  EXPECT_EQ(ReadFileBytes(html), ReadFileBytes(Expected + "/notes.html"));
  ASSERT_EQ(Tool("export --to text --from-xml " + Fixture + " " + text, folder).Code, 0);
  EXPECT_EQ(ReadFileBytes(text), ReadFileBytes(Expected + "/notes.txt"));
}

// A note with its sub-notes, and a note alone.
TEST(Export, Scopes) {
  TTempFolder folder;
  const TRun branch =
      Tool("export --to markdown --note 3 --from-xml " + Fixture + " " + folder.File("b"), folder);
  ASSERT_EQ(branch.Code, 0) << branch.Err;
  EXPECT_EQ(Tree(folder.Path / "b").size(), 6u); // three notes, a folder, attachments with one
  EXPECT_TRUE(fs::exists(folder.Path / "b/01 Garden/02 Roses.md"));

  // A folder named with a trailing "/" is made beside, not inside, itself.
  const TRun slash = Tool("export --to markdown --note 4 --alone --from-xml " + Fixture + " " +
                              folder.File("s") + "/",
                          folder);
  ASSERT_EQ(slash.Code, 0) << slash.Err;
  EXPECT_TRUE(fs::exists(folder.Path / "s/01 Roses.md"));

  const TRun alone =
      Tool("export --to text --note 3 --alone --from-xml " + Fixture + " " + folder.File("a.txt"),
           folder);
  ASSERT_EQ(alone.Code, 0) << alone.Err;
  const std::string text = ReadFileBytes(folder.File("a.txt"));
  EXPECT_EQ(text.rfind("Garden\n======\n", 0), 0u);
  EXPECT_EQ(text.find("Roses"), std::string::npos);

  const TRun sub =
      Tool("export --to html --note 4 --from-xml " + Fixture + " " + folder.File("r.html"), folder);
  ASSERT_EQ(sub.Code, 0) << sub.Err;
  const std::string page = ReadFileBytes(folder.File("r.html"));
  EXPECT_NE(page.find("<h1>Roses</h1>"), std::string::npos); // its own top
  EXPECT_EQ(page.find("Garden"), std::string::npos);
}

// Errors: one line, a non-zero exit, and nothing left behind.
TEST(Export, ToolErrors) {
  TTempFolder folder;
  fs::create_directory(folder.Path / "full");
  WriteFileBytes(folder.File("full/mine.txt"), "keep me");
  const struct {
    std::string Arguments;
    int Code;
    std::string Error;
  } cases[] = {
      {"--to markdown --from-xml " + Fixture + " " + folder.File("full"), 1,
       "quillery-tool: \"" + folder.File("full") +
           "\" already exists; choose a new or an empty folder\n"},
      {"--to html --from-xml " + Fixture + " " + folder.File("full"), 1,
       "quillery-tool: \"" + folder.File("full") + "\" is a folder; give the name of a file\n"},
      {"--to markdown --from-xml " + Fixture + " " + folder.File("no/such/md"), 1, ""},
      {"--to html --from-xml " + Fixture + " " + folder.File("no/such.html"), 1, ""},
      {"--to text --from-xml " + Fixture + " /dev/null/x.txt", 1, ""},
      {"--to text --note 99 --from-xml " + Fixture + " " + folder.File("x.txt"), 1,
       "quillery-tool: \"" + Fixture + "\" has no note with the identifier 99\n"},
      {"--to text --note 2 --from-xml " + Fixture + " " + folder.File("x.txt"), 1,
       "quillery-tool: \"" + Fixture + "\" has no note with the identifier 2\n"},
      {"--to pdf " + Fixture + " " + folder.File("x.pdf"), 2,
       "quillery-tool: export needs --to markdown, html or text\n"},
      {"--to text " + folder.File("missing.qvx") + " " + folder.File("x.txt"), 1, ""},
  };
  for (const auto& c : cases) {
    const TRun run = Tool("export " + c.Arguments, folder);
    EXPECT_EQ(run.Code, c.Code) << c.Arguments;
    if (!c.Error.empty()) {
      EXPECT_EQ(run.Err, c.Error) << c.Arguments;
    }
    if (c.Code == 1) {
      EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
    std::vector<std::string> left = Leftovers(folder);
    EXPECT_EQ(left, std::vector<std::string>{"full"}) << c.Arguments;
    EXPECT_EQ(ReadFileBytes(folder.File("full/mine.txt")), "keep me");
  }
  // An empty folder is taken.
  fs::create_directory(folder.Path / "empty");
  EXPECT_EQ(
      Tool("export --to markdown --from-xml " + Fixture + " " + folder.File("empty"), folder).Code,
      0);
  EXPECT_TRUE(fs::exists(folder.Path / "empty/01 Garden.md"));
}

using ExportRun = TGlobalsTest;

// A cancelled export leaves nothing, in every format; a file it would replace stays.
TEST_F(ExportRun, CancelLeavesNothing) {
  LoadDocument(Fixture, false);
  for (const TQVExportFormat format :
       {TQVExportFormat::Markdown, TQVExportFormat::Html, TQVExportFormat::Text}) {
    TTempFolder folder;
    const std::string out = folder.File(format == TQVExportFormat::Markdown ? "md" : "old.txt");
    if (format == TQVExportFormat::Text) WriteFileBytes(out, "old");
    std::size_t calls = 0;
    const TQVExportResult result = ::ExportNotes(*AllData, TQVExportScope::All, format, out, {},
                                                 [&](std::size_t Done, std::size_t Total) {
                                                   EXPECT_EQ(Done, ++calls);
                                                   EXPECT_EQ(Total, 7u);
                                                   return Done < 3;
                                                 });
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(calls, 3u);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Path))
      left.push_back(entry.path().filename());
    EXPECT_EQ(left, format == TQVExportFormat::Text ? std::vector<std::string>{"old.txt"}
                                                    : std::vector<std::string>{});
    if (format == TQVExportFormat::Text) {
      EXPECT_EQ(ReadFileBytes(out), "old");
    }
  }
}

// A tree too deep for folders is refused with a message and leaves nothing; the page and the
// text file of a tree 100,000 notes deep are written without running out of stack.
TEST_F(ExportRun, DeepTrees) {
  OpenTemplate();
  TQVBaseItem* note = Welcome();
  for (int i = 0; i < 100000; ++i)
    note = note->CreateChild();
  TTempFolder folder;
  try {
    ::ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Markdown, folder.File("md"));
    ADD_FAILURE() << "no error";
  } catch (const EQVError& error) {
    EXPECT_NE(std::string(error.what()).find("too deep"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(fs::is_empty(folder.Path));
  const TQVExportResult html =
      ::ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Html, folder.File("deep.html"));
  EXPECT_EQ(html.Notes, 100001u);
  EXPECT_EQ(
      ::ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Text, folder.File("deep.txt"))
          .Notes,
      100001u);
}

// Folders deeper than the writer keeps handles for are reached by relative names, and every
// note still lands in its own folder.
TEST_F(ExportRun, FoldersBelowOpenHandles) {
  OpenTemplate();
  TQVBaseItem* note = Welcome();
  std::string path = "01 Welcome";
  for (int i = 0; i < 150; ++i) {
    TQVBaseItem* child = note->CreateChild();
    child->SetParameter("Caption", "d" + std::to_string(i));
    // A sibling after the chain: the walk comes back up through every level.
    note->CreateChild()->SetParameter("Caption", "s");
    note = child;
    path += "/01 d" + std::to_string(i);
  }
  TTempFolder folder;
  const TQVExportResult result =
      ::ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Markdown, folder.File("md"));
  EXPECT_EQ(result.Notes, 301u);
  const fs::path md = folder.Path / "md";
  EXPECT_TRUE(fs::exists(md / (path + ".md"))) << path;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(md))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 301u);
  EXPECT_TRUE(fs::exists(md / "01 Welcome/01 d0/01 d1/02 s.md"));
}

// A disk that fills up while the files are written: the error names why, and nothing is left.
TEST_F(ExportRun, FullDiskLeavesNothing) {
  if (!PrivateMountsAvailable())
    GTEST_SKIP() << "mounting a small file system needs root (CAP_SYS_ADMIN)";
  OpenTemplate();
  for (int i = 0; i < 400; ++i)
    Root()->CreateChild()->SetParameter("Caption", "n" + std::to_string(i));
  TTempFolder folder;
  const std::string disk = folder.File("disk");
  fs::create_directory(disk);
  const TTestMount mount = TTestMount::SmallDisk(disk, 256 << 10);
  ASSERT_TRUE(mount.Ok());
  try {
    ::ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Markdown, disk + "/md");
    ADD_FAILURE() << "no error";
  } catch (const EQVError& error) {
    // Said by the worker that wrote a note's file.
    const std::string what = error.what();
    EXPECT_NE(what.find(".md\": " + std::string(std::strerror(ENOSPC))), std::string::npos) << what;
  }
  EXPECT_TRUE(fs::is_empty(disk));
}

// Exports follow the user's umask, as saves of the data file do, and whatever they replace keeps
// its mode: a private folder or file stays private.
TEST_F(ExportRun, ModesFollowTheUmaskAndTheReplaced) {
  LoadDocument(Fixture, false);
  struct TUmask {
    mode_t Old;
    explicit TUmask(mode_t Mask) : Old(::umask(Mask)) {}
    ~TUmask() { ::umask(Old); }
  };
  const auto modeOf = [](const fs::path& Path) {
    struct stat info {};
    EXPECT_EQ(::lstat(Path.c_str(), &info), 0) << Path;
    return info.st_mode & 07777;
  };
  // The modes of everything in a Markdown folder, by kind.
  const auto folderModes = [&](const fs::path& Top) {
    std::map<std::string, std::set<mode_t>> modes;
    for (const auto& entry : fs::recursive_directory_iterator(Top))
      modes[entry.is_directory() ? "folders" : "files"].insert(modeOf(entry.path()));
    return modes;
  };
  const auto exportTo = [&](TQVExportFormat Format, const fs::path& Out) {
    ::ExportNotes(*AllData, TQVExportScope::All, Format, Out.string());
  };
  TTempFolder folder;
  {
    const TUmask mask(077);
    exportTo(TQVExportFormat::Html, folder.Path / "new.html");
    exportTo(TQVExportFormat::Text, folder.Path / "new.txt");
    exportTo(TQVExportFormat::Markdown, folder.Path / "md");
    EXPECT_EQ(modeOf(folder.Path / "new.html"), 0600u);
    EXPECT_EQ(modeOf(folder.Path / "new.txt"), 0600u);
    EXPECT_EQ(modeOf(folder.Path / "md"), 0700u);
    const std::map<std::string, std::set<mode_t>> want{{"files", {0600}}, {"folders", {0700}}};
    EXPECT_EQ(folderModes(folder.Path / "md"), want);
  }
  const TUmask mask(022);
  exportTo(TQVExportFormat::Html, folder.Path / "open.html");
  EXPECT_EQ(modeOf(folder.Path / "open.html"), 0644u);
  // Replaced files keep their modes, stricter or looser than the umask's.
  fs::permissions(folder.Path / "new.html", static_cast<fs::perms>(0600));
  fs::permissions(folder.Path / "new.txt", static_cast<fs::perms>(0664));
  exportTo(TQVExportFormat::Html, folder.Path / "new.html");
  exportTo(TQVExportFormat::Text, folder.Path / "new.txt");
  EXPECT_EQ(modeOf(folder.Path / "new.html"), 0600u);
  EXPECT_EQ(modeOf(folder.Path / "new.txt"), 0664u);
  // And its extended attributes, where the file system keeps them (access control lists are
  // carried the same way).
  if (::setxattr(folder.File("new.html").c_str(), "user.quillery-test", "kept", 4, 0) == 0) {
    exportTo(TQVExportFormat::Html, folder.Path / "new.html");
    char value[8] = {};
    EXPECT_EQ(
        ::getxattr(folder.File("new.html").c_str(), "user.quillery-test", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
  // An empty private folder taken as the target stays private; what is made inside it follows
  // the umask.
  fs::create_directory(folder.Path / "private");
  fs::permissions(folder.Path / "private", static_cast<fs::perms>(0700));
  exportTo(TQVExportFormat::Markdown, folder.Path / "private");
  EXPECT_EQ(modeOf(folder.Path / "private"), 0700u);
  const std::map<std::string, std::set<mode_t>> want{{"files", {0644}}, {"folders", {0755}}};
  EXPECT_EQ(folderModes(folder.Path / "private"), want);
  exportTo(TQVExportFormat::Markdown, folder.Path / "md2");
  EXPECT_EQ(modeOf(folder.Path / "md2"), 0755u);
}

// A link between notes on the page goes to the note's section, which a browser can follow; one
// to a note that is not on the page stays as it was.
TEST_F(ExportRun, NoteLinksGoToSections) {
  OpenTemplate();
  TQVNotice* top = Welcome();
  TQVBaseItem* child = top->CreateChild();
  TQVBaseItem* elsewhere = Root()->CreateChild();
  const auto link = [](std::int32_t ID, const std::string& Text) {
    return "{\\field{\\*\\fldinst HYPERLINK \"" + NoteLinkTarget(ID) + "\"}{\\fldrslt " + Text +
           "}}";
  };
  child->SetParameter("Note", "{\\rtf1\\fs20 " + link(top->ID, "up") + " " +
                                  link(child->ID, "here") + " " + link(elsewhere->ID, "away") +
                                  "}");
  TTempFolder folder;
  ::ExportNotes(*top, TQVExportScope::Branch, TQVExportFormat::Html, folder.File("p.html"));
  const std::string page = ReadFileBytes(folder.File("p.html"));
  EXPECT_NE(
      page.find("<p><a href=\"#n1\">up</a> <a href=\"#n2\">here</a> <a href=\"quillery://note/" +
                std::to_string(elsewhere->ID) + "\">away</a></p>"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("<section id=\"n2\">"), std::string::npos);
}

// The page shows a placeholder for a caption that is empty or blank, in the reader's language.
TEST_F(ExportRun, EmptyCaptionsInContents) {
  OpenTemplate();
  Welcome()->SetParameter("Caption", "");
  Welcome()->CreateChild()->SetParameter("Caption", " \t ");
  TTempFolder folder;
  const std::string html = folder.File("p.html");
  const auto count = [](const std::string& Text, const std::string& What) {
    std::size_t n = 0;
    for (std::size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + 1))
      ++n;
    return n;
  };
  ::ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Html, html);
  std::string page = ReadFileBytes(html);
  EXPECT_EQ(count(page, "\">(no caption)</a>"), 2u) << page;
  EXPECT_EQ(count(page, "<h1>(no caption)</h1>"), 1u);
  EXPECT_EQ(count(page, "<h2>(no caption)</h2>"), 1u);
  Language->Load();
  Language->Code = "DEU";
  ::ExportNotes(*AllData, TQVExportScope::All, TQVExportFormat::Html, html, ExportTexts(*Language));
  page = ReadFileBytes(html);
  EXPECT_EQ(count(page, "\">(ohne Titel)</a>"), 2u) << page;
  EXPECT_EQ(count(page, "(no caption)"), 0u);
}

// The message at the end says one note, one picture, or their numbers, in both languages.
TEST_F(ExportRun, DoneTextCounts) {
  const struct {
    const char* Code;
    std::size_t Notes, Pictures;
    std::string Text;
  } cases[] = {
      {"ENG", 1, 0, "One note was written to \"out %1\"."},
      {"ENG", 7, 0, "7 notes were written to \"out %1\"."},
      {"ENG", 1, 1, "One note and one picture were written to \"out %1\"."},
      {"ENG", 1, 3, "One note and 3 pictures were written to \"out %1\"."},
      {"ENG", 7, 1, "7 notes and one picture were written to \"out %1\"."},
      {"ENG", 7, 3, "7 notes and 3 pictures were written to \"out %1\"."},
      {"DEU", 1, 0, "Eine Notiz wurde nach \"out %1\" geschrieben."},
      {"DEU", 7, 0, "7 Notizen wurden nach \"out %1\" geschrieben."},
      {"DEU", 1, 1, "Eine Notiz und ein Bild wurden nach \"out %1\" geschrieben."},
      {"DEU", 1, 3, "Eine Notiz und 3 Bilder wurden nach \"out %1\" geschrieben."},
      {"DEU", 7, 1, "7 Notizen und ein Bild wurden nach \"out %1\" geschrieben."},
      {"DEU", 7, 3, "7 Notizen und 3 Bilder wurden nach \"out %1\" geschrieben."},
  };
  Language->Load();
  for (const auto& c : cases) {
    Language->Code = c.Code;
    TQVExportResult result;
    result.Notes = c.Notes;
    result.Pictures = c.Pictures;
    EXPECT_EQ(ExportDoneText(*Language, result, "out %1"), c.Text)
        << c.Code << " " << c.Notes << " " << c.Pictures;
  }
}

TEST(Export, FileNames) {
  const struct {
    std::string Caption;
    std::size_t Number, Count;
    std::string Stem;
  } cases[] = {
      {"Garden", 1, 3, "01 Garden"},
      {"Garden", 7, 120, "007 Garden"},
      {"a/b\\c", 2, 2, "02 a-b\\c"},
      {"..hidden", 1, 1, "01 hidden"},
      {"  tab\there\nand   there  ", 1, 1, "01 tab here and there"},
      {"", 3, 9, "03"},
      {"...", 3, 9, "03"},
      {"bad \xFF byte", 1, 1, "01 bad \xEF\xBF\xBD byte"},
      {std::string(200, 'x'), 1, 1, "01 " + std::string(114, 'x')},
      // Cut between characters: "ü" takes two bytes and does not fit after 113 "x".
      {std::string(113, 'x') + "\xC3\xBC", 1, 1, "01 " + std::string(113, 'x')},
      {std::string(112, 'x') + " . y", 1, 1, "01 " + std::string(112, 'x')},
  };
  for (const auto& c : cases) {
    const std::string stem = ExportFileStem(c.Caption, c.Number, c.Count);
    EXPECT_EQ(stem, c.Stem) << c.Caption;
    EXPECT_LE(stem.size() + 3, 120u);
  }
}
