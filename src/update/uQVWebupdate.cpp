// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/uQVWebupdate.h"

#include "core/uGlobals.h"
#include "qtkit/uImages.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVColorScheme.h"
#include "qtkit/uQVLocale.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVResources.h"
#include "qtkit/uQVTexts.h"
#include "settings/myFileCtrls.h"
#include "settings/uQVLanguage.h"
#include "update/uQVUpdateClient.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <climits>

// Set by the constructor and cleared by the destructor only while it still points at that
// instance. RunUpdateAfterClose reads the run-after request through it after the wizard has
// closed.
TWebupdateForm* WebupdateForm = nullptr;

namespace {

// Every text the wizard shows comes through this lookup into the language document's WebUpdate
// section. Localize reads them all again, so a language change shows on the next PrepareWizard.
constexpr TQVTexts Text = DialogTexts("WebUpdate");

// Draws the SVG logo scaled into a square of Size pixels. The resources are initialised before the
// renderer opens the resource path.
QPixmap LogoPixmap(int Size) {
  QPixmap pixmap = ScreenPixmap(QSize(Size, Size));
  InitQuilleryResources();
  QSvgRenderer renderer(QStringLiteral(":/icons/quillery.svg"));
  QPainter painter(&pixmap);
  renderer.render(&painter, QRectF(0, 0, Size, Size));
  return pixmap;
}

QLabel* WrappedLabel(QWidget* Parent) {
  auto* label = new QLabel(Parent);
  label->setWordWrap(true);
  return label;
}

// Read-only with wrapping off and both scroll bars shown, so long lines of the what's-new and
// licence texts scroll sideways instead of reflowing.
QPlainTextEdit* Memo(QWidget* Parent) {
  auto* memo = new QPlainTextEdit(Parent);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

// A page: its controls from the top, its button at the bottom right.
QVBoxLayout* PageLayout(QWidget* Page) {
  auto* layout = new QVBoxLayout(Page);
  layout->setContentsMargins(8, 8, 8, 8);
  return layout;
}

// The stretch placed before the button pushes it to the right edge of its row.
void AddButton(QVBoxLayout* Layout, QPushButton* Button) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(Button);
  Layout->addLayout(row);
}

// Progress bars count in int; large sizes are scaled down together with their position.
void SetProgress(QProgressBar* Bar, qint64 Value, qint64 Maximum) {
  // Both numbers are shifted by the same amount, so the bar keeps the same proportion. Example: a
  // maximum of 5368709120 exceeds INT_MAX and becomes 5242880 after one shift. A value of
  // 1073741824 becomes 1048576, which still shows 20%.
  while (Maximum > INT_MAX) {
    Maximum >>= 10;
    Value >>= 10;
  }
  Bar->setRange(0, static_cast<int>(Maximum));
  // A position beyond the maximum, such as more bytes received than announced, is clamped so the
  // bar shows full rather than overflowing.
  Bar->setValue(static_cast<int>(std::min(Value, Maximum)));
}

} // namespace

