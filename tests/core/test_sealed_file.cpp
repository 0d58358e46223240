// SPDX-License-Identifier: GPL-3.0-or-later
// The protected document's container: a round trip in pieces of every awkward size, a wrong
// password told apart from damage, and every kind of damage found (a flipped bit anywhere, a cut
// at any byte, chunks reordered, dropped or doubled, bytes after the end, a header asking for
// more than is allowed). Also the secrets' memory, the key derivation's bounds and the
// journal's sealed records.

#include "protect/uQVKeyDerivation.h"
#include "protect/uQVSealedBox.h"
#include "protect/uQVSealedFile.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sodium.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

// Small chunks, so that a file of a few KiB has many of them.
constexpr std::uint32_t Chunk = 256;
constexpr std::size_t Sealed = Chunk + SealChunkOverhead;

class SealedFile : public ::testing::Test {
protected:
  void SetUp() override {
    SetFastDerivationForTests(true);
    Kdf = TQVKdfParameters::Fresh();
    Key = DeriveKey(TQVPassword("correct horse"), Kdf);
  }
  void TearDown() override { SetFastDerivationForTests(false); }

  TQVKdfParameters Kdf;
  TQVSecretKey Key;
};

// Bytes that differ from chunk to chunk, so that a chunk put in another's place is not the same.
TBytes Pattern(std::size_t Size) {
  TBytes bytes(Size);
  std::uint32_t x = 2463534242u;
  for (auto& b : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<std::uint8_t>(x);
  }
  return bytes;
}

TBytes SealInPieces(const TQVSecretKey& Key, const TQVKdfParameters& Kdf, const TBytes& Plain,
                    std::size_t Piece, std::uint32_t ChunkSize) {
  TBytes out;
  TQVSealWriter writer(
      Key, Kdf,
      [&out](const void* Data, std::size_t Size) {
        const auto* b = static_cast<const std::uint8_t*>(Data);
        out.insert(out.end(), b, b + Size);
      },
      ChunkSize);
  for (std::size_t at = 0; at < Plain.size(); at += Piece)
    writer.Write(Plain.data() + at, std::min(Piece, Plain.size() - at));
  writer.Finish();
  return out;
}

TBytes OpenInPieces(const TQVSecretKey& Key, const TBytes& File, std::size_t Piece) {
  const TQVSealHeader header = ReadSealHeader(File.data(), File.size());
  TBytes plain;
  TQVSealReader reader(Key, header, [&plain](const void* Data, std::size_t Size) {
    const auto* b = static_cast<const std::uint8_t*>(Data);
    plain.insert(plain.end(), b, b + Size);
  });
  for (std::size_t at = SealHeaderSize; at < File.size(); at += Piece)
    reader.Feed(File.data() + at, std::min(Piece, File.size() - at));
  reader.Finish();
  return plain;
}

enum class TOutcome { Opened, NotSealed, Damaged, WrongPassword, Refused };

const char* Name(TOutcome Outcome) {
  switch (Outcome) {
  case TOutcome::Opened:
    return "opened";
  case TOutcome::NotSealed:
    return "not sealed";
  case TOutcome::Damaged:
    return "damaged";
  case TOutcome::WrongPassword:
    return "wrong password";
  case TOutcome::Refused:
    return "refused";
  }
  return "?";
}

// What opening File gives, whole and fed byte by byte (both must agree); the plaintext must be
// Plain whenever it opens.
TOutcome Outcome(const TQVSecretKey& Key, const TBytes& File, const TBytes& Plain,
                 std::string* Message = nullptr) {
  TOutcome result[2];
  for (int pass = 0; pass < 2; ++pass) {
    try {
      const TBytes opened =
          pass == 0 ? OpenSealed(File.data(), File.size(), Key) : OpenInPieces(Key, File, 1);
      EXPECT_EQ(opened, Plain);
      result[pass] = TOutcome::Opened;
    } catch (const EQVWrongPassword&) {
      result[pass] = TOutcome::WrongPassword;
    } catch (const EQVSealDamaged&) {
      result[pass] = TOutcome::Damaged;
    } catch (const EQVError& e) {
      result[pass] = std::string(e.what()).starts_with("This is not a protected Quillery document")
                         ? TOutcome::NotSealed
                         : TOutcome::Refused;
      if (Message) *Message = e.what();
    }
  }
  EXPECT_EQ(Name(result[0]), std::string(Name(result[1])));
  return result[0];
}

