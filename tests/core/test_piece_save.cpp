// SPDX-License-Identifier: GPL-3.0-or-later
// Saving in runs: the file holds exactly the text a whole save writes, a save after a change
// copies what did not change and writes the rest anew, and neither a damaged copy, an unmarked
// change, a failed write nor a kill leaves anything but the old or the new file.

#include "commands/uQVTreeCommands.h"
#include "commands/uQVTreeDeleteNotesCmd.h"
#include "core/uQVError.h"
#include "model/uFileQVX.h"
#include "model/uQVPieceWriter.h"
#include "model/uQVWritePass.h"
#include "model/uQVXML.h"
#include "model/uQVXmlWriter.h"
#include "program/uGlobalObjects.h"
#include "uTestGlobals.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TQVBaseItem* Welcome_() {
  return static_cast<TQVBaseItem*>(AllData->GetNoticeRoot()->GetChildList()->Children[0]);
}

// The text a whole save writes, made the old way: the document as one DOM, written at once.
std::string WholeText() {
  pugi::xml_document doc;
  AllData->SaveToNode(NewDataDocument(doc));
  return XmlToText(doc);
}

std::string Notes(int Count, std::uint32_t Seed) {
  std::string body = "{\\rtf1 ";
  for (int k = 0; k < Count; ++k) {
    Seed = Seed * 1103515245 + 12345;
    body += static_cast<char>('a' + (Seed >> 16) % 26);
    if (Seed % 7 == 0) body += " <&\"\t\r\n> ";
  }
  return body + "}";
}

// A document of some hundred notes on several levels, bodies of a few hundred bytes.
void MakeDocument(int Notes_, std::uint32_t Seed) {
  LoadDocument("");
  std::mt19937 random(Seed);
  std::vector<TQVBaseItem*> notes{Welcome_()};
  for (int i = 0; i < Notes_; ++i) {
    TQVBaseItem* parent = notes[random() % notes.size()];
    TQVBaseItem* note = parent->CreateChild();
    note->SetParameter("Caption", "Note " + std::to_string(i));
    note->SetParameter("Note", Notes(200 + static_cast<int>(random() % 400), random()));
    notes.push_back(note);
  }
}

class TPieceSaveTest : public TGlobalsTest {
protected:
  TTempFolder Folder;
  std::string File = Folder.File("notes.qvx");
  void SetUp() override {
    TGlobalsTest::SetUp();
    // Small runs, so that a small document is cut into many.
    TQVPieceWriter::SetPieceSize(2048);
  }
  void TearDown() override {
    TQVPieceWriter::SetPieceSize(0);
    TQVFileOperation::SetWriteFunction(nullptr);
    TGlobalsTest::TearDown();
  }
  // The file inflates with zlib to exactly the text a whole save of the document writes.
  void ExpectFileIsDocument(const std::string& Where) {
    SCOPED_TRACE(Where);
    const std::string text = ZlibInflate(ReadFileBytes(File));
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(text == WholeText()) << "the file's text differs from the document's";
  }
};

std::vector<TQVBaseItem*> AllNotes() {
  std::vector<TQVBaseItem*> notes;
  std::vector<TQVBaseData*> pending{AllData->GetNoticeRoot()};
  while (!pending.empty()) {
    TQVBaseData* object = pending.back();
    pending.pop_back();
    if (object->IsNotice() && !(object->Kind & kfRoot))
      notes.push_back(static_cast<TQVBaseItem*>(object));
    for (const auto& child : object->Children)
      pending.push_back(child.get());
  }
  return notes;
}

} // namespace

TEST_F(TPieceSaveTest, TheFileHoldsTheSameTextAsAWholeSaveForEveryCut) {
  MakeDocument(150, 7);
  // From a cut before every element to runs larger than the document.
  for (const std::size_t size :
       {std::size_t(1), std::size_t(300), std::size_t(4096), std::size_t(1) << 22}) {
    TQVPieceWriter::SetPieceSize(size);
    Welcome_()->SetParameter("Caption", "cut " + std::to_string(size));
    File = Folder.File("cut" + std::to_string(size) + ".qvx");
    AllData->SaveToFile(File, true, false);
    ExpectFileIsDocument("runs of " + std::to_string(size));
    EXPECT_EQ(AllData->SavePieces().Pieces.size() > 1, size < (std::size_t(1) << 22));
  }
}