// Registers itself as the wizard, then lays out the logo column at a fixed width of 145 on the
// left and the stack of pages on the right. Pages enter the stack in creation order, TabSheet1 to
// TabSheet8.
TWebupdateForm::TWebupdateForm(QWidget* Parent)
    : QDialog(Parent), WebUpdate(new TQVUpdateClient(this)) {
  WebupdateForm = this;
  setObjectName("WebupdateForm");
  resize(481, 270);

  auto* main = new QHBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);
  Billboard = new QLabel(this);
  Billboard->setFixedWidth(145);
  Billboard->setAlignment(Qt::AlignCenter);
  Billboard->setPixmap(LogoPixmap(112));
  Billboard->setAutoFillBackground(true);
  SetSchemeColor(Billboard, TQVSchemeColor::Billboard);
  main->addWidget(Billboard);
  PageControl1 = new QStackedWidget(this);
  main->addWidget(PageControl1);

  auto page = [this](const char* Name) {
    auto* sheet = new QWidget(PageControl1);
    sheet->setObjectName(Name);
    PageControl1->addWidget(sheet);
    return sheet;
  };

  TabSheet1 = page("TabSheet1");
  QVBoxLayout* l = PageLayout(TabSheet1);
  WelcomeLabel = WrappedLabel(TabSheet1);
  StartButton = new QPushButton(TabSheet1);
  StartButton->setDefault(true);
  l->addWidget(WelcomeLabel);
  l->addStretch();
  AddButton(l, StartButton);

  TabSheet2 = page("TabSheet2");
  l = PageLayout(TabSheet2);
  VersionInfoLabel = WrappedLabel(TabSheet2);
  ControlButton = new QPushButton(TabSheet2);
  l->addWidget(VersionInfoLabel);
  l->addStretch();
  AddButton(l, ControlButton);

  TabSheet3 = page("TabSheet3");
  l = PageLayout(TabSheet3);
  Label1 = new QLabel(TabSheet3);
  WhatsNewMemo = Memo(TabSheet3);
  NewButton = new QPushButton(TabSheet3);
  l->addWidget(Label1);
  l->addWidget(WhatsNewMemo);
  AddButton(l, NewButton);

  TabSheet4 = page("TabSheet4");
  l = PageLayout(TabSheet4);
  Label2 = new QLabel(TabSheet4);
  EULAMemo = Memo(TabSheet4);
  RAccept = new QRadioButton(TabSheet4);
  RNoAccept = new QRadioButton(TabSheet4);
  EULAButton = new QPushButton(TabSheet4);
  // Stays disabled until ShowLicense has filled the licence text.
  EULAButton->setEnabled(false);
  l->addWidget(Label2);
  l->addWidget(EULAMemo);
  auto* radios = new QHBoxLayout;
  radios->addWidget(RAccept);
  radios->addWidget(RNoAccept);
  radios->addStretch();
  radios->addWidget(EULAButton);
  l->addLayout(radios);

  TabSheet5 = page("TabSheet5");
  l = PageLayout(TabSheet5);
  Label3 = new QLabel(TabSheet5);
  CheckListBox1 = new QListWidget(TabSheet5);
  FilesButton = new QPushButton(TabSheet5);
  l->addWidget(Label3);
  l->addWidget(CheckListBox1);
  AddButton(l, FilesButton);

  TabSheet6 = page("TabSheet6");
  l = PageLayout(TabSheet6);
  Label4 = new QLabel(TabSheet6);
  QFont heading = Label4->font();
  heading.setBold(true);
  Label4->setFont(heading);
  Label5 = new QLabel(TabSheet6);
  FileLabel = new QLabel(TabSheet6);
  FileProgress = new QProgressBar(TabSheet6);
  Label6 = new QLabel(TabSheet6);
  TotalProgress = new QProgressBar(TabSheet6);
  CancelButton = new QPushButton(TabSheet6);
  l->addWidget(Label4);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(Label5);
  // The stretch factor of 1 lets the file name take the rest of the row beside its caption.
  fileRow->addWidget(FileLabel, 1);
  l->addLayout(fileRow);
  l->addWidget(FileProgress);
  l->addWidget(Label6);
  l->addWidget(TotalProgress);
  l->addStretch();
  AddButton(l, CancelButton);

  TabSheet7 = page("TabSheet7");
  l = PageLayout(TabSheet7);
  Label7 = WrappedLabel(TabSheet7);
  Label8 = WrappedLabel(TabSheet7);
  RestartButton = new QPushButton(TabSheet7);
  l->addWidget(Label7);
  l->addWidget(Label8);
  l->addStretch();
  AddButton(l, RestartButton);

  TabSheet8 = page("TabSheet8");
  l = PageLayout(TabSheet8);
  Label9 = WrappedLabel(TabSheet8);
  btnClose = new QPushButton(TabSheet8);
  l->addWidget(Label9);
  l->addStretch();
  AddButton(l, btnClose);

  // Each button gets its object name and its click handler, and autoDefault is turned off.
  // RestartButton and btnClose share RestartButtonClick, which just closes.
  const struct {
    QPushButton* Button;
    const char* Name;
    void (TWebupdateForm::*Handler)();
  } buttons[] = {{StartButton, "StartButton", &TWebupdateForm::StartButtonClick},
                 {ControlButton, "ControlButton", &TWebupdateForm::ControlButtonClick},
                 {NewButton, "NewButton", &TWebupdateForm::NewButtonClick},
                 {EULAButton, "EULAButton", &TWebupdateForm::EULAButtonClick},
                 {FilesButton, "FilesButton", &TWebupdateForm::FilesButtonClick},
                 {CancelButton, "CancelButton", &TWebupdateForm::CancelButtonClick},
                 {RestartButton, "RestartButton", &TWebupdateForm::RestartButtonClick},
                 {btnClose, "btnClose", &TWebupdateForm::RestartButtonClick}};
  for (const auto& b : buttons) {
    b.Button->setObjectName(b.Name);
    b.Button->setAutoDefault(false);
    connect(b.Button, &QPushButton::clicked, this, b.Handler);
  }
  const struct {
    QWidget* Widget;
    const char* Name;
  } named[] = {{Billboard, "Billboard"},
               {PageControl1, "PageControl1"},
               {WelcomeLabel, "WelcomeLabel"},
               {VersionInfoLabel, "VersionInfoLabel"},
               {WhatsNewMemo, "WhatsNewMemo"},
               {EULAMemo, "EULAMemo"},
               {RAccept, "RAccept"},
               {RNoAccept, "RNoAccept"},
               {CheckListBox1, "CheckListBox1"},
               {FileLabel, "FileLabel"},
               {FileProgress, "FileProgress"},
               {TotalProgress, "TotalProgress"},
               {Label9, "Label9"}};
  for (const auto& n : named)
    n.Widget->setObjectName(n.Name);

  // The client can ask through this callback whether the user has requested a cancel; it returns
  // the CancelRequested flag. The signals drive the steps: ControlFileDone after the descriptor
  // fetch, FileProgress during transfer, and DownloadDone at the end.
  WebUpdate->OnProgressCancel = [this] { return WebUpdateProgressCancel(); };
  connect(WebUpdate, &TQVUpdateClient::ControlFileDone, this, &TWebupdateForm::ControlFileDone);
  connect(WebUpdate, &TQVUpdateClient::FileProgress, this, &TWebupdateForm::WebUpdateFileProgress);
  connect(WebUpdate, &TQVUpdateClient::DownloadDone, this, &TWebupdateForm::DownloadDone);
}

