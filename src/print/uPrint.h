// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The print dialog of File, Print: which notes (the current note, the current note with the
// notes below it, or all notes), titles in a chosen font or not, a new page per note or not,
// the printer, and whether the preview opens maximised. Its choices are the note print
// settings; they are loaded when it is shown and stored whenever it closes. It also serves
// quick print, which prints the current note alone at once.

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QFontDialog;
class QGroupBox;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTextDocument;
class TQVNotice;
class TQVPrintLayout;
class TQVQtPrinter;

class TFormPrint : public QDialog {
  Q_OBJECT
public:
  explicit TFormPrint(QWidget* Parent = nullptr);
  ~TFormPrint() override;

  // Set by the caller before use: the document's root note and the current note, if any.
  TQVNotice* RootNote = nullptr;
  TQVNotice* CurrentNote = nullptr;

  QGroupBox* rgNotes;
  QRadioButton* rbNotes[3];
  QGroupBox* gbOptions;
  QCheckBox* cbTitle;
  QPushButton* btnFont;
  QCheckBox* cbNewPage;
  QGroupBox* gbPreview;
  QCheckBox* cbPreviewMax;
  QPushButton* btnQuickPrint;
  QPushButton* btnCancel;
  QPushButton* btnPreview;
  QPushButton* btnSetup;
  QFontDialog* FontDialog1;
  // The print document, rebuilt by every preview and print.
  QTextDocument* RV;

  // Prints the chosen notes at once and closes; with no printer it says so and stays open.
  void btnQuickPrintClick();
  void btnCancelClick();
  void btnPreviewClick();
  // The printer, its paper and a PDF file to print into; no page range.
  void btnSetupClick();
  // The chosen title font is kept in the settings at once, also if the dialog is cancelled.
  void btnFontClick();
  // Quick print: the current note alone, without title, whatever the dialog's choices.
  void PrintCurrentNote();

  // The selected item of rgNotes, 0 when none is.
  int SelectedNotes() const;
  // Fills RV with the chosen notes; false when the user stopped it.
  bool BuildDocument();
  QPrinter& Printer();
  TQVPrintLayout& Layout();

protected:
  void showEvent(QShowEvent* Event) override;
  // Every way of closing ends here.
  void done(int Result) override;

private:
  QButtonGroup* FNotesGroup;
  // Used when the program's printer is not there (a dialog made on its own).
  std::unique_ptr<TQVQtPrinter> FOwnPrinter;
  TQVQtPrinter* FPrinter;
  void Localize();
  void LoadFromSettings();
  void StoreToSettings();
  void ShowTitleFont();
  // Prints RV; shows a message and returns false when there is no printer or the job fails.
  bool PrintBuiltDocument(const char* NoPrinterKey);
};

// File, Print: the dialog over Root and Current (none when no note is current), modal.
void ExecutePrintDialog(TQVNotice& Root, TQVNotice* Current, QWidget* Parent);
// File, Quick print: Current alone, at once.
void QuickPrintNote(TQVNotice& Root, TQVNotice& Current, QWidget* Parent);
// File, Page setup: the page setup of the program's printer; true when it changed.
bool ExecuteProgramPageSetup(QWidget* Parent);
