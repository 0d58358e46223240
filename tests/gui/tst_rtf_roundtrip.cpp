// SPDX-License-Identifier: GPL-3.0-or-later
// Note bodies written as RTF and read back: documents built the way the editor builds them
// (every format, list, table, picture, link, break and mixed scripts) come back with the same
// blocks, texts, formats, lists, tables and pictures, and writing them again gives the same RTF.

#include "editor/dialogs/uRvTableDialog.h"
#include "richtext/uRtfDocumentSink.h"
#include "richtext/uRtfTextProperties.h"
#include "richtext/uRtfWriter.h"
#include "richtext/uRvParagraphBorders.h"
#include "rtf/uRtfPlainTextSink.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QtTest>
#include <functional>

namespace {

// Rounds a pixel length to whole twips using RtfText::TwipsPerPixel, so descriptions compare
// lengths in the units the RTF stores and small floating-point drift from a round trip does not
// count as a difference.
int Twips(qreal Pixels) {
  return qRound(Pixels * RtfText::TwipsPerPixel);
}

// A brush with no style reads as "none", any other as its colour's name, so an unset brush and a
// set one never describe the same.
QString Color(const QBrush& Brush) {
  return Brush.style() == Qt::NoBrush ? QStringLiteral("none") : Brush.color().name();
}

// Everything a reader must see, in effective values (what is not set reads as the default).
QString DescribeChar(const QTextCharFormat& F, const QTextDocument& Doc) {
  // Builds one space-separated line of effective character values; two formats that look the same
  // to a reader produce the same line, whichever properties are stored explicitly.
  QStringList p;
  const QStringList families = F.fontFamilies().toStringList();
  // Only the first family counts, and a format without families takes the document's default
  // family, so an unset family and the default one compare equal.
  p << (families.isEmpty() ? Doc.defaultFont().family() : families.first());
  // The size falls back to the document default (10 pt after Prepare) when the format sets none,
  // which is how the last run of BuildFormats is checked.
  p << QString::number(F.hasProperty(QTextFormat::FontPointSize) ? F.fontPointSize()
                                                                 : Doc.defaultFont().pointSizeF());
  // Any weight from DemiBold up reads as bold, so a weight that comes back as another heavy value
  // still matches.
  if (F.fontWeight() >= QFont::DemiBold) p << "bold";
  if (F.fontItalic()) p << "italic";
  // The style number is included so that wave, dotted and single underlines stay distinct.
  if (F.underlineStyle() != QTextCharFormat::NoUnderline)
    p << "underline" + QString::number(F.underlineStyle());
  if (F.fontStrikeOut()) p << "strike";
  if (F.fontCapitalization() != QFont::MixedCase)
    p << "caps" + QString::number(F.fontCapitalization());
  if (F.verticalAlignment() != QTextCharFormat::AlignNormal)
    p << "valign" + QString::number(F.verticalAlignment());
  // Colours are listed only when the property is present, because a brush set to the default
  // colour and no brush at all are different formats.
  if (F.hasProperty(QTextFormat::ForegroundBrush)) p << "fg" + Color(F.foreground());
  if (F.hasProperty(QTextFormat::BackgroundBrush)) p << "bg" + Color(F.background());
  if (F.isAnchor()) p << "href=" + F.anchorHref();
  if (F.fontOverline()) p << "overline";
  if (F.hasProperty(QTextFormat::FontLetterSpacing))
    p << QStringLiteral("spacing %1:%2").arg(F.fontLetterSpacingType()).arg(F.fontLetterSpacing());
  // A picture is described by its shown size, its pixel size and a checksum of its pixels. The
  // resource may be stored either as a QImage (the PNG in BuildImages) or as raw bytes (the JPEG),
  // and both are decoded here.
  if (F.isImageFormat()) {
    const QTextImageFormat image = F.toImageFormat();
    const QVariant resource = Doc.resource(QTextDocument::ImageResource, QUrl(image.name()));
    QImage pixels = resource.userType() == QMetaType::QImage
                        ? resource.value<QImage>()
                        : QImage::fromData(resource.toByteArray());
    // Converting to one pixel format makes the checksum depend only on the pixels, not on how the
    // image happens to be stored.
    pixels = pixels.convertToFormat(QImage::Format_ARGB32);
    p << QStringLiteral("image %1x%2 px %3x%4 sum %5")
             .arg(qRound(image.width()))
             .arg(qRound(image.height()))
             .arg(pixels.width())
             .arg(pixels.height())
             .arg(qChecksum(QByteArrayView(reinterpret_cast<const char*>(pixels.constBits()),
                                           pixels.sizeInBytes())));
  }
  return p.join(' ');
}

QString DescribeBlock(const QTextBlock& Block, const QTextDocument& Doc) {
  // Produces a header line of paragraph values followed by one line per fragment, holding the
  // fragment's quoted text and its character description.
  const QTextBlockFormat f = Block.blockFormat();
  QStringList p;
  // Only the horizontal bits are kept, so vertical flags set on the block do not change the
  // result.
  p << "align" + QString::number(int(f.alignment() & Qt::AlignHorizontal_Mask));
  // The left margin folds in the indent level times the document's indent width. With an indent
  // level of 2 and an indent width of 40 px, for example, 80 px are added, so an indent level and
  // the same margin compare equal.
  p << QStringLiteral("margins %1 %2 %3 %4 %5")
           .arg(Twips(f.leftMargin() + f.indent() * Doc.indentWidth()))
           .arg(Twips(f.rightMargin()))
           .arg(Twips(f.textIndent()))
           .arg(Twips(f.topMargin()))
           .arg(Twips(f.bottomMargin()));
  // Single line height is the default and is left out; the other types show their type number and
  // their height in twips.
  if (f.lineHeightType() != QTextBlockFormat::SingleHeight)
    p << QStringLiteral("line %1:%2").arg(f.lineHeightType()).arg(Twips(f.lineHeight()));
  if (f.hasProperty(QTextFormat::BackgroundBrush)) p << "bg" + Color(f.background());
  if (f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) p << "pagebreak";
  // Each of the four sides, numbered 0 to 3, is listed only when its style property is set,
  // together with its width, colour name and spacing.
  for (int side = 0; side < 4; ++side)
    if (f.hasProperty(RtfText::ParagraphBorderStyle(side)))
      p << QStringLiteral("border%1 %2 %3 %4 %5")
               .arg(side)
               .arg(f.intProperty(RtfText::ParagraphBorderStyle(side)))
               .arg(f.intProperty(RtfText::ParagraphBorderWidth(side)))
               .arg(f.colorProperty(RtfText::ParagraphBorderColor(side)).name())
               .arg(f.intProperty(RtfText::ParagraphBorderSpace(side)));
  if (f.boolProperty(RtfText::KeepWithNext)) p << "keepnext";
  if (f.boolProperty(RtfText::KeepTogether)) p << "keeplines";
  if (f.layoutDirection() != Qt::LayoutDirectionAuto)
    p << "direction" + QString::number(f.layoutDirection());
  for (const QTextOption::Tab& tab : f.tabPositions())
    p << QStringLiteral("tab %1:%2:%3").arg(tab.type).arg(Twips(tab.position)).arg(tab.delimiter);
  if (f.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
    const QTextLength rule = f.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    p << QStringLiteral("rule %1:%2").arg(rule.type()).arg(rule.rawValue());
  }
  // For list items this records the list's style and indent, the item's number, and its marker
  // text as the list renders it, for example "(I)" for the roman list that has a prefix and a
  // suffix.
  if (const QTextList* list = Block.textList()) {
    const QTextListFormat lf = list->format();
    p << QStringLiteral("list style%1 indent%2 item %3 '%4'")
             .arg(lf.style())
             .arg(lf.indent())
             .arg(list->itemNumber(Block))
             .arg(list->itemText(Block));
    // The format the number or bullet is drawn in.
    p << "marker " + DescribeChar(Block.charFormat(), Doc);
  }
  // A cursor at the block finds the table it sits in, if any; the cell's row and column tie the
  // block to its place in the grid.
  QTextCursor cursor(Block);
  if (const QTextTable* table = cursor.currentTable()) {
    const QTextTableCell cell = table->cellAt(Block.position());
    p << QStringLiteral("cell %1,%2").arg(cell.row()).arg(cell.column());
  }
  // The paragraph values go on one line and the fragments on indented lines after it, so a
  // mismatch shows in which run it happens.
  QString text = "block " + p.join(' ') + "\n";
  for (QTextBlock::iterator it = Block.begin(); !it.atEnd(); ++it)
    text +=
        "  '" + it.fragment().text() + "' " + DescribeChar(it.fragment().charFormat(), Doc) + "\n";
  return text;
}

QString DescribeTable(const QTextTable& Table) {
  // Describes a table's grid, its border, its padding and its column widths, then each cell that
  // starts at its own grid position.
  const QTextTableFormat f = Table.format();
  // The border style and colour count only when the border is wider than zero, so a borderless
  // table with a leftover style still matches one without.
  QString text = QStringLiteral("table %1x%2 border %3 %4 %5 padding %6 widths")
                     .arg(Table.rows())
                     .arg(Table.columns())
                     .arg(Twips(f.border()))
                     .arg(f.border() > 0 ? f.borderStyle() : 0)
                     .arg(f.border() > 0 ? Color(f.borderBrush()) : QString())
                     .arg(Twips(f.cellPadding()));
  // RTF keeps shares of the width to a fiftieth of a percent.
  for (const QTextLength& length : f.columnWidthConstraints())
    text += length.type() == QTextLength::PercentageLength
                ? " " + QString::number(length.rawValue(), 'f', 1) + "%"
                : " " + QString::number(Twips(length.rawValue()));
  text += "\n";
  // A cell covered by a span reports the spanning cell's row and column. Skipping such positions
  // lists each merged cell once, at its top-left position.
  for (int r = 0; r < Table.rows(); ++r)
    for (int c = 0; c < Table.columns(); ++c) {
      const QTextTableCell cell = Table.cellAt(r, c);
      if (cell.row() != r || cell.column() != c) continue;
      const QTextTableCellFormat cf = cell.format().toTableCellFormat();
      // An unset background prints "none", and an unset top border or vertical alignment prints
      // -1, so "not set" and "set to zero" stay different.
      text +=
          QStringLiteral("  cell %1,%2 span %3x%4 bg %5 top %6 valign %7\n")
              .arg(r)
              .arg(c)
              .arg(cell.rowSpan())
              .arg(cell.columnSpan())
              .arg(cf.hasProperty(QTextFormat::BackgroundBrush) ? Color(cf.background()) : "none")
              .arg(cf.hasProperty(QTextFormat::TableCellTopBorder) ? Twips(cf.topBorder()) : -1)
              .arg(cf.hasProperty(QTextFormat::TextVerticalAlignment) ? cf.verticalAlignment()
                                                                      : -1);
    }
  return text;
}

QString Describe(const QTextDocument& Doc) {
  // Describes the whole document: the root frame's background colour and picture, then every block
  // in document order (including blocks inside tables), then the tables that are direct children
  // of the root frame.
  const QTextFrameFormat root = Doc.rootFrame()->frameFormat();
  QString text = "background " + Color(root.background()) + "\n";
  // The picture is compared by its size, a checksum of its ARGB32 pixels and its placement number,
  // the same way inline images are compared.
  if (root.hasProperty(RtfText::BackgroundImage)) {
    const QImage picture = root.property(RtfText::BackgroundImage)
                               .value<QImage>()
                               .convertToFormat(QImage::Format_ARGB32);
    text += QStringLiteral("picture %1x%2 sum %3 at %4\n")
                .arg(picture.width())
                .arg(picture.height())
                .arg(qChecksum(QByteArrayView(reinterpret_cast<const char*>(picture.constBits()),
                                              picture.sizeInBytes())))
                .arg(root.intProperty(RtfText::BackgroundPosition));
  }
  for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
    text += DescribeBlock(block, Doc);
  for (QTextFrame* frame : Doc.rootFrame()->childFrames())
    if (const auto* table = qobject_cast<const QTextTable*>(frame)) text += DescribeTable(*table);
  return text;
}

QTextCharFormat Plain() {
  // Sets the size to 11 pt and nothing else. Because this differs from the 10 pt default that
  // Prepare sets, the writer has to carry an explicit size for every run built with it.
  QTextCharFormat f;
  f.setFontPointSize(11);
  return f;
}

QByteArray PngBytes(QColor Fill, int Width, int Height, const char* Format = "PNG") {
  // Encodes a filled image in the given format (PNG by default). The black top-left pixel keeps
  // the image from being a single uniform colour.
  QImage image(Width, Height, QImage::Format_RGB32);
  image.fill(Fill);
  image.setPixelColor(0, 0, Qt::black);
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, Format);
  return data;
}

