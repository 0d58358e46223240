// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/uRtfWriter.h"

#include "richtext/uRtfTextProperties.h"
#include "richtext/uRvParagraphBorders.h"
#include "rtf/uRtfFieldInstruction.h"
#include "rtf/uRtfFormat.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// The text width that tables without fixed column widths share: 6.5 inches.
constexpr int TextWidthTwips = 9360;
constexpr int ListIndentTwips = 360;

// Converts document pixels to twips at 15 per pixel, rounding to the nearest: 10.5 pixels give
// 157.5, which is written as 158.
int Twips(qreal Pixels) {
  return static_cast<int>(std::lround(Pixels * RtfText::TwipsPerPixel));
}

// Maps Qt's frame border styles to RTF border words. Any style not listed here, solid among them,
// becomes the single line \brdrs.
const char* BorderWord(QTextFrameFormat::BorderStyle Style) {
  switch (Style) {
  case QTextFrameFormat::BorderStyle_None:
    return "\\brdrnone";
  case QTextFrameFormat::BorderStyle_Double:
    return "\\brdrdb";
  case QTextFrameFormat::BorderStyle_Dotted:
    return "\\brdrdot";
  case QTextFrameFormat::BorderStyle_Dashed:
    return "\\brdrdash";
  default:
    return "\\brdrs";
  }
}

// Does the same for the reader's border styles, which paragraph borders keep as ints. Any value
// not listed becomes \brdrs.
const char* BorderWord(TRtfBorderStyle Style) {
  switch (Style) {
  case TRtfBorderStyle::Double:
    return "\\brdrdb";
  case TRtfBorderStyle::Dotted:
    return "\\brdrdot";
  case TRtfBorderStyle::Dashed:
    return "\\brdrdash";
  case TRtfBorderStyle::ThickThin:
    return "\\brdrthtnsg";
  case TRtfBorderStyle::ThinThick:
    return "\\brdrtnthsg";
  case TRtfBorderStyle::None:
    return "\\brdrnone";
  default:
    return "\\brdrs";
  }
}

