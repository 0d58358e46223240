// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/window/uRvReadableBorders.h"

#include "editor/window/uRvReadableText.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <vector>

namespace {

// One stroke or fill of a border, in device coordinates.
struct TStroke {
  QPainterPath Path;
  QPen Pen;     // Qt::NoPen for a fill
  QColor Color; // the fill's or the pen's
};

// A paint engine that draws nothing and keeps what the layout draws for borders. The layout
// draws every table border, and nothing else, with antialiasing switched on for it: solid and
// double lines as fills without a pen, dotted and dashed ones as lines with a pen.
class TBorderRecorder : public QPaintEngine {
public:
  TBorderRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  std::vector<TStroke> Strokes;

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  void updateState(const QPaintEngineState& State) override {
    const QPaintEngine::DirtyFlags dirty = State.state();
    if (dirty & DirtyPen) FPen = State.pen();
    if (dirty & DirtyBrush) FBrush = State.brush();
    if (dirty & DirtyHints) FHints = State.renderHints();
    if (dirty & DirtyTransform) FTransform = State.transform();
  }
  void drawRects(const QRectF* Rects, int Count) override {
    QPainterPath path;
    for (int i = 0; i < Count; ++i)
      path.addRect(Rects[i]);
    Keep(path, true);
  }
  void drawRects(const QRect* Rects, int Count) override {
    QPainterPath path;
    for (int i = 0; i < Count; ++i)
      path.addRect(Rects[i]);
    Keep(path, true);
  }
  void drawPolygon(const QPointF* Points, int Count, PolygonDrawMode) override {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(Points, Points + Count)));
    path.closeSubpath();
    Keep(path, true);
  }
  void drawPolygon(const QPoint* Points, int Count, PolygonDrawMode Mode) override {
    QPolygonF polygon;
    for (int i = 0; i < Count; ++i)
      polygon << Points[i];
    drawPolygon(polygon.constData(), Count, Mode);
  }
  void drawLines(const QLineF* Lines, int Count) override {
    QPainterPath path;
    for (int i = 0; i < Count; ++i) {
      path.moveTo(Lines[i].p1());
      path.lineTo(Lines[i].p2());
    }
    Keep(path, false);
  }
  void drawLines(const QLine* Lines, int Count) override {
    QPainterPath path;
    for (int i = 0; i < Count; ++i) {
      path.moveTo(Lines[i].p1());
      path.lineTo(Lines[i].p2());
    }
    Keep(path, false);
  }
  void drawPath(const QPainterPath& Path) override { Keep(Path, true); }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
  void drawTextItem(const QPointF&, const QTextItem&) override {}
  void drawPoints(const QPointF*, int) override {}
  void drawEllipse(const QRectF&) override {}

private:
  QPen FPen;
  QBrush FBrush;
  QPainter::RenderHints FHints;
  QTransform FTransform;

  void Keep(const QPainterPath& Path, bool Fills) {
    if (!(FHints & QPainter::Antialiasing)) return;
    if (FPen.style() == Qt::NoPen) {
      if (!Fills || FBrush.style() != Qt::SolidPattern) return;
      Strokes.push_back({FTransform.map(Path), QPen(Qt::NoPen), FBrush.color()});
    } else if (FPen.brush().style() == Qt::SolidPattern) {
      // Only lines: a fill with a pen is nothing the layout draws for a border.
      if (Fills && FBrush.style() != Qt::NoBrush) return;
      Strokes.push_back({FTransform.map(Path), FPen, FPen.color()});
    }
  }
};

// A device of Like's size and resolution whose painting goes to a TBorderRecorder.
class TBorderDevice : public QPaintDevice {
public:
  explicit TBorderDevice(const QPaintDevice& Like) : FLike(Like) {}
  mutable TBorderRecorder Engine;
  QPaintEngine* paintEngine() const override { return &Engine; }

protected:
  int metric(PaintDeviceMetric Metric) const override {
    switch (Metric) {
    case PdmWidth:
      return FLike.width();
    case PdmHeight:
      return FLike.height();
    case PdmWidthMM:
      return FLike.widthMM();
    case PdmHeightMM:
      return FLike.heightMM();
    case PdmNumColors:
      return FLike.colorCount();
    case PdmDepth:
      return FLike.depth();
    case PdmDpiX:
      return FLike.logicalDpiX();
    case PdmDpiY:
      return FLike.logicalDpiY();
    case PdmPhysicalDpiX:
      return FLike.physicalDpiX();
    case PdmPhysicalDpiY:
      return FLike.physicalDpiY();
    case PdmDevicePixelRatio:
      return int(FLike.devicePixelRatio());
    case PdmDevicePixelRatioScaled:
      return int(FLike.devicePixelRatioF() * devicePixelRatioFScale());
    }
    return 0;
  }

private:
  const QPaintDevice& FLike;
};

// Whether the grounds on both sides of a border stroke are the editor's own (Scroll turns the
// device coordinates into the document's).
bool OnEditorGround(const QTextDocument& Document, const QRectF& Box, const QPointF& Scroll) {
  const QAbstractTextDocumentLayout* layout = Document.documentLayout();
  const bool across = Box.width() >= Box.height();
  const QPointF centre = Box.center() + Scroll;
  const qreal reach = (across ? Box.height() : Box.width()) / 2 + 2;
  for (const qreal side : {-reach, reach}) {
    const QPointF at = centre + (across ? QPointF(0, side) : QPointF(side, 0));
    const int position = layout->hitTest(at, Qt::FuzzyHit);
    if (position < 0) continue;
    const QTextBlock block = Document.findBlock(position);
    if (RvOwnGround(block, QTextCharFormat()).isValid()) return false;
  }
  return true;
}

} // namespace

void RvPaintReadableTableBorders(QPaintDevice& Device, const QTextDocument& Document,
                                 const QRectF& Exposed, const QPointF& Scroll,
                                 const QPalette& Palette) {
  if (Palette.color(QPalette::Base).lightness() >= 128) return;
  // Every table lies in a frame below the root; on a ground of the note's own, every border
  // keeps its colour.
  const QTextFrame* root = Document.rootFrame();
  if (root->childFrames().isEmpty() || root->frameFormat().background().style() != Qt::NoBrush)
    return;
  TBorderDevice recorder(Device);
  {
    QPainter painter(&recorder);
    painter.translate(-Scroll);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = Exposed;
    context.palette = Palette;
    Document.documentLayout()->draw(&painter, context);
  }
  QPainter painter(&Device);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setClipRect(Exposed.translated(-Scroll));
  for (const TStroke& stroke : recorder.Engine.Strokes) {
    const QColor shown = RvReadableMark(stroke.Color, QColor(), Palette);
    if (shown == stroke.Color) continue;
    if (!OnEditorGround(Document, stroke.Path.boundingRect(), Scroll)) continue;
    if (stroke.Pen.style() == Qt::NoPen) {
      painter.fillPath(stroke.Path, shown);
    } else {
      QPen pen = stroke.Pen;
      pen.setColor(shown);
      painter.strokePath(stroke.Path, pen);
    }
  }
}
