// SPDX-License-Identifier: GPL-3.0-or-later
// Kills quillery-tool convert at random moments while it replaces a document of a few MB, a few
// hundred times, and checks after every kill that the file is either the complete old or the
// complete new document and that the backup is one of them as well: a save interrupted at any
// point leaves nothing half written in place.
//
// QUILLERY_KILL_ROUNDS sets the number of rounds (the long run), QUILLERY_KILL_SEED the seed of
// the kill moments; the seed is printed with every failure.

#include "model/uQVNotData.h"
#include "program/uGlobalObjects.h"
#include "test_settings_support.h"
#include "uTestGlobals.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using TClock = std::chrono::steady_clock;

std::uint64_t FromEnvironment(const char* Name, std::uint64_t Default) {
  const char* text = std::getenv(Name);
  return text && *text ? std::strtoull(text, nullptr, 10) : Default;
}

// Starts quillery-tool with its output thrown away.
pid_t StartTool(std::vector<std::string> Arguments) {
  Arguments.insert(Arguments.begin(), QV_TOOL_PATH);
  std::vector<char*> argv;
  for (std::string& a : Arguments)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int Wait(pid_t Pid) {
  int status = 0;
  while (waitpid(Pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Runs a conversion to its end; the exit code.
int Convert(const std::string& From, const std::string& To) {
  const pid_t pid = StartTool({"convert", "--backup", From, To});
  if (pid < 0) return -1;
  const int status = Wait(pid);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A document of about 3 MB of XML that compresses poorly; Caption marks the version.
void SaveDocument(const std::string& FileName, const std::string& Caption, int Notes,
                  std::uint32_t Seed) {
  LoadDocument("");
  auto* top = static_cast<TQVNotice*>(AllData->GetNoticeRoot()->GetChildList()->Children[0]);
  top->SetParameter("Caption", Caption);
  for (int i = 0; i < Notes; ++i) {
    std::string body = "{\\rtf1 ";
    for (int k = 0; k < 2000; ++k) {
      Seed = Seed * 1103515245 + 12345;
      body += static_cast<char>('a' + (Seed >> 16) % 26);
    }
    top->CreateChild()->SetParameter("Note", body + "}");
  }
  AllData->SaveToFile(FileName, true, false);
}

} // namespace

TEST_F(TGlobalsTest, KillingTheSaveAtRandomMomentsLeavesOldOrNewIntact) {
  const std::uint64_t rounds = FromEnvironment("QUILLERY_KILL_ROUNDS", 120);
  const std::uint64_t seed = FromEnvironment("QUILLERY_KILL_SEED", 20240611);
  SCOPED_TRACE("QUILLERY_KILL_SEED=" + std::to_string(seed));
  TTempFolder folder, data;
  // convert keeps what it replaces as an older version: in a folder of the test's own.
  const settings_test::TEnvScope dataHome("XDG_DATA_HOME", data.Path.string());
  std::filesystem::create_directory(folder.Path / "docs");
  const std::string a = folder.File("a.qvx"), b = folder.File("b.qvx");
  SaveDocument(a, "version A", 1500, 1);
  SaveDocument(b, "version B", 1600, 2);

  // What a complete conversion of each version writes.
  const std::string file = folder.File("docs/notes.qvx"), backup = file + ".bak";
  ASSERT_EQ(Convert(a, file), 0);
  const std::string versionA = ReadFileBytes(file);
  ASSERT_EQ(Convert(b, file), 0);
  const std::string versionB = ReadFileBytes(file);
  ASSERT_TRUE(ReadFileBytes(backup) == versionA);
  ASSERT_GT(versionA.size(), std::size_t(1) << 20);
  // Both load: a file equal to one of them byte for byte loads as well.
  for (const auto& [name, caption] : {std::pair{file, "version B"}, {backup, "version A"}}) {
    LoadDocument(name);
    EXPECT_EQ(Welcome()->Caption(), caption);
  }
  const auto isVersion = [&](const std::string& Bytes) {
    return Bytes == versionA || Bytes == versionB;
  };

  // The kill moments spread over a little more than a whole conversion. How long one takes
  // depends on the machine's load, so every eighth round runs to its end and measures it.
  std::mt19937_64 random(seed);
  std::chrono::microseconds whole{0};
  std::size_t kept = 0, replaced = 0, finished = 0, leftovers = 0;
  for (std::uint64_t round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string before = ReadFileBytes(file);
    const bool hadA = before == versionA;
    const bool measure = round % 8 == 0;
    const auto start = TClock::now();
    const pid_t pid = StartTool({"convert", "--backup", hadA ? b : a, file});
    ASSERT_GT(pid, 0);
    if (!measure) {
      std::uniform_int_distribution<std::int64_t> moment(0, whole.count() * 5 / 4);
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      kill(pid, SIGKILL);
    }
    const int status = Wait(pid);
    if (measure)
      whole = std::chrono::duration_cast<std::chrono::microseconds>(TClock::now() - start);
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      ++finished;
    }

    const std::string after = ReadFileBytes(file);
    ASSERT_TRUE(isVersion(after)) << "the file is neither version (" << after.size() << " bytes)";
    ASSERT_TRUE(isVersion(ReadFileBytes(backup))) << "the backup is neither version";
    if (WIFEXITED(status)) {
      EXPECT_NE(after == versionA, hadA) << "a finished conversion";
    }
    (after == before ? kept : replaced) += 1;
    // A killed save may leave its temporary file or the backup's second name; both are
    // harmless and go before the next round, which a later save would also do.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path / "docs")) {
      const std::string name = entry.path().filename().string();
      if (name == "notes.qvx" || name == "notes.qvx.bak") continue;
      EXPECT_TRUE(name.rfind(".notes.qvx.", 0) == 0 || name == "notes.qvx.bak.new") << name;
      std::filesystem::remove(entry.path());
      ++leftovers;
    }
  }
  std::cout << rounds << " rounds: " << kept << " kept the old file, " << replaced
            << " replaced it (" << finished << " ran to their end), " << leftovers
            << " left a temporary file (killed inside the save)\n";
  // Kills before the new file was in place and kills inside the save must both have happened,
  // or the rounds proved little.
  if (rounds >= 50) {
    EXPECT_GT(kept, 0u);
    EXPECT_GT(leftovers, 0u);
  }
}
