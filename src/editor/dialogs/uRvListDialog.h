// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bullets and numbering dialog: none, bullets or numbers with their look, the level, where
// the text starts and whether numbering goes on from the list before; with a small preview.

#include "editor/editing/uRvListChoice.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTextDocument;
class TRvDialogButtons;
class TRvListSample;

class TRvListDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRvListDialog(QWidget* Parent = nullptr);

  // Shows the list of the cursor's paragraph (ReadListChoice), measured in its document.
  void SetCursor(const QTextCursor& Cursor);
  TRvListChoice Choice() const;
  void SetChoice(const TRvListChoice& Choice);
  void Localize();

private:
  bool FLoading = false;
  qreal FIndentWidth = 40;
  int FLevel = 1;
  QRadioButton *rbNone, *rbBulleted, *rbNumbered;
  QLabel *FBulletLabel, *FNumberLabel, *FPrefixLabel, *FSuffixLabel, *FLevelLabel, *FPositionLabel;
  QComboBox *cmbBullet, *cmbNumber;
  QLineEdit *edPrefix, *edSuffix;
  QRadioButton *rbContinue, *rbRestart;
  QSpinBox* seLevel;
  QDoubleSpinBox* sePosition;
  TRvListSample* FSample;
  TRvDialogButtons* FButtons;

  void LevelChanged(int Level);
  void SetLeast(qreal Pixels);
  void UpdateControls();
};
