// SPDX-License-Identifier: GPL-3.0-or-later
#include "protect/uQVSealedFile.h"

#include "protect/uQVSodium.h"

#include <algorithm>
#include <cstring>
#include <sodium.h>
#include <stdexcept>

namespace {

using TStreamState = crypto_secretstream_xchacha20poly1305_state;
constexpr unsigned char TagMessage = crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
constexpr unsigned char TagFinal = crypto_secretstream_xchacha20poly1305_TAG_FINAL;

// The stream's state holds a key of its own: it lives in locked memory like the document key.
TStreamState& StateIn(TQVSecretBytes& Bytes) {
  return *reinterpret_cast<TStreamState*>(Bytes.Data());
}

// Plaintext buffers are wiped before they are given back.
void Wipe(std::vector<std::uint8_t>& Buffer) {
  if (!Buffer.empty()) sodium_memzero(Buffer.data(), Buffer.size());
}

} // namespace

// ---------------------------------------------------------------------------------------------

struct TQVSealWriter::TState {
  TQVSecretBytes Stream{sizeof(TStreamState)};
  TQVSealHeader Header;
  TSink Sink;
  std::vector<std::uint8_t> Plain; // a chunk being filled
  std::size_t Filled = 0;
  std::vector<std::uint8_t> Cipher; // one sealed chunk
  bool First = true;
  bool Finished = false;

  ~TState() { Wipe(Plain); }

  void Seal(const std::uint8_t* Data, std::size_t Size, unsigned char Tag) {
    unsigned long long length = 0;
    // The whole header is the first chunk's additional data: a changed header fails it.
    crypto_secretstream_xchacha20poly1305_push(&StateIn(Stream), Cipher.data(), &length, Data, Size,
                                               First ? Header.Bytes.data() : nullptr,
                                               First ? Header.Bytes.size() : 0, Tag);
    First = false;
    Sink(Cipher.data(), static_cast<std::size_t>(length));
  }
};

TQVSealWriter::TQVSealWriter(const TQVSecretKey& Key, const TQVKdfParameters& Kdf, TSink Sink,
                             std::uint32_t ChunkSize)
    : FState(std::make_unique<TState>()) {
  EnsureSodium();
  std::array<std::uint8_t, SealStreamHeaderSize> streamHeader;
  crypto_secretstream_xchacha20poly1305_init_push(&StateIn(FState->Stream), streamHeader.data(),
                                                  Key.Data());
  FState->Header = MakeSealHeader(Key, Kdf, ChunkSize, streamHeader);
  FState->Sink = std::move(Sink);
  FState->Plain.resize(ChunkSize);
  FState->Cipher.resize(ChunkSize + SealChunkOverhead);
  FState->Sink(FState->Header.Bytes.data(), FState->Header.Bytes.size());
}

TQVSealWriter::~TQVSealWriter() = default;

void TQVSealWriter::Write(const void* Data, std::size_t Size) {
  TState& s = *FState;
  if (s.Finished) throw std::logic_error("TQVSealWriter::Write after Finish");
  const auto* in = static_cast<const std::uint8_t*>(Data);
  const std::size_t chunk = s.Header.ChunkSize;
  // A chunk is sealed as soon as it is full, so the final one always holds less than a chunk.
  while (Size > 0) {
    if (s.Filled == 0 && Size >= chunk) { // straight from the caller's bytes, no copy
      s.Seal(in, chunk, TagMessage);
      in += chunk;
      Size -= chunk;
      continue;
    }
    const std::size_t take = std::min(chunk - s.Filled, Size);
    std::memcpy(s.Plain.data() + s.Filled, in, take);
    s.Filled += take;
    in += take;
    Size -= take;
    if (s.Filled == chunk) {
      s.Seal(s.Plain.data(), chunk, TagMessage);
      s.Filled = 0;
    }
  }
}

void TQVSealWriter::Finish() {
  TState& s = *FState;
  if (s.Finished) throw std::logic_error("TQVSealWriter::Finish twice");
  s.Finished = true;
  s.Seal(s.Plain.data(), s.Filled, TagFinal);
  s.Filled = 0;
}

const TQVSealHeader& TQVSealWriter::Header() const {
  return FState->Header;
}

// ---------------------------------------------------------------------------------------------

struct TQVSealReader::TState {
  TQVSecretBytes Stream{sizeof(TStreamState)};
  TQVSealHeader Header;
  TSink Sink;
  std::vector<std::uint8_t> Cipher; // a sealed chunk being gathered
  std::size_t Filled = 0;
  std::vector<std::uint8_t> Plain; // one opened chunk
  bool First = true;
  bool Ended = false;
  bool Failed = false;     // nothing after a failure is trusted
  std::uint64_t Chunk = 0; // counted for the messages

  ~TState() { Wipe(Plain); }

  std::size_t SealedChunk() const { return Header.ChunkSize + SealChunkOverhead; }

