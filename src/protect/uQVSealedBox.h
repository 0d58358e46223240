// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small records sealed one by one, for the recovery journal of a protected document: it appends
// blocks, and after a crash every complete one must open on its own. Each box is a random
// 24-byte nonce and the crypto_aead_xchacha20poly1305_ietf ciphertext of the record, under a
// subkey of the document key made for the journal alone (crypto_kdf_derive_from_key), so that
// the data file and the journal never use the same key. docs/formats.md lays it out.

#include "protect/uQVSecret.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// What a box adds to its record: the nonce and the tag.
inline constexpr std::size_t SealedBoxOverhead = 24 + 16;

// Plain sealed under the journal's subkey of DocumentKey, bound to AssociatedData (which is not
// stored: the reader gives the same again, e.g. the block's kind and number).
std::string SealBox(const TQVSecretKey& DocumentKey, std::string_view Plain,
                    std::string_view AssociatedData);
// The record of Box; nullopt when it does not authenticate (another key, other associated data,
// a changed or cut box).
std::optional<std::string> OpenBox(const TQVSecretKey& DocumentKey, std::string_view Box,
                                   std::string_view AssociatedData);
