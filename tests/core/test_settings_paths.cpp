// SPDX-License-Identifier: GPL-3.0-or-later
// Where things live: program folder, configuration folder, temporary folder; the version.

#include "core/uBuildInfo.h"
#include "settings/myFileCtrls.h"
#include "settings/myVersionInfo.h"
#include "test_settings_support.h"

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace settings_test;
namespace fs = std::filesystem;

TEST(Paths, ProgramFolderIsTheFolderOfTheRunningProgram) {
  // On Linux, /proc/self/exe is a symbolic link to the running binary, so its parent is the folder
  // the code must report.
  const fs::path program = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(GetAppDir(), program.parent_path().string());
  EXPECT_EQ(GetAppPath(), program.parent_path().string() + "/");
  // GetAppDir drops a trailing slash given to SetAppDir, and GetAppPath keeps exactly one. An
  // empty string brings back the folder of the running program.
  SetAppDir("/opt/quillery/");
  EXPECT_EQ(GetAppDir(), "/opt/quillery");
  EXPECT_EQ(GetAppPath(), "/opt/quillery/");
  SetAppDir("");
  EXPECT_EQ(GetAppDir(), program.parent_path().string());
}

// For example, "/a" gains one slash, "/a/" and "/" are left as they are, and an empty string stays
// empty rather than becoming the root.
TEST(Paths, IncludeBackslashAppendsOneSeparator) {
  EXPECT_EQ(IncludeBackslash("/a"), "/a/");
  EXPECT_EQ(IncludeBackslash("/a/"), "/a/");
  EXPECT_EQ(IncludeBackslash("/"), "/");
  EXPECT_EQ(IncludeBackslash(""), "");
}

TEST(Paths, ConfigurationFolderFollowsXdg) {
  struct TCase {
    std::optional<std::string> Config, Home;
    std::string Expected;
  };
  // A set, absolute XDG_CONFIG_HOME wins and gets exactly one trailing slash. If it is unset,
  // relative or empty, the result is $HOME/.config/, and a trailing slash on HOME is not doubled.
  const TCase cases[] = {
      {"/cfg", "/home/u", "/cfg/"},
      {"/cfg/", "/home/u", "/cfg/"},
      {std::nullopt, "/home/u", "/home/u/.config/"},
      // A relative value is invalid and ignored.
      {"relative/cfg", "/home/u", "/home/u/.config/"},
      {"", "/home/u/", "/home/u/.config/"},
  };
  for (const TCase& c : cases) {
    // Both scopes restore their variables at the end of each iteration, so no case leaks into the
    // next.
    TEnvScope config("XDG_CONFIG_HOME", c.Config);
    TEnvScope home("HOME", c.Home);
    EXPECT_EQ(GetAppDataPath(), c.Expected) << c.Config.value_or("(unset)");
  }
}

TEST(Paths, DocumentsFolderIsTheOneUserDirsNamesElseHome) {
  TScratch scratch;
  const std::string home = scratch.File("home"), config = scratch.File("config");
  // The folder homeWORK exists so that "$HOMEWORK" would name a real folder if $HOME were expanded
  // as a mere prefix. The expected home result shows it is not.
  for (const char* folder : {"home", "home/Documents", "home/Notes", "home/My \"Docs\"", "homeWORK",
                             "config", "elsewhere"})
    fs::create_directory(scratch.File(folder));
  // This is a plain file, so an entry naming it is rejected as not being a folder.
  WriteText(scratch.File("home/Plain file"), "x");
  TEnvScope homeVariable("HOME", home);
  TEnvScope configVariable("XDG_CONFIG_HOME", config);
  const std::string elsewhere = scratch.File("elsewhere");
  struct TCase {
    std::optional<std::string> UserDirs;
    std::string Expected;
  };
  // Only a line of the form XDG_DOCUMENTS_DIR="..." is taken, and its value must start with $HOME/
  // or be absolute and name an existing folder. Leading blanks, blanks around the equals sign,
  // trailing comments, escaped quotes, CR-LF endings and repeated assignments are all accepted.
  // Every unquoted, unterminated, relative, empty, embedded-NUL, misnamed or non-folder value
  // gives the home folder. So does a 70000-character line placed before an otherwise valid entry.
  const TCase cases[] = {
      {std::nullopt, home},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", home + "/Documents"},
      // As xdg-user-dirs writes the file.
      {"# This file is written by xdg-user-dirs-update\n"
       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_DOCUMENTS_DIR = \"$HOME/Notes/\"  # mine\n",
       home + "/Notes"},
      {"XDG_DOCUMENTS_DIR=\"" + elsewhere + "\"", elsewhere},
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n", home + "/My \"Docs\""},
      // The last assignment counts, as when a shell reads the file.
      {"XDG_DOCUMENTS_DIR=\"$HOME/Notes\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n",
       home + "/Documents"},
      // xdg-user-dirs names the home folder for a folder the user does not want.
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", home},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Gone\"\n", home},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Plain file\"\n", home},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Notes\"\r\n", home + "/Notes"},
      {"XDG_DOCUMENTS_DIR=\"Documents\"\n", home},
      {"XDG_DOCUMENTS_DIR=\"\"\n", home},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK\"\n", home},
      {"XDG_DOCUMENTS_DIR=$HOME/Documents\n", home},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\n", home},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\" trailing\n", home},
      {"XDG_DOCUMENTS_DIR_OLD=\"$HOME/Documents\"\n", home},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\\", home},
      {std::string("XDG_DOCUMENTS_DIR=\"$HOME/Documents\0/x\"\n", 38), home},
      {"\xff\xfe\x00\x01=\"\"\"\n\n==\\", home},
      {std::string(70000, 'x') + "\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", home},
  };
  for (const TCase& c : cases) {
    // The file is removed before each case, so a case without text really has no file.
    fs::remove(scratch.File("config/user-dirs.dirs"));
    if (c.UserDirs) WriteText(scratch.File("config/user-dirs.dirs"), *c.UserDirs);
    EXPECT_EQ(GetDocumentsDir(), c.Expected) << c.UserDirs.value_or("(no file)");
  }
}

