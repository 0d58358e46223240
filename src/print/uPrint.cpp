// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/uPrint.h"

#include "core/uGlobals.h"
#include "model/uQVNotData.h"
#include "print/uQVPageSetup.h"
#include "print/uQVPrintDocument.h"
#include "print/uQVPrintEngine.h"
#include "print/uQVPrintFont.h"
#include "print/uQVPrintPreview.h"
#include "print/uQVQtPrinter.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uWaitCursor.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTextDocument>
#include <QVBoxLayout>
#include <optional>

namespace {

// Building a print document of fewer notes than this is quick enough to go without progress.
constexpr std::size_t ProgressFromNotes = 200;
// Jobs of fewer pages print without a progress window.
constexpr int ProgressFromPages = 20;
// The title check box shows the title font up to this size.
constexpr int MaxShownTitleSize = 24;

QString Text(const char* Group, const char* Key) {
  return Language ? QStr(Language->GetPrintNoteText(Group, Key)) : QString();
}

TQVNotePrintSettings* NoteSettings() {
  return Settings ? &Settings->PrintSettings.Note : nullptr;
}

} // namespace

// Uses the printer returned by QtPrinter() when there is one. Otherwise the form creates its own,
// held in FOwnPrinter, so FPrinter stays valid for as long as the form lives.
TFormPrint::TFormPrint(QWidget* Parent) : QDialog(Parent, Qt::Tool) {
  setObjectName("FormPrint");
  setSizeGripEnabled(true);
  resize(353, 325);
  FPrinter = QtPrinter();
  if (!FPrinter) {
    FOwnPrinter = std::make_unique<TQVQtPrinter>();
    FPrinter = FOwnPrinter.get();
  }
  // RV receives the built print document; BuildDocument refills it before each print or preview.
  RV = new QTextDocument(this);
  FontDialog1 = new QFontDialog(this);
  FontDialog1->setObjectName("FontDialog1");
  FontDialog1->setOption(QFontDialog::DontUseNativeDialog);

  auto* layout = new QVBoxLayout(this);
  rgNotes = new QGroupBox(this);
  rgNotes->setObjectName("rgNotes");
  auto* notes = new QVBoxLayout(rgNotes);
  FNotesGroup = new QButtonGroup(this);
  // The button ids 0 to 2 are the stored selection values: SelectedNotes reads them, and
  // LoadFromSettings checks a button by its value.
  for (int i = 0; i < 3; ++i) {
    rbNotes[i] = new QRadioButton(rgNotes);
    rbNotes[i]->setObjectName(QStringLiteral("rbNotes%1").arg(i));
    FNotesGroup->addButton(rbNotes[i], i);
    notes->addWidget(rbNotes[i]);
  }
  // Once one button is checked, the exclusive group always keeps one checked, so SelectedNotes
  // rarely needs its fallback.
  rbNotes[0]->setChecked(true);
  layout->addWidget(rgNotes);

  gbOptions = new QGroupBox(this);
  gbOptions->setObjectName("gbOptions");
  auto* options = new QVBoxLayout(gbOptions);
  auto* titleRow = new QHBoxLayout;
  cbTitle = new QCheckBox(gbOptions);
  cbTitle->setObjectName("cbTitle");
  cbTitle->setChecked(true);
  btnFont = new QPushButton(gbOptions);
  btnFont->setObjectName("btnFont");
  titleRow->addWidget(cbTitle, 1);
  titleRow->addWidget(btnFont);
  options->addLayout(titleRow);
  cbNewPage = new QCheckBox(gbOptions);
  cbNewPage->setObjectName("cbNewPage");
  cbNewPage->setChecked(true);
  options->addWidget(cbNewPage);
  layout->addWidget(gbOptions);

  gbPreview = new QGroupBox(this);
  gbPreview->setObjectName("gbPreview");
  auto* preview = new QHBoxLayout(gbPreview);
  cbPreviewMax = new QCheckBox(gbPreview);
  cbPreviewMax->setObjectName("cbPreviewMax");
  cbPreviewMax->setChecked(true);
  btnPreview = new QPushButton(gbPreview);
  btnPreview->setObjectName("btnPreview");
  preview->addWidget(cbPreviewMax, 1);
  preview->addWidget(btnPreview);
  layout->addWidget(gbPreview);
  layout->addStretch();

  auto* buttons = new QHBoxLayout;
  btnSetup = new QPushButton(this);
  btnSetup->setObjectName("btnSetup");
  btnQuickPrint = new QPushButton(this);
  btnQuickPrint->setObjectName("btnQuickPrint");
  btnQuickPrint->setDefault(true);
  btnCancel = new QPushButton(this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnSetup);
  buttons->addStretch();
  buttons->addWidget(btnQuickPrint);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);

  connect(btnQuickPrint, &QPushButton::clicked, this, &TFormPrint::btnQuickPrintClick);
  connect(btnCancel, &QPushButton::clicked, this, &TFormPrint::btnCancelClick);
  connect(btnPreview, &QPushButton::clicked, this, &TFormPrint::btnPreviewClick);
  connect(btnSetup, &QPushButton::clicked, this, &TFormPrint::btnSetupClick);
  connect(btnFont, &QPushButton::clicked, this, &TFormPrint::btnFontClick);
  Localize();
}

