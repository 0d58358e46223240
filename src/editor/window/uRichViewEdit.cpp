// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/window/uRichViewEdit.h"

#include "editor/editing/uRvFormat.h"
#include "editor/editing/uRvLinks.h"
#include "editor/window/uRvReadableBorders.h"
#include "editor/window/uRvReadableText.h"
#include "qtkit/uQVColorScheme.h"
#include "richtext/uRtfDocumentSink.h"
#include "richtext/uRtfWriter.h"
#include "richtext/uRvDecorations.h"
#include "richtext/uRvImages.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QToolTip>
#include <QUrl>
#include <utility>

namespace {

// Every editor shares this one opener. It is a function-local static, so it is built on first use.
// SetOpener replaces it, and a click on a link that is no note link calls it. By default it hands
// the URL to the desktop services.
TRichViewEdit::TOpener& Opener() {
  static TRichViewEdit::TOpener opener = [](const QUrl& Url) { QDesktopServices::openUrl(Url); };
  return opener;
}

// The local files of a drop or paste; empty unless every URL is one.
QStringList LocalFiles(const QMimeData* Source) {
  QStringList files;
  if (!Source || !Source->hasUrls()) return files;
  for (const QUrl& url : Source->urls()) {
    // A single URL that is not a local file empties the whole list. So a drop of a file together
    // with a web address is not taken as files, and insertFromMimeData goes on to its later cases.
    if (!url.isLocalFile()) return {};
    files << QFileInfo(url.toLocalFile()).absoluteFilePath();
  }
  return files;
}

// Returns the first type in RvRtfMimeTypes order that Source carries, or an empty string when
// there is none. Source must not be null; both callers check it first.
QString RtfFormatOf(const QMimeData* Source) {
  for (const QString& type : RvRtfMimeTypes())
    if (Source->hasFormat(type)) return type;
  return {};
}

} // namespace

// RTF is read under any of these types, and createMimeDataFromSelection writes it under the first,
// text/rtf.
const QStringList& RvRtfMimeTypes() {
  static const QStringList types = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                                    QStringLiteral("text/richtext")};
  return types;
}

