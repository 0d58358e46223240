#pragma once
// A colour button of the editor's dialogs: shows its colour, and drops down "none" (no fill or
// automatic, as the dialog names it), the palette of 40 and "More Colors...".

#include <QColor>
#include <QToolButton>

class QMenu;
class QPushButton;

class TRvColorButton : public QToolButton {
  Q_OBJECT
public:
  explicit TRvColorButton(QWidget* Parent = nullptr);

  // An invalid colour is "none".
  QColor Color() const { return FColor; }
  // Shows Color; reports nothing.
  void SetColor(const QColor& Color);
  void SetTexts(const QString& None, const QString& MoreColors);
  // As a choice in the drop-down: sets Color and reports it.
  void ChooseColor(const QColor& Color);

signals:
  void ColorChanged(const QColor& Color);

private:
  QColor FColor;
  QMenu* FMenu;
  QPushButton* FNone;
  QPushButton* FMore;

  void MoreColors();
};
