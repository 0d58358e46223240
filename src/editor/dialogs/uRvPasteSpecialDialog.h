// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The paste special dialog: the forms in which the clipboard's data can be pasted, of which the
// user picks one.

#include <QDialog>
#include <QList>

class QLabel;
class QListWidget;
class QMimeData;
class QPushButton;
class TRvDialogButtons;

enum class TRvPasteFormat { Rtf, Html, PlainText, Picture, Link };

// The forms Data offers, in that order: RTF ("text/rtf", "application/rtf", "text/richtext"),
// HTML, plain text, a picture, links (URLs). Empty for no data.
QList<TRvPasteFormat> RvAvailablePasteFormats(const QMimeData* Data);

class TRvPasteSpecialDialog : public QDialog {
  Q_OBJECT
public:
  // Lists what Data offers now; the data is not kept.
  TRvPasteSpecialDialog(const QMimeData* Data, QWidget* Parent = nullptr);

  const QList<TRvPasteFormat>& Formats() const { return FFormats; }
  // The chosen form; the first one offered unless another is picked. Only meaningful when
  // something is offered.
  TRvPasteFormat Choice() const;
  void Localize();

  QListWidget* lstFormats;
  QPushButton* btnOK;
  QPushButton* btnCancel;

private:
  TRvDialogButtons* FButtons;
  QList<TRvPasteFormat> FFormats;
  QLabel* FLabel;
};
