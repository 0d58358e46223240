// SPDX-License-Identifier: GPL-3.0-or-later
// Documents protected by a password: a protected document never reaches the disk in clear (its
// file, the older versions and backup kept of it, its recovery journal), opens only with its
// password, asked before the open document goes, and a damaged or tampered file is an error
// that shows nothing of it.

#include "model/uQVAllData.h"
#include "model/uQVContentDigest.h"
#include "model/uQVDocumentKey.h"
#include "model/uQVPieceWriter.h"
#include "model/uQVZlib.h"
#include "protect/uQVKeyDerivation.h"
#include "protect/uQVSealHeader.h"
#include "safety/uQVJournalFormat.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVRecoveryList.h"
#include "safety/uQVVersions.h"
#include "session/uQVDocumentSession.h"
#include "session/uQVSessionJournal.h"
#include "test_settings_support.h"
#include "uTestGlobals.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* Secret = "Zauberwort";

// Answers the password question from a list, one answer a question; nullptr once it is used up.
class TPasswords : public IQVSessionQuestions {
public:
  std::vector<std::string> Answers;
  std::vector<bool> Asked;
  std::unique_ptr<TQVPassword> AskPassword(const std::string&, bool Again) override {
    Asked.push_back(Again);
    if (Asked.size() > Answers.size()) return nullptr;
    return std::make_unique<TQVPassword>(Answers[Asked.size() - 1]);
  }
};

// Whether Word is in Bytes, in clear or inside any zlib stream that starts anywhere in them (a
// data file, a journal's records, a copy of either).
bool HoldsInClear(const std::string& Bytes, const std::string& Word) {
  if (Bytes.find(Word) != std::string::npos) return true;
  for (std::size_t at = 0; at + 2 <= Bytes.size(); ++at) {
    const auto* start = reinterpret_cast<const unsigned char*>(Bytes.data() + at);
    if (!LooksLikeZlib(start, Bytes.size() - at)) continue;
    TQVMemory out;
    if (InflateZlib(start, Bytes.size() - at, std::size_t(64) << 20, out) != TQVInflateResult::Ok)
      continue;
    if (std::string_view(out.Data(), out.Size()).find(Word) != std::string_view::npos) return true;
  }
  return false;
}

// Every regular file below the folders that holds Word in clear.
std::vector<std::string> FilesHolding(const std::vector<std::filesystem::path>& Folders,
                                      const std::string& Word) {
  std::vector<std::string> found;
  for (const auto& folder : Folders)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (entry.is_regular_file() && HoldsInClear(ReadFileBytes(entry.path().string()), Word))
        found.push_back(entry.path().string());
  return found;
}

class TProtectedDocumentTest : public TGlobalsTest {
protected:
  TTempFolder Folder, Data, Journals;
  settings_test::TEnvScope DataHome{"XDG_DATA_HOME", Data.Path.string()};
  TPasswords Passwords;
  std::string File = Folder.File("diary.qvx");

  void SetUp() override {
    TGlobalsTest::SetUp();
    SetFastDerivationForTests(true);
    Session().SetQuestions(&Passwords);
    Session().Options.KeepVersions = 10;
    Session().Options.MakeBackup = true;
    // A document kept in clear first, saved twice: a version and a backup in clear exist.
    Session().Open(Request(""));
    Welcome()->SetParameter("Caption", Secret);
    Session().Save(File);
    Welcome()->SetParameter("Note", std::string("{\\rtf1 ") + Secret + " again}");
    Session().Save(File);
  }
  void TearDown() override {
    Session().SetJournal(nullptr);
    Session().Close();
    SetFastDerivationForTests(false);
    TGlobalsTest::TearDown();
  }
  static TQVOpenRequest Request(const std::string& FileName) {
    TQVOpenRequest request;
    request.FileName = FileName;
    return request;
  }
  void Protect(const std::string& Password) {
    const TQVPassword password(Password);
    ASSERT_TRUE(Session().SetPassword(&password).Save.Saved);
  }
  std::string Caption() { return Welcome()->GetParameter("Caption")->Value; }
};

TEST_F(TProtectedDocumentTest, ProtectingSealsTheFileAndEveryCopyKeptInClear) {
  ASSERT_FALSE(FilesHolding({Folder.Path, Data.Path}, Secret).empty());
  Protect("correct horse");
  EXPECT_TRUE(Session().Protected());
  EXPECT_TRUE(IsSealed(ReadFileBytes(File).data(), ReadFileBytes(File).size()));
  EXPECT_TRUE(std::filesystem::exists(File + ".bak"));
  EXPECT_GE(ListVersions(File).size(), 2u);
  EXPECT_EQ(FilesHolding({Folder.Path, Data.Path}, Secret), std::vector<std::string>{});
  // A save after a change copies what did not change, and is as sealed.
  Welcome()->SetParameter("Caption", std::string(Secret) + " 2");
  ASSERT_TRUE(Session().Save(File).Saved);
  EXPECT_EQ(FilesHolding({Folder.Path, Data.Path}, Secret), std::vector<std::string>{});
}

TEST_F(TProtectedDocumentTest, ASaveAfterOneChangeCopiesTheRunsOfTheSealedFile) {
  // Small runs and many notes: one note changed leaves most runs as they were.
  TQVPieceWriter::SetPieceSize(2048);
  for (int i = 0; i < 200; ++i)
    AllData->GetNoticeRoot()->CreateChild()->SetParameter(
        "Note", "{\\rtf1 " + std::string(Secret) + " " + std::to_string(i) + "}");
  Protect("pw");
  TQVBaseData* note = AllData->GetNoticeRoot()->GetChildList()->Children[50];
  note->SetParameter("Note", "{\\rtf1 changed}");
  ASSERT_TRUE(Session().Save(File).Saved);
  TQVPieceWriter::SetPieceSize(0);
  EXPECT_GT(AllData->TakenOverByLastSave(), 10u);
  EXPECT_EQ(FilesHolding({Folder.Path, Data.Path}, Secret), std::vector<std::string>{});
  TQVAllData reread;
  reread.LoadFromFile(File);
  EXPECT_EQ(DigestOfDocument(reread), DigestOfDocument(*AllData));
}