void BuildFormats(QTextDocument& Doc) {
  // Puts one run per character property into a single paragraph; each run starts from Plain and
  // changes only what its lambda sets.
  QTextCursor c(&Doc);
  auto run = [&](const QString& text, const std::function<void(QTextCharFormat&)>& change) {
    QTextCharFormat f = Plain();
    change(f);
    c.insertText(text, f);
  };
  run("plain ", [](QTextCharFormat&) {});
  run("bold ", [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
  run("italic ", [](QTextCharFormat& f) { f.setFontItalic(true); });
  run("underline ", [](QTextCharFormat& f) { f.setFontUnderline(true); });
  run("wave ", [](QTextCharFormat& f) { f.setUnderlineStyle(QTextCharFormat::WaveUnderline); });
  run("dots ", [](QTextCharFormat& f) { f.setUnderlineStyle(QTextCharFormat::DotLine); });
  run("strike ", [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
  run("caps ", [](QTextCharFormat& f) { f.setFontCapitalization(QFont::AllUppercase); });
  run("small caps ", [](QTextCharFormat& f) { f.setFontCapitalization(QFont::SmallCaps); });
  // "super" has no trailing space, so a superscript run sits directly against the subscript run
  // that follows it.
  run("super",
      [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
  run("sub ", [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
  run("red ", [](QTextCharFormat& f) { f.setForeground(QColor(200, 10, 20)); });
  run("marked ", [](QTextCharFormat& f) { f.setBackground(QColor(255, 255, 0)); });
  run("courier ", [](QTextCharFormat& f) { f.setFontFamilies({"Courier New"}); });
  run("big ", [](QTextCharFormat& f) { f.setFontPointSize(20.5); });
  // The "all" run sets several properties at once, to check that they are written and read
  // together.
  run("all", [](QTextCharFormat& f) {
    f.setFontWeight(QFont::Bold);
    f.setFontItalic(true);
    f.setFontUnderline(true);
    f.setFontStrikeOut(true);
    f.setForeground(QColor(0, 0, 255));
    f.setFontFamilies({"Times New Roman"});
  });
  // An empty format gives this run the document default size rather than 11 pt, which checks that
  // a run without an explicit size reads back the same.
  c.insertText(" default size", QTextCharFormat());
}

void BuildParagraphs(QTextDocument& Doc) {
  // Builds one paragraph per paragraph property. The first paragraph's format goes onto the block
  // that already exists, so the document does not begin with an empty block.
  QTextCursor c(&Doc);
  auto para = [&](const QString& text, const std::function<void(QTextBlockFormat&)>& change,
                  bool first = false) {
    QTextBlockFormat f;
    change(f);
    if (first)
      c.setBlockFormat(f);
    else
      c.insertBlock(f);
    c.insertText(text, Plain());
  };
  para(
      "left", [](QTextBlockFormat&) {}, true);
  para("centre", [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignHCenter); });
  para("right", [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignRight); });
  para("justified", [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignJustify); });
  para("indented", [](QTextBlockFormat& f) {
    f.setLeftMargin(48);
    f.setRightMargin(24);
    f.setTextIndent(-12);
  });
  para("spaced", [](QTextBlockFormat& f) {
    f.setTopMargin(8);
    f.setBottomMargin(16);
  });
  para("one and a half",
       [](QTextBlockFormat& f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); });
  para("exactly", [](QTextBlockFormat& f) { f.setLineHeight(20, QTextBlockFormat::FixedHeight); });
  para("at least",
       [](QTextBlockFormat& f) { f.setLineHeight(18, QTextBlockFormat::MinimumHeight); });
  para("shaded", [](QTextBlockFormat& f) { f.setBackground(QColor(220, 230, 240)); });
  para("new page",
       [](QTextBlockFormat& f) { f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); });
  para("boxed", [](QTextBlockFormat& f) {
    // All four sides get the same border, and AddBorderRoom then adds the borders' room to the
    // margins, as the editor does; bordersTakeTheirRoomFromTheMargins shows that this room is not
    // written to the RTF.
    for (int side = 0; side < 4; ++side) {
      f.setProperty(RtfText::ParagraphBorderStyle(side), 1);
      f.setProperty(RtfText::ParagraphBorderWidth(side), 15);
      f.setProperty(RtfText::ParagraphBorderColor(side), QColor(255, 0, 0));
    }
    AddBorderRoom(f, 1);
  });
  // A tab and a U+2028 line separator inside one paragraph must survive as characters, not turn
  // into new paragraphs.
  para("tab\there and a line\u2028break", [](QTextBlockFormat&) {});
  // This empty paragraph between two others checks that a paragraph without text keeps its place.
  para("", [](QTextBlockFormat&) {});
  para("after an empty one", [](QTextBlockFormat&) {});
}

void BuildLists(QTextDocument& Doc) {
  // Builds nested bullet lists and then nested numbered lists, with one list rejoined after its
  // nested levels and an ordinary paragraph between the two groups.
  QTextCursor c(&Doc);
  c.insertText("before", Plain());
  auto list = [&](QTextListFormat::Style style, int indent) {
    QTextListFormat f;
    f.setStyle(style);
    f.setIndent(indent);
    return f;
  };
  // insertBlock without a format copies the current block's format, so after a list item the next
  // block stays in the same list; that is how "disc two" joins the disc list.
  c.insertBlock();
  QTextList* bullets = c.createList(list(QTextListFormat::ListDisc, 1));
  c.insertText("disc one", Plain());
  c.insertBlock();
  c.insertText("disc two", Plain());
  c.insertBlock();
  // createList puts the current block into a new list. Each deeper level is therefore its own list
  // with a larger indent.
  c.createList(list(QTextListFormat::ListCircle, 2));
  c.insertText("circle nested", Plain());
  c.insertBlock();
  c.createList(list(QTextListFormat::ListSquare, 3));
  c.insertText("square deeper", Plain());
  c.insertBlock();
  // The new block would inherit the square list from the block before it; adding it to the disc
  // list makes "disc three" continue that list after the nested ones.
  bullets->add(c.block());
  c.insertText("disc three", Plain());
  // A fresh block format drops list membership, so "between" is an ordinary paragraph.
  c.insertBlock(QTextBlockFormat());
  c.insertText("between", Plain());
  c.insertBlock();
  c.createList(list(QTextListFormat::ListDecimal, 1));
  c.insertText("first", Plain());
  c.insertBlock();
  c.insertText("second", Plain());
  c.insertBlock();
  c.createList(list(QTextListFormat::ListLowerAlpha, 2));
  c.insertText("letter", Plain());
  c.insertBlock();
  QTextListFormat roman = list(QTextListFormat::ListUpperRoman, 3);
  // The prefix and suffix make this list's markers read like "(I)", which DescribeBlock records
  // through itemText.
  roman.setNumberPrefix("(");
  roman.setNumberSuffix(")");
  c.createList(roman);
  c.insertText("roman", Plain());
}

void BuildTable(QTextDocument& Doc) {
  // Builds a 3 by 3 table with fixed column widths of 100, 150 and 80 px, two merges, a cell
  // holding two paragraphs, and one shaded cell with a top border, between paragraphs above and
  // below.
  QTextCursor c(&Doc);
  c.insertText("above", Plain());
  QTextTableFormat f;
  f.setBorder(1);
  f.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  f.setBorderBrush(QColor(0, 0, 0));
  f.setCellPadding(4);
  f.setCellSpacing(0);
  f.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                               QTextLength(QTextLength::FixedLength, 150),
                               QTextLength(QTextLength::FixedLength, 80)});
  QTextTable* table = c.insertTable(3, 3, f);
  // The cells absorbed by the merges below, (0,1) and (2,0), are the empty ones, so each merged
  // cell keeps a single text.
  const char* texts[3][3] = {{"wide", "", "R0"}, {"tall", "mid", "R1"}, {"", "low", "R2"}};
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) {
      QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
      cell.insertText(texts[r][col], Plain());
    }
  QTextCursor second = table->cellAt(1, 1).firstCursorPosition();
  second.movePosition(QTextCursor::EndOfBlock);
  second.insertBlock();
  second.insertText("second paragraph", Plain());
  // The first merge joins columns 0 and 1 of row 0, and the second joins rows 1 and 2 of column 0.
  table->mergeCells(0, 0, 1, 2);
  table->mergeCells(1, 0, 2, 1);
  QTextTableCell shaded = table->cellAt(0, 2);
  QTextTableCellFormat cf = shaded.format().toTableCellFormat();
  cf.setBackground(QColor(0, 200, 0));
  cf.setTopBorder(3);
  cf.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  cf.setTopBorderBrush(QColor(0, 0, 255));
  shaded.setFormat(cf);
  // The cursor is still inside the table after insertTable, so moving to the end places "below" in
  // the block after the table.
  c.movePosition(QTextCursor::End);
  c.insertText("below", Plain());
}

