// SPDX-License-Identifier: GPL-3.0-or-later
// Copies made when two versions of a document met: the name of the copy this program saves,
// and the copies sync tools leave beside a file.

#include "safety/uQVConflictCopies.h"
#include "uTestGlobals.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Sets only the file's modification time to the given whole second. The access time is left alone,
// and a flag of 0 means a link would be followed to its target.
void SetModified(const std::string& File, std::time_t Seconds) {
  // The first entry is the access time, skipped by UTIME_OMIT. The second is the modification
  // time, with zero nanoseconds.
  const timespec times[2] = {{0, UTIME_OMIT}, {Seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, File.c_str(), times, 0), 0);
}

} // namespace

// A candidate counts as a copy only in one shape: the document's exact stem, compared case for
// case, then one recognised conflict pattern, then the same extension, and nothing else. A name
// without an extension, or one that starts with a dot, keeps the whole name as its stem.
TEST(ConflictCopies, WhichNamesAreCopies) {
  struct TCase {
    const char *Document, *Candidate;
    bool Copy;
  };
  // Each pattern is tested with its variants: counters, names in the parentheses and mixed case in
  // the pattern words. The false cases cover wrong stems, wrong extensions, broken parentheses and
  // text before or after the pattern.
  const TCase cases[] = {
      {"notes.qvx", "notes.sync-conflict-20240501-140322-ABCDEFG.qvx", true},
      {"notes.qvx", "notes (conflicted copy 2024-05-01 140322).qvx", true},
      {"notes.qvx", "notes (Jane's conflicted copy 2024-05-01).qvx", true},
      {"notes.qvx", "notes (Jane's Conflicted Copy 2024-05-01) (1).qvx", true},
      {"notes.qvx", "notes_conflict-20240501-140322.qvx", true},
      {"notes.qvx", "notes (conflict 2024-05-01 14-03-22).qvx", true},
      {"notes.qvx", "notes (conflict 2024-05-01 14-03-22 2).qvx", true},
      {"my notes.v2.qvx", "my notes.v2 (conflicted copy 2024-05-01 140322).qvx", true},
      {"notes", "notes.sync-conflict-20240501-140322-ABCDEFG", true},
      {".notes", ".notes (conflicted copy 2024-05-01 140322)", true},
      {"notes.qvx", "notes (conflicted copy Jane Doe 2024-05-01 140322).qvx", true},
      {"notes (old).qvx", "notes (old) (Jane's conflicted copy 2024-05-01).qvx", true},
      // Not copies of this document.
      {"notes.qvx", "notes.qvx", false},
      {"notes.qvx", "notes.qvx.bak", false},
      {"notes.qvx", "notes.qvx.original", false},
      {"notes.qvx", ".notes.qvx.lock", false},
      {"notes.qvx", "notes.sync-conflict-.qvx", false},
      {"notes.qvx", "notes.sync-conflict-20240501-140322-ABCDEFG.qvx.bak", false},
      {"notes.qvx", "notes (conflicted copy 2024-05-01 140322).xml", false},
      {"notes.qvx", "notes (copy).qvx", false},
      {"notes.qvx", "notes (2).qvx", false},
      {"notes.qvx", "notes conflicted copy.qvx", false},
      {"notes.qvx", "old notes (conflicted copy 2024-05-01).qvx", false},
      {"notes.qvx", "notes2 (conflicted copy 2024-05-01).qvx", false},
      {"notes.qvx", "notes (conflicted copy 2024-05-01.qvx", false},
      {"notes.qvx", "Notes (conflicted copy 2024-05-01).qvx", false},
      {"notes.qvx", "", false},
      // The pattern right after the exact stem, and nothing but the pattern.
      {"notes.qvx", "notes (old) (Jane's conflicted copy 2024-05-01).qvx", false},
      {"notes.qvx", "notes (old) (conflicted copy 2024-05-01 140322).qvx", false},
      {"notes.qvx", "notes (old) (conflict 2024-05-01 14-03-22).qvx", false},
      {"notes.qvx", "notes (a conflicted copy of my thoughts).qvx", false},
      {"notes.qvx", "notes (conflict of interest).qvx", false},
      {"notes.qvx", "notes (conflicted copy 2024-05-01 140322) (old).qvx", false},
      {"notes.qvx", "notes (Jane's conflicted copy 2024-05-01) old.qvx", false},
      {"notes.qvx", "notes.sync-conflict-whatever.qvx", false},
      {"notes.qvx", "notes.sync-conflict-20240501-140322-ABCDEFG-more.qvx", false},
      {"notes.qvx", "notes_conflict-of-interest.qvx", false},
  };
  // The streamed names show which row failed, since every row runs in one test.
  for (const TCase& c : cases)
    EXPECT_EQ(IsConflictCopyOf(c.Document, c.Candidate), c.Copy)
        << c.Document << " / " << c.Candidate;
}

