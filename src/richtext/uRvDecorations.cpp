// SPDX-License-Identifier: GPL-3.0-or-later
#include "richtext/uRvDecorations.h"

#include "richtext/uRtfTextProperties.h"
#include "richtext/uRvParagraphBorders.h"
#include "rtf/uRtfFormat.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

// How many paragraphs the painter looks beyond the visible ones for the ends of a box.
constexpr int MaxReach = 64;

qreal Px(int Twips) {
  return Twips / RtfText::TwipsPerPixel;
}

// The lines of one side, from its outer edge inwards: offsets and widths in pixels.
struct TLine {
  qreal Offset, Width;
};

int SideLines(const TRvBorderSide& Side, TLine (&Lines)[2]) {
  // Never thinner than a pixel, or thin lines would vanish between pixel centres.
  const qreal t = std::max<qreal>(1, Px(Side.Width > 0 ? Side.Width : 15));
  switch (static_cast<TRtfBorderStyle>(Side.Style)) {
  case TRtfBorderStyle::Double:
    Lines[0] = {0, t}, Lines[1] = {2 * t, t};
    return 2;
  case TRtfBorderStyle::ThickThin:
    Lines[0] = {0, 2 * t}, Lines[1] = {3 * t, t};
    return 2;
  case TRtfBorderStyle::ThinThick:
    Lines[0] = {0, t}, Lines[1] = {2 * t, 2 * t};
    return 2;
  case TRtfBorderStyle::None:
    return 0;
  default:
    Lines[0] = {0, t};
    return 1;
  }
}

void PaintSides(QPainter& Painter, const QRectF& Box, const TRvBorderSide (&Sides)[4]) {
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  for (int side = 0; side < 4; ++side) {
    const TRvBorderSide& border = Sides[side];
    TLine lines[2];
    const int count = SideLines(border, lines);
    const QColor color = border.Color.isValid() ? border.Color : QColor(Qt::black);
    // The sides at this side's ends: with a border there, inner lines meet inner lines.
    const bool horizontal = side == rsTop || side == rsBottom;
    const bool low = Sides[horizontal ? rsLeft : rsTop].Style != 0;
    const bool high = Sides[horizontal ? rsRight : rsBottom].Style != 0;
    for (int i = 0; i < count; ++i) {
      const qreal start = low ? lines[i].Offset : 0, end = high ? lines[i].Offset : 0;
      const qreal o = lines[i].Offset, w = lines[i].Width;
      QRectF band;
      switch (side) {
      case rsTop:
        band = QRectF(QPointF(Box.left() + start, Box.top() + o),
                      QPointF(Box.right() - end, Box.top() + o + w));
        break;
      case rsLeft:
        band = QRectF(QPointF(Box.left() + o, Box.top() + start),
                      QPointF(Box.left() + o + w, Box.bottom() - end));
        break;
      case rsBottom:
        band = QRectF(QPointF(Box.left() + start, Box.bottom() - o - w),
                      QPointF(Box.right() - end, Box.bottom() - o));
        break;
      default:
        band = QRectF(QPointF(Box.right() - o - w, Box.top() + start),
                      QPointF(Box.right() - o, Box.bottom() - end));
        break;
      }
      if (band.width() <= 0 || band.height() <= 0) continue;
      const auto style = static_cast<TRtfBorderStyle>(border.Style);
      if (style != TRtfBorderStyle::Dotted && style != TRtfBorderStyle::Dashed) {
        Painter.fillRect(band, color);
        continue;
      }
      QPen pen(color, w, style == TRtfBorderStyle::Dotted ? Qt::DotLine : Qt::DashLine,
               Qt::FlatCap);
      Painter.setPen(pen);
      const QPointF c = band.center();
      if (horizontal)
        Painter.drawLine(QPointF(band.left(), c.y()), QPointF(band.right(), c.y()));
      else
        Painter.drawLine(QPointF(c.x(), band.top()), QPointF(c.x(), band.bottom()));
    }
  }
  Painter.restore();
}

void ReadSides(const QTextFormat& Format, TRvBorderSide (&Sides)[4]) {
  for (int side = 0; side < 4; ++side)
    Sides[side] = BorderSide(Format, side);
}

