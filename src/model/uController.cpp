// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uController.h"

#include "core/uQVError.h"

#include <limits>

std::int32_t TQVGenerator::NextPositive() {
  // The check comes before the increment, so at the maximum it throws instead of wrapping to the
  // minimum.
  if (LastPositive == std::numeric_limits<std::int32_t>::max())
    throw EQVError("The document has run out of identifiers.");
  return ++LastPositive;
}

std::int32_t TQVGenerator::NextNegative() {
  // Counts down: from 0 the first identifier is -1.
  if (LastNegative == std::numeric_limits<std::int32_t>::min())
    throw EQVError("The document has run out of identifiers.");
  return --LastNegative;
}

void TQVGenerator::SetCounters(std::int32_t Positive, std::int32_t Negative) {
  // The next calls return Positive + 1 and Negative - 1.
  LastPositive = Positive;
  LastNegative = Negative;
}
