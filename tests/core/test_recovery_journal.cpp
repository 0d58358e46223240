// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery journal: what it holds at every commit restores to the document as it was then,
// whatever the edits between the slices of a capture; a journal cut or damaged anywhere gives
// the last complete commit; a changed base, a full disk and compaction lose nothing.

#include "core/uQVError.h"
#include "safety/uQVDiskCheck.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVRecoveryTracker.h"
#include "uRecoveryTestSupport.h"
#include "uTestGlobals.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <random>

namespace {

std::uint32_t SeedFromEnvironment(std::uint32_t Default) {
  const char* text = std::getenv("QUILLERY_RECOVERY_SEED");
  return text && *text ? static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10)) : Default;
}

int StepsFromEnvironment(int Default) {
  const char* text = std::getenv("QUILLERY_RECOVERY_STEPS");
  return text && *text ? std::atoi(text) : Default;
}

class TRecoveryTest : public TGlobalsTest {
protected:
  TTempFolder Folder;
  std::string DocumentFile;
  std::unique_ptr<TQVRecoveryTracker> Tracker;
  std::unique_ptr<TQVJournalWriter> Writer;
  std::map<std::int32_t, std::string> Editor;

  void SetUp() override {
    TGlobalsTest::SetUp();
    DocumentFile = Folder.File("notes.qvx");
    Tracker = std::make_unique<TQVRecoveryTracker>();
    Writer = std::make_unique<TQVJournalWriter>(Folder.Path.string() + "/", "test.journal");
  }
  void TearDown() override {
    Writer.reset();
    Tracker.reset();
    TQVJournalWriter::SetWriteFunction(nullptr);
    TGlobalsTest::TearDown();
  }

  std::string Journal() const { return ReadFileBytes(Folder.File("test.journal")); }

  // A saved document of some notes, opened from its file, or a new one from the template.
  void Open(std::mt19937& Random, bool FromFile) {
    OpenTemplate();
    for (int i = 0; i < 30; ++i)
      RandomEdit(Random);
    if (FromFile) {
      AllData->SaveToFile(DocumentFile, true, false);
      LoadDocument(DocumentFile);
    } else {
      LoadDocument("");
    }
    Tracker->Follow(AllData);
  }

  TQVJournalHeader Header(bool FromFile) const {
    TQVJournalHeader header;
    header.Process = ThisProcess();
    header.Program = "test";
    header.Begun = JournalNow();
    header.HasBase = FromFile;
    if (FromFile) {
      header.Document = DocumentFile;
      header.File = JournalStampOf(DocumentFile);
    }
    return header;
  }

  void Begin(bool FromFile) {
    Writer->Begin(Header(FromFile));
    // Without the file, everything the document holds belongs in the journal.
    if (!FromFile) Tracker->TakeAll();
  }

  // Copies the changes slice by slice (editing in between when asked), commits them with some
  // unstored editor text, and returns the document as the journal must now give it back.
  std::string Commit(std::mt19937& Random, bool EditBetween) {
    for (bool done = false; !done;) {
      auto records = std::make_unique<pugi::xml_document>();
      done = Tracker->Capture(records->append_child("Records"), std::chrono::nanoseconds(0));
      Writer->Append(std::move(records));
      if (!done && EditBetween && Random() % 3 == 0) RandomEdit(Random);
    }
    TQVJournalCommit commit;
    commit.Changed = JournalNow();
    commit.Notes = Tracker->Notes();
    commit.LastID = Root()->LastID;
    Editor.clear();
    std::vector<TQVNotice*> withText;
    for (TQVNotice* note : AllNotes())
      if (note->FindParameter("Note")) withText.push_back(note);
    if (!withText.empty() && Random() % 2) {
      commit.EditorNote = withText[Random() % withText.size()]->ID;
      commit.EditorText = "{\\rtf1 typed " + std::to_string(Random()) + "}";
      Editor[commit.EditorNote] = commit.EditorText;
    }
    Writer->Commit(commit);
    Writer->Wait();
    EXPECT_EQ(Tracker->Notes(), AllNotes().size());
    return DescribeDocument(*AllData, Editor);
  }
};

} // namespace