// The inside of a box: where the background goes.
QRectF InsideBorders(const QRectF& Box, const TRvBorderSide (&Sides)[4]) {
  const auto extent = [&](int Side) {
    return Sides[Side].Style ? Px(BorderExtentTwips(Sides[Side].Style, Sides[Side].Width)) : 0.0;
  };
  return Box.adjusted(extent(rsLeft), extent(rsTop), -extent(rsRight), -extent(rsBottom));
}

// One paragraph of a box.
struct TPart {
  QTextBlock Block;
  QRectF Text;   // where the layout fills the paragraph's background: the lines
  QRectF Marker; // beside the lines, where a list draws its bullet or number (empty without)
  QBrush Background;
  qreal Top = 0, Bottom = 0; // the part's share of the box
};

struct TBox {
  QRectF Outer;
  TRvBorderSide Sides[4];
  std::vector<TPart> Parts;
  std::tuple<const QTextFrame*, int, int> Cell;
};

std::tuple<const QTextFrame*, int, int> CellOf(const QTextDocument& Document, int Position) {
  const QTextFrame* frame = Document.frameAt(Position);
  if (const auto* table = qobject_cast<const QTextTable*>(frame)) {
    const QTextTableCell cell = table->cellAt(Position);
    return {frame, cell.row(), cell.column()};
  }
  return {frame, -1, -1};
}

// The start or end of the outermost table around Position, or Position outside tables.
int TableBound(const QTextDocument& Document, int Position, bool End) {
  const QTextTable* outer = nullptr;
  for (const QTextFrame* frame = Document.frameAt(Position); frame; frame = frame->parentFrame())
    if (const auto* table = qobject_cast<const QTextTable*>(frame)) outer = table;
  if (!outer) return Position;
  return End ? outer->lastPosition() : outer->firstPosition();
}

// The blocks that may show in Exposed: those laid out there (whole tables), extended to the
// ends of the boxes they belong to, and one more below, whose page-break marker sits above it.
std::pair<QTextBlock, QTextBlock> BlockRange(const QTextDocument& Document, const QRectF& Exposed) {
  const QAbstractTextDocumentLayout* layout = Document.documentLayout();
  int first = layout->hitTest(Exposed.topLeft(), Qt::FuzzyHit);
  int last = layout->hitTest(Exposed.bottomRight(), Qt::FuzzyHit);
  if (first < 0) first = 0;
  if (last < 0) last = std::max(0, Document.characterCount() - 1);
  if (last < first) std::swap(first, last);
  QTextBlock begin = Document.findBlock(TableBound(Document, first, false));
  QTextBlock end = Document.findBlock(TableBound(Document, last, true));
  if (!begin.isValid()) begin = Document.begin();
  if (!end.isValid()) end = Document.lastBlock();
  // Far enough for any box that fits on a screen; a longer one goes on beyond (see Boxes).
  for (int i = 0; i < MaxReach && begin.previous().isValid() && HasBorders(begin.blockFormat()) &&
                  HasBorders(begin.previous().blockFormat());
       ++i)
    begin = begin.previous();
  for (int i = 0; i < MaxReach && end.next().isValid() && HasBorders(end.blockFormat()) &&
                  HasBorders(end.next().blockFormat());
       ++i)
    end = end.next();
  if (end.next().isValid()) end = end.next();
  return {begin, end};
}

// Whether two neighbouring paragraphs would share a box, as far as their formats tell.
bool SameBox(const QTextDocument& Document, const QTextBlock& A, const QTextBlock& B) {
  if (!A.isValid() || !B.isValid()) return false;
  const QTextBlockFormat a = A.blockFormat(), b = B.blockFormat();
  for (int side = 0; side < 4; ++side)
    if (!(BorderSide(a, side) == BorderSide(b, side))) return false;
  return HasBorders(a) && a.leftMargin() == b.leftMargin() && a.rightMargin() == b.rightMargin() &&
         a.indent() == b.indent() &&
         CellOf(Document, A.position()) == CellOf(Document, B.position());
}

