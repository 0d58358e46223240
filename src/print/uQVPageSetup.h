// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page setup dialog: margins in millimetres, mirrored margins, one header and one footer
// (text with placeholders, alignment, first-page switch, font), and the printer's paper size and
// orientation. It edits copies and changes the page layout and the printer only on OK.

#include "model/uXFont.h"

#include <QDialog>
#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QFontDialog;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TQVPrintLayout;
struct TQVPageDescription;

// The controls of a header or a footer.
class TPageTextBox : public QGroupBox {
  Q_OBJECT
public:
  TPageTextBox(const QString& Name, QFontDialog* FontDialog, QWidget* Parent);
  void Localize(const QString& Title);
  void Load(const TQVPageDescription& Description);
  void Store(TQVPageDescription& Description) const;
  void btnFontClick();

  QLineEdit* edText;
  QComboBox* cmbAlign;
  QCheckBox* cbFirstPage;
  QPushButton* btnFont;
  QLabel* lblFont;

private:
  QFontDialog* FFontDialog;
  QLabel* FTextLabel;
  QLabel* FAlignLabel;
  TXFont FFont;
  void ShowFont();
};

class TFormPageSetup : public QDialog {
  Q_OBJECT
public:
  // Without a printer the paper and orientation are not offered.
  TFormPageSetup(TQVPrintLayout& Layout, QPrinter* Printer, QWidget* Parent = nullptr);

  QGroupBox* gbMargins;
  QSpinBox *seLeft, *seTop, *seRight, *seBottom;
  QCheckBox* cbMirror;
  TPageTextBox* gbHeader;
  TPageTextBox* gbFooter;
  QLabel* lblPlaceholders;
  QGroupBox* gbPaper;
  QComboBox* cmbPaperSize;
  QRadioButton* rbPortrait;
  QRadioButton* rbLandscape;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  // Shared by the header's and the footer's font buttons.
  QFontDialog* FontDialog1;

  void btnOKClick();

private:
  TQVPrintLayout& FLayout;
  QPrinter* FPrinter;
  QLabel *FLeftLabel, *FTopLabel, *FRightLabel, *FBottomLabel, *FSizeLabel;
  void Localize();
  void LoadFromLayout();
};

// Runs the dialog modally; true when it was confirmed and Layout (and Printer) changed.
bool ExecutePageSetup(TQVPrintLayout& Layout, QPrinter* Printer, QWidget* Parent);
