// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: defaults, corrections of single values, a damaged file, the written form.

#include "model/uFileQVX.h"
#include "model/uQVXmlParse.h"
#include "settings/uQVSettings.h"
#include "test_settings_support.h"

#include <cerrno>
#include <filesystem>
#include <unistd.h>

using namespace settings_test;
namespace fs = std::filesystem;

namespace {

// Settings read from XML text as the settings file's root, after Load's own defaults.
void ReadSettings(TQVSettings& Settings, const std::string& Xml) {
  // Whatever fails to parse here is left to ParseXmlText; the tests below only pass it texts it
  // accepts.
  pugi::xml_document doc;
  ParseXmlText(doc, Xml);
  // Mirrors the window size Load starts from, because ReadFromXml keeps the value already held for
  // any attribute that does not read. The MainWinSize cases that expect 100, 100, 800, 600 depend
  // on this line.
  Settings.MainWinSize.Init(100, 100, 800, 600);
  // The root is passed whatever its name, so these helpers test the reading of each value and not
  // the check of the file as a whole.
  Settings.ReadFromXml(doc.document_element());
}

// Collects the children's names in document order, so a test can compare the whole sequence: an
// element added, dropped or moved changes the list.
std::vector<std::string> ChildNames(pugi::xml_node Node) {
  std::vector<std::string> names;
  for (pugi::xml_node child : Node.children())
    names.push_back(child.name());
  return names;
}

} // namespace

// Without a settings file, Load keeps every default and creates nothing.
TEST(SettingsFile, StartWithoutAFileKeepsEveryDefault) {
  TConfigHome home;
  // The folder must exist: a DefaultDataDir that names no existing folder falls back to the home
  // folder, as a later test shows.
  fs::create_directory(home.Scratch.File("Dokumente"));
  // The expectation on DefaultDataDir only holds if $HOME in this line expands to the scratch
  // folder that TConfigHome provides.
  WriteText(home.Scratch.File("user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  TQVSettings settings;
  // The file name is already fixed by the constructor, before any Load.
  EXPECT_EQ(settings.SettingsFileName, home.SettingsFile());
  settings.Load();
  EXPECT_EQ(settings.MainWinSize.Left, 100);
  EXPECT_EQ(settings.MainWinSize.Top, 100);
  EXPECT_EQ(settings.MainWinSize.Width, 800);
  EXPECT_EQ(settings.MainWinSize.Height, 600);
  EXPECT_EQ(settings.NoteTreeSettings.TreeWidth, 230);
  EXPECT_FALSE(settings.NoteTreeSettings.ShowProps);
  EXPECT_EQ(settings.LastFileList.Count(), 0u);
  EXPECT_EQ(settings.Language, "ENG");
  EXPECT_EQ(settings.DefaultDataDir, home.Scratch.File("Dokumente"));
  EXPECT_TRUE(settings.MakeBackup);
  EXPECT_EQ(settings.KeepVersions, 20);
  EXPECT_TRUE(settings.KeepRecovery);
  EXPECT_EQ(settings.LockMinutes, 10);
  EXPECT_TRUE(settings.SpellCheck);
  EXPECT_EQ(settings.SpellDictionary, "");
  EXPECT_EQ(settings.ColorScheme, "System");
  EXPECT_TRUE(settings.LoadWarning.empty());
  // Load alone writes nothing; only Save creates the file.
  EXPECT_FALSE(fs::exists(home.SettingsFile()));
}

TEST(SettingsFile, TheFolderIsCreatedWithItsMissingParents) {
  TScratch scratch;
  // Neither a nor b exists yet, so the constructor has to create every missing parent on its way
  // to the Quillery folder.
  TEnvScope env("XDG_CONFIG_HOME", scratch.File("a/b"));
  TQVSettings settings;
  EXPECT_TRUE(fs::is_directory(scratch.File("a/b/Quillery")));
}

TEST(SettingsFile, TheFileWrittenAfterAFirstStartHoldsTheElementsInOrder) {
  TConfigHome home;
  TQVSettings settings;
  settings.Load();
  settings.Save();
  const std::string text = ReadText(home.SettingsFile());
  // rfind with a start position of 0 is a prefix test: the declaration must come first and end in
  // CR LF.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
  pugi::xml_document doc;
  ParseXmlText(doc, text);
  EXPECT_STREQ(doc.document_element().name(), "QuillerySettings");
  EXPECT_EQ(ChildNames(doc.document_element()),
            (std::vector<std::string>{"MainWinSize", "NoteTreeSettings", "LastFileList",
                                      "PrintSettings", "PageSettings", "Language", "DefaultDataDir",
                                      "MakeBackup", "KeepVersions", "KeepRecovery", "LockMinutes",
                                      "SpellCheck", "SpellDictionary", "ColorScheme"}));
  // Written through a temporary file that is gone afterwards.
  std::vector<std::string> files;
  // Only the settings file may remain in the folder; a temporary file left behind by Save would
  // make this list longer.
  for (const auto& entry : fs::directory_iterator(home.Scratch.File("Quillery")))
    files.push_back(entry.path().filename().string());
  EXPECT_EQ(files, std::vector<std::string>{"Quillery.settings"});
}

TEST(SettingsFile, LanguageIsExactlyEngOrDeu) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<Language>DEU</Language>", "DEU"},
      {"<Language>ENG</Language>", "ENG"},
      {"<Language>FRA</Language>", "ENG"},
      {"<Language>deu</Language>", "ENG"},
      {"<Language> DEU</Language>", "ENG"},
      {"<Language/>", "ENG"},
      {"", "ENG"}};
  for (const auto& [xml, expected] : cases) {
    TConfigHome home;
    TQVSettings settings;
    // Preset to DEU so that each case expecting ENG shows a reset to the default rather than the
    // old value kept. The last case shows that even a missing element resets it.
    settings.Language = "DEU";
    ReadSettings(settings, "<QuillerySettings>" + xml + "</QuillerySettings>");
    // The check is exact: lower case "deu" and " DEU" with a leading space both give ENG.
    EXPECT_EQ(settings.Language, expected) << xml;
  }
}

