// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libsodium is started once, before its first use, by whichever thread comes first.

// Starts libsodium (idempotent and thread-safe); throws EQVError when it cannot start, as on a
// system without a random source.
void EnsureSodium();
