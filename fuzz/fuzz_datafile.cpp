// Fuzzes the data file loader: any bytes, read as a data file (a zlib stream of XML) and as a
// plain XML export, must load or fail with an EQVError, without a crash, a hang or a leak. A
// document that loads must save, and what it saves must load and save again to the same text.

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "model/uQVDocumentStats.h"
#include "program/uGlobalObjects.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Names the broken promise's line before the fuzzer reports the abort.
void Check(bool Condition, int Line = __builtin_LINE()) {
  if (Condition) return;
  std::fprintf(stderr, "check failed at line %d\n", Line);
  std::abort();
}

std::filesystem::path Folder;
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
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
  Folder = base / ("quillery-fuzz-datafile-" + std::to_string(getpid()));
  std::filesystem::create_directories(Folder);
  Input = Folder / "input.qvx";
  First = Folder / "first.xml";
  Second = Folder / "second.qvx";
  setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
  EventFIFO = new TEventFIFO;
  CreateGlobals();
  std::atexit([] {
    FreeGlobals();
    delete EventFIFO;
    EventFIFO = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
  });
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
