// SPDX-License-Identifier: GPL-3.0-or-later
// What protecting a document costs: the key derivation at the program's defaults, reported on
// its own (it is paid once per open or password change), and sealing and opening the data file
// of the 100,000-note document (about 35 MB) in chunks, whole and in the 64 KiB pieces a
// compressor hands on.

#include "protect/uQVKeyDerivation.h"
#include "protect/uQVSealedFile.h"
#include "uBenchFiles.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes appended into memory reserved once, as a file's page cache would take them.
struct TBuffer {
  std::vector<std::uint8_t> Bytes;
  std::size_t Used = 0;
  void Append(const void* Data, std::size_t Size) {
    std::memcpy(Bytes.data() + Used, Data, Size);
    Used += Size;
  }
};

const TQVSecretKey& BenchKey() {
  static const TQVSecretKey key = [] {
    const std::vector<std::uint8_t> bytes(TQVSecretKey::Bytes, 7);
    return TQVSecretKey::FromBytes(bytes.data(), bytes.size());
  }();
  return key;
}

void SetThroughput(benchmark::State& State, std::size_t Bytes) {
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * Bytes));
  State.counters["file_MB"] = static_cast<double>(Bytes) / 1e6;
}

// Argon2id at the defaults (3 passes over 256 MiB): what opening or protecting adds once.
void BM_DeriveKey(benchmark::State& State) {
  const TQVPassword password("correct horse battery staple");
  const TQVKdfParameters kdf = TQVKdfParameters::Fresh();
  for (auto _ : State)
    benchmark::DoNotOptimize(DeriveKey(password, kdf));
  State.counters["ops"] = static_cast<double>(kdf.OpsLimit);
  State.counters["mem_MiB"] = static_cast<double>(kdf.MemLimit >> 20);
}
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond)->Iterations(5);

// Sealing the data file's bytes, written whole (0) or in 64 KiB pieces.
void BM_SealDataFile(benchmark::State& State) {
  const std::vector<std::uint8_t> plain = ReadAll(BenchDataFile(100000));
  const std::size_t piece =
      State.range(0) ? static_cast<std::size_t>(State.range(0)) : plain.size();
  TQVKdfParameters kdf;
  TBuffer out;
  out.Bytes.resize(plain.size() + SealHeaderSize + (plain.size() / SealDefaultChunkSize + 1) * 17);
  for (auto _ : State) {
    out.Used = 0;
    TQVSealWriter writer(BenchKey(), kdf,
                         [&out](const void* Data, std::size_t Size) { out.Append(Data, Size); });
    for (std::size_t at = 0; at < plain.size(); at += piece)
      writer.Write(plain.data() + at, std::min(piece, plain.size() - at));
    writer.Finish();
    benchmark::DoNotOptimize(out.Bytes.data());
  }
  SetThroughput(State, plain.size());
}
BENCHMARK(BM_SealDataFile)->Arg(0)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

// Opening it: header, key check, every chunk authenticated and delivered.
void BM_OpenDataFile(benchmark::State& State) {
  const std::vector<std::uint8_t> plain = ReadAll(BenchDataFile(100000));
  const std::vector<std::uint8_t> file =
      SealBytes(BenchKey(), TQVKdfParameters(), plain.data(), plain.size());
  TBuffer out;
  out.Bytes.resize(plain.size());
  for (auto _ : State) {
    out.Used = 0;
    const TQVSealHeader header = ReadSealHeader(file.data(), file.size());
    TQVSealReader reader(BenchKey(), header,
                         [&out](const void* Data, std::size_t Size) { out.Append(Data, Size); });
    reader.Feed(file.data() + SealHeaderSize, file.size() - SealHeaderSize);
    reader.Finish();
    benchmark::DoNotOptimize(out.Bytes.data());
  }
  if (out.Used != plain.size() || std::memcmp(out.Bytes.data(), plain.data(), plain.size()) != 0)
    State.SkipWithError("the opened bytes differ");
  SetThroughput(State, plain.size());
}
BENCHMARK(BM_OpenDataFile)->Unit(benchmark::kMillisecond);

// The floor: the same bytes copied once.
void BM_CopyDataFile(benchmark::State& State) {
  const std::vector<std::uint8_t> plain = ReadAll(BenchDataFile(100000));
  TBuffer out;
  out.Bytes.resize(plain.size());
  for (auto _ : State) {
    out.Used = 0;
    out.Append(plain.data(), plain.size());
    benchmark::DoNotOptimize(out.Bytes.data());
  }
  SetThroughput(State, plain.size());
}
BENCHMARK(BM_CopyDataFile)->Unit(benchmark::kMillisecond);

} // namespace