  // Opens one chunk: a full one must be a message, the short last one the final chunk.
  void Open(const std::uint8_t* Data, std::size_t Size, bool Last) {
    ++Chunk;
    Failed = true; // until the chunk has passed
    unsigned long long length = 0;
    unsigned char tag = 0;
    if (Size < SealChunkOverhead ||
        crypto_secretstream_xchacha20poly1305_pull(
            &StateIn(Stream), Plain.data(), &length, &tag, Data, Size,
            First ? Header.Bytes.data() : nullptr, First ? Header.Bytes.size() : 0) != 0)
      throw EQVSealDamaged("chunk " + std::to_string(Chunk) + " does not authenticate");
    First = false;
    if (tag != (Last ? TagFinal : TagMessage))
      throw EQVSealDamaged("chunk " + std::to_string(Chunk) +
                           (Last ? " is not marked as the last" : " is out of place"));
    Failed = false;
    if (length > 0) Sink(Plain.data(), static_cast<std::size_t>(length));
  }
};

TQVSealReader::TQVSealReader(const TQVSecretKey& Key, const TQVSealHeader& Header, TSink Sink)
    : FState(std::make_unique<TState>()) {
  if (!KeyFits(Header, Key)) throw EQVWrongPassword();
  TState& s = *FState;
  s.Header = Header;
  s.Sink = std::move(Sink);
  if (crypto_secretstream_xchacha20poly1305_init_pull(&StateIn(s.Stream),
                                                      Header.StreamHeader.data(), Key.Data()) != 0)
    throw EQVSealDamaged("its stream header is not valid");
  s.Cipher.resize(s.SealedChunk());
  s.Plain.resize(Header.ChunkSize);
}

TQVSealReader::~TQVSealReader() = default;

void TQVSealReader::Feed(const void* Data, std::size_t Size) {
  TState& s = *FState;
  if (s.Failed) throw EQVSealDamaged("an earlier chunk did not authenticate");
  if (Size > 0 && s.Ended) throw EQVSealDamaged("bytes follow its end");
  const auto* in = static_cast<const std::uint8_t*>(Data);
  const std::size_t sealed = s.SealedChunk();
  // A whole sealed chunk is never the last: that one is shorter. So every full one is opened at
  // once and the rest waits for more bytes or for Finish.
  while (Size > 0) {
    if (s.Filled == 0 && Size >= sealed) { // straight from the caller's bytes, no copy
      s.Open(in, sealed, false);
      in += sealed;
      Size -= sealed;
      continue;
    }
    const std::size_t take = std::min(sealed - s.Filled, Size);
    std::memcpy(s.Cipher.data() + s.Filled, in, take);
    s.Filled += take;
    in += take;
    Size -= take;
    if (s.Filled == sealed) {
      s.Open(s.Cipher.data(), sealed, false);
      s.Filled = 0;
    }
  }
}

void TQVSealReader::Finish() {
  TState& s = *FState;
  if (s.Failed) throw EQVSealDamaged("an earlier chunk did not authenticate");
  if (s.Ended) return;
  // Nothing left over means the final chunk is missing: the file was cut at a chunk's end.
  if (s.Filled < SealChunkOverhead) throw EQVSealDamaged("it is cut short");
  s.Open(s.Cipher.data(), s.Filled, true);
  s.Filled = 0;
  s.Ended = true;
}

// ---------------------------------------------------------------------------------------------

std::vector<std::uint8_t> SealBytes(const TQVSecretKey& Key, const TQVKdfParameters& Kdf,
                                    const void* Data, std::size_t Size, std::uint32_t ChunkSize) {
  std::vector<std::uint8_t> out;
  out.reserve(SealHeaderSize + Size + (Size / ChunkSize + 1) * SealChunkOverhead);
  TQVSealWriter writer(
      Key, Kdf,
      [&out](const void* Bytes, std::size_t Count) {
        const auto* b = static_cast<const std::uint8_t*>(Bytes);
        out.insert(out.end(), b, b + Count);
      },
      ChunkSize);
  writer.Write(Data, Size);
  writer.Finish();
  return out;
}

std::vector<std::uint8_t> OpenSealed(const void* Data, std::size_t Size, const TQVSecretKey& Key) {
  const TQVSealHeader header = ReadSealHeader(Data, Size);
  std::vector<std::uint8_t> plain;
  // The plaintext is shorter than what seals it: one reservation, never a copy to grow.
  plain.reserve(Size - SealHeaderSize);
  TQVSealReader reader(Key, header, [&plain](const void* Bytes, std::size_t Count) {
    const auto* b = static_cast<const std::uint8_t*>(Bytes);
    plain.insert(plain.end(), b, b + Count);
  });
  try {
    reader.Feed(static_cast<const std::uint8_t*>(Data) + SealHeaderSize, Size - SealHeaderSize);
    reader.Finish();
  } catch (...) {
    Wipe(plain);
    throw;
  }
  return plain;
}