TEST_F(TPieceSaveTest, ASaveAfterOneChangeCopiesTheRestAndReadsBackAsTheDocument) {
  MakeDocument(300, 11);
  AllData->SaveToFile(File, true, true);
  const std::size_t pieces = AllData->SavePieces().Pieces.size();
  ASSERT_GT(pieces, 20u);
  EXPECT_EQ(AllData->TakenOverByLastSave(), 0u);

  AllNotes()[150]->SetParameter("Note", "{\\rtf1 changed}");
  AllData->SaveToFile(File, true, true);
  ExpectFileIsDocument("after one change");
  // The changed run and those holding its parents' start tags are made anew, no more.
  EXPECT_GT(AllData->TakenOverByLastSave(), pieces * 3 / 4);
  // The loader reads it as the document it is.
  const std::string saved = WholeText();
  LoadDocument(File);
  EXPECT_TRUE(WholeText() == saved);
  // A save after a load writes everything: the runs belong to the file the program wrote.
  AllNotes()[3]->SetParameter("Caption", "after load");
  AllData->SaveToFile(File, true, true);
  EXPECT_EQ(AllData->TakenOverByLastSave(), 0u);
  ExpectFileIsDocument("first save after a load");
}

// One random edit of the kinds a save must see, told to the document or not. Kinds 0 to 6; kind 7
// moves a subtree under another note without a flag anywhere.
void RandomEdit(std::mt19937& Random, int Step, unsigned Kinds) {
  std::vector<TQVBaseItem*> notes = AllNotes();
  TQVBaseItem* note = notes[Random() % notes.size()];
  switch (Random() % Kinds) {
  case 0:
    note->SetParameter("Caption", "step " + std::to_string(Step));
    break;
  case 1:
    note->CreateChild()->SetParameter("Note", Notes(300, Random()));
    break;
  case 2:
    if (note != Welcome_()) note->List->Remove(note);
    break;
  case 3: {
    TQVBaseList* list = note->List;
    const std::ptrdiff_t at = list->Children.IndexOf(note);
    if (at > 0) list->Move(note, -1);
    break;
  }
  case 4:
    note->Layout.Font.Style.Italic = !note->Layout.Font.Style.Italic;
    note->Layout.Modified = true;
    break;
  case 5: {
    // As an undo puts a subtree back: the same objects elsewhere, and no flag set.
    auto& raw = note->List->Children.Raw();
    if (raw.size() > 1) {
      std::rotate(raw.begin(), raw.begin() + 1, raw.end());
      note->List->Modified = false;
    }
    break;
  }
  case 7: {
    // The same objects under another parent, earlier or later in the document, and no list
    // told: every run after it stands somewhere else now.
    TQVBaseItem* target = notes[Random() % notes.size()];
    bool inside = false;
    for (TQVBaseData* up = target; up; up = up->Owner)
      inside = inside || up == note;
    if (note == Welcome_() || inside) break;
    TQVBaseList* from = note->List;
    auto entry = from->Children.Extract(static_cast<std::size_t>(from->Children.IndexOf(note)));
    TQVItemList* to = target->GetChildList();
    const bool wasModified = to->Modified;
    TQVBaseData* moved =
        to->Children.InsertAt(Random() % (to->Children.Count() + 1), std::move(entry));
    moved->Owner = target;
    moved->List = to;
    to->Modified = wasModified;
    break;
  }
  default:
    // A change the document is not told of: the icon set on the object itself.
    note->Layout.IconIndex = static_cast<int>(Random() % 40);
    break;
  }
}

TEST_F(TPieceSaveTest, RandomEditsBetweenSavesAlwaysGiveTheDocument) {
  const std::uint32_t seed = 20261214;
  SCOPED_TRACE("seed " + std::to_string(seed));
  MakeDocument(120, seed);
  AllData->SaveToFile(File, true, false);
  std::mt19937 random(seed);
  std::size_t takenOver = 0;
  for (int step = 0; step < 150; ++step) {
    RandomEdit(random, step, 7);
    AllData->SaveToFile(File, true, step % 10 == 0);
    takenOver += AllData->TakenOverByLastSave();
    ExpectFileIsDocument("step " + std::to_string(step));
    if (HasFailure()) return;
  }
  EXPECT_GT(takenOver, 150u) << "the runs were hardly ever copied";
}

