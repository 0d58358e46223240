// SPDX-License-Identifier: GPL-3.0-or-later
#include "rtf/uRtfControlWords.h"

#include <array>

namespace {

// Each row holds a control word's text without the backslash, the enum value returned for it, and
// its kind.
struct TEntry {
  // Matching is byte for byte, so case counts: "mmathPr" and "trftsWidth" are found only in
  // exactly that spelling.
  std::string_view Name;
  TRtfWord Word;
  TRtfWordKind Kind;
};

// Short names for the kinds, so that each entry stays on one line.
constexpr TRtfWordKind Symbol = TRtfWordKind::Symbol, Destination = TRtfWordKind::Destination,
                       Value = TRtfWordKind::Value, Document = TRtfWordKind::Document,
                       Character = TRtfWordKind::Character, Paragraph = TRtfWordKind::Paragraph,
                       Border = TRtfWordKind::Border, Table = TRtfWordKind::Table,
                       List = TRtfWordKind::List;

// Row order only decides which of two colliding names gets its home slot first. Lookups do not
// depend on it, because TTable places every row by its hash at compile time. The row count must
// stay below TableSize and fit the 16-bit slot index.
constexpr TEntry Words[] = {
    {"rtf", kwRtf, Document},
    {"fonttbl", kwFonttbl, Destination},
    {"colortbl", kwColortbl, Destination},
    {"stylesheet", kwStylesheet, Destination},
    {"info", kwInfo, Destination},
    {"listtable", kwListtable, Destination},
    {"listoverridetable", kwListoverridetable, Destination},
    {"pict", kwPict, Destination},
    {"fldinst", kwFldinst, Destination},
    {"fldrslt", kwFldrslt, Destination},
    {"field", kwField, Destination},
    {"pntext", kwPntext, Destination},
    {"listtext", kwListtext, Destination},
    {"pn", kwPn, Destination},
    {"pntxtb", kwPntxtb, Destination},
    {"pntxta", kwPntxta, Destination},
    {"header", kwHeader, Destination},
    {"headerl", kwHeaderl, Destination},
    {"headerr", kwHeaderr, Destination},
    {"headerf", kwHeaderf, Destination},
    {"footer", kwFooter, Destination},
    {"footerl", kwFooterl, Destination},
    {"footerr", kwFooterr, Destination},
    {"footerf", kwFooterf, Destination},
    {"footnote", kwFootnote, Destination},
    {"annotation", kwAnnotation, Destination},
    {"atnid", kwAtnid, Destination},
    {"atnauthor", kwAtnauthor, Destination},
    {"object", kwObject, Destination},
    {"objdata", kwObjdata, Destination},
    {"result", kwResult, Destination},
    {"nonshppict", kwNonshppict, Destination},
    {"shppict", kwShppict, Destination},
    {"background", kwBackground, Destination},
    {"shp", kwShp, Destination},
    {"shpinst", kwShpinst, Destination},
    {"sp", kwSp, Destination},
    {"sn", kwSn, Destination},
    {"sv", kwSv, Destination},
    {"shprslt", kwShprslt, Destination},
    {"list", kwList, Destination},
    {"listlevel", kwListlevel, Destination},
    {"listoverride", kwListoverride, Destination},
    {"leveltext", kwLeveltext, Destination},
    {"levelnumbers", kwLevelnumbers, Destination},
    {"listname", kwListname, Destination},
    {"listid", kwListid, List},
    {"ls", kwLs, List},
    {"ilvl", kwIlvl, List},
    {"levelnfc", kwLevelnfc, List},
    {"levelnfcn", kwLevelnfcn, List},
    {"levelstartat", kwLevelstartat, List},
    {"xe", kwXe, Destination},
    {"tc", kwTc, Destination},
    {"txe", kwTxe, Destination},
    {"generator", kwGenerator, Destination},
    {"themedata", kwThemedata, Destination},
    {"colorschememapping", kwColorschememapping, Destination},
    {"datastore", kwDatastore, Destination},
    {"latentstyles", kwLatentstyles, Destination},
    {"revtbl", kwRevtbl, Destination},
    {"rsidtbl", kwRsidtbl, Destination},
    {"xmlnstbl", kwXmlnstbl, Destination},
    {"mmathPr", kwMmathPr, Destination},
    {"pgdsctbl", kwPgdsctbl, Destination},
    {"userprops", kwUserprops, Destination},
    {"docvar", kwDocvar, Destination},
    {"template", kwTemplate, Destination},
    {"ftnsep", kwFtnsep, Destination},
    {"ftnsepc", kwFtnsepc, Destination},
    {"ftncn", kwFtncn, Destination},
    {"aftnsep", kwAftnsep, Destination},
    {"aftnsepc", kwAftnsepc, Destination},
    {"aftncn", kwAftncn, Destination},
    {"falt", kwFalt, Destination},
    {"panose", kwPanose, Destination},
    {"fontemb", kwFontemb, Destination},
    {"fontfile", kwFontfile, Destination},
    {"nonesttables", kwNonesttables, Destination},
    {"nesttableprops", kwNesttableprops, Destination},
    {"bkmkstart", kwBkmkstart, Destination},
    {"bkmkend", kwBkmkend, Destination},
    {"plain", kwPlain, Character},
    {"f", kwF, Character},
    {"fs", kwFs, Character},
    {"b", kwB, Character},
    {"i", kwI, Character},
    {"ul", kwUl, Character},
    {"ulnone", kwUlnone, Character},
    {"uld", kwUld, Character},
    {"uldash", kwUldash, Character},
    {"uldashd", kwUldashd, Character},
    {"uldashdd", kwUldashdd, Character},
    {"uldb", kwUldb, Character},
    {"ulth", kwUlth, Character},
    {"ulw", kwUlw, Character},
    {"ulwave", kwUlwave, Character},
    {"ulhwave", kwUlhwave, Character},
    {"ulldash", kwUlldash, Character},
    {"ulthd", kwUlthd, Character},
    {"ulthdash", kwUlthdash, Character},
    {"strike", kwStrike, Character},
    {"striked", kwStriked, Character},
    {"caps", kwCaps, Character},
    {"scaps", kwScaps, Character},
    {"super", kwSuper, Character},
    {"sub", kwSub, Character},
    {"nosupersub", kwNosupersub, Character},
    {"cf", kwCf, Character},
    {"cb", kwCb, Character},
    {"highlight", kwHighlight, Character},
    {"chcbpat", kwChcbpat, Character},
    {"v", kwV, Character},
    {"pard", kwPard, Paragraph},
    {"ql", kwQl, Paragraph},
    {"qc", kwQc, Paragraph},
    {"qr", kwQr, Paragraph},
    {"qj", kwQj, Paragraph},
    {"qd", kwQd, Paragraph},
    {"li", kwLi, Paragraph},
    {"ri", kwRi, Paragraph},
    {"fi", kwFi, Paragraph},
    {"lin", kwLin, Paragraph},
    {"rin", kwRin, Paragraph},
    {"sb", kwSb, Paragraph},
    {"sa", kwSa, Paragraph},
    {"sl", kwSl, Paragraph},
    {"slmult", kwSlmult, Paragraph},
    {"cbpat", kwCbpat, Paragraph},
    {"intbl", kwIntbl, Table},
    {"itap", kwItap, Table},
    {"pagebb", kwPagebb, Paragraph},
    {"brdrt", kwBrdrt, Border},
    {"brdrb", kwBrdrb, Border},
    {"brdrl", kwBrdrl, Border},
    {"brdrr", kwBrdrr, Border},
    {"box", kwBox, Border},
    {"brdrs", kwBrdrs, Border},
    {"brdrth", kwBrdrth, Border},
    {"brdrdb", kwBrdrdb, Border},
    {"brdrdot", kwBrdrdot, Border},
    {"brdrdash", kwBrdrdash, Border},
    {"brdrhair", kwBrdrhair, Border},
    {"brdrnone", kwBrdrnone, Border},
    {"brdrtriple", kwBrdrtriple, Border},
    {"brdrw", kwBrdrw, Border},
    {"brdrcf", kwBrdrcf, Border},
    {"pnlvlblt", kwPnlvlblt, List},
    {"pnlvlbody", kwPnlvlbody, List},
    {"pnlvlcont", kwPnlvlcont, List},
    {"pnlvl", kwPnlvl, List},
    {"pndec", kwPndec, List},
    {"pnucltr", kwPnucltr, List},
    {"pnlcltr", kwPnlcltr, List},
    {"pnucrm", kwPnucrm, List},
    {"pnlcrm", kwPnlcrm, List},
    {"pnstart", kwPnstart, List},
    {"trowd", kwTrowd, Table},
    {"cellx", kwCellx, Table},
    {"clmgf", kwClmgf, Table},
    {"clmrg", kwClmrg, Table},
    {"clvmgf", kwClvmgf, Table},
    {"clvmrg", kwClvmrg, Table},
    {"clcbpat", kwClcbpat, Table},
    {"clbrdrt", kwClbrdrt, Border},
    {"clbrdrl", kwClbrdrl, Border},
    {"clbrdrb", kwClbrdrb, Border},
    {"clbrdrr", kwClbrdrr, Border},
    {"trbrdrt", kwTrbrdrt, Border},
    {"trbrdrl", kwTrbrdrl, Border},
    {"trbrdrb", kwTrbrdrb, Border},
    {"trbrdrr", kwTrbrdrr, Border},
    {"trleft", kwTrleft, Table},
    {"trgaph", kwTrgaph, Table},
    {"cell", kwCell, Table},
    {"row", kwRow, Table},
    {"nestcell", kwNestcell, Table},
    {"nestrow", kwNestrow, Table},
    {"par", kwPar, Paragraph},
    {"line", kwLine, Paragraph},
    {"tab", kwTab, Paragraph},
    {"page", kwPage, Paragraph},
    {"sect", kwSect, Paragraph},
    {"emdash", kwEmdash, Symbol},
    {"endash", kwEndash, Symbol},
    {"bullet", kwBullet, Symbol},
    {"lquote", kwLquote, Symbol},
    {"rquote", kwRquote, Symbol},
    {"ldblquote", kwLdblquote, Symbol},
    {"rdblquote", kwRdblquote, Symbol},
    {"emspace", kwEmspace, Symbol},
    {"enspace", kwEnspace, Symbol},
    {"qmspace", kwQmspace, Symbol},
    {"zwj", kwZwj, Symbol},
    {"zwnj", kwZwnj, Symbol},
    {"ltrmark", kwLtrmark, Symbol},
    {"rtlmark", kwRtlmark, Symbol},
    {"zwbo", kwZwbo, Symbol},
    {"zwnbo", kwZwnbo, Symbol},
    {"column", kwColumn, Paragraph},
    {"u", kwU, Symbol},
    {"uc", kwUc, Symbol},
    {"bin", kwBin, Symbol},
    {"ansicpg", kwAnsicpg, Document},
    {"ansi", kwAnsi, Document},
    {"mac", kwMac, Document},
    {"pc", kwPc, Document},
    {"pca", kwPca, Document},
    {"deff", kwDeff, Document},
    {"fcharset", kwFcharset, Value},
    {"cpg", kwCpg, Value},
    {"red", kwRed, Value},
    {"green", kwGreen, Value},
    {"blue", kwBlue, Value},
    {"picw", kwPicw, Value},
    {"pich", kwPich, Value},
    {"picwgoal", kwPicwgoal, Value},
    {"pichgoal", kwPichgoal, Value},
    {"picscalex", kwPicscalex, Value},
    {"picscaley", kwPicscaley, Value},
    {"pngblip", kwPngblip, Value},
    {"jpegblip", kwJpegblip, Value},
    {"emfblip", kwEmfblip, Value},
    {"wmetafile", kwWmetafile, Value},
    {"dibitmap", kwDibitmap, Value},
    {"wbitmap", kwWbitmap, Value},
    {"macpict", kwMacpict, Value},
    {"pmmetafile", kwPmmetafile, Value},
    {"qvoverline", kwQvoverline, Character},
    {"expnd", kwExpnd, Character},
    {"expndtw", kwExpndtw, Character},
    {"keepn", kwKeepn, Paragraph},
    {"keep", kwKeep, Paragraph},
    {"qvnowrap", kwQvnowrap, Paragraph},
    {"tx", kwTx, Paragraph},
    {"tqc", kwTqc, Paragraph},
    {"tqr", kwTqr, Paragraph},
    {"tqdec", kwTqdec, Paragraph},
    {"tb", kwTb, Paragraph},
    {"brsp", kwBrsp, Border},
    {"rtlpar", kwRtlpar, Paragraph},
    {"ltrpar", kwLtrpar, Paragraph},
    {"clvertalt", kwClvertalt, Table},
    {"clvertalc", kwClvertalc, Table},
    {"clvertalb", kwClvertalb, Table},
    {"qvhr", kwQvhr, Paragraph},
    {"qvhrw", kwQvhrw, Paragraph},
    {"qvhrpct", kwQvhrpct, Paragraph},
    {"brdrthtnsg", kwBrdrthtnsg, Border},
    {"brdrthtnmg", kwBrdrthtnmg, Border},
    {"brdrthtnlg", kwBrdrthtnlg, Border},
    {"brdrtnthsg", kwBrdrtnthsg, Border},
    {"brdrtnthmg", kwBrdrtnthmg, Border},
    {"brdrtnthlg", kwBrdrtnthlg, Border},
    {"trftsWidth", kwTrftsWidth, Table},
    {"trwWidth", kwTrwWidth, Table},
    {"clftsWidth", kwClftsWidth, Table},
    {"clwWidth", kwClwWidth, Table},
};

// The key of a name: its length and its first two and last two letters, mixed. Names that
// share a key (few do) are told apart by the full compare after it.
constexpr std::uint32_t Hash(const char* Name, std::size_t Length) {
  // Positions past the end read as 0, so a one-letter name like "b" gets 0 for its second letter
  // instead of reading past the view.
  const auto at = [&](std::size_t i) -> std::uint64_t {
    return i < Length ? static_cast<unsigned char>(Name[i]) : 0;
  };
  // Bits 0-7 hold the length, 8-15 the first letter, 16-23 the second, 24-31 the second-to-last
  // and 32-39 the last. For "par" these are 3, 'p', 'a', 'a', 'r'. For a one-letter name the
  // second-to-last is 0 and the last repeats the first. Letters in between play no part in the
  // key.
  const std::uint64_t key = Length | at(0) << 8 | at(1) << 16 |
                            (Length >= 2 ? at(Length - 2) : 0) << 24 |
                            (Length >= 1 ? at(Length - 1) : 0) << 32;
  // The packed key is multiplied by a fixed odd 64-bit constant, and bits 32-63 of the wrapped
  // product are kept. Every packed field then affects the low bits that pick the slot.
  return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 32);
}

