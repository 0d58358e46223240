// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/uQVSaveConflictBox.h"

#include "core/uGlobals.h"
#include "qtkit/uQVQt.h"
#include "settings/uQVLanguage.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <string_view>

namespace {

// Looks a text up by group and key. While no language is loaded, it gives an empty string. Words
// of the MergeWindows group come from the dialog texts and all others from the message texts.
QString Text(const char* Group, const char* Key) {
  if (!Language) return QString();
  // The merge's words are with the dialogs' (its own group), the rest with the messages'.
  return QStr(std::string_view(Group) == "MergeWindows" ? Language->GetDialogText(Group, Key)
                                                        : Language->GetMessageText(Group, Key));
}

} // namespace

TQVSaveConflictAnswer AskSaveOverChangedFile(const QString& FileName, QWidget* Parent, bool Seen) {
  // Seen picks the message for a change noticed while this window holds unsaved edits, not the
  // message before a save. The file name fills the text's placeholder.
  QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                  Text("MergeWindows", Seen ? "N90" : "N80").arg(FileName),
                  QMessageBox::Apply | QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel,
                  Parent);
  box.button(QMessageBox::Apply)->setText(Text("MergeWindows", "N70"));
  box.button(QMessageBox::Yes)->setText(Text("Outside", "N31"));
  box.button(QMessageBox::Save)->setText(Text("Outside", "N32"));
  // Cancel's caption comes from the common texts. It is replaced only when a language is loaded;
  // otherwise Qt's own caption stays.
  if (Language) box.button(QMessageBox::Cancel)->setText(QStr(Language->GetCommonText("N20")));
  box.setDefaultButton(QMessageBox::Apply);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  // The answer is read from which standard button was clicked. Escape gives the Cancel button.
  // Anything that maps to no listed button falls to the default branch and also answers Cancel.
  switch (box.standardButton(box.clickedButton())) {
  case QMessageBox::Apply:
    return TQVSaveConflictAnswer::Merge;
  case QMessageBox::Yes:
    return TQVSaveConflictAnswer::Overwrite;
  case QMessageBox::Save:
    return TQVSaveConflictAnswer::SaveCopy;
  default:
    return TQVSaveConflictAnswer::Cancel;
  }
}
