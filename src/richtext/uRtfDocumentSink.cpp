// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/uRtfDocumentSink.h"

#include "richtext/uRtfTextProperties.h"
#include "richtext/uRvImages.h"
#include "richtext/uRvParagraphBorders.h"
#include "rtf/uRtfReader.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <set>

namespace {

// Upper bound on the cells recorded per row, the cell boundaries kept per row and the columns of a
// built table.
constexpr int MaxColumns = 256;
// Placeholders and pictures are shown at most this large (pixels), whatever the RTF says.
constexpr int MaxPictureSide = 4000;

qreal Pixels(int Twips) {
  // RTF lengths are in twips; the result is fractional pixels.
  return Twips / RtfText::TwipsPerPixel;
}

QColor ToColor(std::int32_t Rgb) {
  // Red is in bits 16 to 23 and blue in the lowest byte, the reverse of the stored colours in
  // uQVQt: 0x336699 is red 0x33, green 0x66, blue 0x99.
  return QColor((Rgb >> 16) & 0xFF, (Rgb >> 8) & 0xFF, Rgb & 0xFF);
}

QTextFrameFormat::BorderStyle ToQtBorder(TRtfBorderStyle Style) {
  switch (Style) {
  case TRtfBorderStyle::Single:
    return QTextFrameFormat::BorderStyle_Solid;
  case TRtfBorderStyle::Double:
    return QTextFrameFormat::BorderStyle_Double;
  case TRtfBorderStyle::Dotted:
    return QTextFrameFormat::BorderStyle_Dotted;
  case TRtfBorderStyle::Dashed:
    return QTextFrameFormat::BorderStyle_Dashed;
  default:
    // RTF border styles with no Qt counterpart draw no border.
    return QTextFrameFormat::BorderStyle_None;
  }
}

// Decimal tabs line numbers up at the decimal point of the user's language.
QChar DecimalPoint() {
  const QString point = QLocale().decimalPoint();
  // An empty decimal point from the locale falls back to '.'.
  return point.isEmpty() ? QChar('.') : point.front();
}

QTextListFormat::Style ListStyle(const TRtfListLevel& Level) {
  switch (Level.Kind) {
  case TRtfListKind::Decimal:
    return QTextListFormat::ListDecimal;
  case TRtfListKind::LowerAlpha:
    return QTextListFormat::ListLowerAlpha;
  case TRtfListKind::UpperAlpha:
    return QTextListFormat::ListUpperAlpha;
  case TRtfListKind::LowerRoman:
    return QTextListFormat::ListLowerRoman;
  case TRtfListKind::UpperRoman:
    return QTextListFormat::ListUpperRoman;
  default:
    break;
  }
  // Bullet lists pick their shape from the bullet character: those grouped here become circles or
  // squares, and any other character gives a disc.
  switch (Level.Bullet) {
  case 0x25E6:
  case 0x25CB:
  case 'o':
    return QTextListFormat::ListCircle;
  case 0x25AA:
  case 0x25A0:
  case 0x00A7:
    return QTextListFormat::ListSquare;
  default:
    return QTextListFormat::ListDisc;
  }
}

} // namespace

// One recorded call inside a table cell, replayed when the table is built.
struct TRtfDocumentSink::TOp {
  // Kind says which fields matter: Value for Text and LinkBegin, Char for Text and Picture, Para
  // for Paragraph, Image for Picture.
  enum TKind { Text, Picture, LinkBegin, LinkEnd, Paragraph } Kind;
  QString Value;
  TRtfCharFormat Char;
  TRtfParaFormat Para;
  // The picture is copied into a shared_ptr when recorded, so the op owns its bytes until it is
  // replayed.
  std::shared_ptr<TRtfPicture> Image;
};

struct TRtfDocumentSink::TRow {
  TRtfRowFormat Format;
  std::vector<std::vector<TOp>> Cells{1};
};

// DocumentDefaults is true when a whole document is loaded; only then may the sink set the
// document's default font and the root frame's background.
TRtfDocumentSink::TRtfDocumentSink(const QTextCursor& Cursor, bool DocumentDefaults)
    : FCursor(Cursor), FDocument(Cursor.document()), FDocumentDefaults(DocumentDefaults) {}

TRtfDocumentSink::~TRtfDocumentSink() = default;

