// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The insert symbol dialog: a font, a Unicode block of it, the block's characters that the font
// has, and the character code in hexadecimal. Insert (or a double click) accepts.

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRvSymbolGrid;

class TRvSymbolDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRvSymbolDialog(QWidget* Parent = nullptr);

  void SetFontFamily(const QString& Family);
  QString FontFamily() const;
  // The chosen character; 0 when there is none.
  char32_t Symbol() const { return FSymbol; }
  void Localize();

  QFontComboBox* cmbFont;
  QComboBox* cmbSubset;
  TRvSymbolGrid* Grid;
  QLineEdit* edCode;
  QLabel* lblSample;
  QPushButton* btnInsert;
  QPushButton* btnCancel;

private:
  char32_t FSymbol = 0;
  int FUpdating = 0;
  QLabel* FFontLabel;
  QLabel* FSubsetLabel;
  QLabel* FCodeLabel;

  void FontChanged();
  void SubsetChanged();
  void GridChanged(char32_t Code);
  void CodeEdited(const QString& Text);
  void ShowSymbol();
};