// The box of one bordered paragraph, or false while it is not laid out.
bool PartBox(const QTextDocument& Document, const QTextBlock& Block, QRectF& Outer, TPart& Part) {
  const QTextLayout* layout = Block.layout();
  if (!Block.isVisible() || !layout || layout->lineCount() == 0) return false;
  const QRectF bounds = Document.documentLayout()->blockBoundingRect(Block);
  if (bounds.isNull()) return false;
  const QTextBlockFormat format = Block.blockFormat();
  // The layout places the lines between the margins; the first line moves by the text indent.
  const QTextLine line = layout->lineAt(0);
  const bool rtl = Block.textDirection() == Qt::RightToLeft;
  const qreal indent = format.textIndent();
  qreal left = bounds.left() + line.x() - (rtl ? 0 : indent);
  qreal right = bounds.left() + line.x() + line.width() + (rtl ? indent : 0);
  if (line.width() > 1e6) { // no wrapping: as wide as the longest line
    right = left;
    for (int i = 0; i < layout->lineCount(); ++i)
      right = std::max(right, bounds.left() + layout->lineAt(i).x() +
                                  layout->lineAt(i).naturalTextWidth());
  }
  // A list's bullets lie in its indent, inside the box.
  const QTextList* list = Block.textList();
  const qreal marker = list ? list->format().indent() * Document.indentWidth() : 0;
  (rtl ? right : left) += rtl ? marker : -marker;
  const auto room = [&](int Side) { return Px(BorderRoomTwips(format, Side)); };
  Part.Text = layout->boundingRect().translated(bounds.topLeft());
  Outer =
      QRectF(QPointF(left - room(rsLeft), bounds.top() - room(rsTop)),
             QPointF(right + room(rsRight), bounds.top() + Part.Text.height() + room(rsBottom)));
  // The bullet or number goes beside the first line, wherever the text indent puts it.
  if (list && rtl)
    Part.Marker = QRectF(QPointF(Part.Text.right(), Part.Text.top()),
                         QPointF(Outer.right(), Part.Text.bottom()));
  else if (list)
    Part.Marker = QRectF(QPointF(Outer.left(), Part.Text.top()),
                         QPointF(Part.Text.left(), Part.Text.bottom()));
  Part.Block = Block;
  Part.Background = format.background();
  return true;
}

