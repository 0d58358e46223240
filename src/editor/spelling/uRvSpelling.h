// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Spelling in the editor: the dictionary chosen in the options (or the one of the program's
// language), the "Check spelling as you type" switch, and the context menu's suggestions,
// "Add to dictionary" and "Ignore all" over a misspelt word. It tells the underlining which
// paragraphs are in view as the editor scrolls and its text changes.

#include <QObject>
#include <QPointer>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QTimer;
class TQVPersonalWords;
class TQVSpellChecker;
class TRichViewEdit;
class TRvSpellHighlighter;

class TRvSpelling : public QObject {
  Q_OBJECT
public:
  // PersonalFile: the personal dictionary; empty for the user's own (PersonalWordsFileName).
  TRvSpelling(TRichViewEdit* Editor, const std::string& PersonalFile = {});
  ~TRvSpelling() override;

  // Checking as one types on or off, which dictionary ("" for the one of the program's
  // language, "none", or a name) and the program's language ("ENG", "DEU"). Loads the
  // dictionary when it changed and checking is on, with the busy cursor.
  void Configure(bool AsYouType, const std::string& Dictionary, const std::string& LanguageCode);
  // The dictionary in use, or null.
  TQVSpellChecker* Checker() const;
  // The checkable "Check spelling as you type".
  QAction* acCheckSpelling;
  // Puts the suggestions for the misspelt word at the caret, "Add to dictionary" and "Ignore
  // all" at the top of Menu, taking away those of the last time.
  void FillMenu(QMenu* Menu);
  void Localize();
  // Checks the paragraphs in view now rather than when the editor is idle.
  void CheckVisible();
  TRvSpellHighlighter* Highlighter() const { return FHighlighter; }

signals:
  // The user switched checking as one types.
  void AsYouTypeChanged(bool On);

private:
  TRichViewEdit* FEditor;
  TRvSpellHighlighter* FHighlighter;
  std::unique_ptr<TQVPersonalWords> FPersonal;
  std::unique_ptr<TQVSpellChecker> FChecker;
  // The .aff file FChecker was loaded from, or one that failed, so it is not tried again.
  std::string FLoadedAff;
  std::string FDictionary, FLanguageCode;
  QTimer* FViewTimer;
  QList<QPointer<QAction>> FMenuActions;
  void Apply();
  void ScheduleCheck();
};
