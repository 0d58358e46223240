#include "model/uQVLoadReport.h"

#include <algorithm>

void TQVLoadReport::AddExample(const char* What, const char* Where) {
  if (Examples.size() >= MaxExamples) return;
  std::string example = std::string(What) + " in " + Where;
  if (std::find(Examples.begin(), Examples.end(), example) == Examples.end())
    Examples.push_back(std::move(example));
}