std::vector<TBox> Boxes(const QTextDocument& Document, const QRectF& Exposed) {
  std::vector<TBox> boxes;
  const auto [begin, end] = BlockRange(Document, Exposed);
  QTextBlock previous;
  for (QTextBlock block = begin; block.isValid(); block = block.next()) {
    const QTextBlockFormat format = block.blockFormat();
    if (HasBorders(format)) {
      TBox box;
      TPart part;
      if (PartBox(Document, block, box.Outer, part)) {
        ReadSides(format, box.Sides);
        box.Cell = CellOf(Document, block.position());
        TBox* last = boxes.empty() ? nullptr : &boxes.back();
        const auto same = [](qreal a, qreal b) { return std::abs(a - b) < 0.5; };
        if (last && previous.isValid() && last->Parts.back().Block == previous &&
            last->Cell == box.Cell &&
            std::equal(std::begin(box.Sides), std::end(box.Sides), last->Sides) &&
            same(last->Outer.left(), box.Outer.left()) &&
            same(last->Outer.right(), box.Outer.right()) && box.Outer.top() >= last->Outer.top()) {
          last->Outer.setBottom(std::max(last->Outer.bottom(), box.Outer.bottom()));
          last->Parts.push_back(part);
        } else {
          box.Parts.push_back(part);
          boxes.push_back(box);
        }
      }
    }
    previous = block;
    if (block == end) break;
  }
  // The layout lets the margins of neighbours overlap (the larger one counts), so two boxes
  // on top of each other may claim the same room: they share it, each keeping its lines clear
  // of its own text.
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    TBox& upper = boxes[i];
    TBox& lower = boxes[i + 1];
    if (upper.Cell != lower.Cell || upper.Parts.back().Block.next() != lower.Parts.front().Block)
      continue;
    const qreal overlap = upper.Outer.bottom() - lower.Outer.top();
    if (overlap <= 0) continue;
    const auto extent = [](const TRvBorderSide& Side) {
      return Side.Style ? std::max<qreal>(1, Px(BorderExtentTwips(Side.Style, Side.Width))) : 0.0;
    };
    const qreal upperLeast = upper.Parts.back().Text.bottom() + extent(upper.Sides[rsBottom]);
    const qreal lowerMost = lower.Parts.front().Text.top() - extent(lower.Sides[rsTop]);
    const qreal middle = (upper.Outer.bottom() + lower.Outer.top()) / 2;
    upper.Outer.setBottom(std::max(upperLeast, middle));
    lower.Outer.setTop(std::min(lowerMost, middle));
  }
  // The layout keeps no top margin for the document's first paragraph and no bottom margin for
  // its last: boxes there stay within the document, if closer to their text.
  const qreal height = Document.documentLayout()->documentSize().height();
  for (TBox& box : boxes) {
    box.Outer.setTop(std::max<qreal>(box.Outer.top(), 0));
    if (height > 0) box.Outer.setBottom(std::min(box.Outer.bottom(), height));
  }
  // A box that goes on beyond the paragraphs looked at has no edge there.
  if (!boxes.empty()) {
    TBox& first = boxes.front();
    if (first.Parts.front().Block == begin && SameBox(Document, begin.previous(), begin))
      first.Outer.setTop(std::min(first.Outer.top(), Exposed.top()) - 1000);
    TBox& last = boxes.back();
    const QTextBlock tail = last.Parts.back().Block;
    if (tail == end && SameBox(Document, tail, tail.next()))
      last.Outer.setBottom(std::max(last.Outer.bottom(), Exposed.bottom()) + 1000);
  }
  // Each part reaches from its text down to the next part's text; the gap is its own.
  for (TBox& box : boxes) {
    const QRectF inside = InsideBorders(box.Outer, box.Sides);
    for (std::size_t i = 0; i < box.Parts.size(); ++i) {
      box.Parts[i].Top = i == 0 ? inside.top() : box.Parts[i].Text.top();
      box.Parts[i].Bottom =
          i + 1 == box.Parts.size() ? inside.bottom() : box.Parts[i + 1].Text.top();
    }
  }
  return boxes;
}

QRectF Slice(const TBox& Box, const TPart& Part) {
  const QRectF inside = InsideBorders(Box.Outer, Box.Sides);
  return QRectF(QPointF(inside.left(), Part.Top), QPointF(inside.right(), Part.Bottom));
}

bool RootHasColor(const QTextDocument& Document) {
  const QTextFrameFormat root = Document.rootFrame()->frameFormat();
  return root.hasProperty(QTextFormat::BackgroundBrush) && root.background().style() != Qt::NoBrush;
}

// The stretched background picture, scaled once per picture and size.
struct TPictureCache {
  qint64 Key = 0;
  QSize Size;
  QImage Scaled;
};

TPictureCache& Cache() {
  static TPictureCache cache;
  return cache;
}

