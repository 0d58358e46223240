// SPDX-License-Identifier: GPL-3.0-or-later
#include "protect/uQVSealHeader.h"

#include "protect/uQVSodium.h"

#include <cstring>
#include <sodium.h>
#include <string>
#include <string_view>

// These asserts tie the header's sizes and its algorithm byte to libsodium's constants, so a
// different libsodium cannot silently change the layout.
static_assert(crypto_secretstream_xchacha20poly1305_ABYTES == SealChunkOverhead);
static_assert(crypto_secretstream_xchacha20poly1305_HEADERBYTES == SealStreamHeaderSize);
static_assert(crypto_secretstream_xchacha20poly1305_KEYBYTES == TQVSecretKey::Bytes);
static_assert(crypto_pwhash_ALG_ARGON2ID13 == 2);

namespace {

// The layout; docs/formats.md gives the same table.
constexpr std::uint8_t Magic[SealMagicSize] = {0x89, 'Q', 'V', 'S', 'E', 'A', 'L', 0x0A};
// Each field starts where the previous one ends. For example, 8 + 2 = 10, 48 + 24 = 72, 72 + 32 =
// 104, and 104 + 32 gives SealHeaderSize.
constexpr std::size_t AtVersion = 8;       // u16
constexpr std::size_t AtKdf = 10;          // u8: 2, Argon2id v1.3
constexpr std::size_t AtCipher = 11;       // u8: 1, secretstream XChaCha20-Poly1305 in chunks
constexpr std::size_t AtOpsLimit = 12;     // u64
constexpr std::size_t AtMemLimit = 20;     // u64
constexpr std::size_t AtSalt = 28;         // 16 bytes
constexpr std::size_t AtChunkSize = 44;    // u32
constexpr std::size_t AtStreamHeader = 48; // 24 bytes
constexpr std::size_t AtKeyCheck = 72;     // 32 bytes
constexpr std::size_t AtChecksum = 104;    // 32 bytes
static_assert(AtChecksum + 32 == SealHeaderSize);
constexpr std::uint8_t KdfArgon2id = 2;
constexpr std::uint8_t CipherSecretStream = 1;
// The label is hashed before the header bytes, so the key check differs from a plain keyed hash of
// the same bytes under the same key.
constexpr std::string_view KeyCheckLabel = "Quillery key check";

// Bytes are read little-endian, from the highest address down. For example, 0x34 0x12 gives
// 0x1234.
std::uint64_t ReadLE(const std::uint8_t* At, int Bytes) {
  std::uint64_t value = 0;
  for (int i = Bytes - 1; i >= 0; --i)
    value = (value << 8) | At[i];
  return value;
}

// The lowest byte is written first, matching ReadLE; bits above Bytes * 8 are dropped.
void WriteLE(std::uint8_t* At, std::uint64_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i)
    At[i] = static_cast<std::uint8_t>(Value >> (8 * i));
}

// BLAKE2b-256 keyed with the document key over the label and the header before the check.
std::array<std::uint8_t, 32> KeyCheckOf(const std::uint8_t* Header, const TQVSecretKey& Key) {
  EnsureSodium();
  crypto_generichash_state state;
  // The hash is keyed with the 32-byte document key and gives 32 bytes of output.
  crypto_generichash_init(&state, Key.Data(), TQVSecretKey::Bytes, 32);
  crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(KeyCheckLabel.data()),
                            KeyCheckLabel.size());
  // The hash covers bytes 0 to 71, so a changed cost, salt, chunk size or stream header changes
  // the check, and the key no longer fits.
  crypto_generichash_update(&state, Header, AtKeyCheck);
  std::array<std::uint8_t, 32> check;
  crypto_generichash_final(&state, check.data(), check.size());
  // The hash state held the key, so it is wiped before returning.
  sodium_memzero(&state, sizeof state);
  return check;
}

// BLAKE2b-256 without a key over the header before the checksum.
std::array<std::uint8_t, 32> ChecksumOf(const std::uint8_t* Header) {
  EnsureSodium();
  std::array<std::uint8_t, 32> sum;
  // No key is used, so the header's integrity can be checked before any password is asked for.
  crypto_generichash(sum.data(), sum.size(), Header, AtChecksum, nullptr, 0);
  return sum;
}

std::string SizeText(std::uint64_t Bytes) {
  return Bytes % (1 << 20) == 0 ? std::to_string(Bytes >> 20) + " MiB"
                                : std::to_string(Bytes) + " bytes";
}

} // namespace

// The size is tested first, so memcmp never reads past a shorter input.
bool IsSealed(const void* Data, std::size_t Size) {
  return Size >= SealMagicSize && std::memcmp(Data, Magic, SealMagicSize) == 0;
}