// A picture as RTF: PNG or JPEG bytes, their size in pixels and the size to show, in pixels.
std::string PictureGroup(const QByteArray& Data, bool Jpeg, QSize Pixels, QSizeF Shown) {
  // \picw and \pich carry the encoded size in pixels. The goal words carry the shown size in
  // twips, so a picture shown at 100 pixels gets \picwgoal1500.
  std::string text = Jpeg ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
  text += "\\picw" + std::to_string(Pixels.width()) + "\\pich" + std::to_string(Pixels.height());
  text += "\\picwgoal" + std::to_string(Twips(Shown.width())) + "\\pichgoal" +
          std::to_string(Twips(Shown.height()));
  // Each byte becomes two lower-case hex digits, high half first: byte 0x3C gives "3c".
  static const char digits[] = "0123456789abcdef";
  // Reserves two digits per byte, plus two characters for each line break written every 64 bytes,
  // plus the closing brace.
  text.reserve(text.size() + static_cast<std::size_t>(Data.size()) * 2 + Data.size() / 32 + 4);
  for (qsizetype i = 0; i < Data.size(); ++i) {
    // A line break goes before every 64 bytes, the first one included, so the data starts on its
    // own line and each line holds 128 digits. RTF readers skip line breaks inside hex data.
    if (i % 64 == 0) text += "\r\n";
    const auto byte = static_cast<unsigned char>(Data[i]);
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  text += "}";
  return text;
}

// Describes one QTextList as the list tables write it. Number is the \ls from 1, in the order
// lists are first met. ListId is that number plus 1000. Level comes from the Qt indent.
struct TListEntry {
  int Number; // \ls
  int ListId; // \listid
  int Level;  // \ilvl
  QTextListFormat Format;
};

// Writes the body first into FBody, filling the font, colour and list tables as runs and
// paragraphs use them. Only then does it build the header from those tables, so every \f, \cf and
// \ls index in the body has an entry. Header must therefore run after Frame.
class TWriter {
public:
  // Font 0 is the document's default family, matching \deff0 in the header. A default font set in
  // pixels reports a point size of -1, so 12 points is used then.
  explicit TWriter(const QTextDocument& Document) : FDocument(Document) {
    FDefaultFamily = Document.defaultFont().family();
    FDefaultSize = Document.defaultFont().pointSizeF();
    if (FDefaultSize <= 0) FDefaultSize = 12;
    FFonts.push_back(FDefaultFamily);
  }
  std::string Write();

private:
  const QTextDocument& FDocument;
  QString FDefaultFamily;
  qreal FDefaultSize;
  // The font table; an entry's index is its \f number.
  std::vector<QString> FFonts;
  // The colour table without RTF's automatic entry 0, so the colour at index i is written as i +
  // 1. Alpha is masked off.
  std::vector<QRgb> FColors;
  std::vector<TListEntry> FLists;
  // Gives every paragraph of one QTextList the same entry, and so the same \ls.
  std::map<const QTextList*, std::size_t> FListIndex;
  std::string FBody;
  // RTF has no word for a break after a paragraph. A break-after is therefore carried here and
  // written as \pagebb on the next paragraph.
  bool FBreakPending = false;

  int Font(const QString& Family);
  int Color(const QColor& Value);
  const TListEntry& List(const QTextList* List);

  void Put(const char* Text) { FBody += Text; }
  // Appends the word and its decimal value with no space. A following backslash, or the space
  // written before text, ends the word.
  void Put(const char* Word, long long Value) {
    FBody += Word;
    FBody += std::to_string(Value);
  }
  void Escaped(const QString& Text, std::string& Out) const;
  void Escaped(const QString& Text) { Escaped(Text, FBody); }

  void Frame(const QTextFrame* Frame);
  void FlatBlocks(const QTextFrame* Frame, std::vector<QTextBlock>& Blocks) const;
  void Paragraph(const QTextBlock& Block, bool InTable, const char* End);
  void ParagraphFormat(const QTextBlock& Block);
  void CharFormat(const QTextCharFormat& Format);
  void Runs(const QTextBlock& Block);
  void Picture(const QTextImageFormat& Format);
  void Table(const QTextTable* Table);
  void CellBorder(const char* Side, const QTextTableCellFormat& Cell, int SideIndex,
                  const QTextTableFormat& TableFormat);
  std::string Header();
  std::string Background() const;
};

// Writes the document's background as a background shape group. The colour becomes a fill colour,
// the picture a fill blip. With neither, it returns an empty string and the header gets no
// background.
std::string TWriter::Background() const {
  const QTextFrameFormat root = FDocument.rootFrame()->frameFormat();
  const bool color =
      root.hasProperty(QTextFormat::BackgroundBrush) && root.background().style() != Qt::NoBrush;
  const QImage picture = root.property(RtfText::BackgroundImage).value<QImage>();
  const int place = root.intProperty(RtfText::BackgroundPosition);
  // A picture counts only with a placement from bpCentered to bpBottomRight. An unset position
  // reads as 0 (bpNone), and any out-of-range int also leaves the picture out.
  const bool withPicture =
      !picture.isNull() && place > RtfText::bpNone && place <= RtfText::bpBottomRight;
  if (!color && !withPicture) return {};
  // A shape fill as Word writes it: fillType 0 solid, 2 a tiled texture, 3 a stretched
  // picture. Other places are our own property; other readers stretch those pictures.
  const int fillType = !withPicture ? 0 : place == RtfText::bpTiled ? 2 : 3;
  std::string text = "{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillType}{\\sv " +
                     std::to_string(fillType) + "}}";
  if (color) {
    const QColor c = root.background().color();
    // fillColor is blue-green-red.
    const int bgr = (c.blue() << 16) | (c.green() << 8) | c.red();
    text += "{\\sp{\\sn fillColor}{\\sv " + std::to_string(bgr) + "}}";
  }
  if (withPicture) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The picture is always encoded as PNG, and its shown size equals its pixel size.
    picture.save(&buffer, "PNG");
    text += "{\\sp{\\sn fillBlip}{\\sv " +
            PictureGroup(data, false, picture.size(), QSizeF(picture.size())) + "}}";
    // fillType alone tells tiled from stretched. The centred and corner placements add the
    // property named by RtfPicturePlaceProperty with the enum's int value.
    if (place != RtfText::bpTiled && place != RtfText::bpStretched)
      text += std::string("{\\sp{\\sn ") + RtfPicturePlaceProperty + "}{\\sv " +
              std::to_string(place) + "}}";
  }
  // Closes the shape-instance, shape and background groups. \viewbksp1 asks readers to show the
  // background.
  text += "}}}\\viewbksp1\r\n";
  return text;
}

// Searches the table linearly and appends a family not yet seen. The default family is already at
// 0, so it always gets \f0.
int TWriter::Font(const QString& Family) {
  const auto it = std::find(FFonts.begin(), FFonts.end(), Family);
  if (it != FFonts.end()) return static_cast<int>(it - FFonts.begin());
  FFonts.push_back(Family);
  return static_cast<int>(FFonts.size()) - 1;
}

// Masks off alpha, so colours that differ only in opacity share one entry. The index returned is
// 1-based: the first colour added returns 1.
int TWriter::Color(const QColor& Value) {
  const QRgb rgb = Value.rgb() & 0xFFFFFF;
  const auto it = std::find(FColors.begin(), FColors.end(), rgb);
  // Entry 0 is the automatic colour.
  if (it != FColors.end()) return static_cast<int>(it - FColors.begin()) + 1;
  FColors.push_back(rgb);
  return static_cast<int>(FColors.size());
}