// The header's checksum mended after a change, as someone who tampers on purpose would do.
void MendChecksum(TBytes& File) {
  crypto_generichash(File.data() + 104, 32, File.data(), 104, nullptr, 0);
}

void PutLE(TBytes& File, std::size_t At, std::uint64_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i)
    File[At + i] = static_cast<std::uint8_t>(Value >> (8 * i));
}

} // namespace

TEST_F(SealedFile, RoundTripsInPiecesOfEveryAwkwardSize) {
  const std::size_t sizes[] = {0, 1, Chunk - 1, Chunk, Chunk + 1, 2 * Chunk, 9 * Chunk + 7};
  const std::size_t pieces[] = {1, 7, Chunk - 1, Chunk, Chunk + 1, Sealed, 100000};
  for (const std::size_t size : sizes) {
    const TBytes plain = Pattern(size);
    for (const std::size_t piece : pieces) {
      SCOPED_TRACE("size " + std::to_string(size) + ", pieces of " + std::to_string(piece));
      const TBytes file = SealInPieces(Key, Kdf, plain, piece, Chunk);
      // Full chunks, then a shorter final one (empty when the plaintext fills its chunks).
      EXPECT_EQ(file.size(), SealHeaderSize + size + (size / Chunk + 1) * SealChunkOverhead);
      EXPECT_TRUE(IsSealed(file.data(), file.size()));
      // The same bytes however the plaintext was cut into pieces: nothing but the nonces differ.
      EXPECT_EQ(OpenSealed(file.data(), file.size(), Key), plain);
      EXPECT_EQ(OpenInPieces(Key, file, piece), plain);
    }
  }
}

TEST_F(SealedFile, RoundTripsWithTheDefaultChunkSize) {
  const TBytes plain = Pattern(3 * SealDefaultChunkSize + 12345);
  const TBytes file = SealBytes(Key, Kdf, plain.data(), plain.size());
  EXPECT_EQ(file.size(), SealHeaderSize + plain.size() + 4 * SealChunkOverhead);
  EXPECT_EQ(ReadSealHeader(file.data(), file.size()).ChunkSize, SealDefaultChunkSize);
  EXPECT_EQ(OpenSealed(file.data(), file.size(), Key), plain);
  EXPECT_EQ(OpenInPieces(Key, file, 65536), plain);
}

TEST_F(SealedFile, TheHeaderRecordsTheParametersTheKeyWasDerivedWith) {
  const TBytes file = SealBytes(Key, Kdf, "notes", 5, Chunk);
  const TQVSealHeader header = ReadSealHeader(file.data(), file.size());
  EXPECT_EQ(header.Version, SealVersion);
  // The tests' low cost is what the file says, so it opens without the switch.
  EXPECT_EQ(header.Kdf.OpsLimit, KdfMinOpsLimit);
  EXPECT_EQ(header.Kdf.MemLimit, KdfMinMemLimit);
  EXPECT_EQ(header.Kdf.Salt, Kdf.Salt);
  EXPECT_EQ(header.ChunkSize, Chunk);
  SetFastDerivationForTests(false);
  const TQVSecretKey again = DeriveKey(TQVPassword("correct horse"), header.Kdf);
  EXPECT_TRUE(KeyFits(header, again));
  EXPECT_EQ(OpenSealed(file.data(), file.size(), again), TBytes({'n', 'o', 't', 'e', 's'}));
  // Without the switch a new document gets the real cost, recorded in the same fields.
  const TQVKdfParameters real = TQVKdfParameters::Fresh();
  EXPECT_EQ(real.OpsLimit, KdfDefaultOpsLimit);
  EXPECT_EQ(real.MemLimit, KdfDefaultMemLimit);
}

