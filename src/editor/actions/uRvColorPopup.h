// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour popup of the editor's colour actions: a first entry for "no colour of its own",
// the palette of 40 colours and "More Colors...", opened below the tool button that asked.

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <optional>

class QAbstractButton;
class QEventLoop;

// What the first entry stands for: the text's automatic colour, or no background.
enum class TRvColorDefault { Automatic, NoFill };

class TRvColorPopup : public QFrame {
  Q_OBJECT
public:
  explicit TRvColorPopup(TRvColorDefault Kind, QWidget* Parent = nullptr);

  // Opens the popup below Anchor (at the mouse without one) with Current marked, and waits:
  // nullopt when it was dismissed (Escape, a click elsewhere, a cancelled colour dialog), an
  // invalid colour for the first entry, otherwise the colour chosen. An Anchor that is a
  // button is held down while the popup and its colour dialog are open.
  static std::optional<QColor> Pick(QWidget* Anchor, const QColor& Current, TRvColorDefault Kind);

  // The same for a popup made by the caller, who may listen to Opened and Closed.
  std::optional<QColor> Exec(QWidget* Anchor);

  TRvColorDefault Kind() const { return FKind; }
  // Marks Color: invalid marks the first entry, a palette colour its swatch, any other colour
  // "More Colors...".
  void SetCurrent(const QColor& Color);
  QColor Current() const { return FCurrent; }
  void Localize();

signals:
  // Exec started and the popup is about to show.
  void Opened();
  // Exec is about to return, the colour dialog included.
  void Closed();

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  bool focusNextPrevChild(bool Next) override;

private:
  enum { DefaultItem = 0, FirstSwatch = 1, SwatchCount = 40, Columns = 8, MoreItem = 41 };

  TRvColorDefault FKind;
  QColor FCurrent;
  // The first entry, the 40 swatches, "More Colors...", in keyboard order.
  QList<QAbstractButton*> FItems;
  QPointer<QWidget> FAnchor;
  std::optional<QColor> FResult;
  bool FMoreColors = false;
  bool FOpen = false;
  QEventLoop* FLoop = nullptr;
  int FColumn = 0; // column that up and down return to

  int FocusedItem() const;
  void FocusItem(int Index);
  void Choose(int Index);
  void PlaceBelow(QWidget* Anchor);
};