TEST(SettingsFile, DefaultDataDirMustNameAnExistingFolder) {
  TConfigHome home;
  TScratch data;
  fs::create_directory(data.File("kept"));
  fs::create_directory(data.File("deleted"));
  // Created and then removed, so the path names a folder that no longer exists.
  fs::remove(data.File("deleted"));
  WriteText(data.File("file"), "x");
  // No user-dirs file is written in this test, so every fallback is the home folder itself.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {data.File("kept"), data.File("kept")},
      {"/", "/"},
      // Without a documents folder named, the home folder.
      {data.File("deleted"), home.Scratch.Path.string()},
      {data.File("file"), home.Scratch.Path.string()},
      {"", home.Scratch.Path.string()}};
  for (const auto& [value, expected] : cases) {
    TQVSettings settings;
    // Preset to a value that no case expects, so each case proves the field was replaced, even for
    // the empty element.
    settings.DefaultDataDir = "/elsewhere";
    ReadSettings(settings, "<QuillerySettings><DefaultDataDir>" + value +
                               "</DefaultDataDir></QuillerySettings>");
    EXPECT_EQ(settings.DefaultDataDir, expected) << value;
  }
}

TEST(SettingsFile, MainWinSizeIsReadOnlyWithLeftAndLosesOnlyItsBadValues) {
  struct TCase {
    const char* Xml;
    int Left, Top, Width, Height;
  };
  // Only the presence of Left decides, not its value. In the first case it is missing, so Top,
  // Width and Height are all ignored. In the last, Left="x" keeps 100 while Top, Width and Height
  // still read as 5, 0 and 1. A width of 0 is stored as read.
  const TCase cases[] = {
      {R"(<MainWinSize Top="5" Width="640" Height="480"/>)", 100, 100, 800, 600},
      {R"(<MainWinSize Left="-1280" Top="5" Width="640" Height="480"/>)", -1280, 5, 640, 480},
      {R"(<MainWinSize Left="7" Top="abc" Width="640" Height="480"/>)", 7, 100, 640, 480},
      {R"(<MainWinSize Left="7" Top="5" Height=""/>)", 7, 5, 800, 600},
      {R"(<MainWinSize Left="x" Top="5" Width="0" Height="1"/>)", 100, 5, 0, 1},
  };
  for (const TCase& c : cases) {
    TConfigHome home;
    TQVSettings settings;
    ReadSettings(settings, std::string("<QuillerySettings>") + c.Xml +
                               "<Language>DEU</Language></QuillerySettings>");
    EXPECT_EQ(settings.MainWinSize.Left, c.Left) << c.Xml;
    EXPECT_EQ(settings.MainWinSize.Top, c.Top) << c.Xml;
    EXPECT_EQ(settings.MainWinSize.Width, c.Width) << c.Xml;
    EXPECT_EQ(settings.MainWinSize.Height, c.Height) << c.Xml;
    // The values after it are read all the same.
    EXPECT_EQ(settings.Language, "DEU") << c.Xml;
  }
}

