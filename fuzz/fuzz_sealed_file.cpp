// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the sealed file's readers: any bytes, read as a header and then as a stream under a
// fixed key (fed in pieces whose sizes the input picks), must open, be refused with a clear
// EQVError or be found damaged, never crash, hang or deliver bytes that did not authenticate.
//
// Forged bytes almost never pass the header's checksum or a chunk's tag, so an input that starts
// with "S" is a plan instead: the target seals the rest of the input itself (in chunks of a size
// the plan picks), checks that it opens to the same bytes, then changes it as the plan says (a
// flipped bit, a cut, two chunks swapped, bytes after the end) and checks that the change is
// always found. The seed corpus (fuzz/corpus/sealed_file) holds a file sealed with the key.

#include "protect/uQVSealedFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

void Check(bool Condition, int Line = __builtin_LINE()) {
  if (Condition) return;
  std::fprintf(stderr, "check failed at line %d\n", Line);
  std::abort();
}

// The key of the seed corpus: 32 bytes of 0x51.
const TQVSecretKey& FixedKey() {
  static const TQVSecretKey key = [] {
    const TBytes bytes(TQVSecretKey::Bytes, 0x51);
    return TQVSecretKey::FromBytes(bytes.data(), bytes.size());
  }();
  return key;
}

enum class TResult { Opened, Refused };

// Reads File as the program would, fed in pieces of Piece bytes. Opened only when the plaintext
// came whole; whatever came before a failure is dropped.
TResult Read(const std::uint8_t* File, std::size_t Size, std::size_t Piece, TBytes& Plain) {
  Plain.clear();
  try {
    const TQVSealHeader header = ReadSealHeader(File, Size);
    Check(Size >= SealHeaderSize && IsSealed(File, Size));
    TQVSealReader reader(FixedKey(), header, [&](const void* Data, std::size_t Count) {
      // Never more than a chunk at once.
      Check(Count > 0 && Count <= header.ChunkSize);
      const auto* b = static_cast<const std::uint8_t*>(Data);
      Plain.insert(Plain.end(), b, b + Count);
    });
    for (std::size_t at = SealHeaderSize; at < Size; at += Piece)
      reader.Feed(File + at, std::min(Piece, Size - at));
    reader.Finish();
    return TResult::Opened;
  } catch (const EQVError&) {
    Plain.clear();
    return TResult::Refused;
  }
}

void Plan(const std::uint8_t* Data, std::size_t Size) {
  if (Size < 7) return;
  const std::uint32_t chunk = SealMinChunkSize + Data[1] * 4;
  const std::size_t piece = 1 + Data[2] * 3;
  const int change = Data[3] % 5;
  const std::size_t where = Data[4] | (std::size_t(Data[5]) << 8);
  const std::uint8_t bit = Data[6] % 8;
  const TBytes plain(Data + 7, Data + Size);
  TQVKdfParameters kdf;
  kdf.OpsLimit = KdfMinOpsLimit;
  kdf.MemLimit = KdfMinMemLimit;
  TBytes file = SealBytes(FixedKey(), kdf, plain.data(), plain.size(), chunk);
  Check(file.size() ==
        SealHeaderSize + plain.size() + (plain.size() / chunk + 1) * SealChunkOverhead);
  TBytes opened;
  Check(Read(file.data(), file.size(), piece, opened) == TResult::Opened && opened == plain);
  Check(OpenSealed(file.data(), file.size(), FixedKey()) == plain);
  const std::size_t sealed = chunk + SealChunkOverhead;
  const std::size_t chunks = (file.size() - SealHeaderSize + sealed - 1) / sealed;
  switch (change) {
  case 0: // a flipped bit anywhere
    file[where % file.size()] ^= static_cast<std::uint8_t>(1 << bit);
    break;
  case 1: // a cut anywhere
    file.resize(where % file.size());
    break;
  case 2: { // two different chunks swapped (the last may be shorter: swap only full ones)
    if (chunks < 3) return;
    const std::size_t a = where % (chunks - 1), b = (a + 1 + bit % (chunks - 2)) % (chunks - 1);
    if (a == b) return;
    std::swap_ranges(file.begin() + SealHeaderSize + a * sealed,
                     file.begin() + SealHeaderSize + (a + 1) * sealed,
                     file.begin() + SealHeaderSize + b * sealed);
    break;
  }
  case 3: // a chunk dropped
    if (chunks < 2) return;
    file.erase(file.begin() + SealHeaderSize + (where % (chunks - 1)) * sealed,
               file.begin() + SealHeaderSize + (where % (chunks - 1) + 1) * sealed);
    break;
  case 4: // bytes after the end
    file.insert(file.end(), 1 + where % 300, bit);
    break;
  }
  Check(Read(file.data(), file.size(), piece, opened) == TResult::Refused);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > 0 && Data[0] == 'S') {
    Plan(Data, Size);
    return 0;
  }
  // As it comes, whole and in pieces of a size the last byte picks: both must agree.
  TBytes whole, pieces;
  const std::size_t piece = Size > 0 ? 1 + Data[Size - 1] % 64 : 1;
  const TResult a = Read(Data, Size, Size > 0 ? Size : 1, whole);
  const TResult b = Read(Data, Size, piece, pieces);
  Check(a == b && whole == pieces);
  if (a == TResult::Opened) Check(whole.size() < Size);
  return 0;
}