void TRtfDocumentSink::Begin(const TRtfTables& Tables) {
  // The tables are kept by pointer and must outlive the sink's later calls. Every use checks for
  // null, so a sink without Begin gets no fonts, lists or background.
  FTables = &Tables;
}

void TRtfDocumentSink::ApplyDefaults() {
  // This runs once per sink, at the first text, picture, paragraph, table or End. The flag is set
  // even while FTables is null, so Begin must come before any content.
  if (FDefaultsApplied) return;
  FDefaultsApplied = true;
  if (!FDocumentDefaults || !FTables) return;
  if (const TRtfFont* font = FTables->FindFont(FTables->DefaultFont); font && !font->Name.empty()) {
    QFont defaultFont = FDocument->defaultFont();
    // Runs in the default font leave their family unset on a document load (see ToCharFormat), so
    // they take this family.
    defaultFont.setFamilies({QString::fromStdString(font->Name)});
    FDocument->setDefaultFont(defaultFont);
  }
}

void TRtfDocumentSink::EnsureBlock() {
  // A paragraph end only sets FNeedBlock, and the next block opens when more content arrives, so
  // the document doesn't end with an empty block.
  if (!FNeedBlock) return;
  FNeedBlock = false;
  // Empty formats keep the new block from inheriting the previous paragraph's format.
  FCursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
}

namespace {

QTextCharFormat ToCharFormat(const TRtfCharFormat& F, const TRtfTables* Tables, bool Defaults,
                             const QString& Link) {
  QTextCharFormat format;
  const TRtfFont* font = Tables ? Tables->FindFont(F.Font) : nullptr;
  // When inserting into an existing document, a run whose font is not in the table falls back to
  // the RTF's default font, named explicitly.
  if (!font && Tables && !Defaults) font = Tables->FindFont(Tables->DefaultFont);
  // On a document load, a run in the default font gets no family, so it inherits the document font
  // that ApplyDefaults set.
  if (font && !font->Name.empty() && (!Defaults || F.Font != Tables->DefaultFont))
    format.setFontFamilies({QString::fromStdString(font->Name)});
  // RTF sizes are in half-points: HalfPoints 24 gives 12 pt.
  format.setFontPointSize(F.HalfPoints / 2.0);
  if (F.Bold) format.setFontWeight(QFont::Bold);
  if (F.Italic) format.setFontItalic(true);
  if (F.Strike) format.setFontStrikeOut(true);
  switch (F.Underline) {
  case TRtfUnderline::None:
    break;
  case TRtfUnderline::Dotted:
    format.setUnderlineStyle(QTextCharFormat::DotLine);
    break;
  case TRtfUnderline::Dash:
    format.setUnderlineStyle(QTextCharFormat::DashUnderline);
    break;
  case TRtfUnderline::DashDot:
    format.setUnderlineStyle(QTextCharFormat::DashDotLine);
    break;
  case TRtfUnderline::DashDotDot:
    format.setUnderlineStyle(QTextCharFormat::DashDotDotLine);
    break;
  case TRtfUnderline::Wave:
    format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    break;
  default:
    // Any underline kind not named above shows as a single underline.
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    break;
  }
  if (F.Caps == TRtfCaps::All) format.setFontCapitalization(QFont::AllUppercase);
  if (F.Caps == TRtfCaps::Small) format.setFontCapitalization(QFont::SmallCaps);
  if (F.Vertical == TRtfVertical::Super)
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  if (F.Vertical == TRtfVertical::Sub) format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  if (F.Overline) format.setFontOverline(true);
  if (F.Expand) {
    format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
    // Expand is in twips and becomes absolute letter spacing in pixels; 0 leaves spacing
    // unchanged.
    format.setFontLetterSpacing(Pixels(F.Expand));
  }
  // A negative colour means none was given, so the run keeps the colour it would inherit.
  if (F.Color >= 0) format.setForeground(ToColor(F.Color));
  if (F.Background >= 0) format.setBackground(ToColor(F.Background));
  if (!Link.isEmpty()) {
    // While a link is open, each run becomes an anchor to its target.
    format.setAnchor(true);
    format.setAnchorHref(Link);
  }
  return format;
}

} // namespace