void BuildImages(QTextDocument& Doc) {
  // Adds two pictures shown at a different size from their pixels. The PNG is stored as a decoded
  // QImage and the JPEG as its raw bytes, so both kinds of resource go through the writer.
  QTextCursor c(&Doc);
  c.insertText("png ", Plain());
  Doc.addResource(QTextDocument::ImageResource, QUrl("editor-image-1"),
                  QImage::fromData(PngBytes(QColor(10, 120, 200), 6, 3)));
  QTextImageFormat image;
  image.setName("editor-image-1");
  image.setWidth(60);
  image.setHeight(30);
  c.insertImage(image);
  c.insertText(" jpeg ", Plain());
  Doc.addResource(QTextDocument::ImageResource, QUrl("photo.jpg"),
                  PngBytes(QColor(250, 250, 250), 8, 8, "JPEG"));
  QTextImageFormat photo;
  photo.setName("photo.jpg");
  photo.setWidth(16);
  photo.setHeight(16);
  c.insertImage(photo);
}

void BuildLinks(QTextDocument& Doc) {
  // Builds links with a non-ASCII address, a query and a percent escape, and a file address
  // containing a space.
  QTextCursor c(&Doc);
  c.insertText("see ", Plain());
  QTextCharFormat link = Plain();
  link.setAnchor(true);
  link.setAnchorHref("https://example.org/Grüße?b=1&c=%22d%22");
  link.setForeground(QColor(0, 0, 255));
  link.setFontUnderline(true);
  c.insertText("the site", link);
  c.insertText(" or ", Plain());
  // "my file" and " in bold" share one target but differ in weight, so two neighbouring runs of
  // the same link must stay separate runs.
  link.setAnchorHref("file:///home/me/Notes/My File.txt");
  c.insertText("my file", link);
  link.setFontWeight(QFont::Bold);
  c.insertText(" in bold", link);
  c.insertText(".", Plain());
}