TRichViewEdit::TRichViewEdit(QWidget* Parent) : QTextEdit(Parent) {
  setObjectName("RichViewEdit1");
  setAccessibleName("Editor");
  setAcceptRichText(true);
  setTabChangesFocus(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  // Tracking is switched on for the widget and its viewport, so move events arrive without a
  // button held; hover highlighting and the pointing cursor rely on them.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  // The editor's own documents: a document parented to the editor itself survives being
  // swapped out for the stand-in while a note's text is loaded.
  setDocument(new QTextDocument(this));
  // FStandIn is the empty document shown while LoadDocument fills the real one.
  FStandIn = new QTextDocument(this);
  document()->setDefaultFont(QFont("Arial", 10));
}

// The hover selection is dropped first, because its cursor points into the text about to be
// cleared. While Fill runs, the editor shows FStandIn instead of the document being filled. Undo
// is switched off during the fill and the modified flag is reset, so a loaded text starts
// unmodified and with nothing to undo. The same QTextDocument object is put back afterwards.
void TRichViewEdit::LoadDocument(const std::function<void(QTextDocument&)>& Fill) {
  UnhighlightLink();
  emit DocumentLoading();
  QTextDocument* document = this->document();
  setDocument(FStandIn);
  document->setUndoRedoEnabled(false);
  if (!document->isEmpty()) document->clear();
  Fill(*document);
  document->setUndoRedoEnabled(true);
  document->setModified(false);
  setDocument(document);
  // Taking a document over gives the caret a typing format of its own; a fresh caret types in
  // the format of the text it stands in.
  setTextCursor(QTextCursor(document));
  emit DocumentLoaded();
}

void TRichViewEdit::SetOpener(TOpener Opener_) {
  Opener() = std::move(Opener_);
}

// Works in document coordinates: the scroll offsets are added to the viewport point. An exact hit
// test gives -1 off the text. Within the line under the point, x must fall inside the line's
// natural width, so a click past a line's end counts as no character. The offset found must lie
// before the block's closing separator. Example: a block at 100 holding "abc" has length 4, so
// offset 2 gives 102 and offset 3 gives -1.
int TRichViewEdit::CharacterAt(const QPoint& ViewportPoint) const {
  const QPointF point(ViewportPoint.x() + horizontalScrollBar()->value(),
                      ViewportPoint.y() + verticalScrollBar()->value());
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  const int near = layout->hitTest(point, Qt::ExactHit);
  if (near < 0) return -1;
  const QTextBlock block = document()->findBlock(near);
  if (!block.isValid() || !block.layout()) return -1;
  const QPointF local = point - layout->blockBoundingRect(block).topLeft();
  const QTextLayout* text = block.layout();
  for (int i = 0; i < text->lineCount(); ++i) {
    const QTextLine line = text->lineAt(i);
    if (local.y() < line.y() || local.y() >= line.y() + line.height()) continue;
    if (local.x() < line.x() || local.x() >= line.x() + line.naturalTextWidth()) return -1;
    const int at = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
    return at < block.length() - 1 ? block.position() + at : -1;
  }
  return -1;
}

TRvLinkRange TRichViewEdit::LinkAt(const QPoint& ViewportPoint) const {
  const int at = CharacterAt(ViewportPoint);
  return at < 0 ? TRvLinkRange{} : RvLinkAt(*document(), at);
}

// ItemNo is a document position inside the link. The cursor at link.Start + 1 gives the format of
// the link's first character, since a cursor reports the format of the character before it. The
// hover colour is made readable against that character's ground and falls back to RvHoverColor
// when no valid colour comes back. HoveredItem keeps the link's start for mouseMoveEvent.
void TRichViewEdit::HighlightLink(int ItemNo) {
  const TRvLinkRange link = RvLinkAt(*document(), ItemNo);
  if (link.IsEmpty()) return;
  viewport()->setCursor(Qt::PointingHandCursor);
  // The hover look is drawn over the text, not written into it: hovering is no edit.
  QTextEdit::ExtraSelection hover;
  hover.cursor = QTextCursor(document());
  hover.cursor.setPosition(link.Start);
  hover.cursor.setPosition(link.End, QTextCursor::KeepAnchor);
  const QTextBlock block = document()->findBlock(link.Start);
  QTextCursor first(document());
  first.setPosition(link.Start + 1);
  const QColor shown =
      RvReadableColor(RvHoverColor, RvOwnGround(block, first.charFormat()), palette());
  hover.format.setForeground(shown.isValid() ? shown : RvHoverColor);
  hover.format.setBackground(RvRecolourGround(first.charFormat()));
  hover.format.setFontUnderline(true);
  FHover = {hover};
  HoveredItem = link.Start;
  ShowSelections();
}

void TRichViewEdit::UnhighlightLink() {
  // With nothing hovered this returns at once, so mouseMoveEvent can call it on every move that
  // finds no link.
  if (HoveredItem < 0) return;
  viewport()->unsetCursor();
  FHover.clear();
  HoveredItem = -1;
  ShowSelections();
}

void TRichViewEdit::ShowSelections() {
  if (FHover.isEmpty()) {
    setExtraSelections(FReadable);
    return;
  }
  // The readable colours keep to the text around the link, the hover look to the link.
  QList<QTextEdit::ExtraSelection> shown = FHover;
  // Each readable selection that overlaps the hover range [from, to) is cut into the part before
  // it and the part after it. Example: readable 10..30 and hover 15..20 give 10..15 and 20..30,
  // and an empty part such as 15..15 is skipped.
  const int from = FHover.first().cursor.selectionStart(),
            to = FHover.first().cursor.selectionEnd();
  for (const QTextEdit::ExtraSelection& readable : FReadable) {
    const int start = readable.cursor.selectionStart(), end = readable.cursor.selectionEnd();
    if (end <= from || start >= to) {
      shown << readable;
      continue;
    }
    for (const auto& [left, right] : {std::pair{start, from}, std::pair{to, end}}) {
      if (left >= right) continue;
      QTextEdit::ExtraSelection part = readable;
      part.cursor.setPosition(left);
      part.cursor.setPosition(right, QTextCursor::KeepAnchor);
      shown << part;
    }
  }
  setExtraSelections(shown);
}

void TRichViewEdit::FollowColors() {
  // A light editor draws every note as written.
  if (palette().color(QPalette::Base).lightness() >= 128 && FReadable.isEmpty()) return;
  // Only the visible blocks are scanned: from the block at the viewport's top left down to the
  // last block whose top is above the viewport's bottom. That bottom is in document coordinates,
  // as blockBoundingRect is.
  const QTextBlock first = cursorForPosition(QPoint(0, 0)).block();
  QTextBlock last = first;
  const QAbstractTextDocumentLayout* layout = document()->documentLayout();
  const qreal bottom = verticalScrollBar()->value() + viewport()->height();
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    if (layout->blockBoundingRect(block).top() > bottom) break;
    last = block;
  }
  FReadable = RvReadableSelections(first, last, palette());
  ShowSelections();
}

