// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text from files anybody with the user's rights can write (a lock, a recovery journal), made
// safe to print on a terminal: a host or document name holding escape sequences would otherwise
// drive the terminal of whoever lists it.

#include <cstddef>
#include <string>
#include <string_view>

// Value without control characters (C0, DEL and C1, the last also as UTF-8), bytes that are no
// UTF-8 as "?", cut to MaxBytes without splitting a character.
std::string CleanTerminalText(std::string_view Value,
                              std::size_t MaxBytes = static_cast<std::size_t>(-1));
