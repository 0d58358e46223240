// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving the data file against the floor of doing it plainly with the reference
// libraries (zlib and a bare pugixml parse or serialisation), timed in the same run.

#include "commands/uQVCommander.h"
#include "commands/uQVTreeCommands.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVIdIndex.h"
#include "program/uGlobalObjects.h"
#include "session/uQVDocumentSession.h"
#include "uBenchFiles.h"
#include "uBenchMemory.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <pugixml.hpp>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

namespace {

using TClock = std::chrono::steady_clock;

// CPU time of all the process's threads: a save also works on the other cores.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Seconds(TClock::time_point Start) {
  return std::chrono::duration<double>(TClock::now() - Start).count();
}

std::string ReadAll(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size of the document's XML text (the floor is told it, to give it the best chance).
std::size_t InflatedSize(const std::string& Compressed) {
  z_stream stream{};
  inflateInit(&stream);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Compressed.data()));
  stream.avail_in = static_cast<uInt>(Compressed.size());
  std::string buffer(1 << 20, '\0');
  std::size_t total = 0;
  int status;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    status = inflate(&stream, Z_NO_FLUSH);
    total += buffer.size() - stream.avail_out;
  } while (status == Z_OK);
  inflateEnd(&stream);
  return total;
}

// Read the file, inflate it with zlib into a buffer of the right size, parse it with pugixml.
void LoadFloor(const std::string& FileName, std::size_t XmlSize) {
  const std::string compressed = ReadAll(FileName);
  std::string xml(XmlSize, '\0');
  uLongf size = static_cast<uLongf>(xml.size());
  uncompress(reinterpret_cast<Bytef*>(xml.data()), &size,
             reinterpret_cast<const Bytef*>(compressed.data()),
             static_cast<uLong>(compressed.size()));
  pugi::xml_document doc;
  doc.load_buffer_inplace(xml.data(), size);
  benchmark::DoNotOptimize(doc.first_child());
}

// The mean time of ours and of the floor over the iterations, and their ratio.
void ReportAgainstFloor(benchmark::State& State, double Ours, double Floor) {
  const double n = static_cast<double>(State.iterations());
  State.counters["ours_ms"] = 1000 * Ours / n;
  State.counters["floor_ms"] = 1000 * Floor / n;
  State.counters["ratio"] = Ours / Floor;
}

struct TGlobalsOnce {
  TEventFIFO Dispatcher;
  TGlobalsOnce() {
    EventFIFO = &Dispatcher;
    CreateGlobals();
  }
  ~TGlobalsOnce() {
    FreeGlobals();
    EventFIFO = nullptr;
  }
};

