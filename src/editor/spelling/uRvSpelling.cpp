// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/spelling/uRvSpelling.h"

#include "core/uQVError.h"
#include "editor/spelling/uRvSpellHighlighter.h"
#include "editor/window/uRichViewEdit.h"
#include "qtkit/uMessageBoxes.h"
#include "qtkit/uQVQt.h"
#include "qtkit/uRvTexts.h"
#include "qtkit/uWaitCursor.h"
#include "spell/uQVDictionaries.h"
#include "spell/uQVPersonalWords.h"
#include "spell/uQVSpellChecker.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

namespace {
// Paragraphs above and below the view checked with it, so that a short scroll finds them done.
constexpr int Margin = 3;
} // namespace

// The highlighter works on the editor's document but is reparented to this object below, so it
// goes with the spelling. The personal word list uses PersonalFile, or PersonalWordsFileName()
// when that is empty.
TRvSpelling::TRvSpelling(TRichViewEdit* Editor, const std::string& PersonalFile)
    : QObject(Editor), FEditor(Editor), FHighlighter(new TRvSpellHighlighter(Editor->document())),
      FPersonal(std::make_unique<TQVPersonalWords>(PersonalFile.empty() ? PersonalWordsFileName()
                                                                        : PersonalFile)) {
  setObjectName("Spelling");
  FHighlighter->setParent(this);
  acCheckSpelling = new QAction(this);
  acCheckSpelling->setObjectName("acCheckSpelling");
  acCheckSpelling->setCheckable(true);
  acCheckSpelling->setChecked(true);
  // Apply runs first, so the checker already matches the switch when listeners hear of it.
  connect(acCheckSpelling, &QAction::triggered, this, [this](bool On) {
    Apply();
    emit AsYouTypeChanged(On);
  });
  // A zero-interval single-shot timer gathers the scroll, resize and text signals of one
  // event-loop turn into one CheckVisible. Starting it again while it is pending only restarts it.
  FViewTimer = new QTimer(this);
  FViewTimer->setSingleShot(true);
  FViewTimer->setInterval(0);
  connect(FViewTimer, &QTimer::timeout, this, &TRvSpelling::CheckVisible);
  connect(Editor->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &TRvSpelling::ScheduleCheck);
  connect(Editor->verticalScrollBar(), &QScrollBar::rangeChanged, this,
          &TRvSpelling::ScheduleCheck);
  connect(Editor, &QTextEdit::textChanged, this, &TRvSpelling::ScheduleCheck);
  // A new document drops every mark and empties the range before it loads. DocumentLoaded then
  // schedules the check of the new view.
  connect(Editor, &TRichViewEdit::DocumentLoading, this, [this] { FHighlighter->ForgetChecked(); });
  connect(Editor, &TRichViewEdit::DocumentLoaded, this, &TRvSpelling::ScheduleCheck);
  connect(Editor, &TRichViewEdit::ViewResized, this, &TRvSpelling::ScheduleCheck);
  Localize();
}

TRvSpelling::~TRvSpelling() {
  // The underlining goes first: it asks the checker while the document dies.
  FHighlighter->SetChecker(nullptr);
}

TQVSpellChecker* TRvSpelling::Checker() const {
  return FChecker.get();
}

void TRvSpelling::Localize() {
  acCheckSpelling->setText(RvText("Spelling", "N10"));
}

void TRvSpelling::Configure(bool AsYouType, const std::string& Dictionary,
                            const std::string& LanguageCode) {
  acCheckSpelling->setChecked(AsYouType);
  FDictionary = Dictionary;
  FLanguageCode = LanguageCode;
  Apply();
}

void TRvSpelling::Apply() {
  // The aff path stays empty when checking is off, or when no installed dictionary fits the chosen
  // name and the language.
  const bool on = acCheckSpelling->isChecked();
  std::string aff;
  if (on) {
    const std::vector<TQVDictionaryInfo> installed = InstalledDictionaries();
    if (const TQVDictionaryInfo* d = ChooseDictionary(FDictionary, FLanguageCode, installed))
      aff = d->AffPath;
  }
  if (aff.empty()) {
    // The loaded checker is kept, so switching back on with the same dictionary loads nothing.
    FHighlighter->SetChecker(nullptr);
    return;
  }
  // The highlighter lets go of the old checker before it is destroyed. FLoadedAff is set before
  // the load, so a dictionary that fails is not tried again until another is chosen. After a
  // failure FChecker stays null, and the SetChecker below removes every underline.
  if (aff != FLoadedAff) {
    FHighlighter->SetChecker(nullptr);
    FChecker.reset();
    FLoadedAff = aff;
    try {
      TWaitCursor busy;
      FChecker = std::make_unique<TQVSpellChecker>(aff, FPersonal.get());
    } catch (const EQVError&) {
      ShowError(RvText("Spelling", "N50").arg(QStr(aff)));
    }
  }
  FHighlighter->SetChecker(FChecker.get());
  ScheduleCheck();
}

