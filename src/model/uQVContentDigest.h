// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a saved file must give back: the notes and every parameter of each (name and value, to
// the byte), in document order. Made once from the document in memory and once from the XML
// read back from the written file, the two must be equal before the file replaces the old one.

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string_view>

class TQVBaseData;

struct TQVContentDigest {
  std::size_t Notices = 0;
  std::size_t Parameters = 0;
  std::uint64_t Bytes = 0;  // of the parameters' names and values
  std::uint32_t Crc = 0;    // over the notes and parameters, in order
  std::uint64_t Length = 0; // of what the checksum covers, to join digests of parts
  bool operator==(const TQVContentDigest&) const = default;
};

// Builds a digest from the notes and parameters it is given in document order. Large (64 KiB):
// made on the heap.
class TQVDigestBuilder {
public:
  void Notice();
  void Parameter(std::string_view Name, std::string_view Value);
  // A note or a parameter is taken, anything else left out.
  void Object(const TQVBaseData& Object);
  TQVContentDigest Finish();
  // Begins a new digest.
  void Reset() {
    FDigest = {};
    FUsed = 0;
  }

private:
  static constexpr std::size_t BlockSize = 1 << 16;
  static constexpr std::size_t DirectSize = 256;
  TQVContentDigest FDigest;
  char FBlock[BlockSize];
  std::size_t FUsed = 0;
  // Feeds the checksum in few, large pieces: the many short names and marks are gathered first.
  void Flush();
  void Small(const char* Data, std::size_t Size);
  void Length(std::uint64_t Size);
};

// Top and everything below it.
TQVContentDigest DigestOfDocument(const TQVBaseData& Top);
// The "Notice", "NoticeRoot" and "Parameter" elements of Top and below it.
TQVContentDigest DigestOfXml(pugi::xml_node Top);
// The same, leaving out the first Skip elements in document order: a part of a document, read
// inside the elements that enclose it, names those elements once more in front.
TQVContentDigest DigestOfXmlPart(pugi::xml_node Top, std::size_t Skip);
// The digest of a document made of the parts First and then Second.
TQVContentDigest JoinDigests(const TQVContentDigest& First, const TQVContentDigest& Second);