void BuildScripts(QTextDocument& Doc) {
  // Builds paragraphs in accented Latin, Greek and CJK text, emoji beyond the Basic Multilingual
  // Plane (one with a skin-tone modifier), and braces and a backslash, which RTF treats as syntax.
  // roundTrip also requires every output byte to be 7-bit.
  QTextCursor c(&Doc);
  c.insertText("Grüße aus Köln, Äpfel und Öl; ß", Plain());
  c.insertBlock();
  c.insertText("Καλημέρα κόσμε", Plain());
  c.insertBlock();
  c.insertText("日本語のテキストと中文", Plain());
  c.insertBlock();
  c.insertText("Emoji 😀👍🏽 and {braces} \\backslash", Plain());
}

void BuildBackground(QTextDocument& Doc) {
  // The page colour is stored on the root frame's format, which is also where Describe reads it.
  QTextFrameFormat root = Doc.rootFrame()->frameFormat();
  root.setBackground(QColor(255, 250, 230));
  Doc.rootFrame()->setFrameFormat(root);
  QTextCursor(&Doc).insertText("on cream", Plain());
}

void BuildCharacterExtras(QTextDocument& Doc) {
  // Builds runs with overline and with positive and negative absolute letter spacing; the last run
  // combines both properties.
  QTextCursor c(&Doc);
  QTextCharFormat over = Plain();
  over.setFontOverline(true);
  c.insertText("overlined ", over);
  QTextCharFormat wide = Plain();
  wide.setFontLetterSpacingType(QFont::AbsoluteSpacing);
  wide.setFontLetterSpacing(1.2); // 18 twips
  c.insertText("spaced ", wide);
  wide.setFontLetterSpacing(-2);
  wide.setFontOverline(true);
  c.insertText("condensed", wide);
}

