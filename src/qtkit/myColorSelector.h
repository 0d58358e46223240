// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colour selector of the properties panel and the editor: "Automatic", a palette of 40
// colours and "More Colors...".

#include "model/uQVXML.h"

#include <QToolButton>
#include <array>
#include <cstdint>

class QMenu;
class QPushButton;

class TmyColorSelector : public QToolButton {
  Q_OBJECT
public:
  // What "Automatic" selects: the system's window-text colour.
  static constexpr std::int32_t AutomaticColor = clWindowText;
  // The palette, red in the low byte.
  static const std::array<std::int32_t, 40>& Palette();

  explicit TmyColorSelector(QWidget* Parent = nullptr);

  std::int32_t SelectedColor() const { return FColor; }
  // Shows Color; reports nothing.
  void SetSelectedColor(std::int32_t Color);
  void SetTexts(const QString& Automatic, const QString& MoreColors);
  // The drop-down panel with its buttons.
  QWidget* Panel() const { return FPanel; }
  // As a choice in the panel: selects Color and reports it.
  void ChooseColor(std::int32_t Color);

signals:
  void Select(std::int32_t Color);

private:
  std::int32_t FColor = AutomaticColor;
  QMenu* FMenu = nullptr;
  QWidget* FPanel = nullptr;
  QPushButton* FAutomatic = nullptr;
  QPushButton* FMore = nullptr;

  void MoreColors();
};

// "R, G, B" of a stored colour, as the selector's hint.
QString ColorHint(std::int32_t Color);