void TRtfDocumentSink::InsertText(const QString& Text, const TRtfCharFormat& Format) {
  ApplyDefaults();
  EnsureBlock();
  // This is the direct output path; Replay also uses it for the text recorded in table cells.
  FCursor.insertText(Text, ToCharFormat(Format, FTables, FDocumentDefaults, FLink));
}

void TRtfDocumentSink::Record(TOp Op) {
  // This is only valid between RowBegin and TableEnd, when FTableRows and its last row's Cells are
  // not empty.
  FTableRows.back().Cells.back().push_back(std::move(Op));
}

void TRtfDocumentSink::Text(std::string_view Utf8, const TRtfCharFormat& Format) {
  const QString text = QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
  // Inside a table each call is recorded, since the table is built only at TableEnd, once every
  // row's cell boundaries are known.
  if (FInTable)
    Record({TOp::Text, text, Format, {}, {}});
  else
    InsertText(text, Format);
}

void TRtfDocumentSink::Tab(const TRtfCharFormat& Format) {
  Text("\t", Format);
}

void TRtfDocumentSink::LineBreak(const TRtfCharFormat& Format) {
  // Qt's line break inside a block.
  Text("\u2028", Format);
}

void TRtfDocumentSink::Picture(const TRtfPicture& Picture, const TRtfCharFormat& Format) {
  if (FInTable)
    Record({TOp::Picture, {}, Format, {}, std::make_shared<TRtfPicture>(Picture)});
  else
    InsertPicture(Picture, Format);
}

void TRtfDocumentSink::InsertPicture(const TRtfPicture& Picture, const TRtfCharFormat& Format) {
  ApplyDefaults();
  EnsureBlock();
  QByteArray data(Picture.Data.data(), static_cast<qsizetype>(Picture.Data.size()));
  QImage image;
  if (!data.isEmpty()) image.loadFromData(data);
  // The shown size in twips becomes pixels clamped to 0 through MaxPictureSide; 0 means the RTF
  // gave no size.
  qreal width = std::clamp(Pixels(Picture.ShownWidth()), 0.0, qreal(MaxPictureSide));
  qreal height = std::clamp(Pixels(Picture.ShownHeight()), 0.0, qreal(MaxPictureSide));
  if (image.isNull()) {
    // A picture Qt cannot show (a metafile, a damaged image): a grey box of its size.
    const int w = std::max(1, qRound(width > 0 ? width : 32));
    const int h = std::max(1, qRound(height > 0 ? height : 32));
    image = QImage(w, h, QImage::Format_RGB32);
    image.fill(QColor(0xD0, 0xD0, 0xD0));
    // The placeholder's PNG replaces the undecodable bytes, so those are what get stored.
    data.clear();
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
  }
  // A side still without a size takes the decoded image's own pixel size.
  if (width <= 0) width = image.width();
  if (height <= 0) height = image.height();
  // The original bytes are kept, so writing the body again writes the same picture.
  const QString name = RvStorePicture(*FDocument, data);
  QTextImageFormat format;
  const QTextCharFormat base = ToCharFormat(Format, FTables, FDocumentDefaults, FLink);
  // The picture takes the run's character format, including an open link.
  format.merge(base);
  format.setName(name);
  format.setWidth(width);
  format.setHeight(height);
  FCursor.insertImage(format);
}

void TRtfDocumentSink::LinkBegin(std::string_view Target) {
  const QString target = QString::fromUtf8(Target.data(), static_cast<qsizetype>(Target.size()));
  if (FInTable)
    Record({TOp::LinkBegin, target, {}, {}, {}});
  else
    FLink = target;
}

void TRtfDocumentSink::LinkEnd() {
  if (FInTable)
    Record({TOp::LinkEnd, {}, {}, {}, {}});
  else
    FLink.clear();
}

void TRtfDocumentSink::ParagraphEnd(const TRtfParaFormat& Format) {
  if (FInTable)
    Record({TOp::Paragraph, {}, {}, Format, {}});
  else
    EndBlock(Format);
}

