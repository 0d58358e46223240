// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's dialog for the document's background: its colour, and a picture with the place
// it takes (centred, tiled, stretched, in a corner), with a preview of a page.

#include <QColor>
#include <QDialog>
#include <QImage>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTextDocument;
class TRvColorButton;
class TRvDialogButtons;

class TRvBackgroundDialog : public QDialog {
  Q_OBJECT
public:
  explicit TRvBackgroundDialog(QWidget* Parent = nullptr);

  // Shows the background of Document's root frame.
  void SetBackground(const QTextDocument& Document);
  // Puts the chosen colour, picture and place on Document's root frame as one undo step;
  // nothing happens when they are what it has. Without a picture, or placed nowhere, the
  // document has no picture.
  void Apply(QTextDocument& Document) const;
  // Takes a picture file, as Open... does after its file dialog. False, with nothing changed,
  // when the file is no picture that can be read. Pictures larger than MaxPictureSide pixels
  // on a side are scaled down to it.
  bool LoadPicture(const QString& FileName);
  void Localize();

  QColor Color() const;
  QImage Picture() const { return FPicture; }
  // RtfText::TRvBackgroundPosition.
  int Position() const;

  static constexpr int MaxPictureSide = 4000;

private:
  QImage FPicture;

  QLabel *FColorLabel, *FPositionLabel;
  TRvColorButton* btnColor;
  QGroupBox* gbPicture;
  QPushButton *btnOpen, *btnRemove;
  QListWidget* lstPosition;
  QWidget* FPreview;
  TRvDialogButtons* FButtons;

  void Open();
  void ShowPicture();
};