void TRichViewEdit::FollowGround() {
  // A note's own ground stays the note's in the dark colours too; text without a colour of its
  // own is then drawn dark on a light ground, as it was written.
  // Horizontal lines are drawn in the Dark role, which a dark scheme keeps darker than the
  // editor's ground for its frames; in the editor they are to stand out like any mark.
  const QTextFrameFormat root = document()->rootFrame()->frameFormat();
  const QPalette scheme = QApplication::palette(this);
  QColor text = scheme.color(QPalette::Text);
  QColor line = RvReadableMark(scheme.color(QPalette::Dark), QColor(), scheme);
  // The light palette's text and Dark colours are taken only when all of these hold: the root
  // frame has a real background brush, the scheme is dark, and that ground has a lightness of 128
  // or more.
  if (root.hasProperty(QTextFormat::BackgroundBrush) && root.background().style() != Qt::NoBrush &&
      IsDarkScheme() && root.background().color().lightness() >= 128) {
    text = LightPalette().color(QPalette::Text);
    line = LightPalette().color(QPalette::Dark);
  }
  // The palette is set only when a colour actually differs, so repeated paints that change nothing
  // leave it alone.
  if (palette().color(QPalette::Text) == text && palette().color(QPalette::Dark) == line) return;
  QPalette colors = palette();
  colors.setColor(QPalette::Text, text);
  colors.setColor(QPalette::Dark, line);
  setPalette(colors);
}

void TRichViewEdit::paintEvent(QPaintEvent* Event) {
  // The palette and the extra selections are settled before anything is painted, because Qt's own
  // painting inside PaintEditorViewport draws with them.
  FollowGround();
  FollowColors();
  // Paragraph boxes, page breaks and the background picture around Qt's own painting; borders
  // drawn for a light page stand out from a dark editor as its marks do.
  TRvBorderShade shade;
  // Borders get a shade function only in a dark editor. In a light one, shade stays empty.
  if (palette().color(QPalette::Base).lightness() < 128)
    shade = [this](const QColor& Color, const QTextBlock& Block) {
      return RvReadableMark(Color, RvOwnGround(Block, QTextCharFormat()), palette());
    };
  PaintEditorViewport(
      *this, *Event, [this, Event] { QTextEdit::paintEvent(Event); }, shade);
  // In a right-to-left layout, the horizontal offset counts from the scroll bar's other end.
  const int dx = isRightToLeft() ? horizontalScrollBar()->maximum() - horizontalScrollBar()->value()
                                 : horizontalScrollBar()->value();
  const QPointF scroll(dx, verticalScrollBar()->value());
  RvPaintReadableTableBorders(*viewport(), *document(), QRectF(Event->rect()).translated(scroll),
                              scroll, palette());
  // Broken note links are drawn last, so their dashes lie over the text and the table borders.
  PaintBrokenNoteLinks();
}

void TRichViewEdit::PaintBrokenNoteLinks() {
  QAbstractTextDocumentLayout* layout = document()->documentLayout();
  const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const qreal bottom = scroll.y() + viewport()->height();
  QPainter painter(viewport());
  for (QTextBlock block = cursorForPosition(QPoint(0, 0)).block(); block.isValid();
       block = block.next()) {
    const QRectF box = layout->blockBoundingRect(block);
    if (box.top() > bottom) break;
    const QTextLayout* text = block.layout();
    if (!text) continue;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (!fragment.isValid() || !format.isAnchor()) continue;
      const std::int32_t id = RvNoteLinkID(format.anchorHref());
      // Only note links are marked, meaning an href with a nonzero note ID whose note RvNoteExists
      // does not find. Web and file links never get the dash.
      if (!id || RvNoteExists(id)) continue;
      painter.setPen(QPen(RvReadableMark(RvBrokenLinkColor, RvOwnGround(block, format), palette()),
                          1.5, Qt::DashLine));
      const int start = fragment.position() - block.position();
      const int end = start + fragment.length();
      for (int i = 0; i < text->lineCount(); ++i) {
        const QTextLine line = text->lineAt(i);
        const int from = std::max(start, line.textStart());
        const int to = std::min(end, line.textStart() + line.textLength());
        if (from >= to) continue;
        // The dash lies 65% of the ascent below the line's top, so it runs through the letters
        // rather than under them.
        const qreal y = box.top() + line.y() + line.ascent() * 0.65 - scroll.y();
        const qreal x = box.left() - scroll.x();
        painter.drawLine(QPointF(x + line.cursorToX(from), y), QPointF(x + line.cursorToX(to), y));
      }
    }
  }
}