TEST(Paths, DocumentsFolderIsNeverWaitedForAndFallsBackToTheProgramFolder) {
  TScratch scratch;
  fs::create_directory(scratch.File("home"));
  TEnvScope home("HOME", scratch.File("home"));
  TEnvScope config("XDG_CONFIG_HOME", scratch.File("home"));
  // A pipe in place of the file would block a plain read forever.
  ASSERT_EQ(mkfifo(scratch.File("home/user-dirs.dirs").c_str(), 0600), 0);
  EXPECT_EQ(GetDocumentsDir(), scratch.File("home"));
  fs::remove(scratch.File("home/user-dirs.dirs"));
  // A folder standing where the file should be is passed over in the same way.
  fs::create_directory(scratch.File("home/user-dirs.dirs"));
  EXPECT_EQ(GetDocumentsDir(), scratch.File("home"));
  // Without a home, the program folder is all that is left.
  TEnvScope noHome("HOME", scratch.File("gone"));
  // The program folder is the last fallback once HOME names a folder that does not exist. It is
  // reset to empty afterwards so later tests see the real program folder.
  SetAppDir(scratch.File("program"));
  EXPECT_EQ(GetDocumentsDir(), scratch.File("program"));
  SetAppDir("");
}

TEST(Paths, TemporaryFolderHonoursTmpdir) {
  {
    TEnvScope temp("TMPDIR", "/var/tmp/q");
    EXPECT_EQ(GetTempDir(), "/var/tmp/q/");
  }
  // With TMPDIR unset the result is /tmp/; in both cases it ends in one slash.
  TEnvScope temp("TMPDIR", std::nullopt);
  EXPECT_EQ(GetTempDir(), "/tmp/");
}

TEST(VersionInfo, OurVersionIsTheProjectVersion) {
  TVersionInfo version;
  EXPECT_EQ(version.Major, QUILLERY_VERSION_MAJOR);
  EXPECT_EQ(version.Minor, QUILLERY_VERSION_MINOR);
  EXPECT_EQ(version.Release, QUILLERY_VERSION_PATCH);
  const std::string text = QUILLERY_VERSION_STRING;
  // The parts of the version string are counted as dots plus one. For example, "1.2.3" has two
  // dots, so VersionString(3) must reproduce it exactly.
  const int parts = 1 + static_cast<int>(std::count(text.begin(), text.end(), '.'));
  EXPECT_EQ(version.VersionString(parts), text);
  EXPECT_EQ(version.VersionString(1), std::to_string(QUILLERY_VERSION_MAJOR));
  // An rfind at position 0 tests for a prefix: the four-part form must begin with the three-part
  // form followed by a dot.
  EXPECT_EQ(version.VersionString(4).rfind(version.VersionString(3) + ".", 0), 0u);
  // Named by its path, the program is the same file.
  version.ReadVersion(fs::read_symlink("/proc/self/exe").string());
  // Read from the running binary, the version must match the compiled-in constants.
  EXPECT_EQ(version.VersionString(parts), text);
}

TEST(VersionInfo, FilesWithoutOurVersionGiveZeros) {
  TScratch scratch;
  WriteText(scratch.File("other"), "not a program");
  // A missing file and a file that is not a program both leave all four parts at zero.
  for (const std::string& name : {scratch.File("missing"), scratch.File("other")}) {
    TVersionInfo version;
    version.ReadVersion(name);
    EXPECT_EQ(version.VersionString(4), "0.0.0.0") << name;
  }
}
