// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uMyInfo.h"

#include "core/uGlobals.h"
#include "model/uQVAllData.h"
#include "qtkit/uQVLocale.h"
#include "qtkit/uQVQt.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

// A null Note leaves the identifier at 0, which showEvent takes as "no note" and so does no
// lookup.
TMyInfoForm::TMyInfoForm(TQVNotice* Note, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FNoteID(Note ? Note->ID : 0) {
  setObjectName("MyInfoForm");
  // Closing frees the window, so a pointer returned by ShowNoteInfo must not be used after the
  // user closes it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("MyInfo...");
  resize(330, 327);
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName("M");
  FMemo->setAccessibleName("M");
  FMemo->setReadOnly(true);
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FMemo);
}

void TMyInfoForm::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // Refilled on every show, so a window shown again lists the dates as they are then.
  FMemo->clear();
  if (AllData) FMemo->appendPlainText("Alldata.CreationDate=" + DateTimeText(AllData->CreateDate));
  FMemo->appendPlainText("Selected Data");
  // If the identifier no longer names anything, or names something that is not a notice, only the
  // "Selected Data" heading is written.
  TQVBaseData* found = AllData && FNoteID ? AllData->FindByID(FNoteID) : nullptr;
  if (auto* note = dynamic_cast<TQVNotice*>(found)) {
    FMemo->appendPlainText("\tID=" + QString::number(note->ID));
    FMemo->appendPlainText("\tCreateDate=" + DateTimeText(note->CreateDate));
    FMemo->appendPlainText("\tChangeDate=" + DateTimeText(note->ChangeDate));
  }
}

TMyInfoForm* ShowNoteInfo(TQVNotice* Note, QWidget* Parent) {
  auto* form = new TMyInfoForm(Note, Parent);
  // Centres the window on Parent; e.g. parent centre (500,400) and window centre (165,163) put the
  // window's corner at (335,237).
  if (Parent) form->move(Parent->geometry().center() - form->rect().center());
  form->show();
  return form;
}
