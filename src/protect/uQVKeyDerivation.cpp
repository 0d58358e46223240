// SPDX-License-Identifier: GPL-3.0-or-later
#include "protect/uQVKeyDerivation.h"

#include "core/uQVError.h"
#include "protect/uQVSodium.h"

#include <atomic>
#include <sodium.h>
#include <string>

// These asserts keep the 16-byte Salt array and the lower limits in line with libsodium's own
// sizes and minima.
static_assert(crypto_pwhash_argon2id_SALTBYTES == 16);
static_assert(crypto_pwhash_argon2id_OPSLIMIT_MIN <= KdfMinOpsLimit);
static_assert(crypto_pwhash_argon2id_MEMLIMIT_MIN <= KdfMinMemLimit);

namespace {

// The flag is atomic, so a test may switch it while another thread calls Fresh.
std::atomic<bool> FastForTests{false};

// For example, 268435456 gives "256 MiB" and 8192 gives "8192 bytes".
std::string MiB(std::uint64_t Bytes) {
  return Bytes % (1 << 20) == 0 ? std::to_string(Bytes >> 20) + " MiB"
                                : std::to_string(Bytes) + " bytes";
}

} // namespace

TQVKdfParameters TQVKdfParameters::Fresh() {
  EnsureSodium();
  TQVKdfParameters parameters;
  // Without the test switch, the member initialisers keep the defaults of 3 passes and 256 MiB.
  if (FastForTests) {
    parameters.OpsLimit = KdfMinOpsLimit;
    parameters.MemLimit = KdfMinMemLimit;
  }
  randombytes_buf(parameters.Salt.data(), parameters.Salt.size());
  return parameters;
}

void CheckKdfParameters(const TQVKdfParameters& Parameters) {
  // Both bounds are inclusive: 1 to 10 passes, and 8192 bytes to 1 GiB of memory.
  if (Parameters.OpsLimit < KdfMinOpsLimit || Parameters.OpsLimit > KdfMaxOpsLimit)
    throw EQVError("The key derivation asks for " + std::to_string(Parameters.OpsLimit) +
                   " passes; " + std::to_string(KdfMinOpsLimit) + " to " +
                   std::to_string(KdfMaxOpsLimit) + " are allowed.");
  if (Parameters.MemLimit < KdfMinMemLimit || Parameters.MemLimit > KdfMaxMemLimit)
    throw EQVError("The key derivation asks for " + MiB(Parameters.MemLimit) + " of memory; " +
                   MiB(KdfMinMemLimit) + " to " + MiB(KdfMaxMemLimit) + " are allowed.");
}

TQVSecretKey DeriveKey(const TQVPassword& Password, const TQVKdfParameters& Parameters) {
  // The limits are checked before any work starts, so parameters asking for 100 GiB throw here
  // instead of reaching crypto_pwhash.
  CheckKdfParameters(Parameters);
  EnsureSodium();
  TQVSecretKey key;
  // An empty password has no bytes to point at; libsodium wants a pointer all the same.
  static const char nothing = 0;
  const char* password =
      Password.Empty() ? &nothing : reinterpret_cast<const char*>(Password.Data());
  // MemLimit is at most 1 GiB after the check, so the cast to size_t keeps its value. Any non-zero
  // return from crypto_pwhash is reported as a lack of memory.
  if (crypto_pwhash(key.Data(), TQVSecretKey::Bytes, password, Password.Size(),
                    Parameters.Salt.data(), Parameters.OpsLimit,
                    static_cast<std::size_t>(Parameters.MemLimit),
                    crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw EQVError("There is not enough memory to derive the key from the password (" +
                   MiB(Parameters.MemLimit) + ").");
  return key;
}

void SetFastDerivationForTests(bool Fast) {
  // This affects only later calls to Fresh; parameters made earlier keep their cost.
  FastForTests = Fast;
}