// The global is cleared only when it still refers to this instance, so a wizard that registered
// later is not unregistered by mistake.
TWebupdateForm::~TWebupdateForm() {
  if (WebupdateForm == this) WebupdateForm = nullptr;
}

// Some keys are shared: N50 serves both Label1 and NewButton, and N90 serves both EULAButton and
// FilesButton. The texts stored in members are read later by VersionText, ControlFileDone and the
// error paths.
void TWebupdateForm::Localize() {
  setWindowTitle(Text("N10"));
  WelcomeLabel->setText(Text("N20"));
  StartButton->setText(Text("N30"));
  ControlButton->setText(Text("N40"));
  Label1->setText(Text("N50"));
  NewButton->setText(Text("N50"));
  Label2->setText(Text("N60"));
  RAccept->setText(Text("N70"));
  RNoAccept->setText(Text("N80"));
  EULAButton->setText(Text("N90"));
  FilesButton->setText(Text("N90"));
  Label3->setText(Text("N95"));
  Label4->setText(Text("N100"));
  Label5->setText(Text("N110"));
  Label6->setText(Text("N120"));
  CancelButton->setText(Text("N160"));
  Label7->setText(Text("N130"));
  Label8->setText(Text("N140"));
  RestartButton->setText(Text("N150"));
  Label9->setText(Text("N310") + "\n\n" + Text("N320") + "\n\n" + Text("N330"));
  NewVersionFoundText = Text("N200");
  NewVersionText = Text("N210");
  CurrentVersionText = Text("N220");
  NoNewVersionText = Text("N230");
  NewVersionAvailText = Text("N240");
  GetUpdateText = Text("N250");
  ExitText = Text("N260");
  NoFilesText = Text("N270");
  NoConnectionText = Text("N280") + " " + Text("N290");
  DownloadFailedText = Text("N300");
}

// Must run before each modal showing. It ends any previous transfer and clears the run-after
// request, the cancel flag, the exit mode, the lists and the memos, so nothing from an earlier run
// carries over.
void TWebupdateForm::PrepareWizard() {
  WebUpdate->EndConnection();
  RunAfterPath.clear();
  RunAfterClose = false;
  CancelRequested = false;
  FControlExits = false;
  unsetCursor();
  StartButton->setEnabled(true);
  ShowPage(TabSheet1);
  CheckListBox1->clear();
  WhatsNewMemo->clear();
  EULAMemo->clear();
  EULAButton->setEnabled(false);
  // Neither choice is made until the user makes one.
  for (QRadioButton* radio : {RAccept, RNoAccept}) {
    // An auto-exclusive radio button cannot be unchecked while it is the checked one in its group.
    // Exclusivity is therefore switched off for the reset and then restored.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
  }
  // FilesButtonClick copies this folder into every file's TargetDir.
  WebUpdate->TempDirectory = QStr(GetTempDir());
  Localize();
}

// Calls QDialog::reject directly rather than the override, so closing never turns into a cancel
// request.
void TWebupdateForm::CloseWizard() {
  WebUpdate->EndConnection();
  unsetCursor();
  QDialog::reject();
}

// While files are downloading, Escape and the close box only request a cancel. The window stays
// open until the download flow ends.
void TWebupdateForm::reject() {
  if (WebUpdate->IsDownloading())
    CancelButtonClick();
  else
    CloseWizard();
}