TEST(SettingsFile, NoteTreeSettingsAndMakeBackupFallBackPerValue) {
  struct TCase {
    const char* Xml;
    int TreeWidth;
    bool ShowProps, MakeBackup;
    // Defaults to true so the cases that leave it out expect the default.
    bool KeepRecovery = true;
  };
  // "True" and "False" are read; "maybe" or "sometimes" keep the default. A TreeWidth of -40 or
  // "wide" falls back to 230, while 312 is taken.
  const TCase cases[] = {
      {"", 230, false, true},
      {"<NoteTreeSettings><ShowProps>True</ShowProps></NoteTreeSettings>", 230, true, true},
      {"<NoteTreeSettings><TreeWidth>312</TreeWidth><ShowProps>maybe</ShowProps>"
       "</NoteTreeSettings><MakeBackup>False</MakeBackup><KeepRecovery>False</KeepRecovery>",
       312, false, false, false},
      {"<NoteTreeSettings><TreeWidth>-40</TreeWidth></NoteTreeSettings>", 230, false, true},
      {"<NoteTreeSettings><TreeWidth>wide</TreeWidth></NoteTreeSettings>"
       "<MakeBackup>sometimes</MakeBackup><KeepRecovery>now and then</KeepRecovery>",
       230, false, true, true},
  };
  for (const TCase& c : cases) {
    TConfigHome home;
    TQVSettings settings;
    ReadSettings(settings, std::string("<QuillerySettings>") + c.Xml + "</QuillerySettings>");
    EXPECT_EQ(settings.NoteTreeSettings.TreeWidth, c.TreeWidth) << c.Xml;
    EXPECT_EQ(settings.NoteTreeSettings.ShowProps, c.ShowProps) << c.Xml;
    EXPECT_EQ(settings.MakeBackup, c.MakeBackup) << c.Xml;
    EXPECT_EQ(settings.KeepRecovery, c.KeepRecovery) << c.Xml;
  }
}

TEST(SettingsFile, TheNumberOfVersionsToKeepFallsBackOutsideItsRange) {
  const struct {
    const char* Xml;
    int KeepVersions;
  } cases[] = {
      {"", 20},
      {"<KeepVersions>5</KeepVersions>", 5},
      {"<KeepVersions>0</KeepVersions>", 0},
      {"<KeepVersions>999</KeepVersions>", 999},
      {"<KeepVersions>1000</KeepVersions>", 20},
      {"<KeepVersions>-1</KeepVersions>", 20},
      {"<KeepVersions>a few</KeepVersions>", 20},
      {"<KeepVersions>99999999999999999999</KeepVersions>", 20},
  };
  // The range is 0 to 999. For example, 1000, -1, text and a number too large for an int all give
  // the default 20.
  for (const auto& c : cases) {
    TConfigHome home;
    TQVSettings settings;
    ReadSettings(settings, std::string("<QuillerySettings>") + c.Xml + "</QuillerySettings>");
    EXPECT_EQ(settings.KeepVersions, c.KeepVersions) << c.Xml;
  }
}

TEST(SettingsFile, TheMinutesBeforeALockFallBackOutsideTheirRange) {
  const struct {
    const char* Xml;
    int LockMinutes;
  } cases[] = {
      {"", 10},
      {"<LockMinutes>5</LockMinutes>", 5},
      {"<LockMinutes>0</LockMinutes>", 0},
      {"<LockMinutes>1440</LockMinutes>", 1440},
      {"<LockMinutes>1441</LockMinutes>", 10},
      {"<LockMinutes>-1</LockMinutes>", 10},
      {"<LockMinutes>soon</LockMinutes>", 10},
      {"<LockMinutes></LockMinutes>", 10},
      {"<LockMinutes>99999999999999999999</LockMinutes>", 10},
  };
  for (const auto& c : cases) {
    TConfigHome home;
    TQVSettings settings;
    // Preset to 3 to tell a fallback to the default 10 from a kept earlier value. The cases show
    // the range is 0 to 1440 and the fallback is to 10.
    settings.LockMinutes = 3;
    ReadSettings(settings, std::string("<QuillerySettings>") + c.Xml + "</QuillerySettings>");
    EXPECT_EQ(settings.LockMinutes, c.LockMinutes) << c.Xml;
  }
}

