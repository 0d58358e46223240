// SPDX-License-Identifier: GPL-3.0-or-later
// What the program keeps of the user's notes beside the documents (recovery journals, older
// versions, the settings, the personal words) is the user's alone on a shared machine: under
// the usual umask of 022 every folder it makes is 0700 and every file 0600, while a folder that
// exists already keeps the mode the user gave it.

#include "model/uQVDocumentStats.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVProcessInfo.h"
#include "safety/uQVRecoveryTracker.h"
#include "safety/uQVSafetyPaths.h"
#include "safety/uQVVersions.h"
#include "settings/uQVSettings.h"
#include "spell/uQVPersonalWords.h"
#include "test_settings_support.h"
#include "uTestGlobals.h"

#include <cstdio>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const std::string& Path) {
  struct stat info {};
  return lstat(Path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

std::string Octal(mode_t Mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(Mode));
  return text;
}

class TPrivateFilesTest : public TGlobalsTest {
protected:
  // Set before the global objects make the settings folder.
  mode_t OldMask = umask(022);
  TTempFolder Homes, Docs;
  // None of these exist yet: every folder down to them is the program's to make.
  settings_test::TEnvScope State{"XDG_STATE_HOME", Homes.File("state/deep")};
  settings_test::TEnvScope Data{"XDG_DATA_HOME", Homes.File("data/deep")};
  settings_test::TEnvScope Config{"XDG_CONFIG_HOME", Homes.File("config/deep")};
  std::string Document = Docs.File("notes.qvx");

  ~TPrivateFilesTest() override { umask(OldMask); }

  // A journal with one commit, as the recovery keeper writes it; returns its path.
  std::string WriteJournal() {
    TQVJournalWriter writer(RecoveryFolder(), "test.journal");
    TQVJournalHeader header;
    header.Process = ThisProcess();
    header.Program = "test";
    header.Begun = JournalNow();
    writer.Begin(header);
    auto records = std::make_unique<pugi::xml_document>();
    records->append_child("Records");
    writer.Append(std::move(records));
    TQVJournalCommit commit;
    commit.Changed = JournalNow();
    writer.Commit(commit);
    writer.Wait();
    EXPECT_TRUE(writer.Committed()) << writer.TakeError();
    return writer.Path();
  }

  // Two saves of the document: the second keeps the first as a version; returns its path.
  std::string KeepVersion() {
    OpenTemplate();
    for (const char* caption : {"first", "second"}) {
      TQVVersionKeeper keeper(Document, 20);
      Welcome()->SetParameter("Caption", caption);
      AllData->SaveToFile(Document, true, false);
      keeper.Commit(CollectDocumentStats(*AllData).Notices);
      if (!keeper.Kept().empty()) return keeper.Kept();
    }
    ADD_FAILURE() << "no version kept";
    return {};
  }

  // Everything below the test's homes that others could enter or read, with its mode.
  std::vector<std::string> Open() const {
    std::vector<std::string> open;
    for (const auto& entry : fs::recursive_directory_iterator(Homes.Path)) {
      const std::string path = entry.path().string();
      const mode_t mode = ModeOf(path), expected = entry.is_directory() ? 0700 : 0600;
      if (mode != expected)
        open.push_back(path.substr(Homes.Path.string().size()) + " " + Octal(mode));
    }
    return open;
  }
};

} // namespace

TEST_F(TPrivateFilesTest, WhatHoldsTheNotesIsTheUsersAlone) {
  const std::string journal = WriteJournal();
  const std::string version = KeepVersion();
  Settings->Save();
  TQVPersonalWords(PersonalWordsFileName()).Add("Quillery");
  for (const std::string& made :
       {journal, version, Settings->SettingsFileName, PersonalWordsFileName()})
    EXPECT_TRUE(fs::is_regular_file(made)) << made;
  EXPECT_EQ(Open(), std::vector<std::string>{});
}

TEST_F(TPrivateFilesTest, AFolderOrSettingsFileTheUserOpenedStaysOpen) {
  fs::create_directories(Homes.File("state/deep/Quillery"));
  chmod(Homes.File("state/deep/Quillery").c_str(), 0755);
  const std::string journal = WriteJournal();
  EXPECT_EQ(ModeOf(Homes.File("state/deep/Quillery")), 0755u);
  EXPECT_EQ(ModeOf(RecoveryFolder()), 0700u);
  EXPECT_EQ(ModeOf(journal), 0600u);

  Settings->Save();
  chmod(Settings->SettingsFileName.c_str(), 0644);
  Settings->Save();
  EXPECT_EQ(ModeOf(Settings->SettingsFileName), 0644u);
}
