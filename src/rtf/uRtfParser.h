// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The RTF reader's parser, private to rtf/: uRtfReader.cpp tokenises and emits what it reads,
// and each kind of control word is handled in a file of its own (uRtfDispatch*.cpp).

#include "rtf/uRtfCodePage.h"
#include "rtf/uRtfControlWords.h"
#include "rtf/uRtfSink.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace RtfReading {

// Caps on what one document may declare; beyond them further entries are ignored.
inline constexpr std::size_t MaxFonts = 4096;
inline constexpr std::size_t MaxColors = 65536;
inline constexpr std::size_t MaxLists = 1024;
inline constexpr std::size_t MaxOverrides = 4096;
inline constexpr std::size_t MaxCells = 256;
inline constexpr std::size_t MaxFields = 32;
inline constexpr std::size_t MaxFieldInstruction = 8192;
inline constexpr std::size_t MaxFontName = 256;
inline constexpr std::size_t MaxLevelText = 64;
inline constexpr std::size_t MaxShapeText = 64;
inline constexpr std::size_t MaxTabs = 64;
// Lengths beyond 22 inches (the largest page) are taken as 22 inches.
inline constexpr int MaxTwips = 31680;
inline constexpr int MaxUnicodeSkip = 255;

enum TDest : std::uint8_t {
  dNormal,
  dSkip,
  dFontTable,
  dColorTable,
  dListTable,
  dList,
  dListLevel,
  dLevelText,
  dOverrideTable,
  dOverride,
  dPict,
  dField,
  dFieldInst,
  dBackground,
  dShapeName,
  dShapeValue,
  dPn,
};

struct TState {
  TRtfCharFormat Char;
  TRtfParaFormat Para;
  TDest Dest = dNormal;
  std::uint8_t Uc = 1;
  int CodePage = 0; // of the current font; 0: the document's
};

enum TBorderTarget : std::uint8_t { btNone, btPara, btParaBox, btCell, btRow };

struct TField {
  std::size_t Depth; // stack size of the \field group
  std::string Instruction;
  bool Result = false;
  bool Link = false;
};

class TParser {
public:
  TParser(std::string_view Rtf, TRtfSink& Sink)
      : FPos(Rtf.data()), FEnd(Rtf.data() + Rtf.size()), FSink(Sink) {}

  void Run();
  void RunPlainText(std::string_view Text);

private:
  const char* FPos;
  const char* FEnd;
  TRtfSink& FSink;
  TRtfTables FTables;
  std::vector<TState> FStack;
  std::size_t FOverflow = 0;
  bool FDone = false;

  std::string FText;
  std::uint32_t FHighSurrogate = 0;
  int FSkipChars = 0;
  bool FStar = false;
  bool FParaHasContent = false;
  bool FPageBreakPending = false;

  TRtfCodePageDecoder FDecoder;
  int FAnsiCodePage = 1252;
  bool FHaveAnsiCodePage = false;

  // Font numbers below 1024 are found directly; the vector grows with the numbers used.
  std::vector<int> FFontByNumber;
  int FDefaultFontNumber = 0;
  int FCurrentFont = -1;
  bool FFontNameDone = false;

  int FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorSet = false;

  int FCurrentList = -1;
  int FLevelCount = 0;
  int FCurrentLevel = -1;
  bool FLevelSymbolFont = false;
  std::vector<std::uint32_t> FLevelText;
  TRtfListOverride FOverride;

  TRtfPicture FPicture;
  std::size_t FPictDepth = 0;
  bool FInPict = false;
  int FNibble = -1;

  std::vector<TField> FFields;
  bool FLinkOpen = false;

  std::string FShapeName, FShapeValue;
  bool FBackgroundPict = false;             // the picture being read is the document's background
  TRtfTabKind FTabKind = TRtfTabKind::Left; // of the next \tx
  std::size_t FPnTarget = 0;

  TRtfRowFormat FRow;
  TRtfCell FCell;
  bool FInRow = false;
  bool FInTable = false;
  TBorderTarget FBorderTarget = btNone;
  TRtfSide FBorderSide = rsTop;

  TState& Cur() { return FStack.back(); }
  const TState& Cur() const { return FStack.back(); }

  // Tokens and text (uRtfReader.cpp).
  void OpenGroup();
  void CloseGroup();
  void Control();
  void HandleWord(TRtfControlWord Word, bool HasParam, int Param);
  void HandleSymbol(char Symbol);
  void TextBytes();
  void DestByte(unsigned char Byte, bool Escaped);
  void CodePoint(std::uint32_t Code);
  void Unicode(int Param);
  void Binary(int Length);
  void SkipGroup();
  void SetDest(TDest Dest);

  // What the sink is told (uRtfReader.cpp).
  void Flush();
  void DropHighSurrogate();
  void Context();
  void EndTable();
  void EndParagraph();
  void EndCell();
  void EndRow();
  void Tab();
  void LineBreak();
  void EmitPicture();
  void Finish();

  int FontIndex(int Number) const;
  std::int32_t Color(int Index) const;
  int CodePageOf(int FontIndex) const;
  int EffectiveCodePage() const { return Cur().CodePage ? Cur().CodePage : FAnsiCodePage; }
  void Decode(unsigned char Byte, int CodePage, std::string& Out) {
    FDecoder.Select(CodePage);
    FDecoder.Decode(Byte, Out);
  }

  // Control words by kind, each kind in its file.
  void SymbolWord(TRtfWord Word, bool HasParam, int Param);    // uRtfDispatchSymbol.cpp
  void CharacterWord(TRtfWord Word, bool HasParam, int Param); // uRtfDispatchCharacter.cpp
  void ParagraphWord(TRtfWord Word, bool HasParam, int Param); // uRtfDispatchParagraph.cpp
  void BorderWord(TRtfWord Word, int Param);                   // uRtfDispatchParagraph.cpp
  void TableWord(TRtfWord Word, int Param);                    // uRtfDispatchTable.cpp
  void ListWord(TRtfWord Word, int Param);                     // uRtfDispatchList.cpp
  void DocumentWord(TRtfWord Word, int Param);                 // uRtfDispatchDestination.cpp

  // Destinations (uRtfDispatchDestination.cpp).
  static bool ReadsStarred(TRtfWord Word);
  void BackgroundWord(TRtfWord Word, bool Starred);
  void OpenDestination(TRtfWord Word);
  void InDestinationWord(TRtfWord Word, int Param);
  void GroupEnded(TDest Dest);
  void FinishFontTable();
  void FieldResult();
  void EndField();

  // Lists (uRtfDispatchList.cpp).
  void OpenListDestination(TRtfWord Word);
  void InListWord(TRtfWord Word, int Param);
  void FinishLevelText();

  // Borders (uRtfDispatchParagraph.cpp).
  TRtfBorder* Border(TRtfSide Side);
  void ForBorders(void (*Apply)(TRtfBorder&, int), int Value);
  void ParaBorder(TRtfSide Side, TBorderTarget Target) {
    FBorderTarget = Target;
    FBorderSide = Side;
  }
};

} // namespace RtfReading
