// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/uQVPiecePacker.h"

#include "core/uQVError.h"
#include "model/uQVXmlParse.h"

#include <cstring>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <pugixml.hpp>

namespace {

void Compress(const std::string& Text, std::vector<unsigned char>& Out) {
  // Level 1 at its fastest wants a work area: one per thread, so threads share nothing.
  thread_local std::vector<unsigned char> work;
  work.resize(ISAL_DEF_LVL1_DEFAULT);
  // Stored blocks bound what incompressible text can grow to.
  Out.resize(Text.size() + Text.size() / 64 + 1024);
  isal_zstream stream{};
  isal_deflate_stateless_init(&stream);
  stream.level = 1;
  stream.level_buf = work.data();
  stream.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
  stream.gzip_flag = IGZIP_DEFLATE;
  // Byte-aligned, independent of what came before, and not the stream's last block: runs are
  // joined as they are, and any one of them can be copied into a later file.
  stream.flush = FULL_FLUSH;
  stream.end_of_stream = 0;
  stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(Text.data()));
  stream.avail_in = static_cast<std::uint32_t>(Text.size());
  stream.next_out = Out.data();
  stream.avail_out = static_cast<std::uint32_t>(Out.size());
  if (isal_deflate_stateless(&stream) != COMP_OK || stream.avail_in != 0)
    throw EQVError("compression failed");
  Out.resize(Out.size() - stream.avail_out);
}

// Inflates Packed into Out from Offset on; it must give exactly Text and end where it should.
void Expand(const std::vector<unsigned char>& Packed, const std::string& Text, std::string& Out,
            std::size_t Offset) {
  inflate_state state{};
  isal_inflate_init(&state);
  state.crc_flag = ISAL_DEFLATE;
  state.next_in = const_cast<std::uint8_t*>(Packed.data());
  state.avail_in = static_cast<std::uint32_t>(Packed.size());
  state.next_out = reinterpret_cast<std::uint8_t*>(Out.data() + Offset);
  // One byte more than the text tells a run that gives too much.
  state.avail_out = static_cast<std::uint32_t>(Text.size() + 1);
  const int result = isal_inflate(&state);
  if (result != ISAL_DECOMP_OK || state.avail_in != 0 || state.total_out != Text.size() ||
      state.block_state == ISAL_BLOCK_FINISH ||
      std::memcmp(Out.data() + Offset, Text.data(), Text.size()) != 0)
    throw EQVError("the written file does not read back");
}

} // namespace

TQVPackedPiece PackPiece(const TQVPieceText& Piece) {
  if (Piece.Text.size() > (std::uint64_t(1) << 31)) throw EQVError("a note is too large to save");
  TQVPackedPiece packed;
  Compress(Piece.Text, packed.Packed);
  packed.PackedCrc = libdeflate_crc32(0, packed.Packed.data(), packed.Packed.size());
  packed.Plain = Piece.Text.size();
  packed.Adler =
      isal_adler32(1, reinterpret_cast<const unsigned char*>(Piece.Text.data()), Piece.Text.size());

  // The text as the file gives it back, between the tags that make it a whole document.
  std::string whole;
  whole.reserve(Piece.Before.size() + Piece.Text.size() + 1 + Piece.After.size());
  whole = Piece.Before;
  whole.resize(Piece.Before.size() + Piece.Text.size() + 1);
  Expand(packed.Packed, Piece.Text, whole, Piece.Before.size());
  whole.resize(whole.size() - 1);
  whole += Piece.After;
  pugi::xml_document dom;
  try {
    ParseXmlInPlace(dom, whole.data(), whole.size());
  } catch (const EQVError&) {
    throw EQVError("the written file does not parse");
  }
  packed.Digest = DigestOfXmlPart(dom.document_element(), Piece.Enclosing);
  return packed;
}
