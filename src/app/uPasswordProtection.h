// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's side of a document's password: File, Password protection... (protect the
// document, change its password or remove the protection), the password asked when a
// protected file opens, and the question before an export writes its notes in clear.

#include <QString>
#include <memory>
#include <string>

class TQVPassword;
class TffMain;

// Whether FileName is a protected data file, its header damaged included.
bool IsProtectedFile(const std::string& FileName);
// Whether the open document is protected by a password.
bool DocumentProtected();
// Whether Password is the open document's (slow: the key is derived again).
bool PasswordFitsDocument(const QString& Password);
// The password as the core takes it: the UTF-8 bytes of its composed form (NFC).
std::unique_ptr<TQVPassword> ToPassword(const QString& Password);

// File, Password protection...: asks for a new password, or for the current one and then a
// new one or the removal, and applies it; a document with a file is saved at once. Says which
// copies kept in clear were protected or removed. Throws EQVError when the save fails.
void EditPasswordProtection(TffMain& Main);
// The password of FileName, a protected document, version or journal; Again after a wrong
// one. Null for Cancel.
std::unique_ptr<TQVPassword> AskDocumentPassword(TffMain& Main, const std::string& FileName,
                                                 bool Again);
// Before an export of a protected document: whether to write its notes in clear all the same.
// True at once for a document that is not protected.
bool MayExportInClear();
