// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a saved file must give back: the notes and every parameter of each (name and value, to
// the byte), in document order. Made once from the document in memory and once from the XML
// read back from the written file, the two must be equal before the file replaces the old one.

#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>

class TQVBaseData;

struct TQVContentDigest {
  std::size_t Notices = 0;
  std::size_t Parameters = 0;
  std::uint64_t Bytes = 0; // of the parameters' names and values
  std::uint32_t Crc = 0;   // over the notes and parameters, in order
  bool operator==(const TQVContentDigest&) const = default;
};

// Top and everything below it.
TQVContentDigest DigestOfDocument(const TQVBaseData& Top);
// The "Notice", "NoticeRoot" and "Parameter" elements of Top and below it.
TQVContentDigest DigestOfXml(pugi::xml_node Top);