TEST_F(TRecoveryTest, EveryCommitRestoresTheDocumentAsItWasThen) {
  const std::uint32_t seed = SeedFromEnvironment(20240501);
  const int steps = StepsFromEnvironment(400);
  for (const bool fromFile : {true, false}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << (fromFile ? ", from a file" : ", new"));
    std::mt19937 random(seed);
    Open(random, fromFile);
    Begin(fromFile);
    int commits = 0;
    for (int step = 0; step < steps; ++step) {
      RandomEdit(random);
      if (random() % 6 != 0) continue;
      const std::string expected = Commit(random, true);
      ASSERT_EQ(RestoredDescription(Journal(), &Editor), expected) << "commit " << ++commits;
    }
    EXPECT_TRUE(Writer->TakeError().empty());
    Writer->Remove();
    Writer->Wait();
    EXPECT_TRUE(Journal().empty());
  }
}

TEST_F(TRecoveryTest, ACutOrDamagedJournalGivesItsLastCompleteCommit) {
  std::mt19937 random(7);
  Open(random, true);
  Begin(true);
  // The document after each commit, and where each commit ends.
  std::vector<std::string> states;
  std::vector<std::size_t> ends;
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 3; ++k)
      RandomEdit(random);
    states.push_back(Commit(random, false));
    ends.push_back(Journal().size());
  }
  const std::string whole = Journal();
  // Up to the end of its header a journal is no journal; from there on, cut anywhere, it holds
  // the commits that are complete.
  std::size_t header = 0;
  for (std::size_t size = 0; size <= whole.size(); ++size) {
    const std::string cut = whole.substr(0, size);
    TQVJournalContents contents;
    try {
      contents = ReadJournal(cut);
    } catch (const EQVError&) {
      ASSERT_EQ(header, 0u) << size;
      continue;
    }
    if (header == 0) header = size;
    const auto complete =
        static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), size) - ends.begin());
    ASSERT_EQ(contents.Commits, complete) << size;
    if (std::find(ends.begin(), ends.end(), size) != ends.end()) {
      EXPECT_EQ(RestoredDescription(cut), states[complete - 1]) << size;
    }
  }
  ASSERT_GT(header, JournalMagic.size());
  // A byte changed anywhere after the header: what comes before it is still there.
  for (std::size_t at = header; at < whole.size(); at += 11) {
    std::string damaged = whole;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
    const TQVJournalContents contents = ReadJournal(damaged);
    const auto intact =
        static_cast<std::size_t>(std::upper_bound(ends.begin(), ends.end(), at) - ends.begin());
    ASSERT_EQ(contents.Commits, intact) << at;
    EXPECT_FALSE(contents.Problem.empty()) << at;
    if (intact > 0 && at % 5 == 0) {
      EXPECT_EQ(RestoredDescription(damaged), states[intact - 1]) << at;
    }
  }
}

TEST_F(TRecoveryTest, AFileChangedSinceItWasLoadedIsNoBase) {
  std::mt19937 random(3);
  Open(random, true);
  const TQVJournalHeader header = Header(true);
  // Another program writes the file after it was loaded.
  WriteFileBytes(DocumentFile, ReadFileBytes(DocumentFile) + "x");
  RandomEdit(random);
  Writer->Begin(header);
  Writer->Commit({});
  Writer->Wait();
  EXPECT_TRUE(Writer->TakeBaseFailed());
  EXPECT_FALSE(Writer->TakeBaseFailed());
  EXPECT_FALSE(Writer->Committed());
  EXPECT_TRUE(Journal().empty());
  // Without the file the journal holds everything, and gives it back.
  Begin(false);
  const std::string expected = Commit(random, false);
  EXPECT_EQ(RestoredDescription(Journal(), &Editor), expected);
}

