// SPDX-License-Identifier: GPL-3.0-or-later
// The journals as the start of the program and `quillery-tool recovery` find them: whose
// program still runs, which can be restored, which file changed since, and what cannot be read.

#include "core/uQVError.h"
#include "safety/uQVJournalWriter.h"
#include "safety/uQVRecoveryList.h"
#include "safety/uQVRecoveryTracker.h"
#include "uRecoveryTestSupport.h"
#include "uTestGlobals.h"
#include "uToolRun.h"

#include <array>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Fixture for the journal tests: every test gets its own temporary folder and a fresh recovery
// folder inside it, with TGlobalsTest's own SetUp run first.
class TRecoveryListTest : public TGlobalsTest {
protected:
  TTempFolder Folder;
  // Ends with a slash, so a journal's name is simply appended to it, as Write, Find and the tests
  // do.
  std::string Recovery;

  void SetUp() override {
    TGlobalsTest::SetUp();
    // The folder sits at state/Quillery/recovery below the temporary folder, so the tool tests,
    // which pass Folder/state as XDG_STATE_HOME, find the journals written here.
    Recovery = Folder.Path.string() + "/state/Quillery/recovery/";
    std::filesystem::create_directories(Recovery);
  }

  // Builds a header that names this process as the writer and a start time of 1000. It stamps
  // Document as it is at this moment, so any later write to that file makes the journal's
  // FileChanged true. Document defaults to empty, for journals whose file does not matter to the
  // test.
  TQVJournalHeader Header(const std::string& Document = "") const {
    TQVJournalHeader header;
    header.Process = ThisProcess();
    header.Begun = 1000;
    header.Document = Document;
    header.File = JournalStampOf(Document);
    return header;
  }

  // A journal of one commit of the template's document, changed at Changed.
  void Write(const std::string& Name, const TQVJournalHeader& Header, std::int64_t Changed) {
    // Overwrites any earlier file of that name with the bytes TemplateJournal builds.
    WriteFileBytes(Recovery + Name, TemplateJournal(Header, Changed));
  }

  // Matches on the full path, since ListJournals reports paths and not bare names. It returns null
  // when the journal is not listed, and the pointer is valid only while Entries lives.
  const TQVJournalEntry* Find(const std::vector<TQVJournalEntry>& Entries,
                              const std::string& Name) const {
    for (const TQVJournalEntry& entry : Entries)
      if (entry.Path == Recovery + Name) return &entry;
    return nullptr;
  }
};

// Holds the exit code and both output streams of one run of the tool.
struct TRun {
  int Code;
  std::string Out, Err;
};

// Sets XDG_STATE_HOME for the tool alone, so it searches StateHome's Quillery/recovery folder and
// never the user's real one.
TRun Tool(const std::string& StateHome, const std::string& Arguments) {
  const TToolRun run = RunTool(Arguments, "XDG_STATE_HOME=" + StateHome);
  return {run.Code, run.Out, run.Err};
}

} // namespace

