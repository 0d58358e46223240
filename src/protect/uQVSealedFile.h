// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sealed file: a header (uQVSealHeader.h), then the plaintext (a data file's zlib stream)
// encrypted and authenticated in chunks with libsodium's crypto_secretstream_xchacha20poly1305,
// as docs/formats.md ("Protected documents") lays out. Every chunk but the last holds exactly
// the header's chunk size of plaintext; the last holds less, possibly nothing, and carries the
// final tag, so that a cut at any byte, a reordering, a flipped bit or bytes after the end are
// all found. Writer and reader stream: neither holds more than a chunk.

#include "protect/uQVSealHeader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TQVSealWriter {
public:
  // Takes the bytes as they are to be written; throws on failure.
  using TSink = std::function<void(const void* Data, std::size_t Size)>;
  // Writes the header through Sink at once. Kdf is what the key was derived with (recorded).
  TQVSealWriter(const TQVSecretKey& Key, const TQVKdfParameters& Kdf, TSink Sink,
                std::uint32_t ChunkSize = SealDefaultChunkSize);
  ~TQVSealWriter();
  TQVSealWriter(const TQVSealWriter&) = delete;
  TQVSealWriter& operator=(const TQVSealWriter&) = delete;

  // Any number of times, in pieces of any size.
  void Write(const void* Data, std::size_t Size);
  // Writes the last chunk with the final tag. Nothing may be written after it.
  void Finish();
  const TQVSealHeader& Header() const;

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

class TQVSealReader {
public:
  using TSink = std::function<void(const void* Data, std::size_t Size)>;
  // Reads what follows Header in the file, delivering the plaintext to Sink chunk by chunk. Each
  // chunk is authenticated before it is delivered, but only Finish tells that none is missing at
  // the end: what the sink built is not to be used before. Throws EQVWrongPassword when Key does
  // not fit the header.
  TQVSealReader(const TQVSecretKey& Key, const TQVSealHeader& Header, TSink Sink);
  ~TQVSealReader();
  TQVSealReader(const TQVSealReader&) = delete;
  TQVSealReader& operator=(const TQVSealReader&) = delete;

  // The bytes after the header, in pieces of any size. Throws EQVSealDamaged for a chunk that
  // does not authenticate or is out of place.
  void Feed(const void* Data, std::size_t Size);
  // The end of the file: throws EQVSealDamaged unless the last chunk came whole with the final
  // tag and nothing after it.
  void Finish();

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// The whole file sealed in memory (tests, small files).
std::vector<std::uint8_t> SealBytes(const TQVSecretKey& Key, const TQVKdfParameters& Kdf,
                                    const void* Data, std::size_t Size,
                                    std::uint32_t ChunkSize = SealDefaultChunkSize);
// The plaintext of a whole sealed file in memory: ReadSealHeader, the key check, then every
// chunk. Throws as those do (EQVWrongPassword, EQVSealDamaged, EQVError).
std::vector<std::uint8_t> OpenSealed(const void* Data, std::size_t Size, const TQVSecretKey& Key);
