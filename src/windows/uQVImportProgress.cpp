// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVImportProgress.h"

#include "convert/uQVImportTexts.h"
#include "core/uGlobals.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "settings/uQVLanguage.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The section name comes first, then the key; the same texts serve the window title here and may
// serve other import windows.
constexpr TQVTexts Text = DialogTexts("Import");

} // namespace

// Update runs once at the end, so the window first shows the current count and bar rather than an
// empty label.
TImportProgressForm::TImportProgressForm(TQVImportProgress& Progress, QWidget* Parent)
    : QDialog(Parent), FProgress(Progress) {
  setObjectName("ImportProgressForm");
  setWindowTitle(Text("N60"));
  setModal(true);
  resize(360, 110);
  auto* layout = new QVBoxLayout(this);
  lbCount = new QLabel(this);
  lbCount->setObjectName("lbCount");
  layout->addWidget(lbCount);
  pbProgress = new QProgressBar(this);
  pbProgress->setObjectName("pbProgress");
  layout->addWidget(pbProgress);
  // Without a loaded language the button has no caption.
  btnCancel = new QPushButton(Language ? QStr(Language->GetCommonText("N20")) : QString(), this);
  btnCancel->setObjectName("btnCancel");
  layout->addWidget(btnCancel, 0, Qt::AlignRight);
  connect(btnCancel, &QPushButton::clicked, this, &TImportProgressForm::reject);
  Update();
}

// Escape and the close button end here too, so none of them closes the window.
void TImportProgressForm::reject() {
  // The window stays until the reading has stopped; Run closes it then.
  FProgress.Cancel = true;
  btnCancel->setEnabled(false);
}

void TImportProgressForm::Update() {
  // Done and Total are written by the reading thread; each is loaded once, so the checks below use
  // the same two values.
  const std::size_t done = FProgress.Done.load(), total = FProgress.Total.load();
  if (Language) lbCount->setText(QStr(ImportProgressText(*Language, done)));
  if (total == 0) {
    pbProgress->setRange(0, 0); // busy, the total is not known
  } else {
    pbProgress->setRange(0, 1000);
    // The bar counts in thousandths: 250 of 1000 notes gives 250; Done is held to Total, so 7 of 3
    // gives 1000, a full bar.
    pbProgress->setValue(static_cast<int>(std::min<std::size_t>(done, total) * 1000 / total));
  }
}

void TImportProgressForm::Run(TQVImportProgress& Progress, const std::function<void()>& Work,
                              QWidget* Parent) {
  TImportProgressForm form(Progress, Parent);
  QThread* thread = QThread::create(Work);
  QTimer timer;
  timer.setInterval(50);
  // Every 50 ms the timer refreshes the window from the shared counters and accepts it once the
  // thread has finished.
  QObject::connect(&timer, &QTimer::timeout, &form, [&form, thread] {
    form.Update();
    if (thread->isFinished()) form.accept();
  });
  thread->start();
  timer.start();
  // The dialog's own event loop is what lets the timer fire.
  form.exec();
  // Closed by its window manager or a test: the reading still has to end first.
  if (!thread->isFinished()) {
    Progress.Cancel = true;
    // Cancel only asks; waiting here means Work has returned before the thread is deleted.
    thread->wait();
  }
  delete thread;
}
