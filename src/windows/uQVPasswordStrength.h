// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rough, honest estimate of how hard a password is to guess, for the hint under a new
// password: its length and the kinds of characters it mixes, less what guessers try first
// (common passwords, also with digits or symbols around them and letters written as digits,
// repeated characters, runs of the alphabet, the digits or a keyboard row). It says nothing
// finer than weak, fair or strong, because nothing finer can be known from the text alone.

#include <QString>

enum class TQVPasswordStrength { Weak, Fair, Strong };

TQVPasswordStrength PasswordStrength(const QString& Password);
// About how many bits of guessing the password is worth, by the same rules.
double PasswordBits(const QString& Password);