TEST_F(SealedFile, AWrongPasswordIsToldApartFromDamage) {
  const TBytes plain = Pattern(3 * Chunk);
  const TBytes file = SealBytes(Key, Kdf, plain.data(), plain.size(), Chunk);
  const TQVSealHeader header = ReadSealHeader(file.data(), file.size());
  for (const char* password : {"correct horsE", "", "correct horse "}) {
    const TQVSecretKey wrong = DeriveKey(TQVPassword(password), header.Kdf);
    EXPECT_FALSE(KeyFits(header, wrong)) << password;
    EXPECT_EQ(Name(Outcome(wrong, file, plain)), std::string("wrong password")) << password;
  }
  EXPECT_TRUE(KeyFits(header, Key));
  // The same password with another salt is another key.
  TQVKdfParameters other = Kdf;
  other.Salt[0] ^= 1;
  EXPECT_FALSE(KeyFits(header, DeriveKey(TQVPassword("correct horse"), other)));
  try {
    OpenSealed(file.data(), file.size(), DeriveKey(TQVPassword("x"), header.Kdf));
    FAIL();
  } catch (const EQVWrongPassword& e) {
    EXPECT_STREQ(e.what(), "The password is wrong.");
  }
}

TEST_F(SealedFile, AFlippedBitAnywhereIsDamageNeverSuccess) {
  const TBytes plain = Pattern(3 * Chunk + 100);
  const TBytes file = SealBytes(Key, Kdf, plain.data(), plain.size(), Chunk);
  ASSERT_EQ(Outcome(Key, file, plain), TOutcome::Opened);
  // Every bit of the header after the magic (versions, costs, salt, chunk size, stream header,
  // key check, checksum), and every bit of the first and the final chunk; a few in the others.
  std::vector<std::size_t> bits;
  for (std::size_t bit = 8 * SealMagicSize; bit < 8 * (SealHeaderSize + Sealed); ++bit)
    bits.push_back(bit);
  for (std::size_t bit = 8 * (file.size() - 117); bit < 8 * file.size(); ++bit)
    bits.push_back(bit);
  for (std::size_t bit = 8 * (SealHeaderSize + Sealed); bit < 8 * (file.size() - 117); bit += 61)
    bits.push_back(bit);
  for (const std::size_t bit : bits) {
    TBytes damaged = file;
    damaged[bit / 8] ^= static_cast<std::uint8_t>(1 << (bit % 8));
    const TOutcome outcome = Outcome(Key, damaged, plain);
    ASSERT_EQ(Name(outcome), std::string("damaged")) << "bit " << bit % 8 << " of byte " << bit / 8;
  }
  // A flipped bit in the magic makes it another kind of file.
  TBytes other = file;
  other[3] ^= 0x20;
  EXPECT_EQ(Outcome(Key, other, plain), TOutcome::NotSealed);
}

TEST_F(SealedFile, ACutAtAnyByteIsFound) {
  const TBytes plain = Pattern(3 * Chunk + 40);
  const TBytes file = SealBytes(Key, Kdf, plain.data(), plain.size(), Chunk);
  for (std::size_t size = 0; size < file.size(); ++size) {
    const TBytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    const TOutcome expected = size < SealMagicSize ? TOutcome::NotSealed : TOutcome::Damaged;
    ASSERT_EQ(Name(Outcome(Key, cut, plain)), std::string(Name(expected))) << "cut at " << size;
  }
}

