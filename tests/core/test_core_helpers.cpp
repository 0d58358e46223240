// SPDX-License-Identifier: GPL-3.0-or-later
// The core's small shared pieces: the descriptor owner, the path halves and the kinds of event
// that change the trees.

#include "core/uQVEventFIFO.h"
#include "core/uQVFd.h"
#include "core/uQVPath.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Returns -1 if the open fails, which the callers' ASSERT_GE catches.
int OpenNull() {
  return open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// F_GETFD fails with EBADF only for a closed descriptor, so any other error still counts as open.
bool IsOpen(int Fd) {
  return fcntl(Fd, F_GETFD) != -1 || errno != EBADF;
}

} // namespace

// A moved-from TQVFd is no longer valid. Only the last holder, here third, closes the descriptor
// at the end of the scope.
TEST(Fd, ClosesItsDescriptorOnceWhereverItWasMovedTo) {
  const int fd = OpenNull();
  ASSERT_GE(fd, 0);
  {
    TQVFd first(fd);
    EXPECT_TRUE(first.Valid());
    TQVFd second(std::move(first));
    EXPECT_FALSE(first.Valid());
    EXPECT_EQ(second.Get(), fd);
    TQVFd third;
    third = std::move(second);
    EXPECT_EQ(third.Get(), fd);
    EXPECT_TRUE(IsOpen(fd));
  }
  EXPECT_FALSE(IsOpen(fd));
}

TEST(Fd, TakingAnotherOrGivingUpClosesOnlyWhatItHolds) {
  const int a = OpenNull();
  const int b = OpenNull();
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  {
    TQVFd owner(a);
    TQVFd other(b);
    owner = std::move(other); // a is closed, b is now owner's
    EXPECT_FALSE(IsOpen(a));
    EXPECT_TRUE(IsOpen(b));
    // Release hands the descriptor back and gives up ownership, so b stays open past the scope and
    // is closed by hand below.
    EXPECT_EQ(owner.Release(), b);
    EXPECT_FALSE(owner.Valid());
    const TQVFd nothing(-1); // no descriptor: nothing is closed
  }
  EXPECT_TRUE(IsOpen(b));
  close(b);
}

// The split is at the last slash only, so "a//b" keeps "a/" as its folder. With no slash the
// folder is ".". A leading slash alone stays "/".
TEST(Path, FolderAndNameAtTheLastSlash) {
  struct TCase {
    const char* Path;
    const char* Folder;
    const char* Name;
  };
  const TCase cases[] = {
      {"/home/ann/notes.qvx", "/home/ann", "notes.qvx"},
      {"notes.qvx", ".", "notes.qvx"},
      {"", ".", ""},
      {"/notes.qvx", "/", "notes.qvx"},
      {"/", "/", ""},
      {"docs/", "docs", ""},
      {"a//b", "a/", "b"},
      {"./.hidden", ".", ".hidden"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FolderOf(c.Path), c.Folder) << c.Path;
    EXPECT_EQ(NameOf(c.Path), c.Name) << c.Path;
  }
}

TEST(Events, TreeChangesAreTheItemsComingGoingAndMovingAndTheRefresh) {
  // Every kind whose value lies between evItemAdded and evItemsRemoved is checked against the six
  // expected ones.
  for (int kind = evItemAdded; kind <= evItemsRemoved; ++kind) {
    const auto k = static_cast<TQVEventKind>(kind);
    const bool expected = k == evItemAdded || k == evItemRemoved || k == evItemsAdded ||
                          k == evItemsRemoved || k == evItemMoved || k == evRefreshTrees;
    EXPECT_EQ(IsTreeChange(k), expected) << kind;
  }
  // As a static_assert, this also requires IsTreeChange to be usable at compile time.
  static_assert(!IsTreeChange(evParameterChanged) && !IsTreeChange(evItemSelected));
}