void PaintPicture(QPainter& Painter, const QTextDocument& Document, const TRvPaintArea& Area,
                  const QPainterPath* Keep = nullptr) {
  const QTextFrameFormat root = Document.rootFrame()->frameFormat();
  const QImage image = root.property(RtfText::BackgroundImage).value<QImage>();
  const int place = root.intProperty(RtfText::BackgroundPosition);
  if (image.isNull() || place <= RtfText::bpNone || place > RtfText::bpBottomRight) return;
  const QRectF frame = Area.Frame;
  const QRectF clip = frame & Area.Exposed;
  if (clip.isEmpty()) return;
  Painter.save();
  Painter.setClipRect(clip, Qt::IntersectClip);
  if (Keep) {
    // Blended onto what the layout painted: not onto paragraphs that have a background.
    QPainterPath path;
    path.addRect(clip);
    Painter.setClipPath(path.subtracted(*Keep), Qt::IntersectClip);
    Painter.setCompositionMode(QPainter::CompositionMode_Multiply);
  }
  const QSizeF size = image.size();
  switch (place) {
  case RtfText::bpTiled:
    // A texture brush tiles from the brush origin.
    Painter.setBrushOrigin(Area.TileOrigin);
    Painter.fillRect(clip, QBrush(image));
    break;
  case RtfText::bpStretched:
    if (Painter.worldTransform().isScaling()) {
      // Printing: the device has the pixels to show the picture as it is.
      Painter.drawImage(frame, image);
    } else {
      TPictureCache& cache = Cache();
      const QSize target = frame.size().toSize();
      if (cache.Key != image.cacheKey() || cache.Size != target) {
        cache.Key = image.cacheKey();
        cache.Size = target;
        cache.Scaled = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      }
      Painter.drawImage(frame.topLeft(), cache.Scaled);
    }
    break;
  default: {
    QPointF at;
    switch (place) {
    case RtfText::bpTopLeft:
      at = frame.topLeft();
      break;
    case RtfText::bpTopRight:
      at = QPointF(frame.right() - size.width(), frame.top());
      break;
    case RtfText::bpBottomLeft:
      at = QPointF(frame.left(), frame.bottom() - size.height());
      break;
    case RtfText::bpBottomRight:
      at = frame.bottomRight() - QPointF(size.width(), size.height());
      break;
    default: // centred
      at = frame.center() - QPointF(size.width() / 2, size.height() / 2);
      break;
    }
    Painter.drawImage(at, image);
    break;
  }
  }
  Painter.restore();
}

void PaintPageBreaks(QPainter& Painter, const QTextDocument& Document, const QRectF& Exposed) {
  const QAbstractTextDocumentLayout* layout = Document.documentLayout();
  const auto [begin, end] = BlockRange(Document, Exposed);
  const qreal width = layout->documentSize().width();
  Painter.save();
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setPen(QPen(QColor(128, 128, 128), 0, Qt::DashLine));
  for (QTextBlock block = begin; block.isValid(); block = block.next()) {
    if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore &&
        block != Document.begin() && block.isVisible() && block.layout()->lineCount() > 0) {
      // In the middle of the gap above the paragraph's own top margin.
      const QRectF bounds = layout->blockBoundingRect(block);
      const qreal margin = bounds.top() - block.blockFormat().topMargin();
      qreal above = margin;
      const QTextBlock previous = block.previous();
      if (previous.isVisible() && previous.layout()->lineCount() > 0 &&
          CellOf(Document, previous.position()) == CellOf(Document, block.position()))
        above = std::min(margin, layout->blockBoundingRect(previous).bottom());
      const qreal y = std::floor((above + margin) / 2) + 0.5;
      if (y >= Exposed.top() - 1 && y <= Exposed.bottom() + 1)
        Painter.drawLine(QPointF(0, y), QPointF(width, y));
    }
    if (block == end) break;
  }
  Painter.restore();
}

// Where the layout or the boxes fill paragraph backgrounds.
QPainterPath Shaded(const QTextDocument& Document, const QRectF& Exposed,
                    const std::vector<TBox>& Boxes) {
  QPainterPath shaded;
  // Overlapping rectangles add up rather than cancel out.
  shaded.setFillRule(Qt::WindingFill);
  const auto [begin, end] = BlockRange(Document, Exposed);
  for (QTextBlock block = begin; block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    if (block.blockFormat().background().style() != Qt::NoBrush && block.isVisible() && layout &&
        layout->lineCount() > 0) {
      const QRectF bounds = Document.documentLayout()->blockBoundingRect(block);
      shaded.addRect(layout->boundingRect().translated(bounds.topLeft()));
    }
    if (block == end) break;
  }
  for (const TBox& box : Boxes)
    for (const TPart& part : box.Parts)
      if (part.Background.style() != Qt::NoBrush) shaded.addRect(Slice(box, part));
  return shaded;
}

} // namespace

void PaintDecorationsBelow(QPainter& Painter, const QTextDocument& Document,
                           const TRvPaintArea& Area, int Flags) {
  (void)Flags;
  // The layout fills a root frame colour over all of this: the picture goes on it afterwards.
  if (!RootHasColor(Document)) PaintPicture(Painter, Document, Area);
  for (const TBox& box : Boxes(Document, Area.Exposed))
    for (const TPart& part : box.Parts)
      if (part.Background.style() != Qt::NoBrush)
        Painter.fillRect(Slice(box, part), part.Background);
}