TEST_F(SealedFile, ChunksOutOfOrderMissingDoubledOrFollowedAreDamage) {
  const TBytes plain = Pattern(4 * Chunk + 40);
  const TBytes file = SealBytes(Key, Kdf, plain.data(), plain.size(), Chunk);
  ASSERT_EQ(file.size(), SealHeaderSize + 4 * Sealed + 40 + SealChunkOverhead);
  const auto chunk = [&](std::size_t Index) {
    const auto begin = file.begin() + static_cast<std::ptrdiff_t>(SealHeaderSize + Index * Sealed);
    return TBytes(begin, Index == 4 ? file.end() : begin + Sealed);
  };
  const auto assemble = [&](std::initializer_list<std::size_t> Order) {
    TBytes out(file.begin(), file.begin() + SealHeaderSize);
    for (const std::size_t index : Order) {
      const TBytes c = chunk(index);
      out.insert(out.end(), c.begin(), c.end());
    }
    return out;
  };
  ASSERT_EQ(assemble({0, 1, 2, 3, 4}), file);
  const TBytes lastAgain = chunk(4);
  TBytes trailingByte = file, trailingChunk = file, trailingZeros = file;
  trailingByte.push_back(0);
  trailingChunk.insert(trailingChunk.end(), lastAgain.begin(), lastAgain.end());
  trailingZeros.insert(trailingZeros.end(), Sealed, 0);
  const struct {
    const char* Case;
    TBytes File;
  } cases[] = {
      {"first two swapped", assemble({1, 0, 2, 3, 4})},
      {"middle two swapped", assemble({0, 2, 1, 3, 4})},
      {"first dropped", assemble({1, 2, 3, 4})},
      {"middle dropped", assemble({0, 1, 3, 4})},
      {"final dropped (cut at a boundary)", assemble({0, 1, 2, 3})},
      {"a chunk twice", assemble({0, 1, 1, 2, 3, 4})},
      {"the final chunk before the last full one", assemble({0, 1, 2, 4, 3})},
      {"a byte after the end", trailingByte},
      {"the final chunk twice", trailingChunk},
      {"a chunk of zeros after the end", trailingZeros},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Name(Outcome(Key, c.File, plain)), std::string("damaged")) << c.Case;
  // A chunk of another file sealed with the same key does not fit this one's stream either.
  const TBytes stranger = SealBytes(Key, Kdf, plain.data(), plain.size(), Chunk);
  TBytes mixed = file;
  std::copy(stranger.begin() + SealHeaderSize + Sealed,
            stranger.begin() + SealHeaderSize + 2 * Sealed,
            mixed.begin() + SealHeaderSize + Sealed);
  EXPECT_EQ(Outcome(Key, mixed, plain), TOutcome::Damaged);
}