TEST_F(TProtectedDocumentTest, OpeningAsksUntilThePasswordFitsAndCancelKeepsTheOpenDocument) {
  Protect("correct horse");
  Session().Close();
  Session().Open(Request(""));
  Welcome()->SetParameter("Caption", "unsaved work");
  // A wrong password is asked again; Cancel leaves the open document as it was.
  Passwords.Answers = {"wrong"};
  EXPECT_EQ(Session().Open(Request(File)), TQVOpenResult::Cancelled);
  EXPECT_EQ(Passwords.Asked, (std::vector<bool>{false, true}));
  EXPECT_EQ(Caption(), "unsaved work");
  EXPECT_FALSE(Session().Protected());
  // The right one opens it, protected.
  Passwords.Asked.clear();
  Passwords.Answers = {"wrong", "correct horse"};
  ASSERT_EQ(Session().Open(Request(File)), TQVOpenResult::Opened);
  EXPECT_EQ(Caption(), Secret);
  EXPECT_TRUE(Session().Protected());
  EXPECT_TRUE(Session().PasswordFits(TQVPassword("correct horse")));
  EXPECT_FALSE(Session().PasswordFits(TQVPassword("correct hors")));
  // An older version of it opens with the key known, without asking again.
  Passwords.Asked.clear();
  TQVOpenRequest version = Request(ListVersions(File).front().Path);
  version.Mode = TQVOpenMode::AsNew;
  ASSERT_EQ(Session().Open(version), TQVOpenResult::Opened);
  EXPECT_TRUE(Passwords.Asked.empty());
  EXPECT_TRUE(Session().Protected());
}

TEST_F(TProtectedDocumentTest, ADamagedOrTamperedFileIsAnErrorNamingIt) {
  Protect("pw");
  Session().Close();
  const std::string good = ReadFileBytes(File);
  // A byte of the header, of the first chunk, of the end; the file cut short.
  for (const std::size_t at : {std::size_t(20), SealHeaderSize + 5, good.size() - 3}) {
    std::string bad = good;
    bad[at] ^= 0x10;
    std::ofstream(File, std::ios::binary | std::ios::trunc) << bad;
    Passwords.Asked.clear();
    Passwords.Answers = {"pw"};
    try {
      Session().Open(Request(File));
      ADD_FAILURE() << "a file damaged at " << at << " opened";
    } catch (const EQVError& error) {
      EXPECT_NE(std::string(error.what()).find(File), std::string::npos) << error.what();
    }
  }
  std::ofstream(File, std::ios::binary | std::ios::trunc) << good.substr(0, good.size() - 40);
  Passwords.Answers = {"pw"};
  Passwords.Asked.clear();
  EXPECT_THROW(Session().Open(Request(File)), EQVError);
}

TEST_F(TProtectedDocumentTest, RemovingTheProtectionWritesInClearAgain) {
  Protect("pw");
  ASSERT_TRUE(Session().SetPassword(nullptr).Save.Saved);
  EXPECT_FALSE(Session().Protected());
  TQVAllData reread;
  reread.LoadFromFile(File);
  EXPECT_EQ(reread.Protection, nullptr);
}

TEST_F(TProtectedDocumentTest, TheJournalIsSealedAndRestoresWithThePassword) {
  Session().SetJournal(std::make_unique<TQVSessionJournal>(Journals.Path.string() + "/", "j"));
  TQVSessionJournal& journal = *Session().Journal();
  Protect("pw");
  Welcome()->SetParameter("Caption", std::string(Secret) + " typed");
  ASSERT_TRUE(journal.StartWrite(AllData, true));
  while (!journal.WriteSlice(journal.Generation(), true, AllData, nullptr)) {
  }
  journal.Wait();
  const std::string bytes = ReadFileBytes(journal.Path());
  EXPECT_FALSE(HoldsInClear(bytes, Secret));
  EXPECT_EQ(FilesHolding({Folder.Path, Data.Path, Journals.Path}, Secret),
            std::vector<std::string>{});
  // Without the key nothing of it reads; the list says it is protected.
  EXPECT_TRUE(ReadJournal(bytes).Locked);
  EXPECT_TRUE(InspectJournal(journal.Path()).Locked);
  // With it, the work comes back, protected still.
  {
    const TQVJournalContents contents = ReadJournal(bytes, AllData->Protection);
    ASSERT_FALSE(contents.Locked);
    ASSERT_EQ(contents.Commits, 1u);
    {
      TQVSessionScope other;
      RestoreJournal(contents, "the journal", [&](const std::function<void(TQVAllData&)>& Read) {
        other.Session().LoadDocument(Read);
      });
      EXPECT_EQ(Welcome()->GetParameter("Caption")->Value, std::string(Secret) + " typed");
      EXPECT_NE(AllData->Protection, nullptr);
    }
  }
  // A block of records moved or changed does not read as the journal's.
  std::string bad = bytes;
  bad[bad.size() - 30] ^= 1;
  EXPECT_NE(ReadJournal(bad, AllData->Protection).Problem, "");
  // Once the document closes, nothing holds its key any more: it is wiped.
  const std::weak_ptr<const TQVDocumentKey> key = AllData->Protection;
  Session().Close();
  journal.Wait();
  EXPECT_TRUE(key.expired());
}

} // namespace
