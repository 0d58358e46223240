// SPDX-License-Identifier: GPL-3.0-or-later
// Caption paths of deep documents: `quillery-tool text` on a chain of notes each inside the one
// before, and every note's path as the tasks tree shows it. Both must grow with the length of
// the paths they produce, which for a chain is already the square of its depth.

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// A data file holding a chain Depth notes deep; every caption is one letter, every body one
// short line of RTF.
std::string ChainFile(std::size_t Depth) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillery-bench";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / ("chain-" + std::to_string(Depth) + ".qvx");
  if (std::filesystem::exists(file)) return file.string();
  std::string xml = "<Quillery><NoticeRoot ID=\"1\"><NoticeList ID=\"-1\">";
  for (std::size_t i = 0; i < Depth; ++i)
    xml += "<Notice ID=\"" + std::to_string(i + 2) +
           "\"><ParameterList><Parameter Name=\"Caption\" Value=\"a\"/><Parameter Name=\"Note\" "
           "Value=\"{\\rtf1 text}\"/></ParameterList><NoticeList>";
  for (std::size_t i = 0; i < Depth; ++i)
    xml += "</NoticeList></Notice>";
  xml += "</NoticeList></NoticeRoot></Quillery>";
  uLongf size = compressBound(static_cast<uLong>(xml.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(xml.data()), static_cast<uLong>(xml.size()), 1);
  std::ofstream(file, std::ios::binary).write(packed.data(), static_cast<std::streamsize>(size));
  return file.string();
}

// Runs the tool with its output thrown away; false when it failed.
bool RunToolText(const std::string& File) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string tool = QV_TOOL_PATH, command = "text", file = File;
  char* argv[] = {tool.data(), command.data(), file.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ToolTextOfDeepChain(benchmark::State& State) {
  const std::size_t depth = static_cast<std::size_t>(State.range(0));
  const std::string file = ChainFile(depth);
  for (auto _ : State)
    if (!RunToolText(file)) State.SkipWithError("quillery-tool text failed");
  // Each line holds its note's path: "a/a/.../a: text".
  State.counters["output_MB"] = static_cast<double>(depth) * static_cast<double>(depth) / 1e6;
}
BENCHMARK(BM_ToolTextOfDeepChain)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The ancestors' path of every note, as the tasks tree asks for it when it shows each note.
void BM_CaptionPathOfEveryNote(benchmark::State& State) {
  TEventFIFO dispatcher;
  EventFIFO = &dispatcher;
  CreateGlobals();
  LoadDocument(ChainFile(static_cast<std::size_t>(State.range(0))));
  std::vector<const TQVBaseData*> notes;
  for (const TQVBaseData* object = AllData; object;) {
    if (object->IsNotice()) notes.push_back(object);
    const TQVBaseData* next = nullptr;
    for (const auto& child : object->Children)
      if (!child->IsParameterLike()) next = child.get();
    object = next;
  }
  std::size_t bytes = 0;
  for (auto _ : State)
    for (const TQVBaseData* note : notes)
      bytes += GetCaptionPath(*note).size();
  State.counters["paths_MB"] =
      static_cast<double>(bytes) / 1e6 / static_cast<double>(State.iterations());
  FreeGlobals();
  EventFIFO = nullptr;
}
BENCHMARK(BM_CaptionPathOfEveryNote)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
