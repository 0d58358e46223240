// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Secrets in memory: a document's key and the password it comes from.
//
// Their bytes live in libsodium's guarded allocations (sodium_malloc): a page that faults on
// access on either side, a canary before the bytes, and the pages locked against swapping
// (mlock), so the key never reaches the swap space. Where the system refuses the lock (a low
// RLIMIT_MEMLOCK) the secret is kept all the same, only unlocked: the program works on. The bytes
// are wiped when the secret is destroyed (sodium_free); a secret is never copied, only moved.

#include <cstddef>
#include <cstdint>
#include <string_view>

class TQVSecretBytes {
public:
  TQVSecretBytes() = default;
  // Size bytes, zeroed. Throws std::bad_alloc when the system gives no memory.
  explicit TQVSecretBytes(std::size_t Size);
  // A copy of the Size bytes at Data.
  TQVSecretBytes(const void* Data, std::size_t Size);
  ~TQVSecretBytes();
  TQVSecretBytes(const TQVSecretBytes&) = delete;
  TQVSecretBytes& operator=(const TQVSecretBytes&) = delete;
  TQVSecretBytes(TQVSecretBytes&& Other) noexcept;
  TQVSecretBytes& operator=(TQVSecretBytes&& Other) noexcept;

  std::uint8_t* Data() { return FData; }
  const std::uint8_t* Data() const { return FData; }
  std::size_t Size() const { return FSize; }
  bool Empty() const { return FSize == 0; }
  // The same bytes, compared in a time that does not depend on where they differ.
  bool SameAs(const TQVSecretBytes& Other) const;
  // Wipes and frees the bytes now; the secret is empty afterwards.
  void Clear();

private:
  std::uint8_t* FData = nullptr;
  std::size_t FSize = 0;
};

// The 32-byte key of a document: what the password derives to, what the data file and (through
// a subkey) the recovery journal are sealed with.
class TQVSecretKey {
public:
  static constexpr std::size_t Bytes = 32;
  // All zero; filled by the key derivation.
  TQVSecretKey() : FBytes(Bytes) {}
  // The key of these 32 bytes (tests, fuzzers); throws EQVError for another size.
  static TQVSecretKey FromBytes(const void* Data, std::size_t Size);

  std::uint8_t* Data() { return FBytes.Data(); }
  const std::uint8_t* Data() const { return FBytes.Data(); }
  bool SameAs(const TQVSecretKey& Other) const { return FBytes.SameAs(Other.FBytes); }

private:
  TQVSecretBytes FBytes;
};

// A password as its UTF-8 bytes. The windows give it in Unicode NFC (what Qt's input gives and
// what they normalise it to), so the same word typed on another keyboard derives the same key.
class TQVPassword {
public:
  TQVPassword() = default;
  explicit TQVPassword(std::string_view Utf8) : FBytes(Utf8.data(), Utf8.size()) {}

  const std::uint8_t* Data() const { return FBytes.Data(); }
  std::size_t Size() const { return FBytes.Size(); }
  bool Empty() const { return FBytes.Empty(); }
  bool SameAs(const TQVPassword& Other) const { return FBytes.SameAs(Other.FBytes); }

private:
  TQVSecretBytes FBytes;
};