void TWebupdateForm::ShowPage(QWidget* Page) {
  PageControl1->setCurrentWidget(Page);
}

// A nonzero result from StartConnection closes the wizard at once. The button is re-enabled for
// the next showing. On success the result arrives later through the ControlFileDone signal.
void TWebupdateForm::StartButtonClick() {
  setCursor(Qt::WaitCursor);
  StartButton->setEnabled(false);
  if (WebUpdate->StartConnection() != 0) {
    unsetCursor();
    CloseWizard();
    StartButton->setEnabled(true);
    return;
  }
  // The cursor stays busy until the descriptor has arrived (ControlFileDone).
  WebUpdate->GetControlFile();
}

// The client's result picks what is shown. A newer-by-date result compares dates, adding the
// remote time only when the descriptor gives one. A newer-by-version result compares version
// strings. A no-newer result shows its own text, and any other code shows the generic availability
// text without details. The detailed form is "found :", then the current line, then the new line,
// then a blank line and the descriptor's description.
QString TWebupdateForm::VersionText(int Result) const {
  const TQVUpdateDescriptor& d = WebUpdate->Descriptor();
  const QLocale locale = ProgramLocale();
  QString local, remote;
  switch (Result) {
  case ucNewerByDate:
    local = locale.toString(WebUpdate->LocalDateTime.date(), QLocale::ShortFormat);
    remote = locale.toString(d.Date, QLocale::ShortFormat);
    if (d.Time.isValid()) remote += ' ' + locale.toString(d.Time, QLocale::LongFormat);
    break;
  case ucNewerByVersion:
    local = WebUpdate->LocalVersion.ToString();
    remote = d.Version.ToString();
    break;
  case ucNoNewer:
    return NoNewVersionText;
  default:
    return NewVersionAvailText;
  }
  return NewVersionFoundText + " :\n" + CurrentVersionText + " : " + local + "\n" + NewVersionText +
         " : " + remote + "\n\n" + d.Description;
}

// A nonzero Result means the descriptor was not obtained. The page then shows the no-connection
// text and ControlButton is switched to exit. Otherwise ControlButton exits only when CheckVersion
// reports no newer version. The fixed width of 300 makes the wrapped text break at a known width.
void TWebupdateForm::ControlFileDone(int Result) {
  unsetCursor();
  ShowPage(TabSheet2);
  VersionInfoLabel->setFixedWidth(300);
  if (Result != 0) {
    VersionInfoLabel->setText(NoConnectionText);
    FControlExits = true;
  } else {
    StartButton->setEnabled(true);
    const int result = WebUpdate->CheckVersion();
    VersionInfoLabel->setText(VersionText(result));
    FControlExits = result == ucNoNewer;
  }
  ControlButton->setText(FControlExits ? ExitText : GetUpdateText);
  ControlButton->setEnabled(true);
  ControlButton->setFocus();
}

// Walks the optional steps in order: what's new, then the licence, then the file choice, skipping
// any step whose text is empty.
void TWebupdateForm::ControlButtonClick() {
  if (FControlExits) {
    CloseWizard();
    return;
  }
  // Our descriptor has no actions to run before the download.
  const TQVUpdateDescriptor& d = WebUpdate->Descriptor();
  if (!d.WhatsNew.isEmpty()) {
    WhatsNewMemo->setPlainText(d.WhatsNew.join('\n'));
    ShowPage(TabSheet3);
    NewButton->setEnabled(true);
    NewButton->setFocus();
  } else if (!d.License.isEmpty()) {
    ShowLicense();
  } else {
    FileChoice(true);
  }
}

void TWebupdateForm::ShowLicense() {
  EULAMemo->setPlainText(WebUpdate->Descriptor().License.join('\n'));
  ShowPage(TabSheet4);
  EULAButton->setEnabled(true);
}

void TWebupdateForm::NewButtonClick() {
  if (!WebUpdate->Descriptor().License.isEmpty())
    ShowLicense();
  else
    FileChoice(true);
}

// With neither radio button checked the click does nothing and the licence page stays.
void TWebupdateForm::EULAButtonClick() {
  if (RAccept->isChecked())
    FileChoice(false);
  else if (RNoAccept->isChecked())
    CloseWizard();
}