TEST_F(SealedFile, AHeaderAskingForTooMuchIsRefusedBeforeAnyWork) {
  const TBytes plain = Pattern(10);
  const TBytes file = SealBytes(Key, Kdf, plain.data(), plain.size(), Chunk);
  // Each field at the offset docs/formats.md gives, its checksum mended: the limits are checked
  // after the checksum, so a forged header is refused by name rather than taken as damage.
  const struct {
    const char* Case;
    std::size_t At;
    std::uint64_t Value;
    int Bytes;
    const char* Named; // what the message must name
  } cases[] = {
      {"100 GiB of memory", 20, std::uint64_t(100) << 30, 8, "1024 MiB are allowed"},
      {"a byte more than 1 GiB", 20, (std::uint64_t(1) << 30) + 1, 8, "1024 MiB are allowed"},
      {"less than 8 KiB of memory", 20, 8191, 8, "8192 bytes to"},
      {"a billion passes", 12, 1000000000, 8, "1 to 10 are allowed"},
      {"no pass", 12, 0, 8, "1 to 10 are allowed"},
      {"chunks of 4 GiB", 44, 0xFFFFFFFF, 4, "64 bytes to 16 MiB are allowed"},
      {"chunks of 16 MiB and a byte", 44, (16 << 20) + 1, 4, "64 bytes to 16 MiB are allowed"},
      {"chunks of no byte", 44, 0, 4, "64 bytes to 16 MiB are allowed"},
      {"a newer format", 8, 2, 2, "newer version"},
      {"another key derivation", 10, 1, 1, "does not know"},
      {"another cipher", 11, 2, 1, "does not know"},
  };
  for (const auto& c : cases) {
    TBytes forged = file;
    PutLE(forged, c.At, c.Value, c.Bytes);
    MendChecksum(forged);
    std::string message;
    EXPECT_EQ(Name(Outcome(Key, forged, plain, &message)), std::string("refused")) << c.Case;
    EXPECT_NE(message.find(c.Named), std::string::npos) << c.Case << ": " << message;
  }
  // Within the limits, a forged salt or stream header with a mended checksum fails the key
  // check: a key derived from the forged header is not the one the file was written with.
  for (const std::size_t at : {28u, 48u}) {
    TBytes forged = file;
    forged[at] ^= 1;
    MendChecksum(forged);
    EXPECT_EQ(Outcome(Key, forged, plain), TOutcome::WrongPassword) << "byte " << at;
  }
  // The writer refuses the same.
  TQVKdfParameters greedy = Kdf;
  greedy.MemLimit = std::uint64_t(100) << 30;
  EXPECT_THROW(SealBytes(Key, greedy, plain.data(), plain.size(), Chunk), EQVError);
  EXPECT_THROW(DeriveKey(TQVPassword("x"), greedy), EQVError);
  EXPECT_THROW(SealBytes(Key, Kdf, plain.data(), plain.size(), SealMaxChunkSize + 1), EQVError);
}

// The tags mark the end, not the lengths alone: a stream written with the right key (as a
// writer that stopped before its end, or another program, could write it) is refused unless
// its full chunks are messages and its short last chunk is the final one.
TEST_F(SealedFile, OnlyTheShortLastChunkMayEndTheStream) {
  const TBytes plain = Pattern(2 * Chunk + 30);
  const auto forge = [&](std::initializer_list<std::pair<std::size_t, unsigned char>> Pieces) {
    crypto_secretstream_xchacha20poly1305_state state;
    std::array<std::uint8_t, SealStreamHeaderSize> streamHeader;
    crypto_secretstream_xchacha20poly1305_init_push(&state, streamHeader.data(), Key.Data());
    const TQVSealHeader header = MakeSealHeader(Key, Kdf, Chunk, streamHeader);
    TBytes file(header.Bytes.begin(), header.Bytes.end());
    std::size_t at = 0;
    bool first = true;
    for (const auto& [size, tag] : Pieces) {
      std::uint8_t sealed[Sealed];
      unsigned long long length = 0;
      crypto_secretstream_xchacha20poly1305_push(&state, sealed, &length, plain.data() + at, size,
                                                 first ? header.Bytes.data() : nullptr,
                                                 first ? SealHeaderSize : 0, tag);
      file.insert(file.end(), sealed, sealed + length);
      at += size;
      first = false;
    }
    return file;
  };
  constexpr unsigned char message = crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
  constexpr unsigned char final = crypto_secretstream_xchacha20poly1305_TAG_FINAL;
  constexpr unsigned char push = crypto_secretstream_xchacha20poly1305_TAG_PUSH;
  ASSERT_EQ(Outcome(Key, forge({{Chunk, message}, {Chunk, message}, {30, final}}), plain),
            TOutcome::Opened);
  const TBytes upToTwo(plain.begin(), plain.begin() + 2 * Chunk);
  const struct {
    const char* Case;
    TBytes File;
    const TBytes& Plain;
  } cases[] = {
      {"the short last chunk a message", forge({{Chunk, message}, {Chunk, message}, {30, message}}),
       plain},
      {"a full chunk final, then more", forge({{Chunk, message}, {Chunk, final}, {30, final}}),
       plain},
      {"a full chunk final at the end", forge({{Chunk, message}, {Chunk, final}}), upToTwo},
      {"a chunk with another tag", forge({{Chunk, message}, {Chunk, push}, {30, final}}), plain},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Name(Outcome(Key, c.File, c.Plain)), std::string("damaged")) << c.Case;
}

