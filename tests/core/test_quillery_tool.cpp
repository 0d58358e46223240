// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool, run as a user runs it.

#include "model/uQVDocumentStats.h"
#include "safety/uQVFileLock.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVRecoveryTracker.h"
#include "safety/uQVVersions.h"
#include "test_settings_support.h"
#include "uRecoveryTestSupport.h"
#include "uTestGlobals.h"
#include "uToolRun.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

// Holds the exit code and standard output of one run. Standard error goes to a file instead.
struct TRun {
  int Code;
  std::string Out;
};

// The tool's stderr goes to ErrFile, which the tests read.
TRun Tool(const std::string& Arguments, const std::string& ErrFile) {
  // Each call overwrites ErrFile, so the file always holds only the latest run's messages. Single
  // quotes inside Arguments group words into one argument, as the find tests rely on.
  const TToolRun run = RunTool(Arguments);
  WriteFileBytes(ErrFile, run.Err);
  return {run.Code, run.Out};
}

// A recovery journal of one commit of the template's document, as the program writes them.
void WriteJournal(const std::string& Folder) {
  // Folder must end with a slash, because the journal's name is appended to it directly. The
  // journal is begun at 1000 and committed at 2000, and it carries this process as its writer.
  TQVJournalHeader header;
  header.Process = ThisProcess();
  header.Begun = 1000;
  const std::string bytes = TemplateJournal(header, 2000);
  std::filesystem::create_directories(Folder);
  WriteFileBytes(Folder + "work.journal", bytes);
}

} // namespace

// "convert --new" makes a fresh document holding one note. The data file is the XML export
// compressed with zlib: inflating the file converted back from XML gives exactly the XML bytes.
// "info" on the XML gives the same report as on the data file.
TEST(QuilleryTool, ConvertAndInfo) {
  TTempFolder folder;
  const std::string err = folder.File("err.txt");
  const std::string qvx = folder.File("new.qvx"), xml = folder.File("new.xml"),
                    back = folder.File("back.qvx");
  ASSERT_EQ(Tool("convert --new " + qvx, err).Code, 0);
  const TRun info = Tool("info " + qvx, err);
  EXPECT_EQ(info.Code, 0);
  EXPECT_EQ(info.Out, "notes: 1\ntasks: 0\ndeepest level: 1\nidentifiers: -6 to 3\n"
                      "format mark: V1.0\nprotected: no\n");
  ASSERT_EQ(Tool("convert --xml " + qvx + " " + xml, err).Code, 0);
  EXPECT_EQ(ReadFileBytes(xml).rfind("<?xml", 0), 0u);
  ASSERT_EQ(Tool("convert --from-xml " + xml + " " + back, err).Code, 0);
  EXPECT_EQ(ZlibInflate(ReadFileBytes(back)), ReadFileBytes(xml));
  EXPECT_EQ(Tool("info --from-xml " + xml, err).Out, info.Out);
}

// Converting from a plain XML export is refused with exit 1 and a single-line message, and the
// existing output file keeps its bytes. A missing input file also gives exit 1. An empty command
// line, missing arguments, an unknown command or an unknown option all give exit 2, the usage
// error.
TEST(QuilleryTool, ErrorsAreOneLineAndWriteNothing) {
  TTempFolder folder;
  const std::string err = folder.File("err.txt");
  const std::string existing = folder.File("existing.qvx"), xml = folder.File("plain.xml");
  ASSERT_EQ(Tool("convert --new " + existing, err).Code, 0);
  ASSERT_EQ(Tool("convert --xml " + existing + " " + xml, err).Code, 0);
  const std::string before = ReadFileBytes(existing);
  // The plain export is not a data file: a clear error, the existing output untouched.
  const TRun failed = Tool("convert " + xml + " " + existing, err);
  EXPECT_EQ(failed.Code, 1);
  const std::string message = ReadFileBytes(err);
  EXPECT_NE(message.find("plain XML"), std::string::npos) << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
  EXPECT_EQ(ReadFileBytes(existing), before);
  EXPECT_EQ(Tool("info " + folder.File("missing.qvx"), err).Code, 1);
  for (const std::string args :
       {"", "convert", "convert a", "info", "frobnicate x", "info --bad x"})
    EXPECT_EQ(Tool(args, err).Code, 2) << args;
}

