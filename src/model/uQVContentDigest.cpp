// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVContentDigest.h"

#include "model/uQVBaseData.h"

#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <string_view>
#include <vector>
#include <zlib.h>

// Each note adds one mark byte to the checksum, so moving a note among the parameters changes the
// checksum even when the counts stay the same.
void TQVDigestBuilder::Notice() {
  ++FDigest.Notices;
  Small("N", 1);
}

// The bytes fed are the mark "P", the name's length, the name, the value's length and the value.
// Bytes counts only the name and the value, so a name of 3 and a value of 4 add 7.
void TQVDigestBuilder::Parameter(std::string_view Name, std::string_view Value) {
  ++FDigest.Parameters;
  FDigest.Bytes += Name.size() + Value.size();
  Small("P", 1);
  // Lengths first, so that no two different pairs feed the same bytes.
  Length(Name.size());
  Small(Name.data(), Name.size());
  Length(Value.size());
  // A long value goes to the checksum as it stands rather than copied first.
  if (Value.size() >= DirectSize) {
    // The gathered bytes must reach the checksum before the value does, or the order would not be
    // kept. For example, a value of 300 bytes (at least DirectSize) goes in directly, while one of
    // 255 is gathered.
    Flush();
    FDigest.Length += Value.size();
    FDigest.Crc = libdeflate_crc32(FDigest.Crc, Value.data(), Value.size());
  } else {
    Small(Value.data(), Value.size());
  }
}

void TQVDigestBuilder::Object(const TQVBaseData& Object) {
  if (Object.IsNotice()) {
    Notice();
  } else if (Object.IsParameterLike() && !Object.IsList()) {
    const auto& parameter = static_cast<const TQVParameter&>(Object);
    Parameter(parameter.Name, parameter.Value);
  }
}

TQVContentDigest TQVDigestBuilder::Finish() {
  Flush();
  return FDigest;
}

void TQVDigestBuilder::Flush() {
  // Length grows by what the checksum has just covered, so JoinDigests can use it.
  FDigest.Length += FUsed;
  FDigest.Crc = libdeflate_crc32(FDigest.Crc, FBlock, FUsed);
  FUsed = 0;
}

void TQVDigestBuilder::Small(const char* Data, std::size_t Size) {
  // When the piece would overrun the block, the block is flushed first. For example, with FUsed
  // 65530 and Size 8, the block is flushed and the 8 bytes are copied at 0.
  if (FUsed + Size > BlockSize) Flush();
  // A piece larger than the whole block cannot be gathered, so it goes straight to the checksum
  // after the flush above.
  if (Size > BlockSize) {
    FDigest.Length += Size;
    FDigest.Crc = libdeflate_crc32(FDigest.Crc, Data, Size);
    return;
  }
  std::memcpy(FBlock + FUsed, Data, Size);
  FUsed += Size;
}

void TQVDigestBuilder::Length(std::uint64_t Size) {
  char bytes[8];
  // The lowest byte comes first, at a fixed width of eight bytes on any host. For example, 5
  // becomes 05 followed by seven zero bytes.
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<char>(Size >> (8 * i));
  Small(bytes, sizeof bytes);
}

TQVContentDigest DigestOfDocument(const TQVBaseData& Top) {
  // The builder is made on the heap because it holds the 64 KiB block.
  auto builder = std::make_unique<TQVDigestBuilder>();
  // Document order, as the writer goes.
  std::vector<const TQVBaseData*> pending{&Top};
  while (!pending.empty()) {
    const TQVBaseData* object = pending.back();
    pending.pop_back();
    builder->Object(*object);
    // Children are pushed last first, so the first child is popped next and the walk runs in
    // pre-order.
    for (auto it = object->Children.Raw().rbegin(); it != object->Children.Raw().rend(); ++it)
      pending.push_back(it->get());
  }
  return builder->Finish();
}

TQVContentDigest DigestOfXml(pugi::xml_node Top) {
  return DigestOfXmlPart(Top, 0);
}

TQVContentDigest DigestOfXmlPart(pugi::xml_node Top, std::size_t Skip) {
  auto builder = std::make_unique<TQVDigestBuilder>();
  // Document order without recursion: files may nest deeper than the stack allows.
  pugi::xml_node node = Top;
  while (node) {
    // Skipped elements are still descended into; Skip counts Top itself as the first element.
    if (node.type() == pugi::node_element && Skip > 0) {
      --Skip;
    } else if (node.type() == pugi::node_element) {
      const char* name = node.name();
      if (std::strcmp(name, "Notice") == 0 || std::strcmp(name, "NoticeRoot") == 0) {
        builder->Notice();
      } else if (std::strcmp(name, "Parameter") == 0) {
        builder->Parameter(node.attribute("Name").value(), node.attribute("Value").value());
      }
    }
    // The walk goes down to the first child if there is one, else climbs to the nearest ancestor
    // with a next sibling. It stops at Top, so Top's own siblings are never visited.
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != Top && !node.next_sibling())
      node = node.parent();
    if (!node || node == Top) break;
    node = node.next_sibling();
  }
  return builder->Finish();
}

TQVContentDigest JoinDigests(const TQVContentDigest& First, const TQVContentDigest& Second) {
  TQVContentDigest joined;
  joined.Notices = First.Notices + Second.Notices;
  joined.Parameters = First.Parameters + Second.Parameters;
  joined.Bytes = First.Bytes + Second.Bytes;
  // crc32_combine needs the length of the second part only; the counts and lengths simply add.
  joined.Crc = static_cast<std::uint32_t>(
      crc32_combine(First.Crc, Second.Crc, static_cast<z_off_t>(Second.Length)));
  joined.Length = First.Length + Second.Length;
  return joined;
}
