// SPDX-License-Identifier: GPL-3.0-or-later
// The document session: the steps of opening and saving run in their order whoever calls them,
// the questions are asked where a user must decide, and nothing is written over a file held by
// another program, changed by one, or read as the source of a copy.

#include "commands/uQVCommander.h"
#include "model/uQVAllData.h"
#include "safety/uQVConflictCopies.h"
#include "safety/uQVFileLock.h"
#include "safety/uQVOutputGuard.h"
#include "safety/uQVVersions.h"
#include "session/uQVDocumentSession.h"
#include "test_settings_support.h"
#include "uTestGlobals.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Records what the session tells, in order, and answers its questions as told.
class TRecorder : public IQVSessionObserver, public IQVSessionQuestions {
public:
  std::vector<std::string> Heard;
  bool AllowSave = true;
  THeldAnswer Held = THeldAnswer::Cancel;
  TChangedAnswer Changed = TChangedAnswer::Cancel;
  std::string GoneName;

  void SessionClosing(TQVDocumentSession&) override { Heard.push_back("closing"); }
  void SessionOpened(TQVDocumentSession& Session) override {
    Heard.push_back("opened " + Session.FileName());
  }
  bool SessionAboutToSave(TQVDocumentSession&, const std::string& FileName) override {
    Heard.push_back("about to save " + FileName);
    return AllowSave;
  }
  void SessionSaved(TQVDocumentSession& Session, const TQVSaveResult& Result) override {
    // The document is bound to what was written before anybody hears of it.
    Heard.push_back("saved " + Result.FileName + (Session.Modified() ? " modified" : ""));
  }
  void SessionChangedOutside(TQVDocumentSession&, bool Gone) override {
    Heard.push_back(Gone ? "gone" : "changed");
  }
  THeldAnswer OpenHeldFile(const std::string& FileName,
                           const std::optional<TQVLockOwner>&) override {
    Heard.push_back("held " + FileName);
    return Held;
  }
  TChangedAnswer SaveOverChangedFile(const std::string& FileName) override {
    Heard.push_back("changed " + FileName);
    return Changed;
  }
  std::string SaveGoneFileAs(const std::string& FileName) override {
    Heard.push_back("gone " + FileName);
    return GoneName;
  }
};

class TDocumentSessionTest : public TGlobalsTest {
protected:
  TTempFolder Folder, Data;
  settings_test::TEnvScope DataHome{"XDG_DATA_HOME", Data.Path.string()};
  TRecorder Recorder;
  std::string File = Folder.File("notes.qvx");

  void SetUp() override {
    TGlobalsTest::SetUp();
    Session().Subscribe(&Recorder);
    Session().SetQuestions(&Recorder);
    Session().Options.KeepVersions = 10;
    // A document on disk with one note.
    OpenTemplate();
    Welcome()->SetParameter("Caption", "first");
    AllData->SaveToFile(File, true, false);
  }
  void TearDown() override {
    Session().Unsubscribe(&Recorder);
    TGlobalsTest::TearDown();
  }
  static TQVOpenRequest Request(const std::string& FileName,
                                TQVOpenMode Mode = TQVOpenMode::Normal) {
    TQVOpenRequest request;
    request.FileName = FileName;
    request.Mode = Mode;
    return request;
  }
  std::string Caption() { return Welcome()->GetParameter("Caption")->Value; }
};

TEST_F(TDocumentSessionTest, OpenAndSaveRunTheirStepsInOrder) {
  ASSERT_EQ(Session().Open(Request(File)), TQVOpenResult::Opened);
  EXPECT_TRUE(Session().Lock().Held());
  EXPECT_EQ(Caption(), "first");
  Welcome()->SetParameter("Caption", "second");
  EXPECT_TRUE(Session().Modified());
  const TQVSaveResult result = Session().Save(File);
  EXPECT_TRUE(result.Saved);
  EXPECT_EQ(Recorder.Heard, (std::vector<std::string>{"closing", "opened " + File,
                                                      "about to save " + File, "saved " + File}));
  // The file the save replaced is an older version, and the new one reads back.
  ASSERT_EQ(ListVersions(File).size(), 1u);
  EXPECT_EQ(result.VersionKept, ListVersions(File)[0].Path);
  TQVAllData reread;
  reread.LoadFromFile(File);
  EXPECT_EQ(static_cast<TQVNotice*>(reread.GetNoticeRoot()->GetChildList()->Children[0])
                ->GetParameter("Caption")
                ->Value,
            "second");
  // Closing gives up the lock.
  const std::string lock = Session().Lock().Path();
  Session().Close();
  EXPECT_FALSE(std::filesystem::exists(lock));
}

