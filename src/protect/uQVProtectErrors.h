// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The failures of a protected document, told apart: a wrong password the user can mend by typing
// again; a damaged or tampered file nothing can mend. Both carry a sentence without the file's
// name; the caller puts the name in front.

#include "core/uQVError.h"

// The key derived from the password given does not open the document.
class EQVWrongPassword : public EQVError {
public:
  EQVWrongPassword() : EQVError("The password is wrong.") {}
};

// The file was cut, changed or reordered after it was written: nothing of it can be trusted.
class EQVSealDamaged : public EQVError {
public:
  explicit EQVSealDamaged(const std::string& Why)
      : EQVError("The protected document is damaged: " + Why + ".") {}
};
