// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's dialog for paragraph borders and background: the kind of box and the sides it
// takes, its width and colour, the padding between border and text per side, the paragraph's
// background colour, and a preview. Widths and padding show in points. Like the other text
// dialogs it hands back only what the user touched.

#include <QDialog>
#include <QTextBlockFormat>
#include <bitset>

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TRvColorButton;
class TRvDialogButtons;

class TRvBorderDialog : public QDialog {
  Q_OBJECT
public:
  // The kinds of box, in the order of their buttons.
  enum class TBoxKind { None, Single, Double, ThickInside, ThickOutside };

  explicit TRvBorderDialog(QWidget* Parent = nullptr);

  // Shows Format's borders and background (of the first paragraph when several are chosen).
  // Nothing counts as changed after.
  void SetFormat(const QTextBlockFormat& Format);
  // The border and background properties the user touched since SetFormat, with their new
  // values. Apply it with ApplyBorderFormat (uRvParagraphBorders.h), which also moves the
  // margins by the change of the box's room. A chosen kind of box brings the shown width and
  // colour to the sides it gives a border.
  QTextBlockFormat ChangedFormat() const;
  // What a paragraph of the format given to SetFormat looks like with the changes.
  QTextBlockFormat ResultFormat() const;
  void Localize();

  // The border style of a kind of box (TRtfBorderStyle as a number, 0 for none).
  static int StyleOf(TBoxKind Kind);

private:
  enum TPart {
    ptStyle,
    ptWidth,
    ptColor,
    ptSpaceTop,
    ptSpaceLeft,
    ptSpaceBottom,
    ptSpaceRight,
    ptBackground,
    ptCount
  };

  std::bitset<ptCount> FTouched;
  bool FLoading = false;
  QTextBlockFormat FFormat;

  QGroupBox *gbBorder, *gbPadding, *gbBackground;
  QButtonGroup* FKinds;
  QRadioButton* rbKinds[5];
  QLabel *FSidesLabel, *FWidthLabel, *FColorLabel, *FBackgroundLabel, *FPreviewLabel;
  QCheckBox* cbSides[4]; // top, left, bottom, right
  QDoubleSpinBox* seWidth;
  TRvColorButton* btnColor;
  QLabel* FSpaceLabels[4];
  QDoubleSpinBox* seSpaces[4];
  TRvColorButton* btnBackground;
  QWidget* FPreview;
  TRvDialogButtons* FButtons;

  void Touch(TPart Part);
  void KindChosen();
  TBoxKind ChosenKind() const;
};