void BuildParagraphExtras(QTextDocument& Doc) {
  // Builds a paragraph with both keep flags, a paragraph with four kinds of tab stop, three
  // right-to-left paragraphs with different alignments, and a plain paragraph after them.
  QTextCursor c(&Doc);
  QTextBlockFormat keep;
  keep.setProperty(RtfText::KeepWithNext, true);
  keep.setProperty(RtfText::KeepTogether, true);
  c.setBlockFormat(keep);
  c.insertText("heading kept with the next", Plain());
  QTextBlockFormat tabs;
  // The decimal stop aligns on the current locale's decimal point. It is listed between the 144
  // and 300 px stops, not in position order, and the expected words for kind 10 show that the
  // stops are written in the order given.
  QTextOption::Tab decimal(96, QTextOption::DelimiterTab, QLocale().decimalPoint().front());
  tabs.setTabPositions({QTextOption::Tab(48, QTextOption::LeftTab),
                        QTextOption::Tab(144, QTextOption::CenterTab), decimal,
                        QTextOption::Tab(300, QTextOption::RightTab)});
  c.insertBlock(tabs);
  c.insertText("a\tb\t1.5\tc", Plain());
  // Right to left: at its start (the page's right), centred, at its end (the page's left).
  QTextBlockFormat rtl;
  rtl.setLayoutDirection(Qt::RightToLeft);
  c.insertBlock(rtl);
  c.insertText(QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), Plain());
  // The same right-to-left format is reused and only its alignment changes, so each of the three
  // paragraphs differs from the others by alignment alone.
  rtl.setAlignment(Qt::AlignHCenter);
  c.insertBlock(rtl);
  c.insertText(QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), Plain());
  rtl.setAlignment(Qt::AlignRight);
  c.insertBlock(rtl);
  c.insertText(QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), Plain());
  // A fresh format ends the right-to-left run, so "after" has the automatic direction.
  c.insertBlock(QTextBlockFormat());
  c.insertText("after", Plain());
}

void BuildBorders(QTextDocument& Doc) {
  // Builds bordered paragraphs that each have their own margins: one with all four sides in
  // different styles, widths and colours, one with only a bottom side, a shaded one with two
  // sides, and a plain one.
  QTextCursor c(&Doc);
  // Each side is given as a side number and a border value. The lambda sets fixed margins, applies
  // the sides and then adds their room, the way the editor builds such paragraphs.
  auto bordered = [](std::initializer_list<std::pair<int, TRvBorderSide>> Sides) {
    QTextBlockFormat f;
    f.setLeftMargin(24);
    f.setTopMargin(4);
    for (const auto& [side, border] : Sides)
      SetBorderSide(f, side, border);
    AddBorderRoom(f, 1);
    return f;
  };
  c.setBlockFormat(bordered({{0, {1, 15, QColor(0, 0, 255), 60}},
                             {1, {5, 30, QColor(), 80}},
                             {2, {6, 10, QColor(0, 128, 0), 0}},
                             {3, {2, 15, QColor(), 20}}}));
  c.insertText("every kind of side", Plain());
  c.insertBlock(bordered({{2, {3, 20, QColor(), 40}}}));
  c.insertText("dotted bottom", Plain());
  QTextBlockFormat shaded = bordered({{0, {4, 15, QColor(), 100}}, {1, {4, 15, QColor(), 100}}});
  shaded.setBackground(QColor(240, 240, 200));
  c.insertBlock(shaded);
  c.insertText("dashed top and left, shaded", Plain());
  c.insertBlock(QTextBlockFormat());
  c.insertText("plain", Plain());
}

void BuildRules(QTextDocument& Doc) {
  // Builds empty paragraphs that each end in a horizontal line of variable, 50 % and 192 px width,
  // then a line under a paragraph that also has a bottom border.
  QTextCursor c(&Doc);
  c.insertText("above", Plain());
  const QTextLength lengths[] = {QTextLength(QTextLength::VariableLength, 0),
                                 QTextLength(QTextLength::PercentageLength, 50),
                                 QTextLength(QTextLength::FixedLength, 192)};
  for (const QTextLength& length : lengths) {
    QTextBlockFormat rule;
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, length);
    // These rule paragraphs get no text, so each one is an empty block carrying only the rule.
    c.insertBlock(rule);
  }
  // A line under a paragraph that has a bottom border of its own.
  QTextBlockFormat rule;
  rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                   QTextLength(QTextLength::PercentageLength, 100));
  SetBorderSide(rule, 2, {2, 15, QColor(255, 0, 0), 0});
  AddBorderRoom(rule, 1);
  c.insertBlock(rule);
  c.insertText("ruled text", Plain());
  c.insertBlock(QTextBlockFormat());
  c.insertText("below", Plain());
}

void BuildCellAlignment(QTextDocument& Doc) {
  // Builds a one-row, borderless table of four equal cells. The first three get top, middle and
  // bottom alignment, and the fourth none, which DescribeTable shows as -1.
  QTextCursor c(&Doc);
  QTextTableFormat f;
  f.setCellSpacing(0);
  f.setBorder(0);
  f.setColumnWidthConstraints(
      {QTextLength(QTextLength::FixedLength, 60), QTextLength(QTextLength::FixedLength, 60),
       QTextLength(QTextLength::FixedLength, 60), QTextLength(QTextLength::FixedLength, 60)});
  QTextTable* table = c.insertTable(1, 4, f);
  const QTextCharFormat::VerticalAlignment aligns[] = {
      QTextCharFormat::AlignTop, QTextCharFormat::AlignMiddle, QTextCharFormat::AlignBottom};
  for (int col = 0; col < 4; ++col) {
    QTextTableCell cell = table->cellAt(0, col);
    cell.firstCursorPosition().insertText(QString::number(col), Plain());
    if (col == 3) continue;
    QTextTableCellFormat cf = cell.format().toTableCellFormat();
    cf.setVerticalAlignment(aligns[col]);
    cell.setFormat(cf);
  }
}