void TRtfDocumentSink::EndBlock(const TRtfParaFormat& F) {
  // The block format is built in full, replaces the current block's format, and then the block
  // joins or starts a list.
  ApplyDefaults();
  EnsureBlock();
  QTextBlockFormat format;
  switch (F.Align) {
  case TRtfAlign::Center:
    format.setAlignment(Qt::AlignHCenter);
    break;
  case TRtfAlign::Right:
    // Right is where a right-to-left paragraph starts, Qt's default for it.
    if (!F.RightToLeft) format.setAlignment(Qt::AlignRight);
    break;
  case TRtfAlign::Justify:
    format.setAlignment(Qt::AlignJustify);
    break;
  default:
    // Left is where a right-to-left paragraph ends: Qt's right, which it mirrors.
    if (F.RightToLeft) format.setAlignment(Qt::AlignRight);
    break;
  }
  // List membership: a list level from the list table, else old-style numbering.
  const TRtfListLevel* level =
      FTables ? FTables->FindListLevel(F.ListOverride, F.ListLevel) : nullptr;
  // oldStyle lives only in this call; level may point to it, so level is not kept past the
  // function.
  TRtfListLevel oldStyle;
  if (!level && F.OldListKind != TRtfListKind::None) {
    oldStyle.Kind = F.OldListKind;
    oldStyle.LeftIndent = F.LeftIndent;
    oldStyle.FirstIndent = F.FirstIndent;
    level = &oldStyle;
  }
  // A list level of kind None counts as no list.
  if (level && level->Kind == TRtfListKind::None) level = nullptr;
  int left = F.LeftIndent, first = F.FirstIndent;
  if (level) {
    // The list's own indent is taken out of the paragraph's margins: LeftIndent 1080 with a level
    // indent of 720 leaves a 360-twip margin. The left margin is clamped at 0, while the
    // first-line indent may go negative.
    left = std::max(0, left - level->LeftIndent);
    first -= level->FirstIndent;
  }
  if (left) format.setLeftMargin(Pixels(left));
  if (F.RightIndent) format.setRightMargin(Pixels(F.RightIndent));
  if (first) format.setTextIndent(Pixels(first));
  if (F.SpaceBefore) format.setTopMargin(Pixels(F.SpaceBefore));
  if (F.SpaceAfter) format.setBottomMargin(Pixels(F.SpaceAfter));
  switch (F.LineRule) {
  case TRtfLineRule::Multiple:
    // RTF counts 240 per single line: LineSpacing 360 gives a proportional height of 150%.
    format.setLineHeight(F.LineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    break;
  case TRtfLineRule::AtLeast:
    format.setLineHeight(Pixels(F.LineSpacing), QTextBlockFormat::MinimumHeight);
    break;
  case TRtfLineRule::Exact:
    format.setLineHeight(Pixels(F.LineSpacing), QTextBlockFormat::FixedHeight);
    break;
  default:
    break;
  }
  if (F.Background >= 0) format.setBackground(ToColor(F.Background));
  for (int side = 0; side < 4; ++side) {
    const TRtfBorder& border = F.Borders[side];
    // The bottom border of a horizontal line is only there for other readers.
    if (side == rsBottom && F.Rule == TRtfRule::StandIn) continue;
    // SetBorderSide takes the style as an int and the colour as an invalid QColor when none was
    // given.
    SetBorderSide(format, side,
                  {static_cast<int>(border.Style), border.Width,
                   border.Color >= 0 ? ToColor(border.Color) : QColor(), border.Space});
  }
  // The text keeps clear of the border box: see uRvParagraphBorders.h.
  AddBorderRoom(format, 1);
  if (F.PageBreakBefore) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  if (F.KeepNext) format.setProperty(RtfText::KeepWithNext, true);
  if (F.KeepTogether) format.setProperty(RtfText::KeepTogether, true);
  if (F.NoWrap) format.setNonBreakableLines(true);
  if (F.RightToLeft) format.setLayoutDirection(Qt::RightToLeft);
  if (!F.Tabs.empty()) {
    QList<QTextOption::Tab> tabs;
    for (const TRtfTab& tab : F.Tabs) {
      QTextOption::Tab stop;
      stop.position = Pixels(tab.Position);
      // Left tabs keep the default stop type.
      switch (tab.Kind) {
      case TRtfTabKind::Center:
        stop.type = QTextOption::CenterTab;
        break;
      case TRtfTabKind::Right:
        stop.type = QTextOption::RightTab;
        break;
      case TRtfTabKind::Decimal:
        stop.type = QTextOption::DelimiterTab;
        stop.delimiter = DecimalPoint();
        break;
      default:
        break;
      }
      tabs.append(stop);
    }
    format.setTabPositions(tabs);
  }
  if (F.Rule != TRtfRule::None) {
    // A negative RuleWidth gives a variable length, RulePercent a percentage, and otherwise a
    // fixed width in pixels.
    const QTextLength length = F.RuleWidth < 0 ? QTextLength(QTextLength::VariableLength, 0)
                               : F.RulePercent
                                   ? QTextLength(QTextLength::PercentageLength, F.RuleWidth)
                                   : QTextLength(QTextLength::FixedLength, Pixels(F.RuleWidth));
    format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, length);
  }
  // This replaces the block's whole format.
  FCursor.setBlockFormat(format);

  if (level) {
    const bool oldStyleList = level == &oldStyle;
    // List-table lists are keyed by override and level with 0 in the middle, old-style lists by
    // kind + 1 there: override 2 at level 0 gives (2, 0, 0). The erase below relies on that middle
    // value.
    const auto key =
        std::make_tuple(oldStyleList ? 0 : F.ListOverride,
                        oldStyleList ? static_cast<int>(level->Kind) + 1 : 0, F.ListLevel);
    // A key not seen before adds a null entry, so the list is created below and kept through this
    // reference.
    QTextList*& list = FLists[key];
    if (list) {
      list->add(FCursor.block());
    } else {
      QTextListFormat listFormat;
      listFormat.setStyle(ListStyle(*level));
      // Qt's list indents start at 1, so level 0 gets indent 1.
      listFormat.setIndent(F.ListLevel + 1);
      if (level->Kind != TRtfListKind::Bullet) {
        listFormat.setNumberPrefix(QString::fromStdString(level->Prefix));
        // Old-style numbers always end with a full stop.
        listFormat.setNumberSuffix(level == &oldStyle ? QStringLiteral(".")
                                                      : QString::fromStdString(level->Suffix));
      }
      list = FCursor.createList(listFormat);
    }
    // The number or bullet shows in the format of the paragraph's mark.
    if (RtfText::HasOwnMark(FCursor.block()))
      FCursor.setBlockCharFormat(ToCharFormat(F.Mark, FTables, FDocumentDefaults, QString()));
  } else {
    // A paragraph outside lists ends the old-style lists: the next one numbers afresh.
    for (auto it = FLists.begin(); it != FLists.end();)
      it = std::get<1>(it->first) ? FLists.erase(it) : std::next(it);
  }
  // The next content opens a new block (see EnsureBlock).
  FNeedBlock = true;
}