TEST(ConflictCopies, TheCopyOfThisProgramIsNamedAfterTheTimeAndNeverReplacesAFile) {
  TTempFolder folder;
  const std::string file = folder.File("my notes.qvx");
  // 2024-05-01 12:03:22 UTC is 14:03:22 in Berlin, where the tests run.
  const std::time_t when = 1714565002;
  // The name is the stem, then " (conflict ", then the local date and the time with dashes, then
  // ")", then the original extension.
  const std::string first = ConflictCopyName(file, when);
  EXPECT_EQ(first, folder.File("my notes (conflict 2024-05-01 14-03-22).qvx"));
  // The name this program makes must be recognised by IsConflictCopyOf too, so that its own copies
  // are found later. The part after the last slash is the bare file name.
  EXPECT_TRUE(IsConflictCopyOf("my notes.qvx", first.substr(first.rfind('/') + 1)));
  // With that name now taken, the next call must pick a free one, which it does by adding " 2"
  // inside the parentheses.
  WriteFileBytes(first, "taken");
  EXPECT_EQ(ConflictCopyName(file, when),
            folder.File("my notes (conflict 2024-05-01 14-03-22 2).qvx"));
  // With no extension, nothing follows the closing parenthesis.
  EXPECT_EQ(ConflictCopyName(folder.File("notes"), when),
            folder.File("notes (conflict 2024-05-01 14-03-22)"));
}

TEST(ConflictCopies, FoundBesideTheFileNewestFirst) {
  TTempFolder folder;
  const std::string file = folder.File("notes.qvx");
  WriteFileBytes(file, "the document");
  const struct {
    const char* Name;
    std::time_t Modified;
  } copies[] = {{"notes.sync-conflict-20240501-140322-ABCDEFG.qvx", 1714565002},
                {"notes (conflicted copy 2024-06-01 090000).qvx", 1717225200},
                {"notes (Jane's conflicted copy 2023-01-01).qvx", 1672570000}};
  for (const auto& copy : copies) {
    // Each copy gets the first 12 characters of its name, so every size found is 12 bytes.
    WriteFileBytes(folder.File(copy.Name), std::string(copy.Name).substr(0, 12));
    // The time is set after the write, because writing stamps the file with the present time.
    SetModified(folder.File(copy.Name), copy.Modified);
  }
  // Files that look similar but fail the pattern: an extension after the name, another stem, or a
  // plain "(copy)". None of them may be reported.
  for (const char* other :
       {"notes.qvx.bak", "other.sync-conflict-20240501-140322-ABCDEFG.qvx", "notes (copy).qvx"})
    WriteFileBytes(folder.File(other), "not a copy");
  // Only regular files count: no folder, and no link named like a copy, wherever it leads (a
  // copy offered is opened, and a link may lead to any file of the user's).
  std::filesystem::create_directory(folder.File("notes (conflicted copy 2020-01-01 000000).qvx"));
  // A link named like a copy is skipped even when it points outside the folder.
  std::filesystem::create_symlink("/etc/passwd",
                                  folder.File("notes (conflicted copy 2024-07-01 090000).qvx"));
  // It is also skipped when it points to a real copy in the same folder, so that copy is listed
  // only once, under its own name.
  std::filesystem::create_symlink(folder.File(copies[0].Name),
                                  folder.File("notes (Jane's conflicted copy 2024-07-02).qvx"));
  const std::vector<TQVConflictCopy> found = FindConflictCopies(file);
  // Three results means only the three regular files count.
  ASSERT_EQ(found.size(), 3u);
  // The order is newest first: 1717225200, then 1714565002, then 1672570000.
  EXPECT_EQ(found[0].Name, copies[1].Name);
  EXPECT_EQ(found[1].Name, copies[0].Name);
  EXPECT_EQ(found[2].Name, copies[2].Name);
  EXPECT_EQ(found[0].Path, folder.File(copies[1].Name));
  EXPECT_EQ(found[0].Modified, copies[1].Modified);
  EXPECT_EQ(found[0].Size, 12u);
  // A folder that does not exist gives an empty list, not an error.
  EXPECT_TRUE(FindConflictCopies(folder.File("no-such-folder/notes.qvx")).empty());
}