TEST(SettingsFile, SpellingAndColoursTakeTheirDefaultsWhereTheyDoNotRead) {
  const struct {
    const char* Xml;
    bool SpellCheck;
    const char* Dictionary;
    const char* Scheme;
  } cases[] = {
      {"", true, "", "System"},
      {"<SpellCheck>False</SpellCheck><SpellDictionary>de_AT</SpellDictionary>"
       "<ColorScheme>Dark</ColorScheme>",
       false, "de_AT", "Dark"},
      {"<SpellDictionary>none</SpellDictionary><ColorScheme>Light</ColorScheme>", true, "none",
       "Light"},
      // A path is no dictionary name; nor are colours the program does not know.
      {"<SpellDictionary>../../etc/x</SpellDictionary><ColorScheme>dark</ColorScheme>", true, "",
       "System"},
      {"<SpellCheck>maybe</SpellCheck><ColorScheme>Purple</ColorScheme>", true, "", "System"},
  };
  // ColorScheme is matched exactly ("dark" is not "Dark"), and a dictionary value holding a path
  // gives the empty name.
  for (const auto& c : cases) {
    TConfigHome home;
    TQVSettings settings;
    ReadSettings(settings, std::string("<QuillerySettings>") + c.Xml + "</QuillerySettings>");
    EXPECT_EQ(settings.SpellCheck, c.SpellCheck) << c.Xml;
    EXPECT_EQ(settings.SpellDictionary, c.Dictionary) << c.Xml;
    EXPECT_EQ(settings.ColorScheme, c.Scheme) << c.Xml;
  }
}

TEST(SettingsFile, RecentFilesDropEntriesWithoutText) {
  TConfigHome home;
  TQVSettings settings;
  // This entry is not in the expected result: the list read from the file replaces what was there
  // before.
  settings.LastFileList.AddFile("/old.qvx");
  // Entries of any element name are kept if they hold text. The empty element, the spaces-only one
  // and the comment are dropped, leaving /a.qvx then /b.qvx.
  ReadSettings(settings, "<QuillerySettings><LastFileList><File>/a.qvx</File><File/>"
                         "<File>  </File><!-- note --><Other>/b.qvx</Other></LastFileList>"
                         "</QuillerySettings>");
  EXPECT_EQ(settings.LastFileList.Items(), (std::vector<std::string>{"/a.qvx", "/b.qvx"}));
}

TEST(SettingsFile, ARootOfAnotherNameIsReadAllTheSame) {
  TConfigHome home;
  TQVSettings settings;
  // Load takes its values from a root of any name and gives no warning.
  WriteText(home.SettingsFile(), "<Other><Language>DEU</Language></Other>");
  settings.Load();
  EXPECT_EQ(settings.Language, "DEU");
  EXPECT_TRUE(settings.LoadWarning.empty());
}

TEST(SettingsFile, ADamagedFileIsSetAsideAndTheDefaultsServe) {
  // A cut-off document, an empty file, a file of nothing but a UTF-8 byte order mark, and text
  // that is not XML.
  const std::vector<std::string> damaged = {
      "<QuillerySettings><Language>DEU</Language><MainWinSize Left=\"1\"", "", "\xEF\xBB\xBF",
      "not xml at all"};
  for (const std::string& text : damaged) {
    TConfigHome home;
    // A .bad file from earlier exists, so the check on the .bad file shows it is overwritten by
    // the new damaged text.
    WriteText(home.SettingsFile() + ".bad", "an older damaged file");
    WriteText(home.SettingsFile(), text);
    TQVSettings settings;
    settings.Load();
    EXPECT_EQ(settings.Language, "ENG");
    EXPECT_EQ(settings.MainWinSize.Width, 800);
    EXPECT_FALSE(settings.LoadWarning.empty());
    // The damaged file no longer exists under its own name; its text is found only in the .bad
    // file.
    EXPECT_FALSE(fs::exists(home.SettingsFile()));
    EXPECT_EQ(ReadText(home.SettingsFile() + ".bad"), text);
    // The next save writes a good file again.
    settings.Save();
    TQVSettings again;
    again.Load();
    EXPECT_TRUE(again.LoadWarning.empty());
  }
}

TEST(SettingsFile, AFarTooLargeFileIsSetAsideUnread) {
  TConfigHome home;
  WriteText(home.SettingsFile(), "<QuillerySettings><Language>DEU</Language>");
  // Pads the file with zero bytes to one byte over the limit. The DEU at its start is never
  // applied, so the file is set aside without reading.
  fs::resize_file(home.SettingsFile(), TQVSettings::MaxFileSize + 1);
  TQVSettings settings;
  settings.Load();
  EXPECT_EQ(settings.Language, "ENG");
  EXPECT_FALSE(settings.LoadWarning.empty());
  EXPECT_TRUE(fs::exists(home.SettingsFile() + ".bad"));
}