TFormPrint::~TFormPrint() = default;

// Every text is looked up by group and key in the language's print texts; with no language loaded,
// they are all empty.
void TFormPrint::Localize() {
  setWindowTitle(Text("Common", "N10"));
  btnQuickPrint->setText(Text("Buttons", "N10"));
  btnCancel->setText(Text("Buttons", "N20"));
  btnPreview->setText(Text("Buttons", "N30"));
  btnSetup->setText(Text("Buttons", "N40"));
  rgNotes->setTitle(Text("NoteSelection", "N10"));
  rbNotes[0]->setText(Text("NoteSelection", "N20"));
  rbNotes[1]->setText(Text("NoteSelection", "N30"));
  rbNotes[2]->setText(Text("NoteSelection", "N40"));
  gbOptions->setTitle(Text("Options", "N10"));
  cbTitle->setText(Text("Options", "N20"));
  cbNewPage->setText(Text("Options", "N30"));
  btnFont->setText(Text("Options", "N40"));
  gbPreview->setTitle(Text("Preview", "N10"));
  cbPreviewMax->setText(Text("Preview", "N20"));
}

QPrinter& TFormPrint::Printer() {
  return FPrinter->Printer();
}

TQVPrintLayout& TFormPrint::Layout() {
  return FPrinter->Layout();
}

// Falls back to nsCurrentNote when no button is checked.
int TFormPrint::SelectedNotes() const {
  const int id = FNotesGroup->checkedId();
  return id < 0 ? nsCurrentNote : id;
}

void TFormPrint::showEvent(QShowEvent* Event) {
  // Not when the window system shows it again (after minimising): that would undo the
  // choices made since.
  if (!Event->spontaneous()) LoadFromSettings();
  QDialog::showEvent(Event);
}

// Every way of closing the dialog, Cancel included, stores the current choices.
void TFormPrint::done(int Result) {
  StoreToSettings();
  QDialog::done(Result);
}

// Called on each programmatic show rather than at construction, so the controls show the settings
// as they are when the dialog appears.
void TFormPrint::LoadFromSettings() {
  const TQVNotePrintSettings* note = NoteSettings();
  if (!note) return;
  // A hand-edited choice outside the three shows, and prints, the current note alone.
  const int selection = note->NoteSelection;
  rbNotes[selection >= 0 && selection < 3 ? selection : 0]->setChecked(true);
  cbTitle->setChecked(note->NoteTitle);
  cbNewPage->setChecked(note->NoteNewPage);
  // A non-null note implies that Settings is set, so reading it directly here is covered.
  cbPreviewMax->setChecked(Settings->PrintSettings.PreviewMaximized);
  ShowTitleFont();
}

void TFormPrint::StoreToSettings() {
  TQVNotePrintSettings* note = NoteSettings();
  if (!note) return;
  note->NoteSelection = SelectedNotes();
  note->NoteTitle = cbTitle->isChecked();
  note->NoteNewPage = cbNewPage->isChecked();
  Settings->PrintSettings.PreviewMaximized = cbPreviewMax->isChecked();
}

void TFormPrint::ShowTitleFont() {
  const TQVNotePrintSettings* note = NoteSettings();
  if (!note) return;
  // A 72-point title font is shown at 24 points. Qt's pointSize() is -1 for a pixel-sized font,
  // which passes the check unchanged.
  QFont font = ToPrintFont(note->NoteTitleFont);
  // A poster-sized title font would blow the dialog up beyond the screen.
  if (font.pointSize() > MaxShownTitleSize) font.setPointSize(MaxShownTitleSize);
  cbTitle->setFont(font);
}

// The chosen font is written straight into the settings, independent of how the dialog is closed
// later.
void TFormPrint::btnFontClick() {
  TQVNotePrintSettings* note = NoteSettings();
  if (!note) return;
  FontDialog1->setCurrentFont(ToPrintFont(note->NoteTitleFont));
  if (FontDialog1->exec() != QDialog::Accepted) return;
  AssignFont(note->NoteTitleFont, FontDialog1->selectedFont(), QColor());
  ShowTitleFont();
}