// A list seen for the first time gets the next number. Its level is the Qt indent minus one,
// clamped to RTF's nine levels 0 to 8: indent 1 gives level 0, indent 12 gives 8.
const TListEntry& TWriter::List(const QTextList* List) {
  const auto it = FListIndex.find(List);
  if (it != FListIndex.end()) return FLists[it->second];
  const QTextListFormat format = List->format();
  const int number = static_cast<int>(FLists.size()) + 1;
  FLists.push_back({number, 1000 + number, std::clamp(format.indent() - 1, 0, 8), format});
  FListIndex[List] = FLists.size() - 1;
  return FLists.back();
}

void TWriter::Escaped(const QString& Text, std::string& Out) const {
  for (const QChar ch : Text) {
    const char16_t u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      Out += '\\';
      Out += static_cast<char>(u);
    } else if (u == '\t') {
      Out += "\\tab ";
    } else if (u == 0x2028 || u == 0x2029 || u == '\n') {
      Out += "\\line ";
    } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
      // control characters and stray object marks show nothing
    } else if (u < 0x80) {
      Out += static_cast<char>(u);
    } else {
      Out += "\\u";
      Out += std::to_string(static_cast<int>(static_cast<std::int16_t>(u)));
      Out += '?';
    }
  }
}

// Writes every character property explicitly after the paragraph's \plain, \f and \fs even at
// their defaults. Runs compares the words of neighbouring runs as strings, so equal formats must
// give equal words.
void TWriter::CharFormat(const QTextCharFormat& F) {
  QString family = FDefaultFamily;
  if (F.hasProperty(QTextFormat::FontFamilies)) {
    const QStringList families = F.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty()) family = families.first();
  }
  Put("\\f", Font(family));
  const qreal size = F.hasProperty(QTextFormat::FontPointSize) && F.fontPointSize() > 0
                         ? F.fontPointSize()
                         : FDefaultSize;
  // RTF sizes are half points: 10.5 points give \fs21, never less than 1.
  Put("\\fs", std::max(1L, std::lround(size * 2)));
  // DemiBold (600) and heavier is bold; Medium is not.
  if (F.fontWeight() >= QFont::DemiBold) Put("\\b");
  if (F.fontItalic()) Put("\\i");
  switch (F.underlineStyle()) {
  case QTextCharFormat::NoUnderline:
  case QTextCharFormat::SpellCheckUnderline:
    break;
  case QTextCharFormat::DashUnderline:
    Put("\\uldash");
    break;
  case QTextCharFormat::DotLine:
    Put("\\uld");
    break;
  case QTextCharFormat::DashDotLine:
    Put("\\uldashd");
    break;
  case QTextCharFormat::DashDotDotLine:
    Put("\\uldashdd");
    break;
  case QTextCharFormat::WaveUnderline:
    Put("\\ulwave");
    break;
  default:
    Put("\\ul");
    break;
  }
  if (F.fontStrikeOut()) Put("\\strike");
  // No standard word exists for overlined text: our own, which other readers skip.
  if (F.fontOverline()) Put("\\qvoverline");
  if (F.hasProperty(QTextFormat::FontLetterSpacing) &&
      F.fontLetterSpacingType() == QFont::AbsoluteSpacing) {
    // Older readers know only quarter points.
    if (const int twips = Twips(F.fontLetterSpacing())) {
      Put("\\expnd", twips / 5);
      Put("\\expndtw", twips);
    }
  }
  if (F.fontCapitalization() == QFont::AllUppercase) Put("\\caps");
  if (F.fontCapitalization() == QFont::SmallCaps) Put("\\scaps");
  if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript) Put("\\super");
  if (F.verticalAlignment() == QTextCharFormat::AlignSubScript) Put("\\sub");
  // Written only when the property is set with a real brush, so text with the default colour keeps
  // RTF's automatic colour.
  if (F.hasProperty(QTextFormat::ForegroundBrush) && F.foreground().style() != Qt::NoBrush)
    Put("\\cf", Color(F.foreground().color()));
  if (F.hasProperty(QTextFormat::BackgroundBrush) && F.background().style() != Qt::NoBrush) {
    // Word reads \chcbpat (shading), older editors \highlight.
    const int color = Color(F.background().color());
    // Both words get the same table index.
    Put("\\chcbpat", color);
    Put("\\highlight", color);
  }
}

