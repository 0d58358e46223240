// The command-line tool, run as a user runs it.

#include "model/uQVDocumentStats.h"
#include "safety/uQVVersions.h"
#include "test_settings_support.h"
#include "uTestGlobals.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

struct TRun {
  int Code;
  std::string Out;
};

TRun Tool(const std::string& Arguments, const std::string& ErrFile) {
  const std::string command = std::string(QV_TOOL_PATH) + " " + Arguments + " 2>" + ErrFile;
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    out.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

} // namespace

TEST(QuilleryTool, ConvertAndInfo) {
  TTempFolder folder;
  const std::string err = folder.File("err.txt");
  const std::string qvx = folder.File("new.qvx"), xml = folder.File("new.xml"),
                    back = folder.File("back.qvx");
  ASSERT_EQ(Tool("convert --new " + qvx, err).Code, 0);
  const TRun info = Tool("info " + qvx, err);
  EXPECT_EQ(info.Code, 0);
  EXPECT_EQ(info.Out, "notes: 1\ntasks: 0\ndeepest level: 1\nidentifiers: -6 to 3\n"
                      "format mark: V1.0\n");
  ASSERT_EQ(Tool("convert --xml " + qvx + " " + xml, err).Code, 0);
  EXPECT_EQ(ReadFileBytes(xml).rfind("<?xml", 0), 0u);
  ASSERT_EQ(Tool("convert --from-xml " + xml + " " + back, err).Code, 0);
  EXPECT_EQ(ZlibInflate(ReadFileBytes(back)), ReadFileBytes(xml));
  EXPECT_EQ(Tool("info --from-xml " + xml, err).Out, info.Out);
}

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

  const TRun restored = Tool("versions restore " + file + " 2 " + out, err);
  EXPECT_EQ(restored.Code, 0) << ReadFileBytes(err);
  EXPECT_NE(restored.Out.find("(1 note) written to " + out), std::string::npos) << restored.Out;
  EXPECT_TRUE(ReadFileBytes(out) == ReadFileBytes(versions[1].Path));
  EXPECT_EQ(Tool("text " + out, err).Out, "first: \n");

  // Over the document itself: what it held becomes its newest version.
  const std::string current = ReadFileBytes(file);
  EXPECT_EQ(Tool("versions restore " + file + " 1 " + file, err).Code, 0) << ReadFileBytes(err);
  EXPECT_TRUE(ReadFileBytes(file) == ReadFileBytes(versions[0].Path));
  const std::vector<TQVVersion> after = ListVersions(file);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_TRUE(ReadFileBytes(after[0].Path) == current);

  // Numbers that name no version, and words that are no command.
  const std::string before = ReadFileBytes(out);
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
  const std::string env = "DICPATH=" + std::string(QV_TEST_DATA_DIR) +
                          "/spell XDG_CONFIG_HOME=" + folder.File("config") + " ";
  const auto settings = [&](const std::string& Dictionary) {
    std::filesystem::create_directories(folder.File("config/Quillery"));
    settings_test::WriteText(folder.File("config/Quillery/Quillery.settings"),
                             "<QuillerySettings><SpellDictionary>" + Dictionary +
                                 "</SpellDictionary></QuillerySettings>");
  };
  settings("xx_TEST");
  const std::string tool = std::string(QV_TOOL_PATH);
  const auto run = [&](const std::string& Arguments) {
    const std::string command = env + tool + " " + Arguments + " 2>" + err;
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
      out.append(buffer.data(), n);
    const int status = pclose(pipe);
    return TRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
  };
  const TRun found = run("spell --from-xml " + xml);
  EXPECT_EQ(found.Code, 0);
  EXPECT_EQ(found.Out, "Garden: helo\nGarden: wrld\n");
  // The personal dictionary counts.
  settings_test::WriteText(folder.File("config/Quillery/personal.dic"), "wrld\n");
  EXPECT_EQ(run("spell --from-xml " + xml).Out, "Garden: helo\n");
  settings("none");
  const TRun none = run("spell --from-xml " + xml);
  EXPECT_EQ(none.Code, 1);
  EXPECT_EQ(ReadFileBytes(err), "quillery-tool: no spelling dictionary is installed or chosen\n");
}
