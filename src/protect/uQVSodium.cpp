// SPDX-License-Identifier: GPL-3.0-or-later
#include "protect/uQVSodium.h"

#include "core/uQVError.h"

#include <sodium.h>

void EnsureSodium() {
  // A function's static is initialised once, the other threads waiting for it.
  static const bool started = sodium_init() >= 0;
  if (!started) throw EQVError("The cryptographic library could not be started.");
}
