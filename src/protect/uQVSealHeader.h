// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The header of a sealed file: its first SealHeaderSize bytes, laid out in docs/formats.md
// ("Protected documents"). It names the key derivation's cost and salt, the chunk size and the
// stream's nonce, holds a key check that tells a wrong password from a damaged file, and ends in
// a checksum of its own so that damage to it is never taken for a wrong password.

#include "protect/uQVKeyDerivation.h"
#include "protect/uQVProtectErrors.h"
#include "protect/uQVSecret.h"

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t SealHeaderSize = 136;
inline constexpr std::size_t SealMagicSize = 8;
inline constexpr std::uint16_t SealVersion = 1;
// Plaintext bytes per chunk: large enough that the 17 bytes each adds do not count, small enough
// that a reader holds little at once. A file may name 64 bytes to 16 MiB.
inline constexpr std::uint32_t SealDefaultChunkSize = 1 << 20;
inline constexpr std::uint32_t SealMinChunkSize = 64;
inline constexpr std::uint32_t SealMaxChunkSize = 16 << 20;
// What each chunk adds to its plaintext (crypto_secretstream_xchacha20poly1305_ABYTES).
inline constexpr std::size_t SealChunkOverhead = 17;
inline constexpr std::size_t SealStreamHeaderSize = 24;

struct TQVSealHeader {
  std::uint16_t Version = SealVersion;
  TQVKdfParameters Kdf;
  std::uint32_t ChunkSize = SealDefaultChunkSize;
  std::array<std::uint8_t, SealStreamHeaderSize> StreamHeader{};
  std::array<std::uint8_t, 32> KeyCheck{};
  // The header as it is in the file: the first chunk's additional data.
  std::array<std::uint8_t, SealHeaderSize> Bytes{};
};

// Whether the bytes start with the sealed file's magic (Size may be shorter than a header).
bool IsSealed(const void* Data, std::size_t Size);

// The header of the Size bytes at Data (at least the header's; more are not looked at). Throws
// EQVError "This is not a protected Quillery document." without the magic, EQVSealDamaged when
// the header is cut or does not match its checksum, and EQVError naming the limit when it asks
// for a cost or chunk size beyond those allowed or comes from a newer version.
TQVSealHeader ReadSealHeader(const void* Data, std::size_t Size);

// Whether Key is the one the header was written with (its key check).
bool KeyFits(const TQVSealHeader& Header, const TQVSecretKey& Key);

// A complete header for a new file: Bytes, KeyCheck and the checksum filled in.
TQVSealHeader MakeSealHeader(const TQVSecretKey& Key, const TQVKdfParameters& Kdf,
                             std::uint32_t ChunkSize,
                             const std::array<std::uint8_t, SealStreamHeaderSize>& StreamHeader);