TEST_F(TRecoveryListTest, EachJournalSaysWhoseItIsAndWhetherItCanBeRestored) {
  const std::string file = Folder.File("notes.qvx");
  LoadDocument("");
  // The document must exist on disk before Header stamps it, or the running journal would report
  // its file as missing instead of changed.
  AllData->SaveToFile(file, true, false);

  // Written by this very process, so it must be reported as Running.
  Write("running.journal", Header(file), 3000);
  TQVJournalHeader gone = Header();
  // Same host but another boot: the writer cannot still be alive, so the journal is Gone.
  gone.Process.Boot = "an earlier boot";
  Write("gone.journal", gone, 5000);
  TQVJournalHeader elsewhere = Header();
  // From another host this process cannot check the writer, so the state is Unknown.
  elsewhere.Process.Host = "another-computer";
  Write("elsewhere.journal", elsewhere, 4000);
  // A header block with no commit after it: readable, but with nothing to restore, and its time
  // falls back to the header's Begun of 1000.
  std::string headerOnly(JournalMagic);
  headerOnly += EncodeJournalBlock(TQVJournalBlock::Header, EncodeJournalHeader(gone));
  WriteFileBytes(Recovery + "empty.journal", headerOnly);
  WriteFileBytes(Recovery + "garbage.journal", "these are notes, not a journal");
  // The link points at a valid journal, yet it must be reported as unreadable rather than
  // followed. The test asserts here because the checks below depend on the link existing.
  ASSERT_EQ(symlink((Recovery + "gone.journal").c_str(), (Recovery + "link.journal").c_str()), 0);
  std::filesystem::create_directory(Recovery + "folder.journal");
  // Neither a journal's temporary file nor other files count.
  WriteFileBytes(Recovery + ".x.journal.tmp", headerOnly);
  WriteFileBytes(Recovery + "readme.txt", "");

  // The file changed on disk after the journal began.
  WriteFileBytes(file, ReadFileBytes(file) + " ");

  const std::vector<TQVJournalEntry> entries = ListJournals(Recovery);
  ASSERT_EQ(entries.size(), 7u);
  // The latest change first, what cannot be read last.
  EXPECT_EQ(entries[0].Path, Recovery + "gone.journal");
  EXPECT_EQ(entries[1].Path, Recovery + "elsewhere.journal");
  EXPECT_EQ(entries[2].Path, Recovery + "running.journal");
  EXPECT_EQ(entries[3].Path, Recovery + "empty.journal");

  const TQVJournalEntry* running = Find(entries, "running.journal");
  EXPECT_TRUE(running->Restorable());
  EXPECT_EQ(running->Program, TQVProcessState::Running);
  EXPECT_EQ(running->Header.Document, file);
  EXPECT_EQ(running->Changed, 3000);
  // One note, from the template's single commit.
  EXPECT_EQ(running->Notes, 1u);
  // Set because of the space appended to the file after Header stamped it.
  EXPECT_TRUE(running->FileChanged);
  EXPECT_FALSE(running->FileMissing);
  EXPECT_EQ(Find(entries, "gone.journal")->Program, TQVProcessState::Gone);
  EXPECT_EQ(Find(entries, "elsewhere.journal")->Program, TQVProcessState::Unknown);

  const TQVJournalEntry* empty = Find(entries, "empty.journal");
  EXPECT_TRUE(empty->Readable);
  EXPECT_FALSE(empty->Restorable());
  EXPECT_EQ(empty->Problem, "it holds no changes yet");
  EXPECT_EQ(empty->Changed, 1000);
  // Each Problem is matched as a substring, so the message may also carry the path or other words.
  const struct {
    const char* Name;
    const char* Problem;
  } unreadable[] = {{"garbage.journal", "it is not a recovery journal"},
                    {"link.journal", "is a link, not a journal"},
                    {"folder.journal", "is not a file"}};
  for (const auto& expected : unreadable) {
    const TQVJournalEntry* entry = Find(entries, expected.Name);
    // Asserted before the pointer is dereferenced below.
    ASSERT_NE(entry, nullptr) << expected.Name;
    EXPECT_FALSE(entry->Readable) << expected.Name;
    EXPECT_NE(entry->Problem.find(expected.Problem), std::string::npos) << entry->Problem;
  }

  std::filesystem::remove(file);
  // InspectJournal checks a single journal on its own, and it reports the file as missing once the
  // file is gone.
  EXPECT_TRUE(InspectJournal(Recovery + "running.journal").FileMissing);
}

TEST_F(TRecoveryListTest, AJournalOfAnotherUserIsNotRead) {
  // Changing a file's owner to another user needs root, so the test is skipped for any other user.
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  Write("theirs.journal", Header(), 1);
  // Any id other than root's makes the file belong to someone who is not the user running the
  // test.
  ASSERT_EQ(chown((Recovery + "theirs.journal").c_str(), 65534, 65534), 0);
  const TQVJournalEntry entry = InspectJournal(Recovery + "theirs.journal");
  EXPECT_FALSE(entry.Readable);
  EXPECT_NE(entry.Problem.find("belongs to another user"), std::string::npos) << entry.Problem;
}

// ClaimJournal moves the journal to a new name and returns that name, so a second claim of the old
// path finds nothing and fails.
TEST_F(TRecoveryListTest, OnlyOneProgramTakesAJournal) {
  Write("gone.journal", Header(), 1);
  const std::string claimed = ClaimJournal(Recovery + "gone.journal");
  EXPECT_NE(claimed, Recovery + "gone.journal");
  EXPECT_FALSE(std::filesystem::exists(Recovery + "gone.journal"));
  // Still a journal: a program that ends before restoring it leaves it to be offered again.
  ASSERT_EQ(ListJournals(Recovery).size(), 1u);
  EXPECT_TRUE(ListJournals(Recovery)[0].Restorable());
  // The second claim must throw EQVError. If it returns instead, FAIL marks the test as failed.
  try {
    ClaimJournal(Recovery + "gone.journal");
    FAIL();
  } catch (const EQVError& error) {
    EXPECT_STREQ(error.what(), "another program has taken the journal");
  }
  // A second restore of this program never takes the name of the first.
  Write("other.journal", Header(), 2);
  const std::string second = ClaimJournal(Recovery + "other.journal");
  EXPECT_NE(second, claimed);
  EXPECT_EQ(ListJournals(Recovery).size(), 2u);
  // Discarding the same journal twice reports true both times. The count then drops from 2 to 1,
  // leaving the first claimed journal.
  EXPECT_TRUE(DiscardJournal(second));
  EXPECT_TRUE(DiscardJournal(second));
  EXPECT_EQ(ListJournals(Recovery).size(), 1u);
}