void TRtfDocumentSink::RowBegin(const TRtfRowFormat& Row) {
  // Every content call from here until TableEnd is recorded into the last row.
  FInTable = true;
  // The {} replaces Cells' default of one cell, so the next line adds the first cell, which
  // collects ops until the first CellEnd.
  FTableRows.push_back({Row, {}});
  FTableRows.back().Cells.emplace_back();
}

void TRtfDocumentSink::CellEnd(const TRtfParaFormat& Format) {
  // The op closes the cell's last paragraph.
  Record({TOp::Paragraph, {}, {}, Format, {}});
  auto& cells = FTableRows.back().Cells;
  // Past MaxColumns, later cells' contents go into the last cell.
  if (cells.size() < MaxColumns) cells.emplace_back();
}

void TRtfDocumentSink::RowEnd(const TRtfRowFormat& Row) {
  TRow& row = FTableRows.back();
  // The format given at the row's end replaces the one from RowBegin.
  row.Format = Row;
  // The cell after the last \cell holds nothing, unless the row ended without \cell.
  if (row.Cells.size() > 1 && row.Cells.back().empty()) row.Cells.pop_back();
  // Cells without a boundary of their own get one an inch to the right.
  while (row.Format.Cells.size() < row.Cells.size()) {
    TRtfCell cell;
    // Each missing boundary lies 1440 twips past the previous one: Left 100 with no cells gives
    // 1540, then 2980.
    cell.Right =
        (row.Format.Cells.empty() ? row.Format.Left : row.Format.Cells.back().Right) + 1440;
    row.Format.Cells.push_back(cell);
  }
  row.Format.Cells.resize(std::min<std::size_t>(row.Format.Cells.size(), MaxColumns));
  // After this both vectors have the same length, at most MaxColumns, which BuildTable relies on
  // when it indexes both by cell.
  while (row.Cells.size() < row.Format.Cells.size())
    row.Cells.emplace_back();
}