void TRichViewEdit::scrollContentsBy(int Dx, int Dy) {
  QTextEdit::scrollContentsBy(Dx, Dy);
  // A picture fixed to the viewport must not move with the scrolled pixels.
  if (BackgroundFollowsViewport(*document())) viewport()->update();
}

void TRichViewEdit::resizeEvent(QResizeEvent* Event) {
  QTextEdit::resizeEvent(Event);
  emit ViewResized();
}

void TRichViewEdit::changeEvent(QEvent* Event) {
  QTextEdit::changeEvent(Event);
  // A change of the read-only flag emits EnabledChanged too, so listeners hear of both changes
  // through one signal.
  if (Event->type() == QEvent::EnabledChange || Event->type() == QEvent::ReadOnlyChange)
    emit EnabledChanged();
}

void TRichViewEdit::mouseMoveEvent(QMouseEvent* Event) {
  QTextEdit::mouseMoveEvent(Event);
  const TRvLinkRange link = LinkAt(Event->position().toPoint());
  if (link.IsEmpty()) {
    UnhighlightLink();
  } else if (link.Start != HoveredItem) {
    UnhighlightLink();
    HighlightLink(link.Start);
  }
}

void TRichViewEdit::leaveEvent(QEvent* Event) {
  UnhighlightLink();
  QTextEdit::leaveEvent(Event);
}

void TRichViewEdit::mousePressEvent(QMouseEvent* Event) {
  // The character under a left press is kept for mouseReleaseEvent; any other button stores -1.
  FPressPosition =
      Event->button() == Qt::LeftButton ? CharacterAt(Event->position().toPoint()) : -1;
  if (Event->button() == Qt::RightButton) {
    // A right click outside the selection drops it and moves the caret there; inside it keeps
    // the selection for the menu's Cut and Copy.
    const QTextCursor at = cursorForPosition(Event->position().toPoint());
    const QTextCursor current = textCursor();
    if (!current.hasSelection() || at.position() < current.selectionStart() ||
        at.position() > current.selectionEnd())
      setTextCursor(at);
    // A right press never reaches QTextEdit, so it starts no selection or drag.
    Event->accept();
    return;
  }
  QTextEdit::mousePressEvent(Event);
}

void TRichViewEdit::mouseReleaseEvent(QMouseEvent* Event) {
  QTextEdit::mouseReleaseEvent(Event);
  if (Event->button() != Qt::LeftButton || textCursor().hasSelection()) return;
  const int at = CharacterAt(Event->position().toPoint());
  // A link is followed only when the left button is released on the same character it was pressed
  // on, with no selection made. Dragging across a link therefore selects and does not open it.
  // Note links go out as NoteLinkClicked, and all other targets go to the opener as URLs.
  if (at < 0 || at != FPressPosition) return;
  const TRvLinkRange link = RvLinkAt(*document(), at);
  if (link.IsEmpty()) return;
  if (const std::int32_t id = RvNoteLinkID(link.Target))
    emit NoteLinkClicked(id);
  else
    Opener()(RvTargetUrl(link.Target));
}

void TRichViewEdit::keyPressEvent(QKeyEvent* Event) {
  const int key = Event->key();
  const bool ends =
      key == Qt::Key_Space || key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter;
  // A word-ending key turns a typed URL before the caret into a link. It does so only in an
  // editable editor and without Ctrl or Alt. With a selection nothing is converted.
  if (ends && !isReadOnly() && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
      RvLinkTypedUrl(cursor);
      // The key's own character is typed after the link, not into it.
      RvEndLink(cursor);
      setTextCursor(cursor);
    }
  }
  // Qt's own Enter takes an empty paragraph back to the plain default format, which drops the
  // text typed next to the document's default size; ours keeps the formats.
  if (Event->matches(QKeySequence::InsertParagraphSeparator) && !isReadOnly()) {
    RvNewParagraph(this);
    Event->accept();
    return;
  }
  QTextEdit::keyPressEvent(Event);
}

void TRichViewEdit::contextMenuEvent(QContextMenuEvent* Event) {
  if (!PopupMenu) {
    QTextEdit::contextMenuEvent(Event);
    return;
  }
  PopupMenu->popup(Event->globalPos());
  Event->accept();
}