TEST_F(TDocumentSessionTest, AVetoOrACancelledQuestionWritesNothing) {
  Session().Open(Request(File));
  const std::string before = ReadFileBytes(File);
  Welcome()->SetParameter("Caption", "second");
  Recorder.AllowSave = false;
  EXPECT_FALSE(Session().Save(File).Saved);
  Recorder.AllowSave = true;

  // Another program rewrites the file: the user is asked; Cancel writes nothing.
  TQVAllData other;
  other.LoadFromFile(File);
  other.GetNoticeRoot()->CreateChild();
  other.SaveToFile(File, true, false);
  const std::string theirs = ReadFileBytes(File);
  Recorder.Heard.clear();
  EXPECT_FALSE(Session().Save(File).Saved);
  EXPECT_EQ(Recorder.Heard, (std::vector<std::string>{"about to save " + File, "changed " + File}));
  EXPECT_TRUE(ReadFileBytes(File) == theirs);
  EXPECT_TRUE(Session().Modified());
  EXPECT_TRUE(ListVersions(File).empty());
  // Save a copy: theirs stays, ours goes beside it.
  Recorder.Changed = IQVSessionQuestions::TChangedAnswer::SaveCopy;
  const TQVSaveResult copy = Session().Save(File);
  EXPECT_TRUE(copy.Saved);
  EXPECT_NE(copy.FileName, File);
  EXPECT_TRUE(ReadFileBytes(File) == theirs);
  EXPECT_EQ(FindConflictCopies(File).size(), 1u);
  EXPECT_EQ(Session().FileName(), copy.FileName);
  EXPECT_NE(before, theirs);
}

TEST_F(TDocumentSessionTest, AFileGoneFromDiskIsSavedWhereTheUserSays) {
  Session().Open(Request(File));
  std::filesystem::remove(File);
  Welcome()->SetParameter("Caption", "second");
  // Without a name nothing is written; with one, there.
  EXPECT_FALSE(Session().Save(File).Saved);
  EXPECT_FALSE(std::filesystem::exists(File));
  Recorder.GoneName = Folder.File("elsewhere.qvx");
  EXPECT_TRUE(Session().Save(File).Saved);
  EXPECT_TRUE(std::filesystem::exists(Recorder.GoneName));
  EXPECT_FALSE(std::filesystem::exists(File));
  EXPECT_EQ(Session().FileName(), Recorder.GoneName);
}

TEST_F(TDocumentSessionTest, AFileAnotherProgramHoldsIsAskedAboutAndNeverOverwritten) {
  TQVFileLock other;
  ASSERT_EQ(other.Acquire(File).Result, TQVFileLock::TResult::Locked);
  // The open document stays when the user cancels.
  Session().Open(Request(""));
  Recorder.Heard.clear();
  EXPECT_EQ(Session().Open(Request(File)), TQVOpenResult::Cancelled);
  EXPECT_EQ(Recorder.Heard, std::vector<std::string>{"held " + File});
  EXPECT_TRUE(Session().FileName().empty());
  // Read-only: a save over it is refused, and writes no version; a save elsewhere works and
  // ends the read-only state.
  Recorder.Held = IQVSessionQuestions::THeldAnswer::ReadOnly;
  ASSERT_EQ(Session().Open(Request(File)), TQVOpenResult::Opened);
  EXPECT_TRUE(Session().ReadOnly());
  const std::string before = ReadFileBytes(File);
  EXPECT_THROW(Session().Save(File), EQVFileHeld);
  EXPECT_TRUE(ReadFileBytes(File) == before);
  EXPECT_TRUE(ListVersions(File).empty());
  const std::string elsewhere = Folder.File("mine.qvx");
  EXPECT_TRUE(Session().Save(elsewhere).Saved);
  EXPECT_FALSE(Session().ReadOnly());
  EXPECT_TRUE(Session().Lock().Held());
  // An export over the held file is refused as well.
  EXPECT_THROW(Session().WriteFile(File, TQVOutputKind::Other,
                                   [] {
                                     ADD_FAILURE() << "written";
                                     return std::size_t(0);
                                   }),
               EQVFileHeld);
}

TEST_F(TDocumentSessionTest, ACopyOpenedAsNewIsNeverSavedOverWhatItWasReadFrom) {
  ASSERT_EQ(Session().Open(Request(File, TQVOpenMode::AsNew)), TQVOpenResult::Opened);
  EXPECT_TRUE(Session().FileName().empty());
  EXPECT_TRUE(Session().Modified());
  EXPECT_FALSE(Session().Lock().Held());
  const std::string before = ReadFileBytes(File);
  EXPECT_THROW(Session().Save(File), EQVOutputIsSource);
  EXPECT_TRUE(ReadFileBytes(File) == before);
  EXPECT_TRUE(Session().Save(Folder.File("copy.qvx")).Saved);
  EXPECT_FALSE(Session().Modified());
}