// A Notice placed directly inside a Notice is moved into place, the unknown element is dropped,
// and the repeated ID 2 is given a new identifier. The report also names the ".original" copy that
// the first save over the file keeps.
TEST(QuilleryTool, InfoSaysWhatIsOutOfPlace) {
  TTempFolder folder;
  const std::string err = folder.File("err.txt"), file = folder.File("odd.xml");
  WriteFileBytes(file, "<Quillery><NoticeRoot ID=\"1\"><NoticeList><Notice ID=\"2\"><Notice "
                       "ID=\"2\"/><Unknown/></Notice></NoticeList></NoticeRoot></Quillery>");
  const TRun info = Tool("info --from-xml " + file, err);
  EXPECT_EQ(info.Code, 0);
  EXPECT_NE(info.Out.find("\nnotes put in place: 1\nelements left out: 1\n"
                          "repeated identifiers renewed: 1\nfound: Notice in Notice\n"
                          "found: Unknown in Notice\nkept as it is by the first save over it: " +
                          file + ".original\n"),
            std::string::npos)
      << info.Out;
}

// Matching ignores case and accents and lets "ß" match "ss", so "Café" holds "cafe". The count
// covers the caption too: the outer note has 3 hits (Café, Straße, strasse), and the line shown is
// the paragraph with the hits. "--tasks" keeps only notes with Task set, and "--case" counts only
// the exact form. After "--", a pattern starting with "-" is not read as an option, and "$"
// anchors at the end of a paragraph. An invalid pattern gives exit 1, and a missing query gives
// usage exit 2.
TEST(QuilleryTool, FindListsTheNotesThatHoldAQuery) {
  TTempFolder folder;
  const std::string err = folder.File("err.txt"), file = folder.File("notes.xml");
  WriteFileBytes(file, R"(<Quillery><NoticeRoot><NoticeList>
    <Notice><ParameterList><Parameter Name="Caption" Value="Caf&#233;"/>
      <Parameter Name="Note" Value="{\rtf1 first\par the Stra\'dfe and the strasse}"/></ParameterList>
      <NoticeList><Notice><ParameterList><Parameter Name="Caption" Value="Inner"/>
        <Parameter Name="Task" Value="1"/>
        <Parameter Name="Note" Value="{\rtf1 cafe strasse}"/></ParameterList></Notice></NoticeList>
    </Notice></NoticeList></NoticeRoot></Quillery>)");
  const TRun found = Tool("find --from-xml " + file + " 'strasse cafe'", err);
  EXPECT_EQ(found.Code, 0);
  EXPECT_EQ(found.Out, "Café [3]: the Straße and the strasse\nCafé/Inner [2]: cafe strasse\n");
  EXPECT_EQ(Tool("find --from-xml --tasks " + file + " cafe", err).Out,
            "Café/Inner [1]: cafe strasse\n");
  EXPECT_EQ(Tool("find --from-xml --case " + file + " Straße", err).Out,
            "Café [1]: the Straße and the strasse\n");
  EXPECT_EQ(Tool("find --from-xml --regex " + file + " -- '-?str(a|u)sse$'", err).Out,
            "Café [1]: the Straße and the strasse\nCafé/Inner [1]: cafe strasse\n");
  EXPECT_EQ(Tool("find --from-xml --regex " + file + " '('", err).Code, 1);
  EXPECT_NE(ReadFileBytes(err).find("not a valid regular expression"), std::string::npos);
  EXPECT_EQ(Tool("find " + file, err).Code, 2);
}