// Writes a paragraph's RTF words for alignment, page breaks, keep rules, indents and spacing, line
// height, shading, borders, tabs and the horizontal rule.
void TWriter::ParagraphFormat(const QTextBlock& Block) {
  const QTextBlockFormat f = Block.blockFormat();
  const Qt::Alignment align = f.alignment() & Qt::AlignHorizontal_Mask;
  // RTF's left and right are the page's; Qt's mean start and end of the line unless absolute,
  // so a right-to-left paragraph at its start (Qt's default) is a right-aligned one.
  const bool mirrored = f.layoutDirection() == Qt::RightToLeft && !(align & Qt::AlignAbsolute);
  // Checked in order: centre, then justify, then right. Left is RTF's default and writes nothing.
  // A right-to-left paragraph with relative AlignLeft is mirrored and has no AlignRight, so it
  // gives \qr. With relative AlignRight it writes nothing.
  if (align & Qt::AlignHCenter)
    Put("\\qc");
  else if (align & Qt::AlignJustify)
    Put("\\qj");
  else if (mirrored ? !(align & Qt::AlignRight) : (align & Qt::AlignRight) != 0)
    Put("\\qr");
  // The break comes from this paragraph's own break-before or from the previous paragraph's
  // break-after. This paragraph's break-after then replaces the pending flag.
  if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore || FBreakPending) Put("\\pagebb");
  FBreakPending = (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) != 0;
  if (f.boolProperty(RtfText::KeepWithNext)) Put("\\keepn");
  if (f.boolProperty(RtfText::KeepTogether)) Put("\\keep");
  // Lines that do not wrap: other readers ignore the word and wrap them.
  if (f.nonBreakableLines()) Put("\\qvnowrap");
  if (f.layoutDirection() == Qt::RightToLeft) Put("\\rtlpar");
  // The margins hold the room of the borders besides the indents (uRvParagraphBorders.h).
  int left =
      Twips(f.leftMargin() + f.indent() * FDocument.indentWidth()) - BorderRoomTwips(f, rsLeft);
  int first = Twips(f.textIndent());
  // List paragraphs gain 360 twips of \li per level and lose 360 from \fi, so the number hangs
  // before the text. Level 1 with no other indent gives \li720\fi-360, matching the list table.
  if (const QTextList* list = Block.textList()) {
    const TListEntry& entry = List(list);
    Put("\\ls", entry.Number);
    Put("\\ilvl", entry.Level);
    left += ListIndentTwips * (entry.Level + 1);
    first -= ListIndentTwips;
  }
  // Zero values are RTF's defaults and are omitted. A negative result after the border room is
  // taken off is still written.
  if (left) Put("\\li", left);
  if (first) Put("\\fi", first);
  if (const int right = Twips(f.rightMargin()) - BorderRoomTwips(f, rsRight)) Put("\\ri", right);
  if (const int before = Twips(f.topMargin()) - BorderRoomTwips(f, rsTop)) Put("\\sb", before);
  if (const int after = Twips(f.bottomMargin()) - BorderRoomTwips(f, rsBottom)) Put("\\sa", after);
  // Proportional heights become 240ths of a line: 150% gives \sl360\slmult1, and 100% is omitted.
  // A fixed height is a negative \sl and a minimum height a positive one. Any other height type
  // writes nothing.
  switch (f.lineHeightType()) {
  case QTextBlockFormat::ProportionalHeight:
    if (std::lround(f.lineHeight()) != 100) {
      Put("\\sl", std::lround(f.lineHeight() * 240 / 100));
      Put("\\slmult1");
    }
    break;
  case QTextBlockFormat::FixedHeight:
    Put("\\sl", -Twips(f.lineHeight()));
    Put("\\slmult0");
    break;
  case QTextBlockFormat::MinimumHeight:
    Put("\\sl", Twips(f.lineHeight()));
    Put("\\slmult0");
    break;
  default:
    break;
  }
  if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
    Put("\\cbpat", Color(f.background().color()));
  // Sides run top, left, bottom, right, the order of RtfText's paragraph border properties. A side
  // whose style is 0 is skipped.
  static const char* const sides[4] = {"\\brdrt", "\\brdrl", "\\brdrb", "\\brdrr"};
  for (int side = 0; side < 4; ++side) {
    const TRvBorderSide border = BorderSide(f, side);
    if (!border.Style) continue;
    Put(sides[side]);
    Put(BorderWord(static_cast<TRtfBorderStyle>(border.Style)));
    Put("\\brdrw", border.Width);
    if (border.Color.isValid()) Put("\\brdrcf", Color(border.Color));
    if (border.Space) Put("\\brsp", border.Space);
  }
  // Center, right and decimal tabs put their kind word before \tx. Left tabs have only \tx.
  for (const QTextOption::Tab& tab : f.tabPositions()) {
    if (tab.type == QTextOption::CenterTab) Put("\\tqc");
    if (tab.type == QTextOption::RightTab) Put("\\tqr");
    if (tab.type == QTextOption::DelimiterTab) Put("\\tqdec");
    Put("\\tx", Twips(tab.position));
  }
  if (f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
    // Our own words mark the line; other readers draw the bottom border written with it,
    // unless the paragraph has a bottom border of its own, which then stands for the line.
    const bool ownBorder = BorderSide(f, rsBottom).Style != 0;
    Put(ownBorder ? "\\qvhr2" : "\\qvhr");
    const QTextLength length = f.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    if (length.type() == QTextLength::FixedLength)
      Put("\\qvhrw", Twips(length.rawValue()));
    else if (length.type() == QTextLength::PercentageLength)
      Put("\\qvhrpct", std::lround(length.rawValue()));
    if (!ownBorder) {
      Put("\\brdrb\\brdrs\\brdrw15\\brdrcf", Color(QColor(128, 128, 128)));
    }
  }
}