TEST_F(TRecoveryTest, RestoredWorkIsSavedOverAChangedFileOnlyAfterAQuestion) {
  // The work began on the file as it was then: a save compares the file on disk with that one,
  // so another program's change since is asked about and an unchanged file is not.
  std::mt19937 random(9);
  Open(random, true);
  Begin(true);
  RandomEdit(random);
  Commit(random, false);
  const std::string journal = Journal();
  const auto restore = [&] {
    RestoreJournal(ReadJournal(journal), "the work", [](const auto& Read) { LoadDocument(Read); });
    EXPECT_EQ(AllData->FileName, DocumentFile);
    return CheckFileOnDisk(DocumentFile, AllData->FileStamp, true).State;
  };
  EXPECT_EQ(restore(), TQVDiskState::Unchanged);
  WriteFileBytes(DocumentFile, ReadFileBytes(DocumentFile) + "x");
  EXPECT_EQ(restore(), TQVDiskState::Changed);
}

namespace {

bool DiskFull = false;
ssize_t FullDiskWrite(int Fd, const void* Data, std::size_t Size, off_t Offset) {
  if (!DiskFull) return pwrite(Fd, Data, Size, Offset);
  // Half of it fits, then the disk is full.
  if (Size > 1) return pwrite(Fd, Data, Size / 2, Offset);
  errno = ENOSPC;
  return -1;
}

} // namespace

TEST_F(TRecoveryTest, AFullDiskIsToldOnceAndWhatWasNotWrittenFollowsLater) {
  std::mt19937 random(11);
  Open(random, true);
  Begin(true);
  RandomEdit(random);
  const std::string first = Commit(random, false);
  TQVJournalWriter::SetWriteFunction(&FullDiskWrite);
  DiskFull = true;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 4; ++k)
      RandomEdit(random);
    Commit(random, false);
    // The journal is as the last commit that fitted left it.
    EXPECT_EQ(RestoredDescription(Journal()), first) << i;
  }
  const std::string error = Writer->TakeError();
  EXPECT_NE(error.find("No space"), std::string::npos) << error;
  EXPECT_TRUE(Writer->TakeError().empty());
  DiskFull = false;
  RandomEdit(random);
  const std::string last = Commit(random, false);
  EXPECT_EQ(RestoredDescription(Journal(), &Editor), last);
  EXPECT_TRUE(Writer->TakeError().empty());
}

TEST_F(TRecoveryTest, ACompactedJournalHoldsTheSame) {
  std::mt19937 random(5);
  Open(random, false);
  Writer->SetCompactAt(1);
  Begin(false);
  std::size_t compacted = 0;
  for (int i = 0; i < 30; ++i) {
    for (int k = 0; k < 3; ++k)
      RandomEdit(random);
    const std::string expected = Commit(random, i % 2 == 0);
    const std::string bytes = Journal();
    const TQVJournalContents contents = ReadJournal(bytes);
    if (contents.Commits == 1) ++compacted;
    ASSERT_EQ(RestoredDescription(bytes, &Editor), expected) << i;
  }
  EXPECT_GT(compacted, 3u);
}