bool TRichViewEdit::event(QEvent* Event) {
  if (Event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(Event);
    // The help position is in the editor's own coordinates, while LinkAt expects viewport
    // coordinates. Every tool-tip event is taken here, and none goes on to QTextEdit.
    const TRvLinkRange link = LinkAt(viewport()->mapFrom(this, help->pos()));
    if (link.IsEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), RvLinkToolTip(link.Target), this);
    return true;
  }
  return QTextEdit::event(Event);
}

void TRichViewEdit::InsertFileLinks(const QStringList& Paths) {
  QTextCursor cursor = textCursor();
  // The whole list is one edit block, so a single undo removes it.
  cursor.beginEditBlock();
  const QTextCharFormat plain;
  for (const QString& path : Paths) {
    // Each path becomes a link on a paragraph of its own. The plain format is set again before the
    // break, so the new paragraph does not continue the link.
    cursor.insertText(path, RvLinkFormat(plain, path));
    cursor.setCharFormat(plain);
    cursor.insertBlock();
  }
  cursor.setCharFormat(plain);
  cursor.endEditBlock();
  setTextCursor(cursor);
}

bool TRichViewEdit::canInsertFromMimeData(const QMimeData* Source) const {
  if (!Source) return false;
  // Besides what QTextEdit takes, any URL list or image is accepted, whether local or not.
  return !LocalFiles(Source).isEmpty() || !RtfFormatOf(Source).isEmpty() || Source->hasUrls() ||
         Source->hasImage() || QTextEdit::canInsertFromMimeData(Source);
}

void TRichViewEdit::insertFromMimeData(const QMimeData* Source) {
  if (!Source || isReadOnly()) return;
  UnhighlightLink();
  // The cases are tried in this order: local files, RTF, HTML or plain text, URLs, image, and
  // finally Qt's own handling.
  if (const QStringList files = LocalFiles(Source); !files.isEmpty()) {
    InsertFileLinks(files);
    return;
  }
  if (const QString rtf = RtfFormatOf(Source); !rtf.isEmpty()) {
    const QByteArray data = Source->data(rtf);
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    InsertRtf(cursor, std::string_view(data.constData(), static_cast<size_t>(data.size())));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    return;
  }
  // Plain text is taken as text only when it carries neither URLs nor an image, so a URL list that
  // also carries text becomes links. HTML wins even over URLs.
  if (Source->hasHtml() || (Source->hasText() && !Source->hasUrls() && !Source->hasImage())) {
    QTextEdit::insertFromMimeData(Source);
    return;
  }
  if (Source->hasUrls()) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // The links are built on the caret's format passed through RvPlainFormat. After each one the
    // cursor returns to that format, so text typed after the last link is not part of it.
    const QTextCharFormat base = RvPlainFormat(cursor.charFormat());
    bool first = true;
    for (const QUrl& url : Source->urls()) {
      // URLs are separated by paragraph breaks, with none after the last one, unlike
      // InsertFileLinks.
      if (!first) cursor.insertBlock();
      first = false;
      const QString target = url.toString();
      cursor.insertText(target, RvLinkFormat(base, target));
      cursor.setCharFormat(base);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    return;
  }
  if (Source->hasImage()) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    RvInsertPicture(cursor, qvariant_cast<QImage>(Source->imageData()));
    cursor.endEditBlock();
    setTextCursor(cursor);
    return;
  }
  QTextEdit::insertFromMimeData(Source);
}

QMimeData* TRichViewEdit::createMimeDataFromSelection() const {
  // Qt's own formats are kept; RTF is added under text/rtf only when there is a selection.
  QMimeData* data = QTextEdit::createMimeDataFromSelection();
  const QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return data;
  // Other programs and other notes take the selection with its formats as RTF.
  QTextDocument part;
  // The copy is written from a separate document that has the editor's default font, so text
  // without a font of its own keeps the same size in the RTF.
  part.setDefaultFont(document()->defaultFont());
  QTextCursor into(&part);
  into.insertFragment(cursor.selection());
  // Pictures are resources of the document they came from; the copy needs its own.
  for (QTextBlock block = part.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (!format.isImageFormat()) continue;
      // The picture is looked up by its resource name in the editor's document and registered
      // under that name in the copy, so WriteRtfDocument can find its data.
      const QUrl name(format.toImageFormat().name());
      part.addResource(QTextDocument::ImageResource, name,
                       document()->resource(QTextDocument::ImageResource, name));
    }
  const std::string rtf = WriteRtfDocument(part);
  data->setData(RvRtfMimeTypes().first(),
                QByteArray(rtf.data(), static_cast<qsizetype>(rtf.size())));
  return data;
}
