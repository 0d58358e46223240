// SPDX-License-Identifier: GPL-3.0-or-later
// Control words that stand for text, or say how the text that follows is read. They keep the
// pending text run going: no flush, whatever the destination.

#include "rtf/uRtfParser.h"

#include <algorithm>

namespace RtfReading {

void TParser::SymbolWord(TRtfWord Word, bool HasParam, int Param) {
  switch (Word) {
  case kwU:
    Unicode(Param);
    return;
  case kwEmdash:
    CodePoint(0x2014);
    return;
  case kwEndash:
    CodePoint(0x2013);
    return;
  case kwBullet:
    CodePoint(0x2022);
    return;
  case kwLquote:
    CodePoint(0x2018);
    return;
  case kwRquote:
    CodePoint(0x2019);
    return;
  case kwLdblquote:
    CodePoint(0x201C);
    return;
  case kwRdblquote:
    CodePoint(0x201D);
    return;
  case kwEmspace:
    CodePoint(0x2003);
    return;
  case kwEnspace:
    CodePoint(0x2002);
    return;
  case kwQmspace:
    CodePoint(0x2005);
    return;
  case kwZwj:
    CodePoint(0x200D);
    return;
  case kwZwnj:
    CodePoint(0x200C);
    return;
  case kwLtrmark:
    CodePoint(0x200E);
    return;
  case kwRtlmark:
    CodePoint(0x200F);
    return;
  case kwZwbo:
    CodePoint(0x200B);
    return;
  case kwZwnbo:
    CodePoint(0x2060);
    return;
  case kwUc:
    Cur().Uc = static_cast<std::uint8_t>(std::clamp(Param, 0, MaxUnicodeSkip));
    return;
  case kwBin:
    Binary(HasParam ? Param : 0);
    return;
  default:
    return;
  }
}

} // namespace RtfReading
