// SPDX-License-Identifier: GPL-3.0-or-later
#include "safety/uQVJournalFormat.h"

#include "core/uQVError.h"
#include "model/uQVXML.h"
#include "model/uQVXmlWriter.h"
#include "model/uQVZlib.h"
#include "protect/uQVSealedBox.h"

#include <charconv>
#include <cstring>
#include <libdeflate.h>
#include <optional>
#include <sys/stat.h>

// ReadJournal compares this text as a prefix, trailing newline included, and the first block
// starts right after it, at offset JournalMagic.size().
const std::string_view JournalMagic = "Quillery recovery journal 1\n";

namespace {

// "QB", the kind, a zero byte, the payload's size (8 bytes) and its checksum (4 bytes), both
// least significant byte first. The checksum covers the kind, the size and the payload.
constexpr std::size_t BlockHead = 16;
// A header is a line of XML; anything longer is no header of ours.
constexpr std::size_t MaxHeader = 1 << 16;
// The editor's text of one note, with its pictures, fits in this.
constexpr std::size_t MaxCommitXml = std::size_t(1) << 30;

// Appends the Bytes lowest bytes of Value, least significant first, and drops any higher ones:
// Value 0x0102 with Bytes 2 appends 0x02 and then 0x01.
void PutLE(std::string& Out, std::uint64_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i)
    Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// Reads from the last byte down, so each earlier byte ends up shifted fewer places: the bytes 02
// 01 give 0x0102. In must hold Bytes readable bytes, which ReadJournal checks against BlockHead
// before it calls this.
std::uint64_t GetLE(const char* In, int Bytes) {
  std::uint64_t value = 0;
  for (int i = Bytes - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(In[i]);
  return value;
}

// Rebuilds the kind and the 8-byte size exactly as the block head stores them and runs CRC-32 over
// those nine bytes and then the payload. A changed kind or size is therefore caught as well as
// damaged payload; "QB" and the zero byte are not covered.
std::uint32_t Checksum(char Kind, std::uint64_t Size, std::string_view Payload) {
  std::string head(1, Kind);
  PutLE(head, Size, 8);
  std::uint32_t crc = libdeflate_crc32(0, head.data(), head.size());
  return libdeflate_crc32(crc, Payload.data(), Payload.size());
}

// True only when from_chars consumed all of Text: "12" parses, while "12x", "-" and a value out of
// T's range fail. Empty text is refused before from_chars is called.
template <typename T> bool ParseNumber(std::string_view Text, T& Value) {
  if (Text.empty()) return false;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return error == std::errc() && end == Text.data() + Text.size();
}

// A missing attribute, an empty value or one that does not parse gives 0 rather than an error, so
// a header or commit that lacks a field still reads.
template <typename T> T Number(pugi::xml_node Node, const char* Name) {
  T value{};
  return ParseNumber(std::string_view(Node.attribute(Name).value()), value) ? value : T{};
}

void SetNumber(pugi::xml_node Node, const char* Name, long long Value) {
  SetAttr(Node, Name, std::to_string(Value));
}

// Callers cast to long long or to unsigned long long to choose between these two overloads, so a
// 64-bit unsigned field such as an inode is never written as a negative number.
void SetNumber(pugi::xml_node Node, const char* Name, unsigned long long Value) {
  SetAttr(Node, Name, std::to_string(Value));
}

std::string TextOf(const pugi::xml_document& Doc) {
  return XmlToText(Doc);
}

// Two lowercase digits per byte, high nibble first, so byte 0xA5 becomes "a5". FromHex accepts
// only this lowercase form, so the two round-trip.
std::string Hex(std::string_view Bytes) {
  static const char Digits[] = "0123456789abcdef";
  std::string text;
  for (const char c : Bytes) {
    text += Digits[static_cast<unsigned char>(c) >> 4];
    text += Digits[static_cast<unsigned char>(c) & 15];
  }
  return text;
}

// The bytes of Text in hexadecimal; false when it is not.
bool FromHex(std::string_view Text, std::string& Bytes) {
  // An odd length cannot be whole bytes. Uppercase digits are refused too, by the value lambda
  // below.
  if (Text.size() % 2 != 0) return false;
  auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  Bytes.clear();
  for (std::size_t i = 0; i < Text.size(); i += 2) {
    const int high = value(Text[i]), low = value(Text[i + 1]);
    if (high < 0 || low < 0) return false;
    Bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// What a sealed block is bound to besides its key: its kind and its place in the journal.
std::string BlockBinding(char Kind, std::size_t Number) {
  // Kind 'R' with Number 3 gives "R3": the kind byte placed before the place number in decimal.
  std::string binding = std::to_string(Number);
  binding.insert(binding.begin(), Kind);
  return binding;
}

// Text attributes that are missing read as empty strings and numbers as 0. This throws only when
// the root is not Journal, or when a Seal is present but is not non-empty lowercase hex.
void ParseHeader(std::string_view Payload, TQVJournalHeader& Header) {
  pugi::xml_document doc;
  ParseXmlText(doc, Payload);
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "Journal") != 0) throw EQVError("its header is not understood");
  Header.Process.Host = root.attribute("Host").value();
  Header.Process.Boot = root.attribute("Boot").value();
  Header.Process.Pid = Number<long>(root, "Pid");
  Header.Process.Start = Number<unsigned long long>(root, "Start");
  Header.Program = root.attribute("Program").value();
  Header.Begun = Number<std::int64_t>(root, "Begun");
  Header.Document = root.attribute("Document").value();
  Header.HasBase = root.attribute("Base").as_bool();
  if (pugi::xml_attribute seal = root.attribute("Seal"))
    if (!FromHex(seal.value(), Header.Seal) || Header.Seal.empty())
      throw EQVError("its protection is not understood");
  // Known follows only from the presence of the File element; its numbers still fall back to 0
  // when an attribute is missing.
  if (pugi::xml_node file = root.child("File")) {
    Header.File.Known = true;
    Header.File.Device = Number<std::uint64_t>(file, "Device");
    Header.File.Inode = Number<std::uint64_t>(file, "Inode");
    Header.File.Size = Number<std::uint64_t>(file, "Size");
    Header.File.ModifiedNs = Number<std::int64_t>(file, "Modified");
  }
}

// The payload is compressed XML, unpacked to at most MaxCommitXml. The editor fields are reset
// first because ReadJournal reuses one Commit for every commit; without the reset, a later commit
// with no Editor element would keep an earlier commit's text.
void ParseCommit(std::string_view Payload, TQVJournalCommit& Commit) {
  TQVXmlDocument doc;
  InflateJournalXml(Payload, doc, "a commit", MaxCommitXml);
  pugi::xml_node root = doc.Dom.document_element();
  if (std::strcmp(root.name(), "Commit") != 0) throw EQVError("a commit is not understood");
  Commit.Changed = Number<std::int64_t>(root, "Changed");
  Commit.Notes = Number<std::size_t>(root, "Notes");
  Commit.LastID = Number<std::int32_t>(root, "LastID");
  Commit.EditorNote = 0;
  Commit.EditorText.clear();
  if (pugi::xml_node editor = root.child("Editor")) {
    Commit.EditorNote = Number<std::int32_t>(editor, "Note");
    Commit.EditorText = editor.attribute("Text").value();
  }
}

} // namespace

TQVJournalFileStamp JournalStampOf(const std::string& FileName) {
  struct stat info {};
  // stat follows links, so the stamp describes the file a link leads to. An empty name or a failed
  // stat gives the default stamp, with Known false and all numbers 0.
  if (FileName.empty() || stat(FileName.c_str(), &info) != 0) return {};
  TQVJournalFileStamp stamp;
  stamp.Known = true;
  stamp.Device = static_cast<std::uint64_t>(info.st_dev);
  stamp.Inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.Size = static_cast<std::uint64_t>(info.st_size);
  // Seconds times 10^9 plus the nanoseconds: 2 s and 5 ns give 2000000005.
  stamp.ModifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

// The layout is "QB", the kind, a zero byte, the size in 8 bytes, the checksum in 4 bytes, then
// the payload. A 5-byte payload makes a 21-byte block whose size field is 05 followed by seven
// zero bytes.
std::string EncodeJournalBlock(TQVJournalBlock Kind, std::string_view Payload) {
  std::string block = "QB";
  block += static_cast<char>(Kind);
  block += '\0';
  PutLE(block, Payload.size(), 8);
  PutLE(block, Checksum(static_cast<char>(Kind), Payload.size(), Payload), 4);
  block.append(Payload);
  return block;
}

std::string EncodeJournalBlock(TQVJournalBlock Kind, std::string_view Payload,
                               const TQVKeyHandle& Key, std::size_t Number) {
  // Without a key the block is written in clear, so one writer serves documents both in clear and
  // protected.
  if (!Key) return EncodeJournalBlock(Kind, Payload);
  // The sealed bytes become the payload, so the outer checksum covers them. ReadJournal opens the
  // block with the binding of its counted place, which refuses a block that was moved or given
  // another kind.
  return EncodeJournalBlock(
      Kind, SealBox(Key->Key, Payload, BlockBinding(static_cast<char>(Kind), Number)));
}

std::string JournalSealFor(const TQVDocumentKey& Key) {
  // Only the key check of a sealed file's header is wanted here; no stream follows it.
  const TQVSealHeader header = MakeSealHeader(Key.Key, Key.Kdf, SealDefaultChunkSize, {});
  // These bytes become Header.Seal; JournalSealHeader reads them back so that KeyFits can test a
  // key against them.
  return std::string(reinterpret_cast<const char*>(header.Bytes.data()), header.Bytes.size());
}

TQVSealHeader JournalSealHeader(const TQVJournalHeader& Header) {
  return ReadSealHeader(Header.Seal.data(), Header.Seal.size());
}

// Plain XML, neither compressed nor sealed even for a protected document, so ReadJournal can learn
// the writer and the Seal without a key. Seal and File are written only when present, matching the
// tests ParseHeader makes for them.
std::string EncodeJournalHeader(const TQVJournalHeader& Header) {
  pugi::xml_document doc;
  NewXmlDocument(doc);
  pugi::xml_node root = doc.append_child("Journal");
  SetAttr(root, "Program", Header.Program);
  SetAttr(root, "Host", Header.Process.Host);
  SetAttr(root, "Boot", Header.Process.Boot);
  SetNumber(root, "Pid", static_cast<long long>(Header.Process.Pid));
  SetNumber(root, "Start", static_cast<unsigned long long>(Header.Process.Start));
  SetNumber(root, "Begun", static_cast<long long>(Header.Begun));
  SetAttr(root, "Document", Header.Document);
  SetAttr(root, "Base", Header.HasBase ? "true" : "false");
  if (!Header.Seal.empty()) SetAttr(root, "Seal", Hex(Header.Seal));
  if (Header.File.Known) {
    pugi::xml_node file = root.append_child("File");
    SetNumber(file, "Device", static_cast<unsigned long long>(Header.File.Device));
    SetNumber(file, "Inode", static_cast<unsigned long long>(Header.File.Inode));
    SetNumber(file, "Size", static_cast<unsigned long long>(Header.File.Size));
    SetNumber(file, "Modified", static_cast<long long>(Header.File.ModifiedNs));
  }
  return TextOf(doc);
}

// The Editor element is written only for a nonzero EditorNote; ParseCommit then reads EditorNote 0
// with empty text. Sealing is left to EncodeJournalBlock.
std::string EncodeJournalCommit(const TQVJournalCommit& Commit) {
  pugi::xml_document doc;
  NewXmlDocument(doc);
  pugi::xml_node root = doc.append_child("Commit");
  SetNumber(root, "Changed", static_cast<long long>(Commit.Changed));
  SetNumber(root, "Notes", static_cast<unsigned long long>(Commit.Notes));
  SetNumber(root, "LastID", static_cast<long long>(Commit.LastID));
  if (Commit.EditorNote) {
    pugi::xml_node editor = root.append_child("Editor");
    SetNumber(editor, "Note", static_cast<long long>(Commit.EditorNote));
    SetAttr(editor, "Text", Commit.EditorText);
  }
  return CompressJournalXml(doc);
}

// The XML text is streamed into the deflater rather than built whole first.
std::string CompressJournalXml(const pugi::xml_document& Doc) {
  std::string packed;
  TQVDeflater deflater([&packed](const unsigned char* Data, std::size_t Size) {
    packed.append(reinterpret_cast<const char*>(Data), Size);
  });
  WriteXmlText(Doc,
               [&deflater](const char* Data, std::size_t Size) { deflater.Write(Data, Size); });
  // Finish has to run before packed is returned; without it, the tail of the compressed stream
  // would be missing.
  deflater.Finish();
  return packed;
}

// Doc.Text holds the unpacked bytes and Dom is parsed in place over them, so Doc must stay alive
// as long as its nodes are used. Any inflate result other than Ok, NoMemory or TooLarge counts as
// damage.
void InflateJournalXml(std::string_view Payload, TQVXmlDocument& Doc, const std::string& What,
                       std::size_t Bound) {
  const auto* data = reinterpret_cast<const unsigned char*>(Payload.data());
  switch (InflateZlib(data, Payload.size(), Bound, Doc.Text)) {
  case TQVInflateResult::Ok:
    break;
  case TQVInflateResult::NoMemory:
    throw EQVError("there is not enough memory to read " + What);
  case TQVInflateResult::TooLarge:
    throw EQVError(What + " is too large");
  default:
    throw EQVError(What + " is damaged");
  }
  try {
    ParseXmlInPlace(Doc.Dom, Doc.Text.Data(), Doc.Text.Size());
  } catch (const EQVError& error) {
    throw EQVError(What + " is damaged: " + error.what());
  }
}

TQVJournalContents ReadJournal(std::string_view Bytes, const TQVKeyHandle& Key) {
  TQVJournalContents contents;
  if (Bytes.substr(0, JournalMagic.size()) != JournalMagic)
    throw EQVError("it is not a recovery journal");
  std::size_t at = JournalMagic.size();
  // The next block, or false at the end or at a block that does not hold together.
  auto next = [&](char& Kind, std::string_view& Payload) {
    // At exactly the end this returns false with no Problem: a journal that ends on a block
    // boundary is complete.
    if (at == Bytes.size()) return false;
    // Fewer than 16 bytes are left, or the head lacks "QB" and the zero byte.
    if (Bytes.size() - at < BlockHead || Bytes[at] != 'Q' || Bytes[at + 1] != 'B' ||
        Bytes[at + 3] != '\0') {
      contents.Problem = "it ends in an incomplete or damaged part";
      return false;
    }
    Kind = Bytes[at + 2];
    const std::uint64_t size = GetLE(Bytes.data() + at + 4, 8);
    const auto crc = static_cast<std::uint32_t>(GetLE(Bytes.data() + at + 12, 4));
    // Compared against the bytes left rather than computing at + BlockHead + size, which a huge
    // size could overflow. With 10 bytes after the head, a size of 11 is incomplete.
    if (size > Bytes.size() - at - BlockHead) {
      contents.Problem = "it ends in an incomplete part";
      return false;
    }
    Payload = Bytes.substr(at + BlockHead, static_cast<std::size_t>(size));
    if (Checksum(Kind, size, Payload) != crc) {
      contents.Problem = "a part of it is damaged";
      return false;
    }
    // at moves only past a block that checked out, so it always lies on a block boundary, and
    // UsableSize taken from it does too.
    at += BlockHead + static_cast<std::size_t>(size);
    return true;
  };
  char kind = 0;
  std::string_view payload;
  // The first block has to be a checksummed header of at most 64 KiB; otherwise the whole file is
  // refused rather than partly read.
  if (!next(kind, payload) || kind != static_cast<char>(TQVJournalBlock::Header) ||
      payload.size() > MaxHeader)
    throw EQVError("its header is damaged");
  try {
    ParseHeader(payload, contents.Header);
  } catch (const EQVError& error) {
    throw EQVError(std::string("its header is damaged (") + error.what() + ")");
  }
  contents.UsableSize = at;
  contents.Problem.clear();
  const bool sealed = !contents.Header.Seal.empty();
  if (sealed) {
    try {
      // Locked when no key was given or the key fails the key check. A Seal that cannot be read
      // throws rather than counting as locked.
      contents.Locked = !Key || !KeyFits(JournalSealHeader(contents.Header), Key->Key);
    } catch (const EQVError& error) {
      throw EQVError(std::string("its protection is damaged (") + error.what() + ")");
    }
    if (!contents.Locked) contents.Key = Key;
  }
  // Unsealed payloads go into a deque, whose push_back leaves earlier elements in place, so the
  // views in Records and Base stay valid. The shared_ptr keeps them alive with every copy of the
  // contents.
  auto opened = std::make_shared<std::deque<std::string>>();
  contents.Opened = opened;
  // Counts blocks after the header, the first being 1, matching the header's place 0 used when the
  // blocks were sealed.
  std::size_t number = 0;
  // Record blocks since the last commit. They join Records only when a commit closes them, so the
  // records of an unfinished segment are dropped.
  std::vector<std::string_view> pending;
  bool first = true;
  while (next(kind, payload)) {
    ++number;
    // A protected journal's records and commits are sealed; read without the key, only
    // its commits are counted.
    if (sealed && kind != static_cast<char>(TQVJournalBlock::Base)) {
      // Without the key, commits are still counted and UsableSize advanced, so a locked journal
      // tells how many changes it holds.
      if (contents.Locked) {
        if (kind == static_cast<char>(TQVJournalBlock::Commit)) {
          ++contents.Commits;
          contents.UsableSize = at;
        }
        first = false;
        continue;
      }
      // The key already passed KeyFits, so a failure here means a damaged block or one not at the
      // place it was sealed for.
      std::optional<std::string> plain = OpenBox(Key->Key, payload, BlockBinding(kind, number));
      if (!plain) {
        contents.Problem = "a part of it is damaged";
        break;
      }
      opened->push_back(std::move(*plain));
      payload = opened->back();
    }
    const bool base = kind == static_cast<char>(TQVJournalBlock::Base);
    // A base is taken only as the first block after the header, and only when the header announces
    // one; a base block anywhere else falls through to "not understood".
    if (base && first && contents.Header.HasBase) {
      contents.Base = payload;
      contents.UsableSize = at;
    } else if (kind == static_cast<char>(TQVJournalBlock::Records)) {
      pending.push_back(payload);
    } else if (kind == static_cast<char>(TQVJournalBlock::Commit)) {
      try {
        // A commit that cannot be read ends reading; the records before it stay in pending and are
        // never added.
        ParseCommit(payload, contents.Commit);
      } catch (const EQVError& error) {
        contents.Problem = error.what();
        break;
      }
      contents.Records.insert(contents.Records.end(), pending.begin(), pending.end());
      pending.clear();
      ++contents.Commits;
      contents.UsableSize = at;
    } else {
      contents.Problem = "it holds a part that is not understood";
      break;
    }
    first = false;
  }
  // A base that was never set has a null data pointer, while an empty base block still points into
  // Bytes. Problem is set only when nothing else was found first, so the earliest reason stays.
  if (contents.Header.HasBase && contents.Base.data() == nullptr && contents.Problem.empty())
    contents.Problem = "the copy of the document file is missing";
  if (contents.Header.HasBase && contents.Base.data() == nullptr) {
    // Changes without the file they change are of no use.
    contents.Commits = 0;
    contents.Records.clear();
  }
  return contents;
}
