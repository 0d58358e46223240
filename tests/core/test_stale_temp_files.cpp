// SPDX-License-Identifier: GPL-3.0-or-later
// What an interrupted save leaves beside the file: the next save of the same file removes its
// temporary file, and nothing else: not a save that is being written at that moment, not
// another file's, not a file of a similar name that the user made.

#include "core/uQVError.h"
#include "model/uFileQVX.h"
#include "uTestGlobals.h"

#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::set<std::string> FilesIn(const std::filesystem::path& Folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder))
    names.insert(entry.path().filename().string());
  return names;
}

// A write that ends the process once the file has begun: a save cut off as a power cut or a
// kill would cut it.
ssize_t DieAfterFirstWrite(int Fd, const void* Data, std::size_t Size) {
  if (write(Fd, Data, Size < 100 ? Size : 100) < 0) _exit(2);
  _exit(0);
}

// Saves the document in a child process that dies in the middle of the save; the files it
// left behind.
std::set<std::string> InterruptedSave(const std::string& FileName) {
  const auto folder = std::filesystem::path(FileName).parent_path();
  const std::set<std::string> before = FilesIn(folder);
  const pid_t pid = fork();
  if (pid == 0) {
    TQVFileOperation::SetWriteFunction(&DieAfterFirstWrite);
    try {
      AllData->SaveToFile(FileName, true, false);
    } catch (...) {
    }
    _exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::set<std::string> left;
  for (const std::string& name : FilesIn(folder))
    if (!before.count(name)) left.insert(name);
  return left;
}

// While the save in progress writes, another save of the same file runs to its end.
std::string NestedSaveFile;
int NestedDepth = 0;
ssize_t SaveAgainWhileWriting(int Fd, const void* Data, std::size_t Size) {
  if (NestedDepth++ == 0) AllData->SaveToFile(NestedSaveFile, true, false);
  return write(Fd, Data, Size);
}

} // namespace

TEST_F(TGlobalsTest, TheNextSaveRemovesWhatAnInterruptedSaveLeft) {
  TTempFolder folder;
  const std::string file = folder.File("notes.qvx");
  OpenTemplate();
  Welcome()->SetParameter("Caption", "first");
  AllData->SaveToFile(file, true, false);
  // Files the user made, of names like a save's, and another document's leftover.
  Welcome()->SetParameter("Caption", "other");
  const std::set<std::string> otherLeft = InterruptedSave(folder.File("other.qvx"));
  ASSERT_EQ(otherLeft.size(), 1u);
  for (const char* name : {".notes.qvx.backup", ".notes.qvx.lock", "notes.qvx.save-abcdef"})
    WriteFileBytes(folder.File(name), "the user's own");

  Welcome()->SetParameter("Caption", "interrupted");
  const std::set<std::string> left = InterruptedSave(file);
  ASSERT_EQ(left.size(), 1u) << "the interrupted save left no temporary file";
  EXPECT_EQ(left.begin()->rfind(".notes.qvx.", 0), 0u) << *left.begin();
  const std::set<std::string> keep = FilesIn(folder.Path);

  Welcome()->SetParameter("Caption", "second");
  AllData->SaveToFile(file, true, false);
  std::set<std::string> expected = keep;
  expected.erase(*left.begin());
  EXPECT_EQ(FilesIn(folder.Path), expected);
  LoadDocument(file);
  EXPECT_EQ(Welcome()->Caption(), "second");
}

TEST_F(TGlobalsTest, ASaveLeavesTheTemporaryFileOfASaveInProgress) {
  TTempFolder folder;
  const std::string file = folder.File("notes.qvx");
  OpenTemplate();
  AllData->SaveToFile(file, true, false);
  Welcome()->SetParameter("Caption", "both");
  NestedSaveFile = file;
  NestedDepth = 0;
  TQVFileOperation::SetWriteFunction(&SaveAgainWhileWriting);
  std::string error;
  try {
    AllData->SaveToFile(file, true, false);
  } catch (const EQVError& e) {
    error = e.what();
  }
  TQVFileOperation::SetWriteFunction(nullptr);
  EXPECT_GT(NestedDepth, 1);
  EXPECT_EQ(error, "") << "the save in progress lost its temporary file";
  EXPECT_EQ(FilesIn(folder.Path), std::set<std::string>{"notes.qvx"});
}

TEST_F(TGlobalsTest, AFileOfTheLongestNameSavesAndLosesItsLeftoverToo) {
  TTempFolder folder;
  // 255 bytes, the most a name may have; of two-byte characters, to be cut between them.
  std::string name = "n";
  while (name.size() < 251)
    name += "ö";
  const std::string file = folder.File(name + ".qvx");
  ASSERT_EQ(std::filesystem::path(file).filename().string().size(), 255u);
  OpenTemplate();
  Welcome()->SetParameter("Caption", "first");
  AllData->SaveToFile(file, true, false);
  const std::set<std::string> left = InterruptedSave(file);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_LE(left.begin()->size(), 255u);
  Welcome()->SetParameter("Caption", "second");
  AllData->SaveToFile(file, true, false);
  EXPECT_EQ(FilesIn(folder.Path), std::set<std::string>{name + ".qvx"});
  LoadDocument(file);
  EXPECT_EQ(Welcome()->Caption(), "second");
}
