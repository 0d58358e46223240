// SPDX-License-Identifier: GPL-3.0-or-later
// Spelling while typing in a 1 MB note body: what one keystroke costs with checking on and
// off (the difference is the checking; the target is at most 2 ms), what checking one long
// paragraph costs with every word new to the dictionary, and what loading the note costs with
// checking on, which looks only at the paragraphs in view. Needs hunspell-en-us.

#include "editor/spelling/uRvSpellHighlighter.h"
#include "editor/spelling/uRvSpelling.h"
#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "spell/uQVSpellChecker.h"
#include "uDocGenerator.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextBlock>
#include <benchmark/benchmark.h>

namespace {

const std::string& Body() {
  static const std::string body = GenerateRtfBody(1 << 20, 4711);
  return body;
}

// A shown editor with the long note, its caret in the middle of a paragraph in view.
struct TTypingEditor {
  QTemporaryDir Config;
  TFormRVMain Window{nullptr};
  TRichViewEdit* Edit = Window.RichViewEdit1;

  explicit TTypingEditor(bool Spelling) {
    Window.resize(800, 600);
    Window.show();
    Window.Spelling->Configure(Spelling, "", "ENG");
    Window.SetNoteText(Body());
    QCoreApplication::processEvents();
    QTextCursor cursor(Edit->document()->findBlockByNumber(5));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::PreviousWord);
    Edit->setTextCursor(cursor);
  }
};

void BM_SpellKeystroke(benchmark::State& State) {
  const bool spelling = State.range(0) != 0;
  TTypingEditor editor(spelling);
  if (spelling && !editor.Window.Spelling->Checker()) {
    State.SkipWithError("no en_US dictionary installed");
    return;
  }
  QTextCursor cursor = editor.Edit->textCursor();
  int typed = 0;
  for (auto _ : State) {
    // Each letter makes the word at the caret one the dictionary has not been asked about.
    cursor.insertText(QStringLiteral("e"));
    if (++typed == 20) {
      State.PauseTiming();
      cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, typed);
      cursor.removeSelectedText();
      typed = 0;
      State.ResumeTiming();
    }
  }
  State.SetLabel(spelling ? "checking on" : "checking off");
}
BENCHMARK(BM_SpellKeystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One paragraph of 500 words, all of them new to the dictionary: the worst a paragraph costs.
void BM_SpellParagraphUncached(benchmark::State& State) {
  TTypingEditor editor(true);
  TRvSpellHighlighter* highlighter = editor.Window.Spelling->Highlighter();
  TQVSpellChecker* checker = editor.Window.Spelling->Checker();
  if (!checker) {
    State.SkipWithError("no en_US dictionary installed");
    return;
  }
  editor.Window.SetNoteText("{\\rtf1 x\\par}");
  editor.Window.Spelling->CheckVisible();
  QTextDocument* document = editor.Edit->document();
  unsigned next = 0;
  // Words the checker has never seen: "wordy" and a count written in letters.
  const auto word = [&next] {
    QString w = QStringLiteral("wordy");
    for (unsigned n = next++; n; n /= 26)
      w += QChar('a' + n % 26);
    return w;
  };
  for (auto _ : State) {
    State.PauseTiming();
    highlighter->SetChecker(nullptr);
    QString paragraph;
    for (int i = 0; i < 500; ++i)
      paragraph += word() + ' ';
    QTextCursor cursor(document);
    cursor.select(QTextCursor::BlockUnderCursor);
    cursor.insertText(paragraph);
    highlighter->SetChecker(checker);
    State.ResumeTiming();
    highlighter->rehighlightBlock(document->firstBlock());
  }
  State.SetLabel("500 words");
}
BENCHMARK(BM_SpellParagraphUncached)->Unit(benchmark::kMillisecond);

void BM_SpellLoadLongNote(benchmark::State& State) {
  TTypingEditor editor(State.range(0) != 0);
  for (auto _ : State) {
    editor.Window.SetNoteText(Body());
    editor.Window.Spelling->CheckVisible();
    QCoreApplication::processEvents();
  }
  State.SetLabel(State.range(0) ? "checking on" : "checking off");
}
BENCHMARK(BM_SpellLoadLongNote)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