// Tags are comma-separated and match regardless of case and repeated spaces. With only tags given,
// every tagged note is listed with a count of 0 and its caption as the line. Several --tag options
// must all match. The query form tag:"…" works like --tag. A tag nobody uses gives empty output
// with exit 0.
TEST(QuilleryTool, FindListsTheNotesWithATag) {
  TTempFolder folder;
  const std::string err = folder.File("err.txt"), file = folder.File("notes.xml");
  WriteFileBytes(file, R"(<Quillery><NoticeRoot><NoticeList>
    <Notice><ParameterList><Parameter Name="Caption" Value="One"/>
      <Parameter Name="Tags" Value="Home, two words"/>
      <Parameter Name="Note" Value="{\rtf1 roses}"/></ParameterList></Notice>
    <Notice><ParameterList><Parameter Name="Caption" Value="Two"/>
      <Parameter Name="Tags" Value="home"/></ParameterList></Notice>
    <Notice><ParameterList><Parameter Name="Caption" Value="Three"/>
      <Parameter Name="Note" Value="{\rtf1 roses}"/></ParameterList></Notice>
    </NoticeList></NoticeRoot></Quillery>)");
  const struct {
    std::string Arguments, Out;
  } cases[] = {
      {"--tag HOME " + file, "One [0]: One\nTwo [0]: Two\n"},
      {"--tag home " + file + " roses", "One [1]: roses\n"},
      {"--tag home --tag 'Two  Words' " + file, "One [0]: One\n"},
      {file + " 'tag:\"two words\"'", "One [0]: One\n"},
      {"--tag nowhere " + file, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const TRun run = Tool("find --from-xml " + c.Arguments, err);
    EXPECT_EQ(run.Code, 0);
    EXPECT_EQ(run.Out, c.Out);
  }
}

// A note without a caption is named in every path the tool shows, not left an empty step.
TEST(QuilleryTool, PathsNameNotesWithoutCaption) {
  TTempFolder folder, config;
  const settings_test::TEnvScope configHome("XDG_CONFIG_HOME", config.Path.string());
  const std::string err = folder.File("err.txt"), file = folder.File("notes.xml"),
                    text = folder.File("notes.txt");
  WriteFileBytes(file, R"(<Quillery><NoticeRoot><NoticeList>
    <Notice><ParameterList><Parameter Name="Caption" Value="Garden"/>
      <Parameter Name="Note" Value="{\rtf1 plans}"/></ParameterList>
      <NoticeList><Notice><ParameterList><Parameter Name="Caption" Value=""/>
        <Parameter Name="Note" Value="{\rtf1 beds}"/></ParameterList>
        <NoticeList><Notice><ParameterList><Parameter Name="Caption" Value="Beans"/>
          <Parameter Name="Note" Value="{\rtf1 climbing}"/></ParameterList></Notice></NoticeList>
      </Notice></NoticeList>
    </Notice></NoticeList></NoticeRoot></Quillery>)");
  EXPECT_EQ(Tool("text --from-xml " + file, err).Out,
            "Garden: plans\nGarden/(no caption): beds\nGarden/(no caption)/Beans: climbing\n");
  EXPECT_EQ(Tool("find --from-xml " + file + " climbing", err).Out,
            "Garden/(no caption)/Beans [1]: climbing\n");
  ASSERT_EQ(Tool("export --to text --from-xml " + file + " " + text, err).Code, 0)
      << ReadFileBytes(err);
  EXPECT_NE(ReadFileBytes(text).find("\nGarden/(no caption)/Beans\n"), std::string::npos)
      << ReadFileBytes(text);
}

// No older versions yet: nothing on stdout and a message on stderr. Each round keeps the previous
// file before saving and adds a note afterwards. The first save has nothing to keep, so three
// saves leave two versions: the newest holds "second" with 2 notes, the older one "first" with 1
// note. The list numbers versions from 1, newest first, and writes "1 note" in the singular.
TEST_F(TGlobalsTest, ToolListsAndRestoresOlderVersions) {
  TTempFolder folder, data, config;
  const settings_test::TEnvScope dataHome("XDG_DATA_HOME", data.Path.string());
  const settings_test::TEnvScope configHome("XDG_CONFIG_HOME", config.Path.string());
  const std::string err = folder.File("err.txt"), file = folder.File("notes.qvx"),
                    out = folder.File("out.qvx");
  EXPECT_EQ(Tool("versions list " + file, err).Out, "");
  EXPECT_NE(ReadFileBytes(err).find("no older versions"), std::string::npos);
  OpenTemplate();
  for (const char* caption : {"first", "second", "third"}) {
    Welcome()->SetParameter("Caption", caption);
    TQVVersionKeeper keeper(file, 20);
    AllData->SaveToFile(file, true, false);
    keeper.Commit(CollectDocumentStats(*AllData).Notices);
    Welcome()->CreateChild();
  }
  const std::vector<TQVVersion> versions = ListVersions(file);
  ASSERT_EQ(versions.size(), 2u);
  const TRun list = Tool("versions list " + file, err);
  EXPECT_EQ(list.Code, 0);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < list.Out.size();) {
    const std::size_t end = list.Out.find('\n', start);
    lines.push_back(list.Out.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(lines.size(), 2u) << list.Out;
  EXPECT_EQ(lines[0].rfind("1  ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("  " + std::to_string(versions[0].Size) + " bytes  2 notes  " +
                          versions[0].Path),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("  1 note  " + versions[1].Path), std::string::npos) << lines[1];

  // Restoring number 2 writes the older version byte for byte; its one note has the caption
  // "first" and no text.
  const TRun restored = Tool("versions restore " + file + " 2 " + out, err);
  EXPECT_EQ(restored.Code, 0) << ReadFileBytes(err);
  EXPECT_NE(restored.Out.find("(1 note) written to " + out), std::string::npos) << restored.Out;
  EXPECT_TRUE(ReadFileBytes(out) == ReadFileBytes(versions[1].Path));
  EXPECT_EQ(Tool("text " + out, err).Out, "first: \n");

  // Over the document itself: what it held becomes its newest version.
  const std::string current = ReadFileBytes(file);
  // Restoring over the document itself first keeps the current bytes as a new newest version, so
  // three versions exist afterwards.
  EXPECT_EQ(Tool("versions restore " + file + " 1 " + file, err).Code, 0) << ReadFileBytes(err);
  EXPECT_TRUE(ReadFileBytes(file) == ReadFileBytes(versions[0].Path));
  const std::vector<TQVVersion> after = ListVersions(file);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_TRUE(ReadFileBytes(after[0].Path) == current);

  // Numbers that name no version, and words that are no command.
  const std::string before = ReadFileBytes(out);
  // 0 and 4 lie outside the three versions; "two", "1x" and an empty number are not numbers. Each
  // gives exit 1 with a single-line message and leaves the output untouched. A restore without an
  // output path is a usage error.
  for (const char* number : {"0", "4", "two", "1x", ""}) {
    const TRun wrong = Tool("versions restore " + file + " '" + number + "' " + out, err);
    EXPECT_EQ(wrong.Code, 1) << number;
    const std::string message = ReadFileBytes(err);
    EXPECT_NE(message.find("has no version"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
  }
  EXPECT_TRUE(ReadFileBytes(out) == before);
  for (const std::string& args :
       {std::string("versions"), std::string("versions list"), "versions frob " + file,
        "versions list --xml " + file, "versions restore " + file + " 1"})
    EXPECT_EQ(Tool(args, err).Code, 2) << args;
}

// Only files named like the conflicted copy beside the file are listed; the ".bak" file is not.
// The file itself need not be a data file. Each line gives the modification time in local time, a
// tab, the size in bytes (5 here), a tab and the path.
TEST(QuilleryTool, ConflictsListsTheCopiesBesideAFile) {
  TTempFolder folder;
  const std::string err = folder.File("err.txt");
  const std::string file = folder.File("notes.qvx");
  WriteFileBytes(file, "not even a data file");
  EXPECT_EQ(Tool("conflicts " + file, err).Out, "");
  const std::string copy = folder.File("notes (conflicted copy 2024-05-01 140322).qvx");
  WriteFileBytes(copy, "12345");
  // 2024-05-01 12:03:22 UTC, 14:03:22 in Berlin, where the tests run.
  const timespec times[2] = {{0, UTIME_OMIT}, {1714565002, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
  WriteFileBytes(folder.File("notes.qvx.bak"), "not a copy");
  const TRun run = Tool("conflicts '" + file + "'", err);
  EXPECT_EQ(run.Code, 0);
  EXPECT_EQ(run.Out, "2024-05-01 14:03:22\t5\t" + copy + "\n");
  EXPECT_EQ(Tool("conflicts", err).Code, 2);
}

TEST(QuilleryTool, SpellListsTheMisspeltWordsOfEveryNote) {
  TTempFolder folder;
  const std::string err = folder.File("err.txt"), xml = folder.File("doc.xml");
  settings_test::WriteText(xml, R"(<?xml version="1.0" encoding="UTF-8"?>
<Quillery V="V3.0">
  <NoticeRoot ID="2">
    <NoticeList ID="-1">
      <Notice ID="3">
        <ParameterList ID="-2">
          <Parameter Name="Caption" Value="Garden"/>
          <Parameter Name="Note" Value="{\rtf1 helo world wrld2 https://wrld.org\par hello wrld\par}"/>
        </ParameterList>
      </Notice>
    </NoticeList>
  </NoticeRoot>
</Quillery>
)");
  // DICPATH points the tool at the test dictionaries, and XDG_CONFIG_HOME points it at a settings
  // folder this test writes. The string is passed to RunTool together with the arguments.
  const std::string env = "DICPATH=" + std::string(QV_TEST_DATA_DIR) +
                          "/spell XDG_CONFIG_HOME=" + folder.File("config") + " ";
  // Rewrites the settings file each time, so the dictionary can be switched between runs.
  const auto settings = [&](const std::string& Dictionary) {
    std::filesystem::create_directories(folder.File("config/Quillery"));
    settings_test::WriteText(folder.File("config/Quillery/Quillery.settings"),
                             "<QuillerySettings><SpellDictionary>" + Dictionary +
                                 "</SpellDictionary></QuillerySettings>");
  };
  settings("xx_TEST");
  const auto run = [&](const std::string& Arguments) {
    const TToolRun result = RunTool(Arguments, env);
    WriteFileBytes(err, result.Err);
    return TRun{result.Code, result.Out};
  };
  const TRun found = run("spell --from-xml " + xml);
  EXPECT_EQ(found.Code, 0);
  // Only "helo" and "wrld" are reported. "wrld2", the web address and the correctly spelt words
  // are not among them.
  EXPECT_EQ(found.Out, "Garden: helo\nGarden: wrld\n");
  // The personal dictionary counts.
  settings_test::WriteText(folder.File("config/Quillery/personal.dic"), "wrld\n");
  EXPECT_EQ(run("spell --from-xml " + xml).Out, "Garden: helo\n");
  // A dictionary name of "none" leaves no dictionary in use: exit 1 with this exact single line.
  settings("none");
  const TRun none = run("spell --from-xml " + xml);
  EXPECT_EQ(none.Code, 1);
  EXPECT_EQ(ReadFileBytes(err), "quillery-tool: no spelling dictionary is installed or chosen\n");
}

// Every command of the tool that writes a file a user names: what lay at that name is kept as
// an older version first, and a command never writes over a file it reads, named by whatever
// path or link.
TEST_F(TGlobalsTest, NoCommandReplacesAFileWithoutKeepingIt) {
  TTempFolder folder, data, state;
  const settings_test::TEnvScope dataHome("XDG_DATA_HOME", data.Path.string());
  const settings_test::TEnvScope stateHome("XDG_STATE_HOME", state.Path.string());
  const std::string err = folder.File("err.txt"), doc = folder.File("notes.qvx");
  const std::string markdown = folder.File("md"), ctd = folder.File("garden.ctd");
  // The document, an older version of it, a Markdown folder, a CherryTree document, a journal.
  OpenTemplate();
  Welcome()->SetParameter("Caption", "old");
  AllData->SaveToFile(doc, true, false);
  {
    Welcome()->SetParameter("Caption", "new");
    TQVVersionKeeper keeper(doc, 20);
    AllData->SaveToFile(doc, true, false);
    keeper.Commit(1);
  }
  ASSERT_EQ(ListVersions(doc).size(), 1u);
  const std::string version = ListVersions(doc)[0].Path;
  std::filesystem::create_directory(markdown);
  WriteFileBytes(markdown + "/a.md", "# A\n\nalpha\n");
  std::filesystem::copy_file(std::string(QV_TEST_DATA_DIR) + "/cherrytree/garden.ctd", ctd);
  const std::string journals = state.Path.string() + "/Quillery/recovery/";
  WriteJournal(journals);
  const std::string journal = journals + "work.journal";

  const struct {
    std::string Command; // OUT follows
    std::string Source;  // what the command reads; empty: it may write over it
  } commands[] = {
      {"convert " + doc, ""},
      {"convert --new", ""},
      {"export --to text " + doc, doc},
      {"export --to html " + doc, doc},
      {"export --to markdown " + doc, doc},
      {"import --from markdown " + markdown, markdown},
      {"import --from cherrytree " + ctd, ctd},
      {"versions restore " + doc + " 1", version},
      {"recovery restore 1", journal},
  };
  // For each command, first over an existing file of the user's, then over a locked document, then
  // over its own source under other names.
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Command);
    // Over a file of the user's: it is there afterwards as an older version of its name.
    const std::string out = folder.File("precious.txt");
    WriteFileBytes(out, "precious words");
    const TRun run = Tool(c.Command + " " + out, err);
    const std::string message = ReadFileBytes(err);
    // The Markdown export writes only into a new folder, so it refuses an existing file with exit
    // 1 and leaves it as it was. Every other command keeps the old bytes as the newest version of
    // the output's name and names that version on stderr.
    if (c.Command.find("markdown " + doc) != std::string::npos) {
      // A Markdown export writes a new folder only.
      EXPECT_EQ(run.Code, 1) << message;
      EXPECT_EQ(ReadFileBytes(out), "precious words");
    } else {
      EXPECT_EQ(run.Code, 0) << message;
      const std::vector<TQVVersion> kept = ListVersions(out);
      ASSERT_FALSE(kept.empty()) << message;
      EXPECT_EQ(ReadFileBytes(kept[0].Path), "precious words");
      EXPECT_NE(message.find("kept as an older version: " + kept[0].Path), std::string::npos)
          << message;
    }
    // Removing the versions and the output leaves the next command starting from a clean folder.
    std::filesystem::remove_all(VersionsFolderOfDocument(out));
    std::filesystem::remove_all(out);
    {
      // Over a document another program has open (this test holds its lock): refused, untouched.
      const std::string held = folder.File("held.qvx");
      WriteFileBytes(held, "held words");
      TQVFileLock lock;
      // The lock is held in this process, so the tool sees the document as open elsewhere. It must
      // refuse before keeping anything, so no versions folder may appear.
      ASSERT_EQ(lock.Acquire(held).Result, TQVFileLock::TResult::Locked);
      const TRun refused = Tool(c.Command + " " + held, err);
      const std::string why = ReadFileBytes(err);
      EXPECT_EQ(refused.Code, 1) << why;
      EXPECT_EQ(ReadFileBytes(held), "held words");
      // The Markdown export's message is not checked here, since it already refuses existing
      // outputs as shown above.
      if (c.Command.find("markdown " + doc) == std::string::npos) {
        EXPECT_NE(why.find("is open in Quillery of"), std::string::npos) << why;
        EXPECT_EQ(std::count(why.begin(), why.end(), '\n'), 1) << why;
      }
      EXPECT_FALSE(std::filesystem::exists(VersionsFolderOfDocument(held)));
      lock.Release();
      std::filesystem::remove(held);
    }
    if (c.Source.empty()) continue;
    // Over its own source, by another path, by a link and by a hard link: refused, untouched.
    const std::string before =
        std::filesystem::is_directory(c.Source) ? "" : ReadFileBytes(c.Source);
    const std::string link = folder.File("link"), hard = folder.File("hard");
    // The link and the hard link from the previous command are removed first, so they can be made
    // again for this source.
    std::filesystem::remove_all(link);
    std::filesystem::remove_all(hard);
    std::filesystem::create_symlink(c.Source, link);
    // The source is named through a "/./" path relative to the folder and through a symbolic link.
    // A hard link is added only for files, because folders cannot be hard-linked.
    std::vector<std::string> names{folder.Path.string() + "/./" +
                                       std::filesystem::relative(c.Source, folder.Path).string(),
                                   link};
    if (!std::filesystem::is_directory(c.Source)) {
      std::filesystem::create_hard_link(c.Source, hard);
      names.push_back(hard);
    }
    for (const std::string& name : names) {
      const TRun refused = Tool(c.Command + " " + name, err);
      const std::string why = ReadFileBytes(err);
      EXPECT_EQ(refused.Code, 1) << name << ": " << why;
      EXPECT_NE(why.find("itself; nothing was written"), std::string::npos) << why;
      EXPECT_EQ(std::count(why.begin(), why.end(), '\n'), 1) << why;
      if (!before.empty()) {
        EXPECT_TRUE(ReadFileBytes(c.Source) == before) << name;
      }
      EXPECT_TRUE(std::filesystem::exists(c.Source));
    }
  }
  // The export that once destroyed the document it read.
  const std::string document = ReadFileBytes(doc);
  // Writing the text export over the very file it reads, by the same path, is refused and leaves
  // the document's bytes unchanged.
  EXPECT_EQ(Tool("export --to text " + doc + " " + doc, err).Code, 1);
  EXPECT_TRUE(ReadFileBytes(doc) == document);
}

// An import makes a document of the imported notes alone: the template's welcome note does not
// come along, so a round trip through Markdown neither adds a note nor renumbers the files.
TEST(QuilleryTool, AnImportHoldsTheImportedNotesAlone) {
  TTempFolder folder, data;
  const settings_test::TEnvScope dataHome("XDG_DATA_HOME", data.Path.string());
  const std::string err = folder.File("err.txt"), source = folder.File("source");
  std::filesystem::create_directory(source);
  WriteFileBytes(source + "/one.md", "# One\n\nfirst\n");
  WriteFileBytes(source + "/two.md", "# Two\n\nsecond\n");
  // The template's welcome note is not added, so two Markdown files give exactly two notes.
  const TRun import = Tool("import --from markdown " + source + " " + folder.File("a.qvx"), err);
  ASSERT_EQ(import.Code, 0) << ReadFileBytes(err);
  EXPECT_EQ(import.Out.rfind("2 notes imported", 0), 0u) << import.Out;
  EXPECT_NE(Tool("info " + folder.File("a.qvx"), err).Out.find("notes: 2\n"), std::string::npos);
  // Out and in again, twice: the same files.
  const auto files = [](const std::string& Folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder))
      names.insert(std::filesystem::relative(entry.path(), Folder).string());
    return names;
  };
  // Exporting, importing and exporting again must give the same two file names, with no note added
  // and no file renumbered.
  ASSERT_EQ(
      Tool("export --to markdown " + folder.File("a.qvx") + " " + folder.File("x1"), err).Code, 0);
  ASSERT_EQ(
      Tool("import --from markdown " + folder.File("x1") + " " + folder.File("b.qvx"), err).Code,
      0);
  ASSERT_EQ(
      Tool("export --to markdown " + folder.File("b.qvx") + " " + folder.File("x2"), err).Code, 0);
  EXPECT_EQ(files(folder.File("x1")), files(folder.File("x2")));
  EXPECT_EQ(files(folder.File("x1")).size(), 2u);
}

// A caption with a line break stays one line of the tool's output and one heading line of the
// text export.
TEST(QuilleryTool, ACaptionWithALineBreakKeepsToItsLine) {
  TTempFolder folder, data;
  const settings_test::TEnvScope dataHome("XDG_DATA_HOME", data.Path.string());
  const std::string err = folder.File("err.txt"), file = folder.File("notes.xml"),
                    text = folder.File("notes.txt");
  WriteFileBytes(file, R"(<Quillery><NoticeRoot><NoticeList>
    <Notice><ParameterList><Parameter Name="Caption" Value="two&#10;lines&#13;&#9;here"/>
      <Parameter Name="Note" Value="{\rtf1 body}"/></ParameterList></Notice>
    </NoticeList></NoticeRoot></Quillery>)");
  // The line feed becomes one space, and the carriage return and tab one space each, hence the two
  // spaces before "here".
  EXPECT_EQ(Tool("text --from-xml " + file, err).Out, "two lines  here: body\n");
  ASSERT_EQ(Tool("export --to text --from-xml " + file + " " + text, err).Code, 0)
      << ReadFileBytes(err);
  // The heading is underlined with as many "=" as the caption has characters, 15 here.
  EXPECT_EQ(ReadFileBytes(text).rfind("two lines  here\n===============\nbody\n", 0), 0u)
      << ReadFileBytes(text);
}

namespace {

TEST(QuilleryTool, ProtectOpensWithThePasswordFileOnlyAndUnprotect) {
  TTempFolder folder;
  const std::string err = folder.File("err.txt"), qvx = folder.File("diary.qvx"),
                    right = folder.File("right"), wrong = folder.File("wrong");
  WriteFileBytes(right, "correct horse\n");
  WriteFileBytes(wrong, "correct hors\n");
  ASSERT_EQ(Tool("convert --new " + qvx, err).Code, 0);
  // Once protected, the file no longer contains the word "Quillery" in its bytes.
  ASSERT_EQ(Tool("protect --password-file " + right + " " + qvx, err).Code, 0);
  EXPECT_EQ(ReadFileBytes(qvx).find("Quillery"), std::string::npos);
  // A wrong password: exit 1 and one line naming the file.
  EXPECT_EQ(Tool("info --password-file " + wrong + " " + qvx, err).Code, 1);
  const std::string said = ReadFileBytes(err);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("the password is wrong"), std::string::npos) << said;
  // The right one, also after the command's own arguments.
  const TRun info = Tool("info " + qvx + " --password-file " + right, err);
  EXPECT_EQ(info.Code, 0) << ReadFileBytes(err);
  EXPECT_NE(info.Out.find("protected: yes"), std::string::npos);
  // A converted copy stays protected; unprotect writes it in clear.
  const std::string copy = folder.File("copy.qvx");
  // Converting a protected document with its password keeps the copy protected. "unprotect" with
  // the same password makes the copy readable without one.
  ASSERT_EQ(Tool("convert --password-file " + right + " " + qvx + " " + copy, err).Code, 0);
  EXPECT_EQ(ReadFileBytes(copy).find("Quillery"), std::string::npos);
  ASSERT_EQ(Tool("unprotect --password-file " + right + " " + copy, err).Code, 0);
  EXPECT_NE(Tool("info " + copy, err).Out.find("protected: no"), std::string::npos);
}

} // namespace
