// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key a protected document is sealed with, made once from its password, and the keys of the
// documents open now. A version, a journal or a conflict copy sealed with a document's own key
// opens without asking for the password again; any other protected file needs its password.

#include "core/uQVError.h"
#include "protect/uQVKeyDerivation.h"
#include "protect/uQVSealHeader.h"
#include "protect/uQVSealedFile.h"
#include "protect/uQVSecret.h"

#include <memory>
#include <optional>
#include <string>

struct TQVDocumentKey {
  TQVKdfParameters Kdf;
  TQVSecretKey Key;
};
using TQVKeyHandle = std::shared_ptr<const TQVDocumentKey>;

// A key for Password with fresh parameters (a new salt). Slow on purpose: the derivation is
// what makes guessing expensive.
TQVKeyHandle MakeDocumentKey(const TQVPassword& Password);
// The key of a file whose header is Header, from Password; nullptr when the password is wrong.
TQVKeyHandle UnlockWith(const TQVSealHeader& Header, const TQVPassword& Password);

// Keys are remembered weakly: one goes, and is wiped, with the last document holding it.
void RememberKey(const TQVKeyHandle& Key);
// A remembered key that opens a file with Header; nullptr when none.
TQVKeyHandle KnownKeyFor(const TQVSealHeader& Header);

// A protected file was to be read and no key known opens it: its password must be asked.
class EQVNeedsPassword : public EQVError {
public:
  EQVNeedsPassword(std::string FileName, TQVSealHeader Header);
  std::string FileName;
  TQVSealHeader Header;
};

// The header of FileName when the file is protected; nullopt when it is not (or cannot be
// read: the reader says why). Throws EQVError when the header is damaged.
std::optional<TQVSealHeader> SealHeaderOfFile(const std::string& FileName);
