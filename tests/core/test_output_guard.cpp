// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule every command that writes a file follows: never over a file it reads, and what
// it replaces is kept as an older version first.

#include "safety/uQVOutputGuard.h"
#include "test_settings_support.h"
#include "uTestGlobals.h"

#include <unistd.h>

TEST(OutputGuard, AFileIsKnownByWhatItIsNotByItsName) {
  TTempFolder folder;
  const std::string file = folder.File("notes.qvx"), other = folder.File("other.qvx");
  WriteFileBytes(file, "notes");
  WriteFileBytes(other, "notes");
  std::filesystem::create_symlink(file, folder.File("link.qvx"));
  std::filesystem::create_hard_link(file, folder.File("hard.qvx"));
  std::filesystem::create_directory(folder.File("sub"));
  const struct {
    std::string Name;
    bool Same;
  } cases[] = {
      {file, true},
      {folder.Path.string() + "/./sub/../notes.qvx", true},
      {folder.File("link.qvx"), true},
      {folder.File("hard.qvx"), true},
      {other, false}, // the same bytes are another file
      {folder.File("missing.qvx"), false},
      {folder.File("sub"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSameFile(c.Name, file), c.Same) << c.Name;
  EXPECT_FALSE(IsSameFile(folder.File("missing.qvx"), folder.File("missing.qvx")));
}

TEST(OutputGuard, RefusesASourceAndKeepsWhatItReplaces) {
  TTempFolder folder, data;
  const settings_test::TEnvScope dataHome("XDG_DATA_HOME", data.Path.string());
  const std::string source = folder.File("notes.qvx"), out = folder.File("page.html");
  WriteFileBytes(source, "the document");
  try {
    TQVOutputGuard guard(folder.File("./notes.qvx"), {out, source}, 20, TQVOutputKind::Other);
    ADD_FAILURE() << "an output that is its own source was taken";
  } catch (const EQVOutputIsSource& refused) {
    EXPECT_EQ(refused.Source, source);
  }
  EXPECT_EQ(ReadFileBytes(source), "the document");

  // A new file: nothing to keep, and no versions folder left behind.
  {
    TQVOutputGuard guard(out, {source}, 20, TQVOutputKind::Other);
    EXPECT_FALSE(guard.Replaces());
    WriteFileBytes(out, "first page");
    guard.Commit(1);
  }
  EXPECT_FALSE(std::filesystem::exists(VersionsFolderOfDocument(out)));
  // A file replaced: kept as it was.
  {
    TQVOutputGuard guard(out, {source}, 20, TQVOutputKind::Other);
    EXPECT_TRUE(guard.Replaces());
    WriteFileBytes(out, "second page");
    guard.Commit(1);
    ASSERT_FALSE(guard.Keeper().Kept().empty());
  }
  const std::vector<TQVVersion> versions = ListVersions(out);
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(ReadFileBytes(versions[0].Path), "first page");
  // A write that fails keeps nothing.
  { TQVOutputGuard guard(out, {source}, 20, TQVOutputKind::Other); }
  EXPECT_EQ(ListVersions(out).size(), 1u);
}
