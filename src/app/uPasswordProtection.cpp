// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/uPasswordProtection.h"

#include "app/uMain.h"
#include "app/uOlderVersions.h"
#include "core/uGlobals.h"
#include "model/uQVDocumentKey.h"
#include "program/uGlobalObjects.h"
#include "protect/uQVSecret.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uQVTexts.h"
#include "qtkit/uWaitCursor.h"
#include "session/uQVDocumentSession.h"
#include "settings/uQVSettings.h"
#include "windows/uQVPasswordDialog.h"

#include <QFileInfo>
#include <string_view>

namespace {

constexpr TQVTexts ProtectText = MessageTexts("Protect");

// What the dialogs call the document: its file's name, or "untitled".
QString DocumentName(const std::string& FileName) {
  // An empty name means the document has no file yet.
  if (FileName.empty()) return DialogTexts("Tool")("N40");
  return QFileInfo(QStr(FileName)).fileName();
}

} // namespace

bool IsProtectedFile(const std::string& FileName) {
  if (FileName.empty()) return false;
  // Any std::exception from reading the header answers true, so a file whose header is damaged
  // counts as protected rather than plain.
  try {
    return SealHeaderOfFile(FileName).has_value();
  } catch (const std::exception&) {
    return true;
  }
}

bool DocumentProtected() {
  return Session().HasDocument() && Session().Protected();
}

std::unique_ptr<TQVPassword> ToPassword(const QString& Password) {
  // Composing first makes the same password give the same bytes however it was typed: "é" as one
  // code point or as "e" plus a combining accent both become C3 A9.
  QByteArray utf8 = Password.normalized(QString::NormalizationForm_C).toUtf8();
  auto password = std::make_unique<TQVPassword>(std::string_view(utf8.constData(), utf8.size()));
  // The UTF-8 buffer is zeroed so that it does not keep the password once it is released.
  utf8.fill('\0');
  return password;
}

bool PasswordFitsDocument(const QString& Password) {
  // For a document that is not protected, the result is false without deriving the key.
  return DocumentProtected() && Session().PasswordFits(*ToPassword(Password));
}

void EditPasswordProtection(TffMain& Main) {
  // What was typed belongs to the note: the document may be saved at once.
  PostEvent(TQVEvent(evStoreNote, nullptr));
  TQVDocumentSession& session = Session();
  // Whether the document was protected picks the dialog's mode and whether the current password is
  // verified.
  const bool was = session.Protected();
  TQVPasswordDialog dialog(was ? TQVPasswordMode::Change : TQVPasswordMode::Set,
                           DocumentName(session.FileName()), false, &Main);
  if (was) dialog.SetVerify(PasswordFitsDocument);
  if (dialog.exec() != QDialog::Accepted) return;
  std::unique_ptr<TQVPassword> password;
  // A removal leaves password null, and that is what SetPassword gets.
  if (!dialog.RemoveProtection()) password = ToPassword(dialog.Password());
  dialog.ForgetPassword();
  // Saved as File, Save would save it.
  session.Options.KeepVersions = Settings ? Settings->KeepVersions : 0;
  session.Options.MakeBackup = Settings && Settings->MakeBackup;
  TQVProtectResult result;
  // The lambda captures result by reference, so result holds the outcome once RunSave has run it.
  Main.RunSave([&] { result = session.SetPassword(password.get()); });
  password.reset();
  // A document without a file is only marked changed: the caption says what it will be.
  Main.UpdateCaption();
  // A version problem is said only when a save really took place.
  if (result.Save.Saved) ReportVersionProblem(result.Save);
  QStringList copies;
  // Both notices can show together, one per line in one box.
  if (result.CopiesProtected > 0) copies << ProtectText("N50");
  if (result.CopiesRemoved > 0) copies << ProtectText("N51");
  if (!copies.isEmpty()) ShowInfo(copies.join(QChar('\n')));
}

std::unique_ptr<TQVPassword> AskDocumentPassword(TffMain& Main, const std::string& FileName,
                                                 bool Again) {
  const TAskCursor asking;
  QString password;
  if (!TQVPasswordDialog::AskOpen(DocumentName(FileName), Again, password, &Main)) return nullptr;
  std::unique_ptr<TQVPassword> result = ToPassword(password);
  // The typed text is zeroed once its bytes have been taken.
  password.fill(QChar(0));
  return result;
}

bool MayExportInClear() {
  // Only a protected document asks; Yes lets the export go on in clear.
  return !DocumentProtected() || AskYesNo(ProtectText("N30"));
}