// Tables as the editor inserts them at a share of the page's width: equal columns across all of
// it, and unequal ones across part of it.
void BuildRelativeTables(QTextDocument& Doc) {
  // Builds two tables with widths given as shares of the page, each followed by a paragraph.
  QTextCursor c(&Doc);
  c.insertText("whole width", Plain());
  TRvTableSpec shape;
  shape.Columns = 3;
  shape.Rows = 2;
  // With only rows and columns set, RvTableFormat gives equal columns. The expected words for kind
  // 21 show this table written at the whole width, with 1667 fiftieths of a percent per column.
  QTextTable* table = c.insertTable(shape.Rows, shape.Columns, RvTableFormat(shape));
  table->cellAt(1, 2).firstCursorPosition().insertText("third", Plain());
  c.movePosition(QTextCursor::End);
  c.insertText("part of it", Plain());
  QTextTableFormat part = RvTableFormat(shape);
  // The table spans 60 % of the width, split 3 to 7 between its two columns. The first column's
  // share is 3/10 of 60 = 18 %, the text put into it, and it is written as \clwWidth900 (900
  // fiftieths of a percent).
  part.setColumnWidthConstraints(RvColumnWidths(TRvTableSpec::TWidth::Percent, 60, 2, {3, 7}));
  table = c.insertTable(1, 2, part);
  table->cellAt(0, 0).firstCursorPosition().insertText("18%", Plain());
  c.movePosition(QTextCursor::End);
  c.insertText("below", Plain());
}

// List items as the editor makes them: each paragraph's mark in the format of its text.
void BuildListMarkers(QTextDocument& Doc) {
  // Builds three numbered items, each with a different character format, where each marker is
  // expected to take the format of its item's text.
  QTextCursor c(&Doc);
  QTextListFormat numbers;
  numbers.setStyle(QTextListFormat::ListDecimal);
  QTextCharFormat big = Plain(), small = Plain(), other = Plain();
  big.setFontWeight(QFont::Bold);
  big.setFontPointSize(14);
  small.setFontItalic(true);
  small.setFontPointSize(9);
  other.setFontFamilies({"Courier New"});
  other.setForeground(QColor(200, 0, 0));
  // The block's character format is the format its marker is drawn in, so it is set before the
  // list is created.
  c.setBlockCharFormat(big);
  c.createList(numbers);
  c.insertText("bold and big", big);
  // A fresh block format leaves the list, so each new block is added back to the first block's
  // list. The character format passed to insertBlock becomes the new marker's format.
  c.insertBlock(QTextBlockFormat(), small);
  Doc.begin().textList()->add(c.block());
  c.insertText("italic and small", small);
  c.insertBlock(QTextBlockFormat(), other);
  Doc.begin().textList()->add(c.block());
  c.insertText("red courier", other);
}

QImage Picture() {
  // The half-transparent pixel makes the round trip also have to keep the alpha channel.
  QImage image(7, 5, QImage::Format_ARGB32);
  image.fill(QColor(30, 90, 160));
  image.setPixelColor(1, 2, QColor(250, 10, 10, 128));
  return image;
}

void BuildBackgroundPicture(QTextDocument& Doc, int Position, bool WithColor) {
  // The picture and its placement number go on the root frame as properties. A background colour
  // is added only when asked for, to cover a picture both with and without a colour.
  QTextFrameFormat root = Doc.rootFrame()->frameFormat();
  if (WithColor) root.setBackground(QColor(255, 250, 230));
  root.setProperty(RtfText::BackgroundImage, Picture());
  root.setProperty(RtfText::BackgroundPosition, Position);
  Doc.rootFrame()->setFrameFormat(root);
  QTextCursor(&Doc).insertText("on a picture", Plain());
}

struct TBuilder {
  const char* Name;
  std::function<void(QTextDocument&)> Build;
};

const std::vector<TBuilder>& Builders() {
  // The list is built once, on the first call. The data rows of otherReadersFindStandardWords
  // refer to builders by index (9 to 16, 21 and 22), so inserting or reordering entries changes
  // which builder those rows test.
  static const std::vector<TBuilder> builders = [] {
    std::vector<TBuilder> list = {
        {"character formats", BuildFormats},
        {"paragraph formats and breaks", BuildParagraphs},
        {"lists", BuildLists},
        {"table", BuildTable},
        {"images", BuildImages},
        {"links", BuildLinks},
        {"mixed scripts", BuildScripts},
        {"background", BuildBackground},
        {"empty", [](QTextDocument&) {}},
        {"overline and character spacing", BuildCharacterExtras},
        {"keeping, tab stops and direction", BuildParagraphExtras},
        {"borders with spacing, thick lines", BuildBorders},
        {"horizontal lines", BuildRules},
        {"cell vertical alignment", BuildCellAlignment},
    };
    // The name table is indexed directly by the placement value, starting at bpCentered. The seven
    // placements take indices 14 to 20, and the two builders appended after them take 21 and 22.
    static const char* const places[] = {"",         "centered",  "tiled",       "stretched",
                                         "top left", "top right", "bottom left", "bottom right"};
    for (int place = RtfText::bpCentered; place <= RtfText::bpBottomRight; ++place)
      list.push_back({places[place], [place](QTextDocument& Doc) {
                        // Even placement values also get a background colour. This is why the
                        // "centered picture" row expects no fillColor while the "tiled picture"
                        // row expects one.
                        BuildBackgroundPicture(Doc, place, place % 2 == 0);
                      }});
    list.push_back({"tables at a share of the width", BuildRelativeTables});
    list.push_back({"list markers in their items' formats", BuildListMarkers});
    return list;
  }();
  return builders;
}

void Prepare(QTextDocument& Doc) {
  // Every built document gets the same 10 pt default font. This fixes the fallback values
  // DescribeChar uses and makes Plain's 11 pt an explicit difference.
  QFont font("Arial");
  font.setPointSizeF(10);
  Doc.setDefaultFont(font);
}

