// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVLoadReport.h"

#include <algorithm>

void TQVLoadReport::AddExample(const std::string& What, const std::string& Where) {
  // Once eight examples are kept, later findings are dropped; duplicates are also skipped.
  if (Examples.size() >= MaxExamples) return;
  std::string example = What + " in " + Where;
  if (std::find(Examples.begin(), Examples.end(), example) == Examples.end())
    Examples.push_back(std::move(example));
}