// Hidden files get no row. Each row stores its index into FileList, so rows map back even with
// gaps. Example: for [A hidden, B, C], the rows are B with index 1 and C with index 2. The empty
// check applies only when asked and only to the whole list. After the licence, an empty list is
// caught in FilesButtonClick instead.
void TWebupdateForm::FileChoice(bool CheckEmpty) {
  WebUpdate->BuildFileList();
  CheckListBox1->clear();
  const QList<TFileDescription>& files = WebUpdate->FileList();
  for (int i = 0; i < files.size(); ++i) {
    if (files[i].Hidden) continue;
    auto* item = new QListWidgetItem(files[i].Description, CheckListBox1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setData(Qt::UserRole, i);
  }
  if (CheckEmpty && files.isEmpty()) {
    ShowInfo(NoFilesText);
    CloseWizard();
    return;
  }
  ShowPage(TabSheet5);
  FilesButton->setEnabled(true);
  FilesButton->setFocus();
}

// Every file is first marked selected and given the temporary folder. Unchecked rows then deselect
// their files; hidden files have no row, so they remain selected. removeIf edits the client's list
// in place, so DoUpdate fetches only what is left.
void TWebupdateForm::FilesButtonClick() {
  QList<TFileDescription>& files = WebUpdate->FileList();
  for (TFileDescription& file : files) {
    file.TargetDir = WebUpdate->TempDirectory;
    file.Selected = true;
  }
  for (int row = 0; row < CheckListBox1->count(); ++row) {
    const QListWidgetItem* item = CheckListBox1->item(row);
    const int index = item->data(Qt::UserRole).toInt();
    if (item->checkState() != Qt::Checked && index >= 0 && index < files.size())
      files[index].Selected = false;
  }
  files.removeIf([](const TFileDescription& f) { return !f.Selected; });
  if (files.isEmpty()) {
    ShowInfo(NoFilesText);
    CloseWizard();
    return;
  }
  FileLabel->clear();
  FileProgress->setValue(0);
  TotalProgress->setValue(0);
  ShowPage(TabSheet6);
  CancelRequested = false;
  CancelButton->setEnabled(true);
  CancelButton->setFocus();
  setCursor(Qt::WaitCursor);
  WebUpdate->DoUpdate();
}

// The total counts all finished files plus the bytes received of the current one. Example: with 3
// MB finished, 1 MB received of the current file and 10 MB in all, the total bar shows 4 of 10.
void TWebupdateForm::WebUpdateFileProgress(const QString& FileName, qint64 Received, qint64 Size) {
  FileLabel->setText(QFileInfo(FileName).fileName());
  SetProgress(FileProgress, Received, Size);
  SetProgress(TotalProgress, WebUpdate->FinishedSize() + Received, WebUpdate->TotalSize());
}

// The flag is what OnProgressCancel reports to the client, so it is set before the client is asked
// to check.
void TWebupdateForm::CancelButtonClick() {
  CancelRequested = true;
  WebUpdate->CheckCancel();
}

// On failure the client is marked aborted before the error is shown and the wizard closes.
void TWebupdateForm::DownloadDone(bool Success) {
  unsetCursor();
  // A download ended by closing the wizard from outside has nothing more to show.
  if (!isVisible()) return;
  if (!Success) {
    WebUpdate->Aborted = true;
    ShowError(DownloadFailedText);
    CloseWizard();
    return;
  }
  // Only now, with every file whole and checked, is the installer worth starting.
  RunAfterClose = true;
  // RunAfterPath is set only when the descriptor's runafter name matches a file still in FileList
  // after the user's choice. The success page is TabSheet8; TabSheet7 is never shown here.
  RunAfterPath.clear();
  const QString runAfter = WebUpdate->Descriptor().RunAfter;
  for (const TFileDescription& file : WebUpdate->FileList())
    if (!runAfter.isEmpty() && file.Name == runAfter)
      RunAfterPath = WebUpdate->DownloadFolder() + runAfter;
  WebUpdate->EndConnection();
  ShowPage(TabSheet8);
  btnClose->setText(ExitText);
  btnClose->setEnabled(true);
  btnClose->setFocus();
}

void TWebupdateForm::RestartButtonClick() {
  // Our updates install through the run-after program once we have closed; there is never a
  // restart of our own to do.
  CloseWizard();
}

// Returns false with no wizard, no completed download, or no path. The program starts detached,
// with its own folder as the working directory. On failure the N340 text, or an empty line when no
// language is loaded, is shown above the path.
bool RunUpdateAfterClose() {
  if (!WebupdateForm || !WebupdateForm->RunAfterClose || WebupdateForm->RunAfterPath.isEmpty())
    return false;
  const QString path = WebupdateForm->RunAfterPath;
  if (QProcess::startDetached(path, {}, QFileInfo(path).absolutePath())) return true;
  const QString text =
      Language ? QStr(Language->GetDialogText("WebUpdate", "N340")) : QStringLiteral("");
  ShowError(text + "\n" + path);
  return false;
}