// Returns false without a root note; otherwise it returns what BuildPrintDocument reports. The
// progress callback tells it to stop once Cancel is pressed.
bool TFormPrint::BuildDocument() {
  if (!RootNote) return false;
  TQVPrintDocumentOptions options;
  options.Selection = SelectedNotes();
  options.WithTitle = cbTitle->isChecked();
  options.NewPage = cbNewPage->isChecked();
  // The title font is copied into a local font that lives until BuildPrintDocument returns;
  // options keeps only its address.
  TXFont font;
  if (const TQVNotePrintSettings* note = NoteSettings()) font.Assign(note->NoteTitleFont);
  options.TitleFont = &font;

  const TWaitCursor busy;
  std::optional<QProgressDialog> progress;
  const bool built = BuildPrintDocument(
      *RV, *RootNote, CurrentNote, options, [&](std::size_t Done, std::size_t Total) {
        // Fewer than 200 notes never show a progress window. For larger jobs, the window is
        // created on the first call and appears only after 500 ms of work.
        if (Total < ProgressFromNotes) return true;
        if (!progress) {
          progress.emplace(windowTitle(), QStr(Language ? Language->GetCommonText("N20") : ""), 0,
                           static_cast<int>(Total), this);
          progress->setWindowModality(Qt::WindowModal);
          progress->setMinimumDuration(500);
        }
        // With 1000 notes, the bar moves at 50, 100 and so on up to 1000, instead of on every
        // note.
        if (Done % 50 == 0 || Done == Total) progress->setValue(static_cast<int>(Done));
        return !progress->wasCanceled();
      });
  if (progress) {
    // Laying out and painting the pages come next, without a pass of the event loop: the
    // finished progress window would stay on the screen meanwhile, full and with a Cancel that
    // does nothing. Take it away first.
    progress.reset();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return built;
}

// NoPrinterKey picks the message shown when no printer is ready, so each caller shows its own
// text.
bool TFormPrint::PrintBuiltDocument(const char* NoPrinterKey) {
  if (!PrinterReady(Printer())) {
    ShowError(Text("Messages", NoPrinterKey));
    return false;
  }
  // A long job shows its pages as they are painted and can be stopped.
  std::optional<QProgressDialog> progress;
  const TPrintResult result = PrintDocument(*RV, Printer(), Layout(), [&](int Page, int Pages) {
    if (Pages < ProgressFromPages) return true;
    if (!progress) {
      progress.emplace(QString(), QStr(Language ? Language->GetCommonText("N20") : ""), 0, Pages,
                       this);
      progress->setWindowTitle(windowTitle());
      progress->setWindowModality(Qt::WindowModal);
      progress->setMinimumDuration(500);
    }
    progress->setLabelText(Text("Messages", "N40").arg(Page).arg(Pages));
    // The value counts finished pages: while page 5 of 40 is being painted, the bar stands at 4.
    progress->setValue(Page - 1);
    return !progress->wasCanceled();
  });
  // A job that could not start gets its own message. A cancelled or otherwise unfinished job
  // returns false without a message.
  if (result == TPrintResult::NotStarted) {
    ShowError(Text("Messages", "N30"));
    return false;
  }
  return result == TPrintResult::Printed;
}

void TFormPrint::btnQuickPrintClick() {
  if (!BuildDocument()) return;
  // The dialog closes only after a printed job; on failure or cancel it stays open for another
  // try.
  if (PrintBuiltDocument("N10")) accept();
}

void TFormPrint::btnCancelClick() {
  reject();
}

void TFormPrint::btnPreviewClick() {
  if (!BuildDocument()) return;
  // The preview is given the same built document, printer and layout that printing would use.
  ShowPrintPreview(*RV, Printer(), Layout(), cbPreviewMax->isChecked(), this);
}

void TFormPrint::btnSetupClick() {
  QPrintDialog dialog(&Printer(), this);
  // The dialog's own choice of notes says what is printed; a page range would be ignored.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog.exec();
  unsetCursor();
}

// Builds with default options and no progress callback, ignoring the dialog's controls.
void TFormPrint::PrintCurrentNote() {
  if (!RootNote) return;
  TQVPrintDocumentOptions options;
  {
    const TWaitCursor busy;
    BuildPrintDocument(*RV, *RootNote, CurrentNote, options);
  }
  PrintBuiltDocument("N20");
}

// The form lives on the stack for one modal run: showing it loads the settings, and closing it
// stores them.
void ExecutePrintDialog(TQVNotice& Root, TQVNotice* Current, QWidget* Parent) {
  TFormPrint form(Parent);
  form.RootNote = &Root;
  form.CurrentNote = Current;
  form.exec();
}

// The form is never shown or closed, so neither LoadFromSettings nor StoreToSettings runs and the
// settings stay untouched.
void QuickPrintNote(TQVNotice& Root, TQVNotice& Current, QWidget* Parent) {
  TFormPrint form(Parent);
  form.RootNote = &Root;
  form.CurrentNote = &Current;
  form.PrintCurrentNote();
}

// Only the shared printer's layout can be edited here; without a shared printer, nothing opens and
// false is returned.
bool ExecuteProgramPageSetup(QWidget* Parent) {
  TQVQtPrinter* printer = QtPrinter();
  if (!printer) return false;
  return ExecutePageSetup(printer->Layout(), &printer->Printer(), Parent);
}
