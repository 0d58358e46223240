// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVPasswordStrength.h"

#include <QStringList>
#include <cmath>

namespace {

// Passwords that head every list of leaked ones, in English and German, lower case.
const char* const CommonPasswords[] = {
    "password", "passwort",     "passwd",     "pass",     "qwerty",   "qwertz",   "letmein",
    "welcome",  "willkommen",   "admin",      "login",    "master",   "secret",   "geheim",
    "iloveyou", "ichliebedich", "hallo",      "hello",    "monkey",   "dragon",   "football",
    "fussball", "baseball",     "sunshine",   "princess", "shadow",   "superman", "trustno",
    "abc",      "test",         "user",       "guest",    "changeme", "starwars", "computer",
    "schatz",   "sommer",       "summer",     "winter",   "freedom",  "quillery", "default",
    "asdf",     "azerty",       "motdepasse", "soleil",   "bonjour",  "michael",  "thomas",
};

// Rows a finger walks along, and the runs of the alphabet and the digits.
const char* const Runs[] = {
    "abcdefghijklmnopqrstuvwxyz",
    "0123456789",
    "qwertyuiop",
    "qwertzuiop",
    "azertyuiop",
    "asdfghjkl",
    "yxcvbnm",
    "zxcvbnm",
    "wxcvbn",
    "1qaz2wsx3edc",
};

// Letters written as digits or symbols, back to the letters.
QChar Unleet(QChar C) {
  switch (C.unicode()) {
  case '0':
    return QChar('o');
  case '1':
  case '!':
  case '|':
    return QChar('i');
  case '3':
    return QChar('e');
  case '4':
  case '@':
    return QChar('a');
  case '5':
  case '$':
    return QChar('s');
  case '7':
    return QChar('t');
  case '8':
    return QChar('b');
  case '9':
    return QChar('g');
  default:
    return C;
  }
}

// A common password, with digits and symbols before or after it and letters written as
// digits ("P@ssw0rd!", "Sommer2024").
bool IsCommon(const QString& Password) {
  const QString lower = Password.toLower();
  qsizetype first = 0, last = lower.size();
  while (first < last && !lower.at(first).isLetter())
    ++first;
  while (last > first && !lower.at(last - 1).isLetter())
    --last;
  // Nothing but digits and symbols: a PIN or a date.
  if (first == last) return true;
  QString core;
  // The core may itself be written in digits: take the letters once more, unleeted.
  for (QChar c : lower.mid(first, last - first))
    core += Unleet(c);
  QString whole;
  for (QChar c : lower)
    whole += Unleet(c);
  for (const char* common : CommonPasswords) {
    const QString name = QLatin1String(common);
    if (core == name || whole == name) return true;
    // "password123password": the common word repeated with noise around it.
    if (core.size() <= 2 * name.size() && core.startsWith(name) && name.size() >= 4) return true;
  }
  return false;
}

// How many characters count: a character repeating the one before, or continuing a run of the
// alphabet, the digits or a keyboard row (either way), adds little to guess.
double EffectiveLength(const QString& Password) {
  const QString lower = Password.toLower();
  double length = 0;
  for (qsizetype i = 0; i < lower.size(); ++i) {
    if (i == 0) {
      length += 1;
      continue;
    }
    const QChar c = lower.at(i), before = lower.at(i - 1);
    bool predictable = c == before;
    for (const char* run : Runs) {
      if (predictable) break;
      const QString row = QLatin1String(run);
      const qsizetype at = row.indexOf(before);
      if (at < 0) continue;
      predictable = (at + 1 < row.size() && row.at(at + 1) == c) || (at > 0 && row.at(at - 1) == c);
    }
    length += predictable ? 0.25 : 1;
  }
  return length;
}

// How many characters a guesser must try for each place, from the kinds the password mixes.
int PoolSize(const QString& Password) {
  bool lower = false, upper = false, digit = false, symbol = false, other = false;
  for (QChar c : Password) {
    if (c.unicode() >= 0x80)
      other = true;
    else if (c.isLower())
      lower = true;
    else if (c.isUpper())
      upper = true;
    else if (c.isDigit())
      digit = true;
    else
      symbol = true;
  }
  return (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (symbol ? 33 : 0) +
         (other ? 100 : 0);
}

} // namespace

double PasswordBits(const QString& Password) {
  if (Password.isEmpty() || IsCommon(Password)) return 0;
  return EffectiveLength(Password) * std::log2(double(PoolSize(Password)));
}

TQVPasswordStrength PasswordStrength(const QString& Password) {
  // Short passwords fall to a search of every one of their length, whatever they mix.
  if (Password.size() < 8) return TQVPasswordStrength::Weak;
  const double bits = PasswordBits(Password);
  if (bits < 45) return TQVPasswordStrength::Weak;
  if (bits < 80 || Password.size() < 12) return TQVPasswordStrength::Fair;
  return TQVPasswordStrength::Strong;
}
