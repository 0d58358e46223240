// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/dialogs/uRvUnicodeBlocks.h"

#include "qtkit/uRvTexts.h"

#include <QChar>
#include <algorithm>
#include <array>

namespace {

// A choice of blocks for notes: scripts of Europe and a few beyond, punctuation, symbols,
// mathematics, shapes and pictographs, and the private use area that symbol fonts fill.
constexpr std::array<TRvUnicodeBlock, 56> Blocks = {{
    {0x0000, 0x007F},   {0x0080, 0x00FF},   {0x0100, 0x017F},   {0x0180, 0x024F},
    {0x0250, 0x02AF},   {0x02B0, 0x02FF},   {0x0300, 0x036F},   {0x0370, 0x03FF},
    {0x0400, 0x04FF},   {0x0500, 0x052F},   {0x0530, 0x058F},   {0x0590, 0x05FF},
    {0x0600, 0x06FF},   {0x0900, 0x097F},   {0x0E00, 0x0E7F},   {0x10A0, 0x10FF},
    {0x1E00, 0x1EFF},   {0x1F00, 0x1FFF},   {0x2000, 0x206F},   {0x2070, 0x209F},
    {0x20A0, 0x20CF},   {0x20D0, 0x20FF},   {0x2100, 0x214F},   {0x2150, 0x218F},
    {0x2190, 0x21FF},   {0x2200, 0x22FF},   {0x2300, 0x23FF},   {0x2400, 0x243F},
    {0x2460, 0x24FF},   {0x2500, 0x257F},   {0x2580, 0x259F},   {0x25A0, 0x25FF},
    {0x2600, 0x26FF},   {0x2700, 0x27BF},   {0x27C0, 0x27EF},   {0x27F0, 0x27FF},
    {0x2800, 0x28FF},   {0x2900, 0x297F},   {0x2980, 0x29FF},   {0x2A00, 0x2AFF},
    {0x2B00, 0x2BFF},   {0x2C60, 0x2C7F},   {0x2E00, 0x2E7F},   {0x3000, 0x303F},
    {0x3040, 0x309F},   {0x30A0, 0x30FF},   {0x4E00, 0x9FFF},   {0xAC00, 0xD7AF},
    {0xE000, 0xF8FF},   {0xFB00, 0xFB4F},   {0xFF00, 0xFFEF},   {0x1D400, 0x1D7FF},
    {0x1F100, 0x1F1FF}, {0x1F300, 0x1F5FF}, {0x1F600, 0x1F64F}, {0x1F900, 0x1F9FF},
}};

} // namespace

// The span views a static constexpr array, so it stays valid for the whole run.
std::span<const TRvUnicodeBlock> RvUnicodeBlocks() {
  return Blocks;
}

// The first code is padded to four hexadecimal digits and then upper-cased. Example: 0xE000 gives
// "NUE000", and 0x300 gives "NU0300".
QString RvUnicodeBlockName(const TRvUnicodeBlock& Block) {
  const QString key =
      QStringLiteral("NU%1").arg(static_cast<uint>(Block.First), 4, 16, QLatin1Char('0')).toUpper();
  return RvText("SymbolDialog", key.toStdString());
}

// upper_bound finds the first block whose First exceeds Code; since the blocks are sorted and do
// not overlap, only the block before it can hold Code. Example: 0x0700 lands after index 12,
// {0x0600, 0x06FF}; 0x0700 > 0x06FF, so the result is -1.
int RvUnicodeBlockOf(char32_t Code) {
  const auto it =
      std::upper_bound(Blocks.begin(), Blocks.end(), Code,
                       [](char32_t C, const TRvUnicodeBlock& B) { return C < B.First; });
  if (it == Blocks.begin()) return -1;
  const auto block = it - 1;
  return Code <= block->Last ? static_cast<int>(block - Blocks.begin()) : -1;
}

bool RvIsInsertableSymbol(char32_t Code) {
  // Anything above the last Unicode code point is refused before QChar is asked about it.
  if (Code > 0x10FFFF) return false;
  if (Code == QChar::ObjectReplacementCharacter || Code == QChar::LineSeparator ||
      Code == QChar::ParagraphSeparator || Code == QChar::ReplacementCharacter)
    return false;
  // Rejects 0xFDD0 to 0xFDEF, and every code whose low 16 bits are FFFE or FFFF. The mask clears
  // bit 0, so 0x2FFFE and 0x2FFFF both give 0xFFFE.
  if ((Code >= 0xFDD0 && Code <= 0xFDEF) || (Code & 0xFFFE) == 0xFFFE) return false;
  // The category test comes last, after the cheaper range tests.
  switch (QChar::category(Code)) {
  case QChar::Other_Control:
  case QChar::Other_Surrogate:
  case QChar::Other_NotAssigned:
    return false;
  default:
    return true;
  }
}
