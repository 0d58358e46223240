// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor control of a note's body: a QTextEdit that shows links blue and underlined, draws
// the link under the mouse red and opens it on a left click, turns a typed URL into a link,
// makes every dropped file a link to its path on a line of its own, and copies and pastes RTF.

#include <QTextEdit>
#include <functional>

class QMenu;
class QUrl;
struct TRvLinkRange;

class TRichViewEdit : public QTextEdit {
  Q_OBJECT
public:
  explicit TRichViewEdit(QWidget* Parent);

  // The start of the link drawn in the hover style, or -1.
  int HoveredItem = -1;
  // The menu shown on a right click.
  QMenu* PopupMenu = nullptr;

  // The character under a viewport point (exactly under it, not the nearest), or -1.
  int CharacterAt(const QPoint& ViewportPoint) const;
  // The link under a viewport point, or an empty range.
  TRvLinkRange LinkAt(const QPoint& ViewportPoint) const;
  void HighlightLink(int ItemNo);
  void UnhighlightLink();
  // Fills the document anew while the editor shows an empty stand-in: the new text is taken as
  // a whole and laid out screen by screen as it is shown, the caret starts at the beginning,
  // and there is nothing to undo and nothing modified.
  void LoadDocument(const std::function<void(QTextDocument&)>& Fill);
  // Pastes Data as a drop or the clipboard would.
  void PasteMimeData(const QMimeData* Data) { insertFromMimeData(Data); }
  // Inserts every file as a link to its full path on a line of its own, as one undo step.
  void InsertFileLinks(const QStringList& Paths);

  // What opening a link does; tests put a recorder in its place.
  using TOpener = std::function<void(const QUrl&)>;
  static void SetOpener(TOpener Opener);

signals:
  // The editor was enabled or disabled, or made read-only or editable.
  void EnabledChanged();
  // A link to a note was clicked; the note may no longer exist.
  void NoteLinkClicked(qint32 ID);
  // LoadDocument is about to replace the text; it has replaced it.
  void DocumentLoading();
  void DocumentLoaded();
  // The viewport changed its size: other paragraphs may be in view.
  void ViewResized();

protected:
  void changeEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  void scrollContentsBy(int Dx, int Dy) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void contextMenuEvent(QContextMenuEvent* Event) override;
  bool event(QEvent* Event) override;
  bool canInsertFromMimeData(const QMimeData* Source) const override;
  void insertFromMimeData(const QMimeData* Source) override;
  QMimeData* createMimeDataFromSelection() const override;

private:
  int FPressPosition = -1;
  // Draws a dashed line through the visible links whose note no longer exists.
  void PaintBrokenNoteLinks();
  void FollowGround();
  // Text coloured too dark for a dark editor, in view, is drawn lighter (uRvReadableText.h).
  void FollowColors();
  void ShowSelections();
  QList<QTextEdit::ExtraSelection> FReadable, FHover;
  QTextDocument* FStandIn = nullptr;
};

// The RTF clipboard formats, the preferred first.
const QStringList& RvRtfMimeTypes();