TEST_F(TRecoveryListTest, TheToolListsAndRestoresJournals) {
  const std::string home = Folder.Path.string() + "/state";
  const std::string file = Folder.File("notes.qvx"), out = Folder.File("out.qvx");
  LoadDocument("");
  // The saved note captioned Saved becomes the journal's base, and the file is reloaded so that it
  // is the open document.
  Root()->CreateChild()->GetParameter("Caption")->SetValue("Saved");
  AllData->SaveToFile(file, true, false);
  LoadDocument(file);
  {
    // The program's work: a note written in after the file was opened, unsaved.
    TQVRecoveryTracker tracker;
    tracker.Follow(AllData);
    TQVJournalWriter writer(Recovery, "work.journal");
    TQVJournalHeader header = Header(file);
    // Marks the journal as changes on top of the saved file. The restore below then yields the
    // note Saved from the file together with the unsaved Welcome text from the journal.
    header.HasBase = true;
    writer.Begin(header);
    Welcome()->GetParameter("Note")->SetValue("{\\rtf1 unsaved words}");
    auto records = std::make_unique<pugi::xml_document>();
    tracker.Capture(records->append_child("Records"), std::chrono::hours(1));
    writer.Append(std::move(records));
    TQVJournalCommit commit;
    commit.Changed = JournalNow();
    // Two notes, Welcome and Saved, which is why the listing shows "2 notes".
    commit.Notes = tracker.Notes();
    writer.Commit(commit);
    writer.Wait();
  }
  const TRun list = Tool(home, "recovery list");
  EXPECT_EQ(list.Code, 0) << list.Err;
  // rfind from position 0 is a prefix test: the line starts with index 1 and the document's path,
  // separated by tabs.
  EXPECT_EQ(list.Out.rfind("1\t" + file + "\t", 0), 0u) << list.Out;
  EXPECT_NE(list.Out.find("\t2 notes\tits program is running\n"), std::string::npos) << list.Out;
  // Exactly one newline, so only the work journal is listed.
  EXPECT_EQ(std::count(list.Out.begin(), list.Out.end(), '\n'), 1);

  const TRun restore = Tool(home, "recovery restore 1 " + out);
  ASSERT_EQ(restore.Code, 0) << restore.Err;
  const TRun text = Tool(home, "text " + out);
  EXPECT_EQ(text.Out, "Welcome: unsaved words\nSaved: \n");

  // Only one journal exists, so index 2 fails with exit code 1 and the message below.
  const TRun missing = Tool(home, "recovery restore 2 " + out);
  EXPECT_EQ(missing.Code, 1);
  EXPECT_EQ(missing.Err, "quillery-tool: there is no recovery journal 2 (see recovery list)\n");
  // A missing subcommand, an unknown one, a missing output path and an extra argument are all
  // usage errors, each ending with exit code 2.
  for (const std::string args :
       {"recovery", "recovery frob", "recovery restore 1", "recovery list x"})
    EXPECT_EQ(Tool(home, args).Code, 2) << args;
  // No folder of journals at all: nothing to list.
  std::filesystem::create_directory(Folder.File("nowhere"));
  // This state home has no Quillery folder at all, which still counts as success with empty
  // output.
  const TRun none = Tool(Folder.File("nowhere"), "recovery list");
  EXPECT_EQ(none.Code, 0);
  EXPECT_EQ(none.Out, "");
}

// A journal's header is written by whoever can write the user's files: its names reach the
// terminal cleaned, as the lock's do.
TEST_F(TRecoveryListTest, TheToolPrintsNoEscapeSequencesOfAJournal) {
  const std::string home = Folder.Path.string() + "/state";
  // The document's name carries control bytes and an escape sequence between printable characters.
  TQVJournalHeader header = Header(Folder.File("a\x1B]0;owned\x07"
                                               "b\xC2\x9B"
                                               "2J.qvx"));
  // The host name embeds an escape sequence, a carriage return and a line feed.
  header.Process.Host = "far\x1B[2J\r\naway";
  Write("hostile.journal", header, 3000);
  const TRun list = Tool(home, "recovery list");
  EXPECT_EQ(list.Code, 0) << list.Err;
  // No control byte reaches the output, while the printable characters around them stay in place
  // and in order.
  EXPECT_EQ(list.Out.find_first_of("\x1B\x07\r\x9B"), std::string::npos) << list.Out;
  EXPECT_NE(list.Out.find(Folder.File("a]0;ownedb2J.qvx") + "\t"), std::string::npos) << list.Out;
  // The host keeps only its printable characters: "far", "[2J" and "away" joined together.
  EXPECT_NE(list.Out.find("written on far[2Jaway"), std::string::npos) << list.Out;
  // The host's line feed is removed too, so the journal still takes exactly one line.
  EXPECT_EQ(std::count(list.Out.begin(), list.Out.end(), '\n'), 1) << list.Out;
}
