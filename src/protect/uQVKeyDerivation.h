// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// From a password to a document's key: Argon2id (libsodium's crypto_pwhash, algorithm
// crypto_pwhash_ALG_ARGON2ID13), its cost and salt recorded in the sealed file's header.

#include "protect/uQVSecret.h"

#include <array>
#include <cstdint>

// The defaults: 3 passes over 256 MiB take about 0.5 s on the development machine (2 cores,
// quiet: 2 passes took 0.32 s; bench_protect.cpp reports it as BM_DeriveKey). Costly enough
// that guessing passwords is slow, quick enough to open a document without waiting.
inline constexpr std::uint64_t KdfDefaultOpsLimit = 3;
inline constexpr std::uint64_t KdfDefaultMemLimit = std::uint64_t(256) << 20;
// What a file may ask for: libsodium's least for Argon2id, and at most about ten seconds and
// 1 GiB here, so that a hostile header cannot ask for hours or for 100 GiB.
inline constexpr std::uint64_t KdfMinOpsLimit = 1;
inline constexpr std::uint64_t KdfMaxOpsLimit = 10;
inline constexpr std::uint64_t KdfMinMemLimit = 8192;
inline constexpr std::uint64_t KdfMaxMemLimit = std::uint64_t(1) << 30;

struct TQVKdfParameters {
  std::uint64_t OpsLimit = KdfDefaultOpsLimit;
  std::uint64_t MemLimit = KdfDefaultMemLimit;
  std::array<std::uint8_t, 16> Salt{};

  // The defaults (or the tests' low cost) with a fresh random salt: a new one for every
  // password set, so that equal passwords give different keys.
  static TQVKdfParameters Fresh();
};

// Throws EQVError, naming the limits, for parameters outside them.
void CheckKdfParameters(const TQVKdfParameters& Parameters);

// The 32-byte key of Password under Parameters (checked first). Throws EQVError when the
// memory it asks for is not there.
TQVSecretKey DeriveKey(const TQVPassword& Password, const TQVKdfParameters& Parameters);

// For unit tests only: Fresh() gives the least cost (1 pass over 8 KiB), so that a test derives
// keys in microseconds. The files still record the parameters used and open without the switch.
void SetFastDerivationForTests(bool Fast);