TEST(SettingsFile, TheWrittenFormMatchesTheGoldenFile) {
  TConfigHome home;
  TFakePrinter printer;
  printer.Names = {"Office Laser", "PDF"};
  printer.Index = 0;
  TPrinterScope installed(&printer);
  fs::copy_file(DataFile("full.settings"), home.SettingsFile());
  TQVSettings settings;
  settings.Load();
  ASSERT_TRUE(settings.LoadWarning.empty()) << settings.LoadWarning;
  // Load applies the file's printer choice to the installed fake: its index goes from 0 to 1 and
  // its orientation to landscape.
  EXPECT_EQ(printer.Index, 1);
  EXPECT_EQ(printer.Current, TPrinterOrientation::poLandscape);
  settings.Save();
  // A byte-for-byte comparison, so any change in order, spacing or line endings of the written
  // form shows here.
  EXPECT_EQ(ReadText(home.SettingsFile()), ReadText(DataFile("full.expected.settings")));
}

TEST(SettingsFile, WhatIsSavedIsReadBack) {
  TConfigHome home;
  TScratch data;
  {
    TQVSettings settings;
    settings.Load();
    settings.MainWinSize.Init(-20, 30, 1024, 700);
    settings.NoteTreeSettings.TreeWidth = 300;
    settings.NoteTreeSettings.ShowProps = true;
    settings.LastFileList.AddFile("/b.qvx");
    // A name with umlauts, angle brackets, an ampersand and quotes, to check that the written XML
    // escapes them and reads them back.
    settings.LastFileList.AddFile("/ä ö/<a> & \"b\".qvx");
    settings.Language = "DEU";
    settings.DefaultDataDir = data.Path.string();
    settings.MakeBackup = false;
    // Zero is at the bottom of the range for both KeepVersions and LockMinutes, so it must be kept
    // and not taken for a bad value.
    settings.KeepVersions = 0;
    settings.KeepRecovery = false;
    settings.LockMinutes = 0;
    settings.PrintSettings.PreviewMaximized = true;
    settings.PageSettings.Margins.Left = 25;
    settings.Save();
  }
  TQVSettings settings;
  settings.Load();
  EXPECT_EQ(settings.MainWinSize.Left, -20);
  EXPECT_EQ(settings.MainWinSize.Height, 700);
  EXPECT_EQ(settings.NoteTreeSettings.TreeWidth, 300);
  EXPECT_TRUE(settings.NoteTreeSettings.ShowProps);
  // The file added last comes first.
  EXPECT_EQ(settings.LastFileList.Items(),
            (std::vector<std::string>{"/ä ö/<a> & \"b\".qvx", "/b.qvx"}));
  EXPECT_EQ(settings.Language, "DEU");
  EXPECT_EQ(settings.DefaultDataDir, data.Path.string());
  EXPECT_FALSE(settings.MakeBackup);
  EXPECT_EQ(settings.KeepVersions, 0);
  EXPECT_FALSE(settings.KeepRecovery);
  EXPECT_EQ(settings.LockMinutes, 0);
  EXPECT_TRUE(settings.PrintSettings.PreviewMaximized);
  EXPECT_TRUE(settings.PageSettings.Loaded);
  EXPECT_EQ(settings.PageSettings.Margins.Left, 25);
}

namespace {
// Matches the signature of write() and fails every call as a full disk would, setting errno to
// ENOSPC and returning -1.
ssize_t FailingWrite(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}
} // namespace

TEST(SettingsFile, AFailedSaveReportsAndKeepsTheOldFile) {
  TConfigHome home;
  TQVSettings settings;
  settings.Load();
  settings.Save();
  const std::string before = ReadText(home.SettingsFile());
  settings.Language = "DEU";
  // Installed only around the one Save; EXPECT_THROW does not stop the test, so the reset below
  // always runs and later writes work again.
  TQVFileOperation::SetWriteFunction(&FailingWrite);
  EXPECT_THROW(settings.Save(), EQVError);
  TQVFileOperation::SetWriteFunction(nullptr);
  // The file still holds the old text: the failed Save left it untouched and the change to DEU is
  // not on disk.
  EXPECT_EQ(ReadText(home.SettingsFile()), before);
}