TEST(SealedFileMagic, OnlyTheMagicCountsAsSealed) {
  const std::uint8_t zlib[] = {0x78, 0x01, 0x03, 0x00};
  EXPECT_FALSE(IsSealed(zlib, sizeof zlib));
  const std::uint8_t magic[] = {0x89, 'Q', 'V', 'S', 'E', 'A', 'L', 0x0A};
  EXPECT_TRUE(IsSealed(magic, sizeof magic));
  EXPECT_FALSE(IsSealed(magic, sizeof magic - 1));
  EXPECT_FALSE(IsSealed(nullptr, 0));
}

TEST(KeyDerivation, SameSaltSameKeyAndFreshSaltsDiffer) {
  SetFastDerivationForTests(true);
  const TQVKdfParameters a = TQVKdfParameters::Fresh(), b = TQVKdfParameters::Fresh();
  SetFastDerivationForTests(false);
  EXPECT_NE(a.Salt, b.Salt);
  const TQVPassword password("Grüße");
  EXPECT_TRUE(DeriveKey(password, a).SameAs(DeriveKey(TQVPassword("Grüße"), a)));
  EXPECT_FALSE(DeriveKey(password, a).SameAs(DeriveKey(password, b)));
  TQVKdfParameters costlier = a;
  costlier.OpsLimit = 2;
  EXPECT_FALSE(DeriveKey(password, a).SameAs(DeriveKey(password, costlier)));
  // An empty password derives a key too (the windows ask for a real one).
  EXPECT_FALSE(DeriveKey(TQVPassword(""), a).SameAs(DeriveKey(password, a)));
}

TEST(SecretBytes, MoveOnlyAndComparedWhole) {
  TQVSecretBytes a("secret", 6);
  ASSERT_EQ(a.Size(), 6u);
  EXPECT_EQ(std::memcmp(a.Data(), "secret", 6), 0);
  TQVSecretBytes b(std::move(a));
  EXPECT_TRUE(a.Empty());
  EXPECT_EQ(a.Data(), nullptr);
  EXPECT_TRUE(b.SameAs(TQVSecretBytes("secret", 6)));
  EXPECT_FALSE(b.SameAs(TQVSecretBytes("secreT", 6)));
  EXPECT_FALSE(b.SameAs(TQVSecretBytes("secrets", 7)));
  a = std::move(b);
  EXPECT_TRUE(b.Empty());
  EXPECT_TRUE(a.SameAs(TQVSecretBytes("secret", 6)));
  a.Clear();
  EXPECT_TRUE(a.Empty());
  EXPECT_TRUE(TQVSecretKey().SameAs(TQVSecretKey::FromBytes(std::string(32, '\0').data(), 32)));
  EXPECT_THROW(TQVSecretKey::FromBytes("short", 5), EQVError);
  static_assert(!std::is_copy_constructible_v<TQVSecretBytes>);
  static_assert(!std::is_copy_constructible_v<TQVSecretKey>);
  static_assert(!std::is_copy_constructible_v<TQVPassword>);
}