// \pard\plain resets paragraph and character formats, so each paragraph stands on its own. End is
// \par, or \cell for the last paragraph of a table cell.
void TWriter::Paragraph(const QTextBlock& Block, bool InTable, const char* End) {
  Put("\\pard\\plain");
  if (InTable) Put("\\intbl");
  ParagraphFormat(Block);
  // A list's number or bullet shows in the format of the paragraph's mark: the character format
  // at the paragraph's end. Where the mark is a table's boundary the number shows in the plain
  // default format.
  std::string mark;
  // CharFormat writes into FBody, so its words are cut out into mark. They are written twice:
  // inside the \pntext group, and after the runs just before End, so the paragraph mark carries
  // them.
  if (Block.textList()) {
    const std::size_t at = FBody.size();
    CharFormat(RtfText::HasOwnMark(Block) ? Block.charFormat() : QTextCharFormat());
    mark = FBody.substr(at);
    FBody.resize(at);
  }
  if (const QTextList* list = Block.textList()) {
    // The visible number or bullet for readers that know no lists.
    const QTextListFormat::Style style = list->format().style();
    // Numbered styles keep Qt's item text, such as "3.". The disc, circle and square bullets use
    // the same characters the list table writes for them.
    QString marker = list->itemText(Block);
    if (style == QTextListFormat::ListDisc)
      marker = QStringLiteral("\u2022");
    else if (style == QTextListFormat::ListCircle)
      marker = QStringLiteral("\u25E6");
    else if (style == QTextListFormat::ListSquare)
      marker = QStringLiteral("\u25AA");
    Put("{\\pntext\\pard\\plain");
    FBody += mark;
    Put(" ");
    Escaped(marker);
    Put("\\tab}");
  }
  Runs(Block);
  FBody += mark;
  Put(End);
  Put("\r\n");
}

// Walks the block's fragments in order. A change of link closes the open text group, closes the
// previous field's result and field groups with "}}", then opens a field for the new link. Each
// field wraps all the runs that share its target.
void TWriter::Runs(const QTextBlock& Block) {
  QString link;
  // The text group still open and its formatting words: neighbouring runs whose formats read
  // the same in RTF share one group, so writing a document read back gives the same text.
  bool open = false;
  std::string openFormat;
  const auto close = [&] {
    if (open) Put("}");
    open = false;
  };
  for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it) {
    const QTextFragment fragment = it.fragment();
    if (!fragment.isValid()) continue;
    const QTextCharFormat format = fragment.charFormat();
    const QString href = format.isAnchor() ? format.anchorHref() : QString();
    if (href != link) {
      close();
      if (!link.isEmpty()) Put("}}");
      link = href;
      if (!link.isEmpty()) {
        Put("{\\field{\\*\\fldinst{");
        Escaped(QString::fromStdString(MakeHyperlinkInstruction(link.toStdString())));
        Put("}}{\\fldrslt");
      }
    }
    // An image closes any text group and gets a group of its own. Each character of the fragment
    // is one picture, since equal image formats can merge into a fragment of several characters.
    if (format.isImageFormat()) {
      close();
      Put("{");
      CharFormat(format);
      for (int i = 0; i < fragment.length(); ++i)
        Picture(format.toImageFormat());
      Put("}");
      continue;
    }
    // The run's words are written and cut back out of FBody so they can be compared. Equal words
    // continue the open group, so runs whose formats differ only in properties RTF does not carry
    // become one group.
    const std::size_t mark = FBody.size();
    CharFormat(format);
    std::string words = FBody.substr(mark);
    FBody.resize(mark);
    if (!open || words != openFormat) {
      close();
      Put("{");
      FBody += words;
      // The space ends the last control word, so text starting with a letter or digit is not read
      // as part of it.
      Put(" ");
      open = true;
      openFormat = std::move(words);
    }
    Escaped(fragment.text());
  }
  close();
  if (!link.isEmpty()) Put("}}");
}

