// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A button that shows a colour and chooses one from a popup: "Automatic" (text colours) or
// "No Fill" (backgrounds), a palette of 40 colours and "More Colors..." for any other.
// An invalid QColor stands for automatic / no fill.

#include <QColor>
#include <QToolButton>

class QMenu;
class QPushButton;

class TRvColorButton : public QToolButton {
  Q_OBJECT
public:
  enum class TKind { Text, Fill };
  TRvColorButton(TKind Kind, QWidget* Parent = nullptr);

  // Shows Color without counting as a choice.
  void SetColor(const QColor& Color);
  QColor Color() const { return FColor; }
  // A choice as the user makes it in the popup: shows it and emits ColorChosen.
  void ChooseColor(const QColor& Color);
  void Localize();

signals:
  void ColorChosen(const QColor& Color);

private:
  TKind FKind;
  QColor FColor;
  QMenu* FMenu;
  QPushButton* FNone;
  QPushButton* FMore;
  void ShowColor();
  void MoreColors();
};