TEST_F(TRecoveryTest, ForgedRecordsGiveASoundDocument) {
  // Records that no program of ours writes: a note listed twice and by itself, a list naming
  // notes that exist nowhere, an unknown element, numbers and identifiers that are none.
  pugi::xml_document records;
  pugi::xml_node top = records.append_child("Records");
  top.append_child("Quillery").append_attribute("ID") = "0";
  top.child("Quillery").append_child("Item").append_attribute("ID") = "2";
  pugi::xml_node root = top.append_child("NoticeRoot");
  root.append_attribute("ID") = "2";
  pugi::xml_node list = root.append_child("NoticeList");
  list.append_attribute("ID") = "-1";
  list.text() = "5 5 x 99 -3 6 5";
  pugi::xml_node five = top.append_child("Notice");
  five.append_attribute("ID") = "5";
  pugi::xml_node own = five.append_child("NoticeList");
  own.append_attribute("ID") = "-2";
  own.text() = "5 2 6";
  pugi::xml_node six = top.append_child("Notice");
  six.append_attribute("ID") = "6";
  six.append_child("Frobnicate").append_child("Notice");
  // Identifiers that are none, where the reader of a file would refuse the whole file.
  pugi::xml_node parameters = six.append_child("ParameterList");
  parameters.append_attribute("ID") = "q";
  pugi::xml_node caption = parameters.append_child("Parameter");
  caption.append_attribute("ID") = "z";
  caption.append_attribute("Name") = "Caption";
  caption.append_attribute("Value") = "six";
  six.append_child("NoticeList").append_attribute("ID") = "-x";
  top.append_child("Notice").append_attribute("ID") = "banana";
  std::string bytes(JournalMagic);
  TQVJournalHeader header = Header(false);
  bytes += EncodeJournalBlock(TQVJournalBlock::Header, EncodeJournalHeader(header));
  bytes += EncodeJournalBlock(TQVJournalBlock::Records, CompressJournalXml(records));
  TQVJournalCommit commit;
  commit.EditorNote = 6;
  commit.EditorText = "typed";
  bytes += EncodeJournalBlock(TQVJournalBlock::Commit, EncodeJournalCommit(commit));
  TOtherGlobals other;
  RestoreJournal(ReadJournal(bytes), "forged", [](const auto& Read) { LoadDocument(Read); });
  // Each note once, where the walk from the root first meets it; nothing the records do not
  // hold; the root never below a note.
  ASSERT_EQ(AllNotes().size(), 2u);
  EXPECT_EQ(AllNotes()[0]->ID, 5);
  EXPECT_EQ(AllNotes()[0]->Owner->ID, 2);
  EXPECT_EQ(AllNotes()[1]->ID, 6);
  EXPECT_EQ(AllNotes()[1]->Owner->ID, 5);
  EXPECT_EQ(AllNotes()[1]->FindParameter("Note")->Value, "typed");
  EXPECT_EQ(AllNotes()[1]->Caption(), "six");
  EXPECT_TRUE(AllData->GetModified());
}

TEST_F(TRecoveryTest, AJournalWithoutChangesOrDocumentIsAClearError) {
  std::string bytes(JournalMagic);
  bytes += EncodeJournalBlock(TQVJournalBlock::Header, EncodeJournalHeader(Header(false)));
  TOtherGlobals other;
  const auto load = [](const auto& Read) { LoadDocument(Read); };
  try {
    RestoreJournal(ReadJournal(bytes), "the journal J", load);
    FAIL();
  } catch (const EQVError& error) {
    EXPECT_STREQ(error.what(), "the journal J holds no changes to restore.");
  }
  bytes += EncodeJournalBlock(TQVJournalBlock::Commit, EncodeJournalCommit({}));
  try {
    RestoreJournal(ReadJournal(bytes), "the journal J", load);
    FAIL();
  } catch (const EQVError& error) {
    EXPECT_STREQ(error.what(), "Could not restore the journal J: it holds no document.");
  }
  // A record block that passes its checksum but is no compressed XML.
  std::string forged(JournalMagic);
  forged += EncodeJournalBlock(TQVJournalBlock::Header, EncodeJournalHeader(Header(false)));
  forged += EncodeJournalBlock(TQVJournalBlock::Records, "not packed");
  forged += EncodeJournalBlock(TQVJournalBlock::Commit, EncodeJournalCommit({}));
  EXPECT_THROW(RestoreJournal(ReadJournal(forged), "J", load), EQVError);
  for (const std::string& garbage : {std::string(), std::string("Quillery recovery"),
                                     std::string(JournalMagic) + std::string("QBH\0garbage", 11)})
    EXPECT_THROW(ReadJournal(garbage), EQVError);
}