// TableSize must be a power of two, because slots are picked with h & (TableSize - 1). With fewer
// rows than slots, every probe sequence reaches an empty slot, so both probing loops end.
constexpr std::size_t TableSize = 1024;

struct TSlot {
  // Keeping the full 32-bit hash lets most wrong slots be rejected by an integer compare before
  // any text is read.
  std::uint32_t Hash = 0;
  std::uint16_t Entry = 0; // index into Words plus one, 0 for empty
  // Rows longer than 255 characters would not fit here; together with the hash, the length screens
  // out nearly all wrong slots.
  std::uint8_t Length = 0;
};

struct TTable {
  std::array<TSlot, TableSize> Slots{};
  // The constructor does open addressing with linear probing, and the compiler runs it because the
  // table object is constexpr.
  constexpr TTable() {
    for (std::size_t i = 0; i < std::size(Words); ++i) {
      const std::uint32_t h = Hash(Words[i].Name.data(), Words[i].Name.size());
      std::size_t slot = h & (TableSize - 1);
      // An occupied slot moves the row to the next one, wrapping from 1023 to 0. For example,
      // "brdrthtnsg" and "brdrtnthsg" have the same length and the same first and last two
      // letters, so they share a key and a hash. The later row in Words takes the next free slot
      // after the earlier one.
      while (Slots[slot].Entry)
        slot = (slot + 1) & (TableSize - 1);
      Slots[slot] = {h, static_cast<std::uint16_t>(i + 1),
                     static_cast<std::uint8_t>(Words[i].Name.size())};
    }
  }
};