void PaintDecorationsAbove(QPainter& Painter, const QTextDocument& Document,
                           const TRvPaintArea& Area, int Flags) {
  const std::vector<TBox> boxes = Boxes(Document, Area.Exposed);
  const bool rootColor = RootHasColor(Document);
  if (rootColor) {
    const QPainterPath shaded = Shaded(Document, Area.Exposed, boxes);
    PaintPicture(Painter, Document, Area, &shaded);
  }
  for (const TBox& box : boxes) {
    for (const TPart& part : box.Parts) {
      if (part.Background.style() == Qt::NoBrush) continue;
      // Around what the layout filled itself, keeping clear of the text.
      QPainterPath ring;
      ring.addRect(Slice(box, part));
      QPainterPath text;
      text.addRect(part.Text);
      text.addRect(part.Marker);
      Painter.fillPath(ring.subtracted(text), part.Background);
      // A list's marker where a root frame colour covered what was painted below: darkening
      // keeps the bullet or number and fills the light around it.
      if (rootColor && !part.Marker.isEmpty()) {
        Painter.save();
        Painter.setCompositionMode(QPainter::CompositionMode_Darken);
        Painter.fillRect(part.Marker & Slice(box, part), part.Background);
        Painter.restore();
      }
    }
    if (!Area.BorderShade) {
      PaintSides(Painter, box.Outer, box.Sides);
      continue;
    }
    TRvBorderSide shown[4];
    for (int side = 0; side < 4; ++side) {
      shown[side] = box.Sides[side];
      if (shown[side].Style)
        shown[side].Color =
            Area.BorderShade(shown[side].Color.isValid() ? shown[side].Color : QColor(Qt::black),
                             box.Parts.front().Block);
    }
    PaintSides(Painter, box.Outer, shown);
  }
  if (Flags & RvPaintPageBreaks) PaintPageBreaks(Painter, Document, Area.Exposed);
}

void PaintEditorViewport(QTextEdit& Edit, const QPaintEvent& Event,
                         const std::function<void()>& BasePaint,
                         const TRvBorderShade& BorderShade) {
  const QScrollBar* horizontal = Edit.horizontalScrollBar();
  const int dx =
      Edit.isRightToLeft() ? horizontal->maximum() - horizontal->value() : horizontal->value();
  const QPointF offset(dx, Edit.verticalScrollBar()->value());
  TRvPaintArea area;
  area.Exposed = QRectF(Event.rect()).translated(offset);
  area.Frame = QRectF(Edit.viewport()->rect()).translated(offset);
  area.BorderShade = BorderShade;
  const QTextDocument& document = *Edit.document();
  {
    QPainter painter(Edit.viewport());
    painter.translate(-offset);
    PaintDecorationsBelow(painter, document, area);
  }
  BasePaint();
  QPainter painter(Edit.viewport());
  painter.translate(-offset);
  PaintDecorationsAbove(painter, document, area, RvPaintPageBreaks);
}

bool BackgroundFollowsViewport(const QTextDocument& Document) {
  const QTextFrameFormat root = Document.rootFrame()->frameFormat();
  const int place = root.intProperty(RtfText::BackgroundPosition);
  return root.hasProperty(RtfText::BackgroundImage) && place > RtfText::bpNone &&
         place != RtfText::bpTiled && place <= RtfText::bpBottomRight;
}

QRectF BorderBox(const QRectF& Text, const QTextBlockFormat& Format) {
  const auto room = [&](int Side) { return Px(BorderRoomTwips(Format, Side)); };
  return Text.adjusted(-room(rsLeft), -room(rsTop), room(rsRight), room(rsBottom));
}

void PaintBorderBox(QPainter& Painter, const QRectF& Box, const QTextBlockFormat& Format) {
  TRvBorderSide sides[4];
  ReadSides(Format, sides);
  PaintSides(Painter, Box, sides);
}