// Looks up the image resource by the format's name. PNG or JPEG bytes, recognised by their leading
// signature bytes, are written unchanged. A QImage, a QPixmap or other decodable bytes are
// re-encoded as PNG. Anything that cannot be decoded writes no picture.
void TWriter::Picture(const QTextImageFormat& Format) {
  const QVariant resource = FDocument.resource(QTextDocument::ImageResource, QUrl(Format.name()));
  QByteArray data;
  if (resource.userType() == QMetaType::QByteArray) data = resource.toByteArray();
  const bool png = data.startsWith("\x89PNG\r\n\x1a\n");
  const bool jpeg = data.startsWith("\xFF\xD8\xFF");
  if (!png && !jpeg) {
    QImage image;
    if (resource.userType() == QMetaType::QImage)
      image = resource.value<QImage>();
    else if (resource.userType() == QMetaType::QPixmap)
      image = resource.value<QPixmap>().toImage();
    else if (!data.isEmpty())
      image.loadFromData(data);
    if (image.isNull()) return; // nothing that could be written
    data.clear();
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  // QImageReader reads the pixel size from the encoded bytes without decoding the whole image.
  const QSize pixels = reader.size();
  qreal width = Format.width(), height = Format.height();
  // A missing side follows the pixel aspect: a 200×100 picture with width 100 gets height 50. With
  // neither side set, the pixel size is used.
  if (pixels.isValid() && pixels.width() > 0 && pixels.height() > 0) {
    if (width <= 0 && height <= 0)
      width = pixels.width(), height = pixels.height();
    else if (width <= 0)
      width = height * pixels.width() / pixels.height();
    else if (height <= 0)
      height = width * pixels.height() / pixels.width();
  }
  FBody += PictureGroup(data, jpeg, pixels, QSizeF(width, height));
}

// Collects every block whose position lies in the frame's range, in document order. Frames nested
// inside come along as plain blocks, and their structure is not written.
void TWriter::FlatBlocks(const QTextFrame* Frame, std::vector<QTextBlock>& Blocks) const {
  // Frames inside frames (a table in a cell) are written as their blocks, in order.
  for (QTextBlock block = FDocument.findBlock(Frame->firstPosition());
       block.isValid() && block.position() <= Frame->lastPosition(); block = block.next())
    Blocks.push_back(block);
}

// A cell's own width for a side overrides the table's border. Its style is then solid unless set,
// and its brush is the cell's, black when it has none. With no width of its own, the side writes
// nothing when the table has no visible border. An own width of 0 gives \brdrnone with no width.
void TWriter::CellBorder(const char* Side, const QTextTableCellFormat& Cell, int SideIndex,
                         const QTextTableFormat& TableFormat) {
  static const QTextFormat::Property widths[4] = {
      QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
      QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
  static const QTextFormat::Property styles[4] = {
      QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
      QTextFormat::TableCellBottomBorderStyle, QTextFormat::TableCellRightBorderStyle};
  static const QTextFormat::Property brushes[4] = {
      QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
      QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellRightBorderBrush};
  qreal width = TableFormat.border();
  auto style = TableFormat.borderStyle();
  QBrush brush = TableFormat.borderBrush();
  if (Cell.hasProperty(widths[SideIndex])) {
    width = Cell.doubleProperty(widths[SideIndex]);
    style = Cell.hasProperty(styles[SideIndex])
                ? static_cast<QTextFrameFormat::BorderStyle>(Cell.intProperty(styles[SideIndex]))
                : QTextFrameFormat::BorderStyle_Solid;
    brush = Cell.brushProperty(brushes[SideIndex]);
  } else if (width <= 0 || style == QTextFrameFormat::BorderStyle_None) {
    return;
  }
  Put(Side);
  if (width <= 0) style = QTextFrameFormat::BorderStyle_None;
  Put(BorderWord(style));
  if (style == QTextFrameFormat::BorderStyle_None) return;
  Put("\\brdrw", Twips(width));
  Put("\\brdrcf", Color(brush.style() != Qt::NoBrush ? brush.color() : QColor(Qt::black)));
}

void TWriter::Table(const QTextTable* Table) {
  const QTextTableFormat format = Table->format();
  const int rows = Table->rows(), columns = Table->columns();
  // Column widths: fixed ones as they are, the rest share what is left of the text width.
  // Shares of the text width are also written as such, in fiftieths of a percent (the table's
  // as the sum of its columns'), which keeps the table as wide as the page it is shown on; the
  // boundaries are for readers without them.
  const QList<QTextLength> constraints = format.columnWidthConstraints();
  std::vector<int> widths(columns, 0);
  std::vector<int> shares(columns, -1);
  int taken = 0, variable = 0, shared = 0;
  for (int c = 0; c < columns; ++c) {
    // A column without a constraint, or with a variable one, counts as variable.
    const QTextLength length = c < constraints.size() ? constraints[c] : QTextLength();
    if (length.type() == QTextLength::FixedLength) {
      widths[c] = Twips(length.rawValue());
    } else if (length.type() == QTextLength::PercentageLength) {
      const qreal percent = std::clamp<qreal>(length.rawValue(), 0, 100);
      // Shares are in fiftieths of a percent: 25% gives 1250. Its width is then 1250 × 9360 / 5000
      // = 2340 twips.
      shares[c] = static_cast<int>(std::lround(percent * 50));
      // From the share as written, so that what is read back is written alike.
      widths[c] = static_cast<int>(std::lround(shares[c] * double(TextWidthTwips) / 5000));
      shared += shares[c];
    } else {
      ++variable;
    }
    taken += widths[c];
  }
  // The table's width is written relatively only when every column has a percentage. The table's
  // share is the sum of the columns' shares.
  const bool relative =
      columns > 0 && std::all_of(shares.begin(), shares.end(), [](int S) { return S >= 0; });
  for (int c = 0; c < columns; ++c)
    if (widths[c] == 0) widths[c] = std::max(360, (TextWidthTwips - taken) / std::max(1, variable));
  std::vector<int> rights(columns);
  // \cellx values are cumulative right edges. Each column adds at least 1 twip, so the edges
  // strictly increase: widths 2340 and 3180 give 2340 and 5520.
  for (int c = 0, sum = 0; c < columns; ++c)
    rights[c] = sum += std::max(widths[c], 1);

  const bool tableBorder =
      format.border() > 0 && format.borderStyle() != QTextFrameFormat::BorderStyle_None;
  // RTF repeats the row definition before every row's cells.
  for (int r = 0; r < rows; ++r) {
    Put("\\trowd\\trgaph", Twips(format.cellPadding()));
    Put("\\trleft0");
    if (relative) {
      Put("\\trftsWidth2");
      Put("\\trwWidth", shared);
    }
    if (tableBorder) {
      const int color =
          Color(format.borderBrush().style() != Qt::NoBrush ? format.borderBrush().color()
                                                            : QColor(Qt::black));
      for (const char* side : {"\\trbrdrt", "\\trbrdrl", "\\trbrdrb", "\\trbrdrr"}) {
        Put(side);
        Put(BorderWord(format.borderStyle()));
        Put("\\brdrw", Twips(format.border()));
        Put("\\brdrcf", color);
      }
    }
    for (int c = 0; c < columns; ++c) {
      const QTextTableCell cell = Table->cellAt(r, c);
      // cellAt returns the spanning cell for covered positions. A position below its cell's first
      // row is a vertical continuation, one right of its first column a horizontal one. The first
      // cell of a span opens it. Every position writes its own \cellx, so each row defines
      // `columns` cells.
      if (cell.row() != r)
        Put("\\clvmrg");
      else if (cell.rowSpan() > 1)
        Put("\\clvmgf");
      if (cell.column() != c)
        Put("\\clmrg");
      else if (cell.columnSpan() > 1)
        Put("\\clmgf");
      const QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
      if (cellFormat.hasProperty(QTextFormat::BackgroundBrush) &&
          cellFormat.background().style() != Qt::NoBrush)
        Put("\\clcbpat", Color(cellFormat.background().color()));
      if (cellFormat.hasProperty(QTextFormat::TextVerticalAlignment)) {
        switch (cellFormat.verticalAlignment()) {
        case QTextCharFormat::AlignTop:
          Put("\\clvertalt");
          break;
        case QTextCharFormat::AlignMiddle:
          Put("\\clvertalc");
          break;
        case QTextCharFormat::AlignBottom:
          Put("\\clvertalb");
          break;
        default:
          break;
        }
      }
      CellBorder("\\clbrdrt", cellFormat, 0, format);
      CellBorder("\\clbrdrl", cellFormat, 1, format);
      CellBorder("\\clbrdrb", cellFormat, 2, format);
      CellBorder("\\clbrdrr", cellFormat, 3, format);
      if (shares[c] >= 0) {
        Put("\\clftsWidth2");
        Put("\\clwWidth", shares[c]);
      }
      Put("\\cellx", rights[c]);
    }
    Put("\r\n");
    // A covered position, or a cell with no blocks, becomes one empty cell paragraph. Otherwise
    // each block, nested frames flattened, is an \intbl paragraph, and the last one ends with
    // \cell.
    for (int c = 0; c < columns; ++c) {
      const QTextTableCell cell = Table->cellAt(r, c);
      if (cell.row() != r || cell.column() != c) {
        Put("\\pard\\plain\\intbl\\cell\r\n");
        continue;
      }
      std::vector<QTextBlock> blocks;
      for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* inner = it.currentFrame())
          FlatBlocks(inner, blocks);
        else if (it.currentBlock().isValid())
          blocks.push_back(it.currentBlock());
      }
      if (blocks.empty()) {
        Put("\\pard\\plain\\intbl\\cell\r\n");
        continue;
      }
      for (std::size_t i = 0; i < blocks.size(); ++i)
        Paragraph(blocks[i], true, i + 1 == blocks.size() ? "\\cell" : "\\par");
    }
    Put("\\row\r\n");
  }
}