// Where the system refuses to lock memory (no CAP_IPC_LOCK, RLIMIT_MEMLOCK of 0) secrets are
// kept unlocked and a document still seals and opens. In a child process, as it drops the limit
// and the capability for good.
TEST(SecretBytes, WorkWhenMemoryCannotBeLocked) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (syscall(SYS_capget, &head, caps) == 0) {
      caps[0].effective &= ~(1u << CAP_IPC_LOCK);
      if (syscall(SYS_capset, &head, caps) != 0) _exit(10);
    }
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_MEMLOCK, &none) != 0) _exit(11);
    // The condition holds: the system refuses to lock a page (asked directly, as the sanitizers
    // answer mlock() themselves).
    static char page[8192];
    if (syscall(SYS_mlock, page, sizeof page) == 0) _exit(12);
    try {
      SetFastDerivationForTests(true);
      const TQVKdfParameters kdf = TQVKdfParameters::Fresh();
      const TQVSecretKey key = DeriveKey(TQVPassword("pw"), kdf);
      const TBytes plain = Pattern(5000);
      const TBytes file = SealBytes(key, kdf, plain.data(), plain.size(), Chunk);
      if (OpenSealed(file.data(), file.size(), key) != plain) _exit(13);
      if (OpenBox(key, SealBox(key, "record", "ad"), "ad") != std::string("record")) _exit(14);
    } catch (...) {
      _exit(15);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SealedBox, OpensOnlyWithItsKeyAndAssociatedData) {
  SetFastDerivationForTests(true);
  const TQVKdfParameters kdf = TQVKdfParameters::Fresh();
  SetFastDerivationForTests(false);
  const TQVSecretKey key = DeriveKey(TQVPassword("pw"), kdf);
  const TQVSecretKey other = DeriveKey(TQVPassword("pW"), kdf);
  for (const std::string& plain :
       {std::string(), std::string("R<note>diary</note>"), std::string(100000, 'x')}) {
    const std::string box = SealBox(key, plain, "R 7");
    ASSERT_EQ(box.size(), plain.size() + SealedBoxOverhead);
    EXPECT_EQ(OpenBox(key, box, "R 7"), plain);
    EXPECT_EQ(box.find("diary"), std::string::npos);
    EXPECT_NE(SealBox(key, plain, "R 7"), box); // a fresh nonce every time
    EXPECT_EQ(OpenBox(key, box, "R 8"), std::nullopt);
    EXPECT_EQ(OpenBox(other, box, "R 7"), std::nullopt);
    EXPECT_EQ(OpenBox(key, box.substr(0, box.size() - 1), "R 7"), std::nullopt);
    EXPECT_EQ(OpenBox(key, box + "x", "R 7"), std::nullopt);
    for (std::size_t at = 0; at < std::min<std::size_t>(box.size(), 64); ++at) {
      std::string flipped = box;
      flipped[at] ^= 4;
      EXPECT_EQ(OpenBox(key, flipped, "R 7"), std::nullopt) << at;
    }
  }
  EXPECT_EQ(OpenBox(key, "", ""), std::nullopt);
  EXPECT_EQ(OpenBox(key, std::string(SealedBoxOverhead - 1, 'a'), ""), std::nullopt);
}

// The layout docs/formats.md gives: the nonce, then the AEAD ciphertext under subkey 1 of the
// context "QVJOURNL", never under the document key itself.
TEST(SealedBox, IsSealedUnderTheJournalSubkeyAsDocumented) {
  SetFastDerivationForTests(true);
  const TQVSecretKey key = DeriveKey(TQVPassword("pw"), TQVKdfParameters::Fresh());
  SetFastDerivationForTests(false);
  const std::string box = SealBox(key, "record", "ad");
  const auto* b = reinterpret_cast<const unsigned char*>(box.data());
  unsigned char plain[6];
  unsigned long long length = 0;
  const auto open = [&](const unsigned char* With) {
    return crypto_aead_xchacha20poly1305_ietf_decrypt(
               plain, &length, nullptr, b + 24, box.size() - 24,
               reinterpret_cast<const unsigned char*>("ad"), 2, b, With) == 0;
  };
  EXPECT_FALSE(open(key.Data()));
  unsigned char subkey[32];
  crypto_kdf_derive_from_key(subkey, 32, 1, "QVJOURNL", key.Data());
  ASSERT_TRUE(open(subkey));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(plain), length), "record");
}