TQVSealHeader ReadSealHeader(const void* Data, std::size_t Size) {
  // Data that does not start with the magic gets a plain EQVError. Data that starts with it but is
  // shorter than the header counts as damaged.
  if (!IsSealed(Data, Size)) throw EQVError("This is not a protected Quillery document.");
  if (Size < SealHeaderSize) throw EQVSealDamaged("it ends within its header");
  TQVSealHeader header;
  std::memcpy(header.Bytes.data(), Data, SealHeaderSize);
  const std::uint8_t* bytes = header.Bytes.data();
  // The checksum is verified before any field is parsed, so a flipped bit is reported as damage,
  // not as an unknown version or a cost out of range.
  const std::array<std::uint8_t, 32> sum = ChecksumOf(bytes);
  if (std::memcmp(sum.data(), bytes + AtChecksum, sum.size()) != 0)
    throw EQVSealDamaged("its header does not match its checksum");
  header.Version = static_cast<std::uint16_t>(ReadLE(bytes + AtVersion, 2));
  // Any version other than SealVersion is refused, lower ones included.
  if (header.Version != SealVersion)
    throw EQVError("The document was protected by a newer version of Quillery (format " +
                   std::to_string(header.Version) + "); this one reads format " +
                   std::to_string(SealVersion) + ".");
  if (bytes[AtKdf] != KdfArgon2id || bytes[AtCipher] != CipherSecretStream)
    throw EQVError("The document is protected in a way this version of Quillery does not know "
                   "(key derivation " +
                   std::to_string(bytes[AtKdf]) + ", cipher " + std::to_string(bytes[AtCipher]) +
                   ").");
  header.Kdf.OpsLimit = ReadLE(bytes + AtOpsLimit, 8);
  header.Kdf.MemLimit = ReadLE(bytes + AtMemLimit, 8);
  std::memcpy(header.Kdf.Salt.data(), bytes + AtSalt, header.Kdf.Salt.size());
  // The cost is limited on reading, before anything derives a key with it.
  CheckKdfParameters(header.Kdf);
  header.ChunkSize = static_cast<std::uint32_t>(ReadLE(bytes + AtChunkSize, 4));
  // The chunk size must lie within SealMinChunkSize to SealMaxChunkSize, both inclusive.
  if (header.ChunkSize < SealMinChunkSize || header.ChunkSize > SealMaxChunkSize)
    throw EQVError("The document asks for chunks of " + SizeText(header.ChunkSize) + "; " +
                   SizeText(SealMinChunkSize) + " to " + SizeText(SealMaxChunkSize) +
                   " are allowed.");
  std::memcpy(header.StreamHeader.data(), bytes + AtStreamHeader, SealStreamHeaderSize);
  std::memcpy(header.KeyCheck.data(), bytes + AtKeyCheck, header.KeyCheck.size());
  return header;
}

// The check is recomputed from the stored header bytes and compared with sodium_memcmp, whose time
// does not depend on where the bytes differ.
bool KeyFits(const TQVSealHeader& Header, const TQVSecretKey& Key) {
  const std::array<std::uint8_t, 32> check = KeyCheckOf(Header.Bytes.data(), Key);
  return sodium_memcmp(check.data(), Header.KeyCheck.data(), check.size()) == 0;
}

// Steps run in a fixed order: the fields, then the key check over them, then the checksum over
// everything including the key check. Computing the checksum earlier would cover a zeroed key
// check, and such a header would fail to read.
TQVSealHeader MakeSealHeader(const TQVSecretKey& Key, const TQVKdfParameters& Kdf,
                             std::uint32_t ChunkSize,
                             const std::array<std::uint8_t, SealStreamHeaderSize>& StreamHeader) {
  // The same limits as on reading apply, so every header made here can be read back.
  CheckKdfParameters(Kdf);
  if (ChunkSize < SealMinChunkSize || ChunkSize > SealMaxChunkSize)
    throw EQVError("A chunk holds " + SizeText(SealMinChunkSize) + " to " +
                   SizeText(SealMaxChunkSize) + ".");
  TQVSealHeader header;
  header.Kdf = Kdf;
  header.ChunkSize = ChunkSize;
  header.StreamHeader = StreamHeader;
  std::uint8_t* bytes = header.Bytes.data();
  std::memcpy(bytes, Magic, SealMagicSize);
  WriteLE(bytes + AtVersion, SealVersion, 2);
  bytes[AtKdf] = KdfArgon2id;
  bytes[AtCipher] = CipherSecretStream;
  WriteLE(bytes + AtOpsLimit, Kdf.OpsLimit, 8);
  WriteLE(bytes + AtMemLimit, Kdf.MemLimit, 8);
  std::memcpy(bytes + AtSalt, Kdf.Salt.data(), Kdf.Salt.size());
  WriteLE(bytes + AtChunkSize, ChunkSize, 4);
  std::memcpy(bytes + AtStreamHeader, StreamHeader.data(), SealStreamHeaderSize);
  // KeyCheckOf reads bytes 0 to 71, all of which were written just above.
  header.KeyCheck = KeyCheckOf(bytes, Key);
  std::memcpy(bytes + AtKeyCheck, header.KeyCheck.data(), header.KeyCheck.size());
  const std::array<std::uint8_t, 32> sum = ChecksumOf(bytes);
  std::memcpy(bytes + AtChecksum, sum.data(), sum.size());
  return header;
}
