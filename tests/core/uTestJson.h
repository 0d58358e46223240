// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small JSON reader for test data (example suites, tables of names): objects, arrays,
// strings, numbers, true, false and null. Throws std::runtime_error on text that is not JSON.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TJsonValue {
  enum class TKind { Null, Bool, Number, String, Array, Object } Kind = TKind::Null;
  bool Bool = false;
  double Number = 0;
  std::string String;
  std::vector<TJsonValue> Items;
  // In the order written.
  std::vector<std::pair<std::string, TJsonValue>> Members;

  // The member of that name; a null value when there is none.
  const TJsonValue& operator[](std::string_view Name) const;
};

TJsonValue ParseJson(std::string_view Text);
// The JSON file under the test data folder.
TJsonValue ReadJsonTestData(const std::string& RelativePath);
