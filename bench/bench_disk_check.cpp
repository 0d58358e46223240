// SPDX-License-Identifier: GPL-3.0-or-later
// What it costs to know whether another program changed the open file: the checksum a load
// takes of the bytes it read anyway, the stat of every look while the file is watched, and the
// full read before every save, on the data file of the 100,000-note document.

#include "model/uQVFileStamp.h"
#include "safety/uQVDiskCheck.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

std::string ReadAll(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SetFileBytes(benchmark::State& State, const std::string& File) {
  struct stat info {};
  stat(File.c_str(), &info);
  State.counters["file_MB"] = static_cast<double>(info.st_size) / 1e6;
}

// What a load adds: the checksum of the bytes it holds in memory.
void BM_StampOfLoadedBytes(benchmark::State& State) {
  const std::string file = BenchDataFile(100000);
  const std::string bytes = ReadAll(file);
  struct stat info {};
  stat(file.c_str(), &info);
  for (auto _ : State)
    benchmark::DoNotOptimize(StampOfBytes(info, bytes.data(), bytes.size()));
  SetFileBytes(State, file);
}
BENCHMARK(BM_StampOfLoadedBytes)->Unit(benchmark::kMillisecond);

// Every look of the watching window while nothing changes.
void BM_LookAtAnUnchangedFile(benchmark::State& State) {
  const std::string file = BenchDataFile(100000);
  const TQVFileStamp known = ReadFileStamp(file);
  for (auto _ : State)
    benchmark::DoNotOptimize(CheckFileOnDisk(file, known, false));
}
BENCHMARK(BM_LookAtAnUnchangedFile)->Unit(benchmark::kMicrosecond);

// Before every save: the file read and checked in full (from the page cache).
void BM_CheckBeforeSave(benchmark::State& State) {
  const std::string file = BenchDataFile(100000);
  const TQVFileStamp known = ReadFileStamp(file);
  for (auto _ : State)
    benchmark::DoNotOptimize(CheckFileOnDisk(file, known, true));
  SetFileBytes(State, file);
}
BENCHMARK(BM_CheckBeforeSave)->Unit(benchmark::kMillisecond);

} // namespace
