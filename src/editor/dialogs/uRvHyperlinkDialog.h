// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hyperlink dialog: the text a link shows and its target, or the choice to remove an
// existing link.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TRvDialogButtons;

class TRvHyperlinkDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRvHyperlinkDialog(QWidget* Parent = nullptr);

  // A non-empty Target marks an existing link, which may then be removed. TextEditable is false
  // when the selection holds more than plain text of one line.
  void SetLink(const QString& Text, const QString& Target, bool TextEditable);
  // The shown text; the target when the text was left empty.
  QString Text() const;
  // The target in one line, without surrounding blanks.
  QString Target() const;
  bool RemoveLink() const;
  void Localize();

  QLineEdit* edText;
  QLineEdit* edTarget;
  QPushButton* btnBrowse;
  QCheckBox* cbRemove;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  TRvDialogButtons* FButtons;
  QLabel* FTextLabel;
  QLabel* FTargetLabel;
  bool FTextEditable = true;

  void UpdateState();
  void Browse();
};