void TRtfDocumentSink::TableEnd() {
  FInTable = false;
  // The table is built at the cursor only after all rows are recorded.
  if (!FTableRows.empty()) BuildTable();
  FTableRows.clear();
}

void TRtfDocumentSink::Replay(const std::vector<TOp>& Ops) {
  // Ops replay through the same paths as direct calls, at the cursor BuildTable has placed in the
  // cell.
  for (const TOp& op : Ops) {
    switch (op.Kind) {
    case TOp::Text:
      InsertText(op.Value, op.Char);
      break;
    case TOp::Picture:
      InsertPicture(*op.Image, op.Char);
      break;
    case TOp::LinkBegin:
      FLink = op.Value;
      break;
    case TOp::LinkEnd:
      FLink.clear();
      break;
    case TOp::Paragraph:
      EndBlock(op.Para);
      break;
    }
  }
}

void TRtfDocumentSink::BuildTable() {
  ApplyDefaults();
  // The column grid: every distinct right boundary of every row, left to right.
  std::set<int> boundaries;
  for (const TRow& row : FTableRows)
    for (const TRtfCell& cell : row.Format.Cells)
      boundaries.insert(cell.Right);
  std::vector<int> grid(boundaries.begin(), boundaries.end());
  // Only the leftmost MaxColumns boundaries become columns.
  if (grid.size() > MaxColumns) grid.resize(MaxColumns);
  if (grid.empty()) grid.push_back(1440);
  const int rows = static_cast<int>(FTableRows.size());
  const int columns = static_cast<int>(grid.size());
  // Widths are measured from the first row's left edge, or from the first boundary if that lies
  // further left.
  const int origin = std::min(FTableRows.front().Format.Left, grid.front());

  // Where each cell lands: its first and last grid column.
  struct TPlace {
    int First, Last;
  };
  std::vector<std::vector<TPlace>> places(FTableRows.size());
  for (int r = 0; r < rows; ++r) {
    const TRow& row = FTableRows[r];
    // Cells past the last grid column are dropped.
    for (std::size_t i = 0, column = 0; i < row.Cells.size() && int(column) < columns; ++i) {
      // A cell without a boundary reaches to the last grid column.
      const int right = i < row.Format.Cells.size() ? row.Format.Cells[i].Right : grid.back();
      int last = int(column);
      // A cell covers columns up to the first boundary at or past its right edge: with grid {1440,
      // 2880, 4320}, a cell starting at column 0 with right edge 2880 gets First 0, Last 1.
      while (last + 1 < columns && grid[last] < right)
        ++last;
      places[r].push_back({int(column), last});
      column = last + 1;
    }
  }

  // Column widths: a share of the text width where the table or the cells give theirs so (a
  // cell's own share for the one column it covers, else the grid's proportion of the table's),
  // otherwise the grid's fixed widths.
  const TRtfRowFormat& firstRow = FTableRows.front().Format;
  std::vector<double> shares(columns, -1);
  for (int r = 0; r < rows; ++r)
    for (std::size_t i = 0; i < places[r].size(); ++i) {
      const TRtfCell& cell = FTableRows[r].Format.Cells[i];
      const TPlace place = places[r][i];
      // Only a percentage cell covering a single column sets that column's share, and the first
      // such cell wins.
      if (cell.WidthUnit == TRtfWidthUnit::Percent && place.First == place.Last &&
          shares[place.First] < 0)
        shares[place.First] = std::min(cell.Width / 50.0, 100.0);
    }
  const bool relativeTable = firstRow.WidthUnit == TRtfWidthUnit::Percent && firstRow.Width > 0;
  const double tableShare = std::min(firstRow.Width / 50.0, 100.0);
  // At least 1, so the division below never divides by zero.
  const int gridWidth = std::max(1, grid.back() - origin);
  QList<QTextLength> widths;
  for (int c = 0; c < columns; ++c) {
    const int span = grid[c] - (c ? grid[c - 1] : origin);
    if (shares[c] >= 0)
      widths.append(QTextLength(QTextLength::PercentageLength, shares[c]));
    else if (relativeTable)
      widths.append(QTextLength(QTextLength::PercentageLength, tableShare * span / gridWidth));
    else
      widths.append(QTextLength(QTextLength::FixedLength, Pixels(span)));
  }

  QTextTableFormat tableFormat;
  tableFormat.setColumnWidthConstraints(widths);
  // The first row's top border is drawn as the border of the whole table.
  const TRtfBorder& tableBorder = firstRow.Borders[rsTop];
  tableFormat.setCellSpacing(0);
  // The RTF gap between cells, in twips, becomes the padding in each cell.
  tableFormat.setCellPadding(firstRow.Gap > 0 ? Pixels(firstRow.Gap) : 0);
  tableFormat.setBorderCollapse(true);
  if (tableBorder.Style != TRtfBorderStyle::None && tableBorder.Width > 0) {
    tableFormat.setBorder(Pixels(tableBorder.Width));
    tableFormat.setBorderStyle(ToQtBorder(tableBorder.Style));
    tableFormat.setBorderBrush(tableBorder.Color >= 0 ? QBrush(ToColor(tableBorder.Color))
                                                      : QBrush(Qt::black));
  } else {
    tableFormat.setBorder(0);
  }

  // The table goes right after the paragraph before it; Qt keeps a block of its own there.
  QTextTable* table = FCursor.insertTable(rows, columns, tableFormat);
  for (int r = 0; r < rows; ++r) {
    const TRow& row = FTableRows[r];
    for (std::size_t i = 0; i < places[r].size(); ++i) {
      QTextTableCell cell = table->cellAt(r, places[r][i].First);
      // The cursor moves into each cell before replaying. The cell already has an empty block, so
      // FNeedBlock is cleared, and the link is reset so it doesn't carry over from another cell.
      FCursor = cell.firstCursorPosition();
      FNeedBlock = false;
      FLink.clear();
      Replay(row.Cells[i]);
    }
  }
  FLink.clear();

  // Cell formats, then the merges (horizontal first, then downwards).
  for (int r = 0; r < rows; ++r) {
    const TRow& row = FTableRows[r];
    for (std::size_t i = 0; i < places[r].size(); ++i) {
      const TRtfCell& given = row.Format.Cells[i];
      QTextTableCell cell = table->cellAt(r, places[r][i].First);
      // Each cell format starts from the cell's existing format, so properties not set here stay.
      QTextTableCellFormat format = cell.format().toTableCellFormat();
      if (given.Background >= 0) format.setBackground(ToColor(given.Background));
      switch (given.VAlign) {
      case TRtfCellAlign::Top:
        format.setVerticalAlignment(QTextCharFormat::AlignTop);
        break;
      case TRtfCellAlign::Center:
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        break;
      case TRtfCellAlign::Bottom:
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
        break;
      default:
        break;
      }
      for (int side = 0; side < 4; ++side) {
        const TRtfBorder& border = given.Borders[side];
        const TRtfBorder& outer = firstRow.Borders[side];
        // A side equal to the table's outer border is left to the table's own border.
        if (border.Style == outer.Style && border.Width == outer.Width &&
            border.Color == outer.Color)
          continue;
        // A side with style None gets width 0, which hides it.
        const qreal width = border.Style == TRtfBorderStyle::None ? 0 : Pixels(border.Width);
        const QBrush brush(border.Color >= 0 ? ToColor(border.Color) : QColor(Qt::black));
        const auto style = ToQtBorder(border.Style);
        switch (side) {
        case rsTop:
          format.setTopBorder(width), format.setTopBorderStyle(style),
              format.setTopBorderBrush(brush);
          break;
        case rsLeft:
          format.setLeftBorder(width), format.setLeftBorderStyle(style),
              format.setLeftBorderBrush(brush);
          break;
        case rsBottom:
          format.setBottomBorder(width), format.setBottomBorderStyle(style),
              format.setBottomBorderBrush(brush);
          break;
        default:
          format.setRightBorder(width), format.setRightBorderStyle(style),
              format.setRightBorderBrush(brush);
          break;
        }
      }
      cell.setFormat(format);
    }
  }
  for (int r = 0; r < rows; ++r) {
    const TRow& row = FTableRows[r];
    for (std::size_t i = 0; i < places[r].size(); ++i) {
      const TRtfCell& given = row.Format.Cells[i];
      // Continuation cells are covered by the merge of the cell that starts them.
      if (given.HMerge == TRtfMerge::Continue || given.VMerge == TRtfMerge::Continue) continue;
      int lastColumn = places[r][i].Last;
      if (given.HMerge == TRtfMerge::First)
        for (std::size_t k = i + 1;
             k < places[r].size() && row.Format.Cells[k].HMerge == TRtfMerge::Continue; ++k)
          lastColumn = places[r][k].Last;
      int lastRow = r;
      if (given.VMerge == TRtfMerge::First) {
        for (int below = r + 1; below < rows; ++below) {
          bool continues = false;
          for (std::size_t k = 0; k < places[below].size(); ++k)
            if (places[below][k].First == places[r][i].First &&
                FTableRows[below].Format.Cells[k].VMerge == TRtfMerge::Continue)
              continues = true;
          if (!continues) break;
          lastRow = below;
        }
      }
      const int columnSpan = lastColumn - places[r][i].First + 1;
      const int rowSpan = lastRow - r + 1;
      if (columnSpan > 1 || rowSpan > 1)
        table->mergeCells(r, places[r][i].First, rowSpan, columnSpan);
    }
  }
  FCursor = table->lastCursorPosition();
  // One past the table's last position is the block Qt keeps after the table; FNeedBlock is
  // cleared so following content goes into that block.
  FCursor.setPosition(table->lastPosition() + 1);
  FNeedBlock = false;
}

