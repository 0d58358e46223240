// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's paragraph dialog: alignment, indents, spacing, line spacing, keeping the
// paragraph together and with the next one, and tab stops. Lengths show in centimetres and
// are the document's pixels. Like the font dialog it hands back only what the user touched.

#include <QDialog>
#include <QList>
#include <QTextBlockFormat>
#include <QTextOption>
#include <bitset>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TRvDialogButtons;

class TRvParagraphDialog : public QDialog {
  Q_OBJECT
public:
  // The line spacing choices, in the order of the line spacing box.
  enum class TLineSpacing { Single, OneAndHalf, Double, AtLeast, Exactly, Multiple };

  explicit TRvParagraphDialog(QWidget* Parent = nullptr);

  // Shows Format. IndentWidth is the document's indent step (QTextDocument::indentWidth), with
  // which the format's indent level adds to its left margin. Nothing counts as changed after.
  void SetFormat(const QTextBlockFormat& Format, qreal IndentWidth = 40);
  // The properties the user touched since SetFormat, with their new values; merge it.
  QTextBlockFormat ChangedFormat() const;
  void Localize();

  // How a block format's line height reads in the dialog: the choice and its value (lines for
  // the proportional choices, pixels for at least and exactly), and back.
  static TLineSpacing LineSpacingOf(const QTextBlockFormat& Format, double& Value);
  static void SetLineSpacing(QTextBlockFormat& Format, TLineSpacing Spacing, double Value);

private:
  enum TPart {
    ptAlign,
    ptLeft,
    ptRight,
    ptFirst,
    ptBefore,
    ptAfter,
    ptLineSpacing,
    ptKeepNext,
    ptKeepTogether,
    ptTabs,
    ptCount
  };

  std::bitset<ptCount> FTouched;
  bool FLoading = false;
  TLineSpacing FLineKind = TLineSpacing::Single;
  QList<QTextOption::Tab> FTabStops;

  QTabWidget* FTabs;
  QGroupBox *gbAlign, *gbIndents, *gbSpacing, *gbPagination, *gbTabAlign;
  QRadioButton *rbLeft, *rbCenter, *rbRight, *rbJustify;
  QLabel *FLeftLabel, *FRightLabel, *FFirstLabel, *FBeforeLabel, *FAfterLabel;
  QLabel *FLineLabel, *FLineValueLabel, *FTabLabel;
  QDoubleSpinBox *seLeft, *seRight, *seFirst, *seBefore, *seAfter, *seLineValue;
  QComboBox* cmbLineSpacing;
  QCheckBox *cbKeepWithNext, *cbKeepTogether;
  QDoubleSpinBox* seTabPosition;
  QListWidget* lbTabs;
  QRadioButton *rbTabLeft, *rbTabCenter, *rbTabRight, *rbTabDecimal;
  QPushButton *btnTabSet, *btnTabDelete, *btnTabDeleteAll;
  TRvDialogButtons* FButtons;

  QWidget* BuildIndentsPage();
  QWidget* BuildTabsPage();
  void Touch(TPart Part);
  void LineSpacingChosen(int Index);
  void ShowLineValue(TLineSpacing Spacing, double Value);
  void ShowTabs();
  void TabSelected(int Row);
  void SetTab();
  void DeleteTab();
  void DeleteAllTabs();
  QString TabText(const QTextOption::Tab& Tab) const;
};