// The index is built during compilation, so lookups need no start-up work and no lock.
constexpr TTable Index;

} // namespace

TRtfControlWord LookupControlWord(std::string_view Name) {
  // No row is this long, and the 8-bit slot length could not match it, so longer names are refused
  // before hashing.
  if (Name.size() > 255) return {};
  const std::uint32_t h = Hash(Name.data(), Name.size());
  // Probing starts at the home slot and follows the same path the constructor used when placing
  // rows. Reaching an empty slot means the name is not in the table.
  for (std::size_t slot = h & (TableSize - 1); Index.Slots[slot].Entry;
       slot = (slot + 1) & (TableSize - 1)) {
    const TSlot& s = Index.Slots[slot];
    // A hash or length mismatch means another name's slot, so probing goes on.
    if (s.Hash != h || s.Length != Name.size()) continue;
    const char* known = Words[s.Entry - 1].Name.data();
    std::size_t i = 0;
    // The lengths are equal here, so indexing the known name up to Name.size() stays inside that
    // row's name.
    while (i < Name.size() && known[i] == Name[i])
      ++i;
    // For the colliding pair above, the first slot tried fails at the sixth letter ('h' against
    // 'n'), and the loop goes on to the next slot.
    if (i == Name.size()) return {Words[s.Entry - 1].Word, Words[s.Entry - 1].Kind};
  }
  // An unknown name gets the default-constructed TRtfControlWord.
  return {};
}