void TRvSpelling::ScheduleCheck() {
  // Without a checker nothing is scheduled.
  if (FHighlighter->Checker()) FViewTimer->start();
}

void TRvSpelling::CheckVisible() {
  if (!FHighlighter->Checker()) return;
  const QRect view = FEditor->viewport()->rect();
  // The blocks under the viewport's top-left and bottom-right corners are the first and last in
  // view. With blocks 10 to 20 shown, 7 to 23 are checked; near the top, 1 to 5 becomes 0 to 8.
  const int first = FEditor->cursorForPosition(view.topLeft()).block().blockNumber();
  const int last = FEditor->cursorForPosition(view.bottomRight()).block().blockNumber();
  FHighlighter->CheckBlocks(std::max(0, first - Margin), last + Margin);
}

void TRvSpelling::FillMenu(QMenu* Menu) {
  // Entries from the last call are removed first, even when nothing is added this time. QPointer
  // yields null for an entry the menu has already destroyed, and deleting null does nothing.
  for (const QPointer<QAction>& action : FMenuActions)
    delete action.data();
  FMenuActions.clear();
  TQVSpellChecker* checker = FHighlighter->Checker();
  QTextCursor cursor = FEditor->textCursor();
  if (!checker || FEditor->isReadOnly()) return;
  const QTextBlock block = cursor.block();
  // With a selection, the word at its start is looked up. The position is made relative to the
  // block, as RvMisspeltAt expects.
  const int at =
      (cursor.hasSelection() ? cursor.selectionStart() : cursor.position()) - block.position();
  const TRvMisspelt word = RvMisspeltAt(*checker, block, at);
  if (word.Start < 0) return;
  const QString text = block.text().mid(word.Start, word.Length);
  const std::string utf8 = StdStr(text);
  // New entries are inserted before the menu's first action, so they end up at the top in the
  // order added.
  QAction* before = Menu->actions().isEmpty() ? nullptr : Menu->actions().first();
  const auto add = [&](const QString& Caption, const char* Name) {
    auto* action = new QAction(Caption, Menu);
    action->setObjectName(QLatin1String(Name));
    Menu->insertAction(before, action);
    FMenuActions.append(action);
    return action;
  };
  // The word's document position and its text are captured by value for the replacement made
  // later.
  const int start = block.position() + word.Start;
  const std::vector<std::string> suggestions = checker->Suggest(utf8);
  for (const std::string& suggestion : suggestions) {
    const QString replacement = QStr(suggestion);
    connect(add(replacement, "acSpellSuggestion"), &QAction::triggered, this,
            [this, start, text, replacement] {
              QTextCursor edit(FEditor->document());
              edit.setPosition(start);
              edit.setPosition(start + static_cast<int>(text.size()), QTextCursor::KeepAnchor);
              // Only the word that was offered is replaced, not what came there since.
              if (edit.selectedText() != text) return;
              edit.insertText(replacement);
              FEditor->setTextCursor(edit);
            });
  }
  if (suggestions.empty())
    add(RvText("Spelling", "N40"), "acSpellNoSuggestions")->setEnabled(false);
  connect(add(RvText("Spelling", "N20"), "acSpellAdd"), &QAction::triggered, this, [this, utf8] {
    try {
      // Add may throw EQVError. The error is shown, and Recheck still runs.
      FPersonal->Add(utf8);
    } catch (const EQVError& e) {
      ShowError(RvText("Spelling", "N60").arg(QStr(e.what())));
    }
    FHighlighter->Recheck();
  });
  connect(add(RvText("Spelling", "N30"), "acSpellIgnore"), &QAction::triggered, this, [this, utf8] {
    FPersonal->Ignore(utf8);
    FHighlighter->Recheck();
  });
  // The separator is recorded too, so the next call removes it with the rest.
  FMenuActions.append(Menu->insertSeparator(before));
}
