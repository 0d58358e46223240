// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the recovery journal's reader: any bytes, read as a journal and listed, must give a
// journal, a clear EQVError or a problem named, without a crash, a hang or a leak; a journal
// that restores gives a document that saves and loads again with as many notes.
//
// Checksums would stop nearly every changed input at the first block, so an input that starts
// with "S" is a journal without them: blocks of a kind byte, a two-byte length (least
// significant first) and a payload, the payloads of records and commits as plain XML. The
// target packs and checks them itself, so the fuzzer reaches what lies behind.

#include "core/uGlobals.h"
#include "core/uQVError.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "safety/uQVJournalRestore.h"
#include "safety/uQVRecoveryList.h"
#include "uFuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Input, Saved;

// The journal an "S" input describes.
std::string Assemble(const std::uint8_t* Data, std::size_t Size) {
  std::string journal(JournalMagic);
  std::size_t at = 1;
  while (at + 3 <= Size) {
    const char kind = static_cast<char>(Data[at]);
    const std::size_t length = Data[at + 1] | (static_cast<std::size_t>(Data[at + 2]) << 8);
    at += 3;
    const std::string payload(reinterpret_cast<const char*>(Data + at),
                              std::min(length, Size - at));
    at += payload.size();
    std::string packed = payload;
    if (kind == 'R' || kind == 'C') {
      // Packed as the writer packs a DOM's text; text that does not parse goes in as it is.
      pugi::xml_document doc;
      if (doc.load_buffer(payload.data(), payload.size())) packed = CompressJournalXml(doc);
    }
    journal += EncodeJournalBlock(static_cast<TQVJournalBlock>(kind), packed);
  }
  return journal;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::filesystem::path folder = SetUpFuzzGlobals("journal");
  Input = folder / "input.journal";
  Saved = folder / "saved.xml";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string bytes = Size > 0 && Data[0] == 'S'
                                ? Assemble(Data, Size)
                                : std::string(reinterpret_cast<const char*>(Data), Size);
  {
    std::ofstream out(Input, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // As the start of the program and the tool list it.
  const TQVJournalEntry entry = InspectJournal(Input);
  Check(entry.Readable || !entry.Problem.empty());
  TQVJournalContents contents;
  try {
    contents = ReadJournal(bytes);
  } catch (const EQVError&) {
    Check(!entry.Readable);
    return 0;
  }
  Check(entry.Readable && entry.Commits == contents.Commits);
  Check(contents.UsableSize <= bytes.size());
  try {
    RestoreJournal(contents, "the journal",
                   [](const std::function<void(TQVAllData&)>& Read) { LoadDocument(Read); });
  } catch (const EQVError&) {
    NewDocument();
    return 0;
  }
  Check(AllData->GetModified());
  Check(AllData->FileName == contents.Header.Document);
  const std::size_t notes = CountNotices(*AllData);
  AllData->SaveToFile(Saved, false, false);
  LoadDocument(Saved, false);
  Check(CountNotices(*AllData) == notes);
  NewDocument();
  return 0;
}
