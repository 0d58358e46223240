// SPDX-License-Identifier: GPL-3.0-or-later
#include "protect/uQVSecret.h"

#include "core/uQVError.h"
#include "protect/uQVSodium.h"

#include <cstring>
#include <new>
#include <sodium.h>
#include <string>
#include <utility>

// A zero size leaves the secret empty, with a null pointer, and never starts libsodium.
TQVSecretBytes::TQVSecretBytes(std::size_t Size) {
  if (Size == 0) return;
  EnsureSodium();
  // sodium_malloc locks the pages itself and, by design, carries on unlocked when mlock fails.
  FData = static_cast<std::uint8_t*>(sodium_malloc(Size));
  if (!FData) throw std::bad_alloc();
  FSize = Size;
  // The zeroing is what makes a new TQVSecretKey all zero until it is filled.
  sodium_memzero(FData, FSize);
}

// When Size is 0, Data is never read, so a null pointer with a zero size is accepted.
TQVSecretBytes::TQVSecretBytes(const void* Data, std::size_t Size) : TQVSecretBytes(Size) {
  if (Size > 0) std::memcpy(FData, Data, Size);
}

TQVSecretBytes::~TQVSecretBytes() {
  Clear();
}

// Other is left empty, so its destructor frees nothing and the bytes have exactly one owner.
TQVSecretBytes::TQVSecretBytes(TQVSecretBytes&& Other) noexcept
    : FData(std::exchange(Other.FData, nullptr)), FSize(std::exchange(Other.FSize, 0)) {}

// Without this check, a self-move would free the bytes in Clear and then take back the freed
// pointer.
TQVSecretBytes& TQVSecretBytes::operator=(TQVSecretBytes&& Other) noexcept {
  if (this != &Other) {
    Clear();
    FData = std::exchange(Other.FData, nullptr);
    FSize = std::exchange(Other.FSize, 0);
  }
  return *this;
}

// Secrets of different sizes differ at once, and two empty ones are equal; only the comparison of
// equal sizes is constant-time.
bool TQVSecretBytes::SameAs(const TQVSecretBytes& Other) const {
  if (FSize != Other.FSize) return false;
  return FSize == 0 || sodium_memcmp(FData, Other.FData, FSize) == 0;
}

void TQVSecretBytes::Clear() {
  // sodium_free wipes the bytes before it unlocks and unmaps them.
  if (FData) sodium_free(FData);
  // Resetting the fields makes a second Clear, or the destructor after one, do nothing.
  FData = nullptr;
  FSize = 0;
}

TQVSecretKey TQVSecretKey::FromBytes(const void* Data, std::size_t Size) {
  // Only exactly 32 bytes are accepted: 31 or 33 throw "A key has 32 bytes."
  if (Size != Bytes) throw EQVError("A key has " + std::to_string(Bytes) + " bytes.");
  TQVSecretKey key;
  std::memcpy(key.Data(), Data, Bytes);
  return key;
}