// Subtrees moved to other parents unannounced, among the other edits, a few edits between
// saves: the runs after each move begin at other places than the last file's did.
TEST_F(TPieceSaveTest, SubtreesMovedUnannouncedBetweenSavesAreWrittenWhereTheyAreNow) {
  for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    MakeDocument(160, seed);
    AllData->SaveToFile(File, true, false);
    std::mt19937 random(seed);
    std::size_t takenOver = 0;
    for (int step = 0; step < 60; ++step) {
      for (unsigned n = 1 + random() % 3; n > 0; --n)
        RandomEdit(random, step, 8);
      AllData->SaveToFile(File, true, false);
      takenOver += AllData->TakenOverByLastSave();
      ExpectFileIsDocument("step " + std::to_string(step));
      if (HasFailure()) return;
    }
    EXPECT_GT(takenOver, 60u) << "the runs were hardly ever copied";
  }
}

TEST_F(TPieceSaveTest, AChangeTheDocumentWasNotToldOfIsWrittenToo) {
  MakeDocument(200, 3);
  AllData->SaveToFile(File, true, false);
  // Values changed behind the document's back: no flag, no new revision. One in the middle,
  // one in the last note, whose run also closes the document's elements.
  const std::vector<TQVBaseItem*> notes = AllNotes();
  for (TQVBaseItem* note : {notes[100], notes.back()}) {
    auto* parameter = static_cast<TQVParameter*>(note->GetParameter("Caption"));
    parameter->Value = "changed quietly " + std::to_string(note->ID);
    parameter->Modified = false;
  }
  AllNotes()[7]->SetParameter("Caption", "changed openly");
  AllData->SaveToFile(File, true, false);
  ExpectFileIsDocument("an unmarked change");
  EXPECT_GT(AllData->TakenOverByLastSave(), 0u);
  const std::string text = ZlibInflate(ReadFileBytes(File));
  for (TQVBaseItem* note : {notes[100], notes.back()})
    EXPECT_NE(text.find("changed quietly " + std::to_string(note->ID)), std::string::npos);
}

// The pass before a save marks exactly the objects with a change in their subtree, however
// the document is shared out between threads, and the save clears exactly those flags.
TEST_F(TPieceSaveTest, TheWritePassMarksEveryChangedSubtree) {
  for (const int size : {2, 40, 900}) {
    SCOPED_TRACE(std::to_string(size) + " notes");
    MakeDocument(size, static_cast<std::uint32_t>(size));
    std::vector<TQVBaseData*> objects{AllData};
    for (std::size_t i = 0; i < objects.size(); ++i)
      for (const auto& child : objects[i]->Children)
        objects.push_back(child.get());
    std::mt19937 random(static_cast<std::uint32_t>(size));
    for (int round = 0; round < 6; ++round) {
      AllData->SetModified(false);
      // From nothing changed to many scattered changes, notes' layouts among them.
      for (int n = 0; n < round * round; ++n) {
        TQVBaseData* object = objects[random() % objects.size()];
        if (object->IsItem() && random() % 2)
          static_cast<TQVBaseItem*>(object)->Layout.Modified = true;
        else
          object->Modified = true;
      }
      std::vector<bool> want;
      for (TQVBaseData* object : objects)
        want.push_back(object->GetModified());
      {
        TQVWritePass pass(*AllData);
        for (std::size_t i = 0; i < objects.size(); ++i)
          ASSERT_EQ(TQVWritePass::DeepModified(*objects[i]), want[i])
              << "round " << round << ", object " << i;
      }
      TQVWritePass::ClearWritten(*AllData);
      for (TQVBaseData* object : objects)
        ASSERT_FALSE(object->OwnModified()) << "round " << round;
    }
  }
}