TEST_F(TDocumentSessionTest, AnExportNeverReplacesTheDocumentAndKeepsWhatItReplaces) {
  Session().Open(Request(File));
  const std::string before = ReadFileBytes(File);
  EXPECT_THROW(Session().WriteFile(File, TQVOutputKind::Other, [] { return std::size_t(0); }),
               EQVOutputIsSource);
  EXPECT_TRUE(ReadFileBytes(File) == before);
  const std::string page = Folder.File("page.html");
  WriteFileBytes(page, "old page");
  const TQVSaveResult result = Session().WriteFile(page, TQVOutputKind::Other, [&] {
    WriteFileBytes(page, "new page");
    return std::size_t(1);
  });
  EXPECT_EQ(ReadFileBytes(page), "new page");
  ASSERT_FALSE(result.VersionKept.empty());
  EXPECT_EQ(ReadFileBytes(result.VersionKept), "old page");
}

TEST_F(TDocumentSessionTest, AFileThatDoesNotReadLeavesAnEmptyDocumentAndNoLock) {
  Session().Open(Request(File));
  const std::string bad = Folder.File("bad.qvx");
  WriteFileBytes(bad, "no data file");
  Recorder.Heard.clear();
  EXPECT_THROW(Session().Open(Request(bad)), EQVError);
  EXPECT_EQ(Recorder.Heard, std::vector<std::string>{"closing"});
  // What the caller opens next takes the place; the failed file holds no lock of ours.
  EXPECT_FALSE(std::filesystem::exists(TQVFileLock::LockPathFor(bad)));
  Session().OpenEmpty();
  EXPECT_FALSE(Session().Lock().Held());
  EXPECT_EQ(AllData, &Session().Data());
}

TEST_F(TDocumentSessionTest, ChangesFromOutsideAreToldOnceTheFileHeldStill) {
  Session().Open(Request(File));
  Session().LookOutside(0);
  TQVAllData other;
  other.LoadFromFile(File);
  other.GetNoticeRoot()->CreateChild();
  other.SaveToFile(File, true, false);
  Recorder.Heard.clear();
  // Seen, then told once it held still; not told again.
  Session().LookOutside(1);
  Session().LookOutside(1 + 10 * TQVDiskMonitor::SettleTime);
  Session().LookOutside(2 + 20 * TQVDiskMonitor::SettleTime);
  EXPECT_EQ(Recorder.Heard, std::vector<std::string>{"changed"});
  std::filesystem::remove(File);
  Session().LookOutside(3 + 30 * TQVDiskMonitor::SettleTime);
  Session().LookOutside(4 + 40 * TQVDiskMonitor::SettleTime);
  EXPECT_EQ(Recorder.Heard, (std::vector<std::string>{"changed", "gone"}));
}

TEST_F(TDocumentSessionTest, TheJournalIsClearedBySaveAndCloseWhoeverCallsThem) {
  TTempFolder journals;
  Session().SetJournal(std::make_unique<TQVSessionJournal>(journals.Path.string(), "t.journal"));
  TQVSessionJournal& journal = *Session().Journal();
  const auto write = [&] {
    ASSERT_TRUE(journal.StartWrite(AllData, true));
    while (!journal.WriteSlice(journal.Generation(), true, AllData, nullptr)) {
    }
    journal.Wait();
    ASSERT_TRUE(std::filesystem::exists(journal.Path()));
  };
  Session().Open(Request(File));
  // Nothing changed, nothing to write.
  EXPECT_FALSE(journal.StartWrite(AllData, true));
  Welcome()->SetParameter("Caption", "typed");
  write();
  Session().Save(File);
  journal.Wait();
  EXPECT_FALSE(std::filesystem::exists(journal.Path()));
  Welcome()->SetParameter("Caption", "again");
  write();
  Session().Close();
  journal.Wait();
  EXPECT_FALSE(std::filesystem::exists(journal.Path()));
  Session().SetJournal(nullptr);
}

TEST_F(TDocumentSessionTest, CommandsWorkOnTheirSessionsDocument) {
  Session().Open(Request(File));
  // A second session's document is not touched by the first one's undo.
  TQVAllData* mine = AllData;
  {
    TQVSessionScope other;
    other.Session().Open(Request(""));
    EXPECT_EQ(AllData, &other.Session().Data());
    EXPECT_NE(AllData, mine);
  }
  EXPECT_EQ(AllData, mine);
  EXPECT_EQ(Commander, &Session().Commands());
  EXPECT_EQ(Session().Commands().Document, mine);
}

} // namespace
