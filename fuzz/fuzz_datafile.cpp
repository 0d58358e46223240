// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the data file loader: any bytes, read as a data file (a zlib stream of XML) and as a
// plain XML export, must load or fail with an EQVError, without a crash, a hang or a leak. A
// document that loads must save, and what it saves must load and save again to the same text.

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentStats.h"
#include "program/uGlobalObjects.h"
#include "uFuzzSupport.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Input, First, Second;

std::string ReadBytes(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TryLoad(const std::string& FileName, bool Compressed) {
  try {
    LoadDocument(FileName, Compressed);
    return true;
  } catch (const EQVError&) {
    return false;
  }
}

// A loaded document saves (the save reads its file back and counts the notes), the saved
// file loads to as many notes, and saving that again writes the same text.
void CheckRoundTrip() {
  const std::size_t notes = CountNotices(*AllData);
  CollectDocumentStats(*AllData);
  AllData->SaveToFile(First, false, false);
  Check(TryLoad(First, false));
  Check(CountNotices(*AllData) == notes);
  AllData->SaveToFile(Second, true, false);
  Check(TryLoad(Second, true));
  AllData->SaveToFile(Second, false, false);
  Check(ReadBytes(First) == ReadBytes(Second));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path folder = SetUpFuzzGlobals("datafile");
  Input = folder / "input.qvx";
  First = folder / "first.xml";
  Second = folder / "second.qvx";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  {
    std::ofstream out(Input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  if (TryLoad(Input, true)) CheckRoundTrip();
  if (TryLoad(Input, false)) CheckRoundTrip();
  // Leave no large document behind for the leak check between inputs.
  NewDocument();
  return 0;
}
