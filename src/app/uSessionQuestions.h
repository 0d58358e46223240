// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The document session's questions, asked of the user in the main window: another program
// holds the file being opened; no lock could be made beside it; the file to be saved over was
// changed or removed by another program; the password of a protected file. They are asked inside an
// open or a save, under its busy cursor, which each question lifts while the user answers.

#include "session/uQVSessionObserver.h"

class TffMain;

class TSessionQuestions : public IQVSessionQuestions {
public:
  explicit TSessionQuestions(TffMain& Main) : FMain(Main) {}
  THeldAnswer OpenHeldFile(const std::string& FileName,
                           const std::optional<TQVLockOwner>& Holder) override;
  void OpenedWithoutLock(const std::string& FileName, const std::string& Reason) override;
  TChangedAnswer SaveOverChangedFile(const std::string& FileName) override;
  std::string SaveGoneFileAs(const std::string& FileName) override;
  std::unique_ptr<TQVPassword> AskPassword(const std::string& FileName, bool Again) override;

private:
  TffMain& FMain;
};