void BM_LoadFromFile(benchmark::State& State) {
  const std::string file = BenchDataFile(static_cast<std::size_t>(State.range(0)));
  const std::size_t xmlSize = InflatedSize(ReadAll(file));
  TGlobalsOnce globals;
  double ours = 0, floor = 0;
  for (auto _ : State) {
    auto start = TClock::now();
    LoadFloor(file, xmlSize);
    floor += Seconds(start);
    start = TClock::now();
    LoadDocument(file);
    const double took = Seconds(start);
    ours += took;
    State.SetIterationTime(took);
    NewDocument(); // freeing is not part of loading
  }
  ReportAgainstFloor(State, ours, floor);
  State.counters["xml_MB"] = static_cast<double>(xmlSize) / 1e6;
}
BENCHMARK(BM_LoadFromFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Runs `quillery-tool info` on File with its output thrown away; false when it failed.
bool RunToolInfo(const std::string& File) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string tool = QV_TOOL_PATH, command = "info", file = File;
  char* argv[] = {tool.data(), command.data(), file.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The whole run of `quillery-tool info` (start, load, count, exit) against the floor of
// reading, inflating and parsing the file, side by side. The 1,000,000-note document (1.8 GB
// of XML) is made on its first run.
void BM_ToolInfo(benchmark::State& State) {
  const std::string file = BenchDataFile(static_cast<std::size_t>(State.range(0)));
  const std::size_t xmlSize = InflatedSize(ReadAll(file));
  double ours = 0, floor = 0;
  for (auto _ : State) {
    auto start = TClock::now();
    LoadFloor(file, xmlSize);
    floor += Seconds(start);
    start = TClock::now();
    if (!RunToolInfo(file)) State.SkipWithError("quillery-tool info failed");
    const double took = Seconds(start);
    ours += took;
    State.SetIterationTime(took);
  }
  ReportAgainstFloor(State, ours, floor);
  State.counters["xml_MB"] = static_cast<double>(xmlSize) / 1e6;
}
BENCHMARK(BM_ToolInfo)
    ->Arg(100000)
    ->Arg(BenchMillion)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A pugixml serialisation with indentation, deflated by zlib at level 1 and written out.
void SaveFloor(const pugi::xml_document& Doc, const std::string& FileName) {
  std::ostringstream text;
  Doc.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
  const std::string xml = text.str();
  uLongf size = compressBound(static_cast<uLong>(xml.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(xml.data()),
            static_cast<uLong>(xml.size()), 1);
  std::ofstream file(FileName, std::ios::binary | std::ios::trunc);
  file.write(out.data(), static_cast<std::streamsize>(size));
}

void BM_SaveToFile(benchmark::State& State) {
  const std::string file = BenchDataFile(static_cast<std::size_t>(State.range(0)));
  const std::string target = file + ".saved", floorTarget = file + ".floor";
  TGlobalsOnce globals;
  LoadDocument(file);
  pugi::xml_document parsed; // what the floor serialises: the same document as a DOM
  {
    const std::string compressed = ReadAll(file);
    std::string xml(InflatedSize(compressed), '\0');
    uLongf size = static_cast<uLongf>(xml.size());
    uncompress(reinterpret_cast<Bytef*>(xml.data()), &size,
               reinterpret_cast<const Bytef*>(compressed.data()),
               static_cast<uLong>(compressed.size()));
    parsed.load_buffer(xml.data(), size);
  }
  double ours = 0, floor = 0;
  for (auto _ : State) {
    auto start = TClock::now();
    SaveFloor(parsed, floorTarget);
    floor += Seconds(start);
    // A save over the file it wrote before would copy what did not change: each save here
    // writes everything, as Save as does.
    std::filesystem::remove(target);
    start = TClock::now();
    AllData->SaveToFile(target, true, false);
    const double took = Seconds(start);
    ours += took;
    State.SetIterationTime(took);
  }
  ReportAgainstFloor(State, ours, floor);
  std::filesystem::remove(target);
  std::filesystem::remove(floorTarget);
}
BENCHMARK(BM_SaveToFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Peak and lasting memory of opening the 100,000-note document, as multiples of its XML size.
void BM_LoadMemory(benchmark::State& State) {
  const std::string file = BenchDataFile(100000);
  const double xmlSize = static_cast<double>(InflatedSize(ReadAll(file)));
  TGlobalsOnce globals;
  double peak = 0, lasting = 0;
  for (auto _ : State) {
    malloc_trim(0);
    const long base = StatusKiB("VmRSS");
    ResetPeak();
    LoadDocument(file);
    malloc_trim(0);
    peak = static_cast<double>(StatusKiB("VmHWM") - base) * 1024;
    lasting = static_cast<double>(StatusKiB("VmRSS") - base) * 1024;
    State.PauseTiming();
    NewDocument();
    State.ResumeTiming();
  }
  State.counters["peak_x_xml"] = peak / xmlSize;
  State.counters["open_x_xml"] = lasting / xmlSize;
  State.counters["peak_MB"] = peak / 1e6;
  State.counters["open_MB"] = lasting / 1e6;
}
BENCHMARK(BM_LoadMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peak memory of a save that writes everything, against that of the load before it: both
// above what the process held before the load.
void BM_SaveMemory(benchmark::State& State) {
  const std::string file = BenchDataFile(static_cast<std::size_t>(State.range(0)));
  const std::string target = file + ".saved";
  TGlobalsOnce globals;
  double load = 0, save = 0;
  for (auto _ : State) {
    NewDocument();
    malloc_trim(0);
    std::filesystem::remove(target);
    const long base = StatusKiB("VmRSS");
    ResetPeak();
    LoadDocument(file);
    load = static_cast<double>(StatusKiB("VmHWM") - base) * 1024;
    ResetPeak();
    AllData->SaveToFile(target, true, false);
    save = static_cast<double>(StatusKiB("VmHWM") - base) * 1024;
  }
  State.counters["load_peak_MB"] = load / 1e6;
  State.counters["save_peak_MB"] = save / 1e6;
  State.counters["save_x_load"] = save / load;
  std::filesystem::remove(target);
}
BENCHMARK(BM_SaveMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Ctrl+S after one note's text changed, with everything the program's save does (the disk
// check, the lock, the version kept, the write, the check, the journal), over a file this
// program wrote; its time and the memory it takes beyond what the document holds.
void BM_SaveAfterOneChange(benchmark::State& State) {
  const std::string file = BenchDataFile(static_cast<std::size_t>(State.range(0)));
  const std::string target = file + ".edited";
  TGlobalsOnce globals;
  LoadDocument(file);
  std::filesystem::remove(target);
  if (!Session().Save(target).Saved) State.SkipWithError("the first save did not happen");
  std::vector<TQVBaseItem*> notes;
  for (const auto& entry : AllData->GetNoticeRoot()->GetChildList()->Children)
    notes.push_back(static_cast<TQVBaseItem*>(entry.get()));
  std::size_t round = 0, taken = 0, pieces = 0;
  double extra = 0, cpu = 0;
  for (auto _ : State) {
    State.PauseTiming();
    // As the editor stores a note's text: the parameter, and the note marked changed.
    TQVBaseItem* note = notes[(round * 7919) % notes.size()];
    note->GetParameter("Note")->SetValue("{\\rtf1 changed " + std::to_string(round++) + "}");
    note->SetOwnModified(true);
    malloc_trim(0);
    const long base = StatusKiB("VmRSS");
    ResetPeak();
    State.ResumeTiming();
    const double cpuStart = ProcessCpuSeconds();
    if (!Session().Save(target).Saved) State.SkipWithError("the save did not happen");
    cpu += ProcessCpuSeconds() - cpuStart;
    State.PauseTiming();
    extra = std::max(extra, static_cast<double>(StatusKiB("VmHWM") - base) * 1024);
    taken = AllData->TakenOverByLastSave();
    pieces = AllData->SavePieces().Pieces.size();
    State.ResumeTiming();
  }
  State.counters["extra_MB"] = extra / 1e6;
  State.counters["cpu_all_ms"] = 1000 * cpu / static_cast<double>(State.iterations());
  State.counters["copied_runs"] = static_cast<double>(taken);
  State.counters["runs"] = static_cast<double>(pieces);
  std::filesystem::remove(target);
}
BENCHMARK(BM_SaveAfterOneChange)
    ->Arg(100000)
    ->Arg(BenchMillion)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// Delete and undo of a note with 1,000 descendants, in a document of range(0) notes.
void BM_UndoRedoDelete(benchmark::State& State) {
  TGlobalsOnce globals;
  LoadDocument(BenchDataFile(static_cast<std::size_t>(State.range(0))));
  TQVBaseItem* big = AllData->GetNoticeRoot()->CreateChild();
  for (int i = 0; i < 100; ++i) {
    TQVBaseItem* child = big->CreateChild();
    for (int k = 0; k < 9; ++k)
      child->CreateChild()->SetParameter("Note", std::string(1000, 'x'));
  }
  const std::int32_t id = big->ID;
  Commander->Execute(std::make_unique<TQVTreeDeleteCmd>(id));
  double undo = 0, redo = 0;
  for (auto _ : State) {
    auto start = TClock::now();
    Commander->Undo();
    undo += Seconds(start);
    start = TClock::now();
    Commander->Redo();
    redo += Seconds(start);
  }
  const double n = static_cast<double>(State.iterations());
  State.counters["undo_ms"] = 1000 * undo / n;
  State.counters["redo_ms"] = 1000 * redo / n;
}
BENCHMARK(BM_UndoRedoDelete)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindByID(benchmark::State& State) {
  TGlobalsOnce globals;
  LoadDocument(BenchDataFile(100000));
  std::int32_t maxID = 0, minID = 0;
  AllData->CollectIdRange(maxID, minID);
  std::int32_t id = 1;
  for (auto _ : State) {
    id = id % maxID + 7919 % maxID; // spread over the document
    benchmark::DoNotOptimize(AllData->FindByID(id));
  }
  State.counters["last_note_us"] = [&] {
    const auto start = TClock::now();
    benchmark::DoNotOptimize(AllData->FindByID(maxID));
    return 1e6 * Seconds(start);
  }();
}
BENCHMARK(BM_FindByID)->Unit(benchmark::kMicrosecond);

// What the identifier index adds to a load of the 100,000-note document: building it anew.
void BM_IdIndexRebuild(benchmark::State& State) {
  TGlobalsOnce globals;
  LoadDocument(BenchDataFile(100000));
  for (auto _ : State)
    AllData->IdIndex()->Rebuild(*AllData);
  State.counters["objects"] = static_cast<double>(AllData->IdIndex()->Size());
}
BENCHMARK(BM_IdIndexRebuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