// The reader's places and the document's positions are numbered alike.
static_assert(static_cast<int>(TRtfPicturePlace::Centered) == RtfText::bpCentered &&
              static_cast<int>(TRtfPicturePlace::Tiled) == RtfText::bpTiled &&
              static_cast<int>(TRtfPicturePlace::Stretched) == RtfText::bpStretched &&
              static_cast<int>(TRtfPicturePlace::BottomRight) == RtfText::bpBottomRight);

void TRtfDocumentSink::End() {
  ApplyDefaults();
  // A table still open at the end is built.
  if (FInTable) TableEnd();
  if (FDocumentDefaults && FTables) {
    // On a document load, the root frame's background colour and image are set or cleared, so
    // nothing from the document's earlier content stays.
    QTextFrameFormat root = FDocument->rootFrame()->frameFormat();
    if (FTables->Background >= 0)
      root.setBackground(ToColor(FTables->Background));
    else
      root.clearBackground();
    root.clearProperty(RtfText::BackgroundImage);
    root.clearProperty(RtfText::BackgroundPosition);
    if (const TRtfPicturePlace place = FTables->PicturePlace(); place != TRtfPicturePlace::None) {
      const std::string& data = FTables->BackgroundPicture.Data;
      const QImage image = QImage::fromData(QByteArrayView(
          reinterpret_cast<const uchar*>(data.data()), static_cast<qsizetype>(data.size())));
      // The image is set only when Qt can decode it; the position is stored as an int equal to its
      // RtfText number (see the static_assert).
      if (!image.isNull()) {
        root.setProperty(RtfText::BackgroundImage, image);
        root.setProperty(RtfText::BackgroundPosition, static_cast<int>(place));
      }
    }
    FDocument->rootFrame()->setFrameFormat(root);
  }
}

void LoadRtfDocument(QTextDocument& Document, std::string_view Rtf) {
  QTextCursor cursor(&Document);
  // Clearing and filling in one edit block makes it one change of the whole document, which an
  // editor lays out once, lazily from the top, instead of after every run.
  cursor.beginEditBlock();
  Document.clear();
  // A sink for a whole document: it may set the default font and the root frame's background.
  TRtfDocumentSink sink(cursor, true);
  ReadRtf(Rtf, sink);
  cursor.endEditBlock();
}

void InsertRtf(QTextCursor& Cursor, std::string_view Rtf) {
  // Inserting leaves the document's default font and background alone, and no edit block is opened
  // here.
  TRtfDocumentSink sink(Cursor, false);
  ReadRtf(Rtf, sink);
}
