// SPDX-License-Identifier: GPL-3.0-or-later
#include "protect/uQVSealedBox.h"

#include "protect/uQVSodium.h"

#include <sodium.h>

// The header states the overhead as 24 + 16 without naming libsodium; this ties it to the cipher's
// nonce and tag sizes, so a mismatch stops the build instead of letting OpenBox size its buffers
// wrongly.
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES +
                  crypto_aead_xchacha20poly1305_ietf_ABYTES ==
              SealedBoxOverhead);
// The document key is handed to crypto_kdf_derive_from_key as its master key, so the two sizes
// must agree.
static_assert(crypto_kdf_KEYBYTES == TQVSecretKey::Bytes);

namespace {

// The journal's subkey: number 1 in the context "QVJOURNL" (exactly crypto_kdf_CONTEXTBYTES).
constexpr char JournalContext[crypto_kdf_CONTEXTBYTES + 1] = "QVJOURNL";
// The subkey depends on this number and the context together; changing either gives another
// journal key, and journals already written would no longer open.
constexpr std::uint64_t JournalSubkeyId = 1;
constexpr std::size_t NonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;

// The derivation is deterministic, so SealBox and OpenBox each derive the same subkey from the
// same document key without storing it.
TQVSecretKey JournalKey(const TQVSecretKey& DocumentKey) {
  EnsureSodium();
  TQVSecretKey key;
  crypto_kdf_derive_from_key(key.Data(), TQVSecretKey::Bytes, JournalSubkeyId, JournalContext,
                             DocumentKey.Data());
  return key;
}

// A view of the same bytes as libsodium's unsigned char, with no copy.
const unsigned char* Bytes(std::string_view Text) {
  return reinterpret_cast<const unsigned char*>(Text.data());
}

} // namespace

std::string SealBox(const TQVSecretKey& DocumentKey, std::string_view Plain,
                    std::string_view AssociatedData) {
  const TQVSecretKey key = JournalKey(DocumentKey);
  // Nonce, ciphertext and tag in one buffer: a 100-byte record gives a 140-byte box.
  std::string box(NonceBytes + Plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  auto* out = reinterpret_cast<unsigned char*>(box.data());
  // 24 random bytes: no nonce repeats under one key however many boxes are sealed.
  randombytes_buf(out, NonceBytes);
  unsigned long long length = 0;
  // The box's own first 24 bytes serve as the nonce, and the ciphertext with its tag is written
  // right after them.
  crypto_aead_xchacha20poly1305_ietf_encrypt(out + NonceBytes, &length, Bytes(Plain), Plain.size(),
                                             Bytes(AssociatedData), AssociatedData.size(), nullptr,
                                             out, key.Data());
  // The length the cipher reports is the plaintext plus the 16-byte tag.
  box.resize(NonceBytes + static_cast<std::size_t>(length));
  return box;
}

std::optional<std::string> OpenBox(const TQVSecretKey& DocumentKey, std::string_view Box,
                                   std::string_view AssociatedData) {
  // Too short to hold a nonce and a tag, so it is rejected before any key is derived; a box of
  // exactly 40 bytes opens to an empty record.
  if (Box.size() < SealedBoxOverhead) return std::nullopt;
  const TQVSecretKey key = JournalKey(DocumentKey);
  std::string plain(Box.size() - SealedBoxOverhead, '\0');
  unsigned long long length = 0;
  // The nonce is read from the head of the box and the ciphertext from the rest; any failure gives
  // the same nullopt, so callers cannot tell a wrong key from a cut box.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          reinterpret_cast<unsigned char*>(plain.data()), &length, nullptr, Bytes(Box) + NonceBytes,
          Box.size() - NonceBytes, Bytes(AssociatedData), AssociatedData.size(), Bytes(Box),
          key.Data()) != 0)
    return std::nullopt;
  plain.resize(static_cast<std::size_t>(length));
  return plain;
}