// Walks the frame's direct children. Tables go to Table, other frames are flattened into plain
// paragraphs, and blocks become paragraphs.
void TWriter::Frame(const QTextFrame* Frame) {
  for (QTextFrame::iterator it = Frame->begin(); !it.atEnd(); ++it) {
    if (const QTextFrame* child = it.currentFrame()) {
      if (const auto* table = qobject_cast<const QTextTable*>(child)) {
        Table(table);
      } else {
        std::vector<QTextBlock> blocks;
        FlatBlocks(child, blocks);
        for (const QTextBlock& block : blocks)
          Paragraph(block, false, "\\par");
      }
    } else if (it.currentBlock().isValid()) {
      Paragraph(it.currentBlock(), false, "\\par");
    }
  }
}

std::string TWriter::Header() {
  std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
  for (std::size_t i = 0; i < FFonts.size(); ++i) {
    head += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
    QString name = FFonts[i];
    // A semicolon ends a font table entry, so it is dropped from the name.
    name.remove(QLatin1Char(';'));
    Escaped(name, head);
    head += ";}";
  }
  // The leading ";" is the empty automatic entry 0 that Color's 1-based indexes skip.
  head += "}\r\n{\\colortbl;";
  for (const QRgb rgb : FColors)
    head += "\\red" + std::to_string(qRed(rgb)) + "\\green" + std::to_string(qGreen(rgb)) +
            "\\blue" + std::to_string(qBlue(rgb)) + ";";
  head += "}\r\n";
  if (!FLists.empty()) {
    head += "{\\*\\listtable";
    for (const TListEntry& list : FLists) {
      head += "\r\n{\\list\\listtemplateid" + std::to_string(list.ListId);
      const QTextListFormat::Style style = list.Format.style();
      // Bullet numbering (23) is the default. The numbered styles override it below, and circle
      // and square only change the bullet character.
      int nfc = 23;
      std::uint32_t bullet = 0x2022;
      switch (style) {
      case QTextListFormat::ListDecimal:
        nfc = 0;
        break;
      case QTextListFormat::ListUpperRoman:
        nfc = 1;
        break;
      case QTextListFormat::ListLowerRoman:
        nfc = 2;
        break;
      case QTextListFormat::ListUpperAlpha:
        nfc = 3;
        break;
      case QTextListFormat::ListLowerAlpha:
        nfc = 4;
        break;
      case QTextListFormat::ListCircle:
        bullet = 0x25E6;
        break;
      case QTextListFormat::ListSquare:
        bullet = 0x25AA;
        break;
      default:
        break;
      }
      const QString prefix = list.Format.numberPrefix();
      const QString suffix = list.Format.hasProperty(QTextFormat::ListNumberSuffix)
                                 ? list.Format.numberSuffix()
                                 : QStringLiteral(".");
      // Writes nine levels per list, which differ only in their placeholder and their indent.
      for (int level = 0; level < 9; ++level) {
        head += "{\\listlevel\\levelnfc" + std::to_string(nfc) + "\\levelnfcn" +
                std::to_string(nfc) + "\\leveljc0\\levelfollow0\\levelstartat1{\\leveltext";
        if (nfc == 23) {
          head += "\\'01\\u" + std::to_string(static_cast<int>(bullet)) + " ?;}{\\levelnumbers;}";
        } else {
          // Numbered level text is a length byte (prefix + number + suffix), the prefix, a byte
          // holding the level, then the suffix. \levelnumbers gives the placeholder's 1-based
          // position. With no prefix and suffix ".", level 0 gives \'02\'00. and \'01. Lengths
          // count UTF-16 units.
          char count[8], placeholder[8], position[8];
          std::snprintf(count, sizeof count, "\\'%02x",
                        static_cast<int>(prefix.size() + 1 + suffix.size()));
          std::snprintf(placeholder, sizeof placeholder, "\\'%02x", level);
          std::snprintf(position, sizeof position, "\\'%02x", static_cast<int>(prefix.size() + 1));
          head += count;
          Escaped(prefix, head);
          head += placeholder;
          Escaped(suffix, head);
          head += std::string(";}{\\levelnumbers") + position + ";}";
        }
        // Each level hangs 360 twips at \li 360 × (level + 1), as ParagraphFormat writes for its
        // paragraphs.
        head += "\\fi-" + std::to_string(ListIndentTwips) + "\\li" +
                std::to_string(ListIndentTwips * (level + 1)) + "}";
      }
      head += "{\\listname ;}\\listid" + std::to_string(list.ListId) + "}";
    }
    head += "}\r\n{\\*\\listoverridetable";
    // Maps each \ls number to its \listid with no overrides.
    for (const TListEntry& list : FLists)
      head += "{\\listoverride\\listid" + std::to_string(list.ListId) + "\\listoverridecount0\\ls" +
              std::to_string(list.Number) + "}";
    head += "}\r\n";
  }
  head += Background();
  return head;
}

// The body is written first so the header's tables are complete. The final brace closes the \rtf1
// group opened by the header.
std::string TWriter::Write() {
  Frame(FDocument.rootFrame());
  std::string text = Header();
  text += FBody;
  text += "}";
  return text;
}

} // namespace

// Each call uses a fresh writer, so no tables or pending breaks carry over between documents.
std::string WriteRtfDocument(const QTextDocument& Document) {
  return TWriter(Document).Write();
}