QByteArray Fixture(const QString& Name) {
  // Reads a file from the test data's rtf folder. A file that cannot be opened gives an empty
  // array, which the callers' own checks then catch.
  QFile file(QStringLiteral(QV_TEST_DATA_DIR) + "/rtf/" + Name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QStringList Words(const QString& Text) {
  // Splits on any run of whitespace and drops empty pieces, so texts that differ only in spaces,
  // tabs or line breaks give the same words.
  return Text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

} // namespace

class TestRtfRoundTrip : public QObject {
  Q_OBJECT

private slots:
  void roundTrip_data() {
    // Adds one row per builder, named after it and carrying its index into Builders().
    QTest::addColumn<int>("kind");
    for (std::size_t i = 0; i < Builders().size(); ++i)
      QTest::newRow(Builders()[i].Name) << static_cast<int>(i);
  }

  void roundTrip() {
    // Builds the document, writes it, requires every byte to be 7-bit, reads it into a fresh
    // document, and compares the descriptions and the plain text. It then writes the read document
    // again and requires exactly the same RTF.
    QFETCH(int, kind);
    QTextDocument original;
    Prepare(original);
    Builders()[kind].Build(original);

    const std::string rtf = WriteRtfDocument(original);
    // Each char is cast to unsigned before the test, so a byte at 0x80 or above cannot pass as a
    // negative value.
    for (const char ch : rtf)
      QVERIFY2(static_cast<unsigned char>(ch) < 0x80, "7-bit output");

    QTextDocument readBack;
    LoadRtfDocument(readBack, rtf);
    // The whole of both, as the comparison shows only their starts.
    if (Describe(readBack) != Describe(original))
      qDebug().noquote() << Describe(original) << "\nread back as\n" << Describe(readBack);
    QCOMPARE(Describe(readBack), Describe(original));
    QCOMPARE(readBack.toPlainText(), original.toPlainText());
    // Writing what was read gives the same RTF.
    QCOMPARE(QString::fromStdString(WriteRtfDocument(readBack)), QString::fromStdString(rtf));
  }

  void emptyDocumentReadsBackEmpty() {
    // An empty document must write RTF that reads back as empty, with exactly one block and no
    // plain text.
    QTextDocument empty;
    const std::string rtf = WriteRtfDocument(empty);
    QTextDocument readBack;
    // The target starts with text, so passing the check shows that loading replaces the existing
    // content rather than adding to it.
    readBack.setPlainText("something");
    LoadRtfDocument(readBack, rtf);
    QVERIFY(readBack.isEmpty());
    QCOMPARE(readBack.blockCount(), 1);
    QCOMPARE(RtfToPlainText(rtf), std::string());
    // An empty body is an empty document, too.
    LoadRtfDocument(readBack, "");
    QVERIFY(readBack.isEmpty());
  }

  // The border room lives in the margins only inside the editor: RTF has the indents alone.
  void bordersTakeTheirRoomFromTheMargins() {
    QTextDocument doc;
    // The input has a left indent of 720, 120 before, a double left border of width 15 with
    // spacing 60, and a single top border of width 30.
    LoadRtfDocument(doc, "{\\rtf1\\li720\\sb120\\brdrl\\brdrdb\\brdrw15\\brsp60"
                         "\\brdrt\\brdrs\\brdrw30 boxed\\par}");
    const QTextBlockFormat f = doc.begin().blockFormat();
    // Left: 720 indent + 45 double line + 60 spacing; top: 120 before + 30 line.
    QCOMPARE(Twips(f.leftMargin()), 825);
    QCOMPARE(Twips(f.topMargin()), 150);
    // There is no right border, so the right margin gets no added room.
    QCOMPARE(f.rightMargin(), 0.0);
    const QString rtf = QString::fromStdString(WriteRtfDocument(doc));
    // The written RTF keeps the original indents without the added room, and puts the top side
    // before the left side, although the input gave the left side first.
    QVERIFY2(rtf.contains("\\li720\\sb120\\brdrt\\brdrs\\brdrw30\\brdrl\\brdrdb\\brdrw15\\brsp60"),
             qPrintable(rtf));
  }

  // Other readers skip our own words and find the standard ones.
  void otherReadersFindStandardWords_data() {
    // Each row names a builder by index, words the writer must emit, and words it must not emit.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("overline, spacing")
        << 9 << QStringList{"\\qvoverline", "\\expnd3\\expndtw18"} << QStringList{};
    QTest::newRow("keeping, tabs, direction")
        << 10
        << QStringList{"\\keepn\\keep", "\\tx720\\tqc\\tx2160\\tqdec\\tx1440\\tqr\\tx4500",
                       "\\pard\\plain\\qr\\rtlpar{", "\\pard\\plain\\qc\\rtlpar{",
                       "\\pard\\plain\\rtlpar{"}
        << QStringList{};
    QTest::newRow("thick borders")
        << 11 << QStringList{"\\brdrthtnsg", "\\brdrtnthsg", "\\brsp80"} << QStringList{};
    QTest::newRow("lines as bottom borders")
        << 12
        << QStringList{"\\qvhr\\brdrb\\brdrs\\brdrw15", "\\qvhr\\qvhrpct50\\brdrb",
                       "\\qvhr\\qvhrw2880\\brdrb", "\\brdrb\\brdrdb\\brdrw15\\brdrcf"}
        << QStringList{};
    QTest::newRow("cell alignment")
        << 13 << QStringList{"\\clvertalt\\cellx900", "\\clvertalc", "\\clvertalb"}
        << QStringList{};
    QTest::newRow("centered picture")
        << 14
        << QStringList{"{\\sn fillType}{\\sv 3}",
                       "{\\sn fillBlip}{\\sv {\\pict\\pngblip\\picw7\\pich5",
                       "{\\sn quilleryPicturePlace}{\\sv 1}"}
        << QStringList{"fillColor"};
    QTest::newRow("tiled picture")
        << 15 << QStringList{"{\\sn fillType}{\\sv 2}", "{\\sn fillColor}{\\sv 15137535}"}
        << QStringList{"quilleryPicturePlace"};
    QTest::newRow("stretched picture")
        << 16 << QStringList{"{\\sn fillType}{\\sv 3}"} << QStringList{"quilleryPicturePlace"};
    QTest::newRow("shares of the width")
        << 21
        << QStringList{"\\trftsWidth2\\trwWidth5001", "\\clftsWidth2\\clwWidth1667\\cellx3121",
                       "\\trftsWidth2\\trwWidth3000", "\\clftsWidth2\\clwWidth900\\cellx1685",
                       "\\clftsWidth2\\clwWidth2100\\cellx5616"}
        << QStringList{};
    QTest::newRow("list markers") << 22
                                  << QStringList{"{\\pntext\\pard\\plain\\f0\\fs28\\b 1.\\tab}",
                                                 "\\f0\\fs28\\b\\par",
                                                 "{\\pntext\\pard\\plain\\f0\\fs18\\i 2.\\tab}"}
                                  << QStringList{};
  }

  void otherReadersFindStandardWords() {
    QFETCH(int, kind);
    QFETCH(QStringList, words);
    QFETCH(QStringList, absent);
    QTextDocument doc;
    Prepare(doc);
    Builders()[kind].Build(doc);
    // Builds the document and writes it, the same way roundTrip does.
    const std::string written = WriteRtfDocument(doc);
    const QString rtf = QString::fromStdString(written);
    for (const QString& word : words)
      QVERIFY2(rtf.contains(word), qPrintable(word + " in " + rtf.left(3000)));
    for (const QString& word : absent)
      QVERIFY2(!rtf.contains(word), qPrintable(word));
    // What a plain reader sees is the text, with nothing of the pictures or our own words.
    QCOMPARE(Words(QString::fromStdString(RtfToPlainText(written))),
             Words(doc.toPlainText().replace(QChar::LineSeparator, ' ')));
  }

  void aBrokenBackgroundPictureIsNoPicture() {
    // Picture data that does not decode must leave no background picture behind, keep the text,
    // and write nothing for the background.
    QTextDocument doc;
    LoadRtfDocument(doc,
                    "{\\rtf1{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn fillType}{\\sv 2}}"
                    "{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip 89504e470d0a1a0a0000}}}}}}text}");
    QVERIFY(!doc.rootFrame()->frameFormat().hasProperty(RtfText::BackgroundImage));
    QCOMPARE(doc.toPlainText(), QString("text"));
    QVERIFY(!QString::fromStdString(WriteRtfDocument(doc)).contains("background"));
  }

  void loadingReplacesTheBackground() {
    // Loading RTF without a background must clear the colour, picture and placement that the
    // document already had on its root frame.
    QTextDocument doc;
    BuildBackgroundPicture(doc, RtfText::bpCentered, true);
    LoadRtfDocument(doc, "{\\rtf1 plain}");
    QCOMPARE(doc.rootFrame()->frameFormat().background().style(), Qt::NoBrush);
    QVERIFY(!doc.rootFrame()->frameFormat().hasProperty(RtfText::BackgroundImage));
    QVERIFY(!doc.rootFrame()->frameFormat().hasProperty(RtfText::BackgroundPosition));
    QCOMPARE(doc.toPlainText(), QString("plain"));
  }

  void readsLibreOfficeOutput() {
    // Reads another program's RTF fixture and checks lists, alignment, colour, a page break, a
    // picture, a link, a merged table and non-Latin text.
    const QByteArray rtf = Fixture("lo_sample.rtf");
    QVERIFY(!rtf.isEmpty());
    QTextDocument doc;
    LoadRtfDocument(doc, std::string_view(rtf.constData(), rtf.size()));
    QTextBlock nested, red, pageBreak, picture, link;
    // Each variable keeps the last block that matches its test. A block that is never found stays
    // invalid, which the checks below catch.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
      if (b.text() == "Nested bullet") nested = b;
      if (b.text().startsWith("Red")) red = b;
      if (b.text() == "After the page break.") pageBreak = b;
      if (b.text().startsWith("Picture")) picture = b;
      if (b.text().startsWith("A link")) link = b;
    }
    QVERIFY(nested.isValid() && nested.textList());
    QCOMPARE(nested.textList()->format().indent(), 2);
    QCOMPARE(nested.textList()->format().style(), QTextListFormat::ListDisc);
    QVERIFY(red.isValid());
    QCOMPARE(red.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(red.begin().fragment().charFormat().foreground().color(), QColor(255, 0, 0));
    QVERIFY(pageBreak.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    bool haveImage = false;
    for (auto it = picture.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat()) {
        const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
        const QImage pixels = QImage::fromData(
            doc.resource(QTextDocument::ImageResource, QUrl(image.name())).toByteArray());
        QCOMPARE(pixels.size(), QSize(8, 4));
        QCOMPARE(pixels.pixelColor(0, 0), QColor(255, 0, 0));
        haveImage = true;
      }
    QVERIFY(haveImage);
    bool haveLink = false;
    for (auto it = link.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().anchorHref() == "https://example.com/page?x=1") {
        QCOMPARE(it.fragment().text(), QString("link here"));
        haveLink = true;
      }
    QVERIFY(haveLink);
    // The table: the second row's one cell spans both columns.
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    // The table must be the only frame directly under the root frame.
    QCOMPARE(frames.size(), 1);
    const auto* table = qobject_cast<QTextTable*>(frames.first());
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->cellAt(1, 0).columnSpan(), 2);
    QCOMPARE(table->cellAt(1, 0).format().background().color(), QColor(0, 255, 0));
    QVERIFY(doc.toPlainText().contains(QStringLiteral("Καλημέρα")));
    QVERIFY(doc.toPlainText().contains(QStringLiteral("😀")));
  }

  // Our output as LibreOffice reads it: the golden RTF beside LibreOffice's text export of it.
  void libreOfficeReadsOurOutput() {
    // Joins the formats, lists, table, links and scripts into one document and compares its RTF
    // with a stored golden file, then checks that another program's text export of that file gives
    // the same words.
    QTextDocument doc;
    Prepare(doc);
    BuildFormats(doc);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    c.insertBlock(QTextBlockFormat(), Plain());
    // Each part is built in its own prepared document and pasted as a fragment, followed by a
    // plain paragraph that keeps the next part separate from it.
    for (auto build : {BuildLists, BuildTable, BuildLinks, BuildScripts}) {
      QTextDocument part;
      Prepare(part);
      build(part);
      c.insertFragment(QTextDocumentFragment(&part));
      c.movePosition(QTextCursor::End);
      c.insertBlock(QTextBlockFormat(), Plain());
    }
    c.insertText("the end", Plain());
    const std::string rtf = WriteRtfDocument(doc);
    const QString outPath = qEnvironmentVariable("QV_RTF_FIXTURE_OUT");
    // When QV_RTF_FIXTURE_OUT is set, the output is also written to that path.
    if (!outPath.isEmpty()) {
      QFile out(outPath);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(rtf.data(), static_cast<qint64>(rtf.size()));
    }
    const QByteArray golden = Fixture("qt_written.rtf");
    // Reading the golden file as Latin-1 is enough, since roundTrip requires the writer's output
    // to be 7-bit.
    QCOMPARE(QString::fromStdString(rtf), QString::fromLatin1(golden));
    // LibreOffice shows the same words, less its list markers.
    QStringList theirs;
    // Words that match the pattern are list markers in the other program's export, such as "1.",
    // "a.", "(III)" or a bullet sign; they are dropped because RtfToPlainText does not give them.
    for (const QString& word : Words(QString::fromUtf8(Fixture("qt_written.lo.txt"))))
      if (!QRegularExpression("^(\\(?([0-9]+|[a-z]|[IVXLC]+|[ivxlc]+)[.)]|[•◦▪])$")
               .match(word)
               .hasMatch())
        theirs << word;
    QCOMPARE(Words(QString::fromStdString(RtfToPlainText(rtf))), theirs);
  }
};

QTEST_MAIN(TestRtfRoundTrip)
#include "tst_rtf_roundtrip.moc"
