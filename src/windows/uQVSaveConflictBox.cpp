// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVSaveConflictBox.h"

#include "core/uGlobals.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVLanguage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString Text(const char* Group, const char* Key) {
  return Language ? QStr(Language->GetMessageText(Group, Key)) : QString();
}

} // namespace

TQVSaveConflictAnswer AskSaveOverChangedFile(const QString& FileName, QWidget* Parent) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                  Text("Outside", "N30").arg(FileName),
                  QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel, Parent);
  box.button(QMessageBox::Yes)->setText(Text("Outside", "N31"));
  box.button(QMessageBox::Save)->setText(Text("Outside", "N32"));
  if (Language) box.button(QMessageBox::Cancel)->setText(QStr(Language->GetCommonText("N20")));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
  case QMessageBox::Yes:
    return TQVSaveConflictAnswer::Overwrite;
  case QMessageBox::Save:
    return TQVSaveConflictAnswer::SaveCopy;
  default:
    return TQVSaveConflictAnswer::Cancel;
  }
}