TEST_F(TPieceSaveTest, ADamagedRunInTheOldFileIsMadeAnew) {
  MakeDocument(200, 5);
  AllData->SaveToFile(File, true, false);
  // A bit flipped in the middle of a run, the file's size and time kept as they were.
  const TQVSavedPiece& victim = AllData->SavePieces().Pieces[5];
  struct stat before {};
  ASSERT_EQ(stat(File.c_str(), &before), 0);
  std::string bytes = ReadFileBytes(File);
  bytes[victim.Offset + victim.Packed / 2] ^= 0x10;
  const int fd = open(File.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(futimens(fd, times), 0);
  close(fd);

  AllNotes()[190]->SetParameter("Caption", "changed");
  AllData->SaveToFile(File, true, false);
  ExpectFileIsDocument("a damaged run");
  EXPECT_GT(AllData->TakenOverByLastSave(), 0u);
}

TEST_F(TPieceSaveTest, AWriteThatFailsAnywhereLeavesTheOldFileAndTheRunsUsable) {
  MakeDocument(200, 9);
  AllData->SaveToFile(File, true, false);
  const std::string old = ReadFileBytes(File);
  AllNotes()[120]->SetParameter("Note", "{\\rtf1 new}");
  static std::size_t budget;
  TQVFileOperation::SetWriteFunction([](int Fd, const void* Data, std::size_t Size) -> ssize_t {
    if (budget == 0) {
      errno = ENOSPC;
      return -1;
    }
    const std::size_t n = std::min(Size, budget);
    budget -= n;
    return ::write(Fd, Data, n);
  });
  for (const std::size_t at :
       {std::size_t(0), std::size_t(1), std::size_t(3000), old.size() / 2, old.size() * 9 / 10}) {
    budget = at;
    EXPECT_THROW(AllData->SaveToFile(File, true, false), EQVError) << at;
    EXPECT_TRUE(ReadFileBytes(File) == old) << "the old file changed at " << at;
  }
  TQVFileOperation::SetWriteFunction(nullptr);
  AllData->SaveToFile(File, true, false);
  EXPECT_GT(AllData->TakenOverByLastSave(), 0u);
  ExpectFileIsDocument("after the failed writes");
}

// A process that saves a changed document over a file it wrote itself, killed at random moments
// inside that save: the file is the old one byte for byte, or a new one that loads complete.
TEST_F(TPieceSaveTest, KillingASaveAfterAChangeLeavesOldOrNew) {
  TQVPieceWriter::SetPieceSize(16 << 10);
  MakeDocument(1500, 21);
  AllData->SaveToFile(File, true, true);
  const std::uint64_t seed = 99;
  std::mt19937_64 random(seed);
  long whole = 0;
  std::size_t kept = 0, replaced = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string before = ReadFileBytes(File);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      // The change, then the save after it.
      LoadDocument(File);
      AllData->SaveToFile(File, true, true);
      AllNotes()[250]->SetParameter("Caption", "round " + std::to_string(round));
      const char mark = 'r';
      if (write(ready[1], &mark, 1) != 1) _exit(3);
      try {
        AllData->SaveToFile(File, true, true);
      } catch (...) {
        _exit(2);
      }
      _exit(AllData->TakenOverByLastSave() > 0 ? 0 : 4);
    }
    close(ready[1]);
    char mark = 0;
    ASSERT_EQ(read(ready[0], &mark, 1), 1);
    close(ready[0]);
    const auto start = std::chrono::steady_clock::now();
    const bool measure = round % 8 == 0;
    if (!measure) {
      std::uniform_int_distribution<long> moment(0, whole * 5 / 4);
      usleep(static_cast<useconds_t>(moment(random)));
      kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (measure) {
      whole = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::steady_clock::now() - start)
                  .count();
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "a whole save failed: " << status;
    }
    const std::string after = ReadFileBytes(File);
    if (after == before) {
      ++kept;
      continue;
    }
    ++replaced;
    LoadDocument(File);
    EXPECT_EQ(AllNotes()[250]->FindParameter("Caption")->Value, "round " + std::to_string(round));
    EXPECT_FALSE(ZlibInflate(after).empty());
  }
  EXPECT_GT(kept, 0u);
  EXPECT_GT(replaced, 0u);
}

// The tree commands move and delete notes as the same objects now (no XML between): saves in
// between copy the runs whose objects stayed and write the rest where it is now, also after the
// undo has put the very objects back.
TEST_F(TPieceSaveTest, NotesMovedAndDeletedAsObjectsAreWrittenWhereTheyAreNow) {
  const std::uint32_t seed = 31;
  MakeDocument(160, seed);
  AllData->SaveToFile(File, true, false);
  std::mt19937 random(seed);
  for (int step = 0; step < 60; ++step) {
    std::vector<TQVBaseItem*> notes = AllNotes();
    if (notes.empty()) { // Welcome went with everything below it
      Commander->Undo();
      notes = AllNotes();
    }
    ASSERT_FALSE(notes.empty());
    TQVBaseItem* note = notes[random() % notes.size()];
    TQVBaseItem* target = notes[random() % notes.size()];
    switch (random() % 4) {
    case 0:
    case 1:
      Commander->Execute(std::make_unique<TQVTreeMoveCmd>(*note, *target));
      break;
    case 2:
      Commander->Execute(std::make_unique<TQVTreeDeleteNotesCmd>(
          std::vector<std::int32_t>{note->ID, target->ID, notes[random() % notes.size()]->ID}));
      break;
    default:
      Commander->Undo();
      break;
    }
    AllData->SaveToFile(File, true, false);
    ExpectFileIsDocument("step " + std::to_string(step));
    if (HasFailure()) return;
  }
}
