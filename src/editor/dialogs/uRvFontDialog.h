// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's font dialog. It shows the character format at the caret and hands back only
// what the user touched, so that applying it to a selection of mixed formats changes nothing
// else. The standard dialog offers family, style, size, underline, strike-out and text colour;
// the advanced one adds background, overline, all capitals, script and character spacing.

#include <QDialog>
#include <QTextCharFormat>
#include <bitset>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;
class TRvColorButton;
class TRvDialogButtons;
class TRvFontSample;

class TRvFontDialog : public QDialog {
  Q_OBJECT
public:
  enum class TMode { Standard, Advanced };
  explicit TRvFontDialog(TMode Mode, QWidget* Parent = nullptr);

  // Shows Format; a family or size it lacks shows empty. Nothing counts as changed afterwards.
  void SetFormat(const QTextCharFormat& Format);
  // As above, with the family and size that Format lacks taken from DocumentFont (the
  // document's default font, which such text is shown in).
  void SetFormat(const QTextCharFormat& Format, const QFont& DocumentFont);
  // The properties the user touched since SetFormat, with their new values; merge it.
  QTextCharFormat ChangedFormat() const;
  TMode Mode() const { return FMode; }
  void Localize();

private:
  enum TPart {
    ptFamily,
    ptStyle,
    ptSize,
    ptUnderline,
    ptStrikeOut,
    ptOverline,
    ptCaps,
    ptColor,
    ptBackground,
    ptScript,
    ptSpacing,
    ptCount
  };

  TMode FMode;
  QTextCharFormat FShown;
  std::bitset<ptCount> FTouched;
  bool FLoading = false;

  QTabWidget* FTabs = nullptr;
  QLabel *FFamilyLabel, *FStyleLabel, *FSizeLabel, *FColorLabel;
  QLineEdit *edFamily, *edStyle, *edSize;
  QListWidget *lbFamily, *lbStyle, *lbSize;
  QGroupBox* gbEffects;
  QCheckBox *cbUnderline, *cbStrikeOut;
  QCheckBox *cbOverline = nullptr, *cbAllCaps = nullptr;
  TRvColorButton* btnColor;
  TRvColorButton* btnBackColor = nullptr;
  QLabel* FBackLabel = nullptr;
  QGroupBox *gbScript = nullptr, *gbSpacing = nullptr;
  QRadioButton *rbNormal = nullptr, *rbSuperscript = nullptr, *rbSubscript = nullptr;
  QLabel* FSpacingLabel = nullptr;
  QDoubleSpinBox* seSpacing = nullptr;
  QGroupBox* gbSample;
  TRvFontSample* FSample;
  TRvDialogButtons* FButtons;

  QWidget* BuildFontPage();
  QWidget* BuildPositionPage();
  void Touch(TPart Part);
  void FamilyEdited(const QString& Text);
  void SizeEdited(const QString& Text);
  QString ChosenFamily() const;
  double ChosenSize() const;
  QString SizeText(double Points) const;
  void UpdateSample();
};
