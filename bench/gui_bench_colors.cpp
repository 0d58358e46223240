// SPDX-License-Identifier: GPL-3.0-or-later
// What drawing one screen of a 1 MB note costs on the light editor and on the dark one, where
// text coloured too dark for it (the note's red runs here) is found and drawn lighter; and what
// finding those runs alone costs, as every paint of the dark editor does (a blinking caret too);
// and drawing one screen of a note that is one large bordered table, in both schemes.

#include "editor/window/RVMain.h"
#include "editor/window/uRichViewEdit.h"
#include "editor/window/uRvReadableBorders.h"
#include "editor/window/uRvReadableText.h"
#include "qtkit/uQVColorScheme.h"
#include "uDocGenerator.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTextBlock>
#include <benchmark/benchmark.h>

namespace {

// The editor at 800 x 600 in one scheme, a screen in the middle of the note in view.
struct TLongNote {
  TFormRVMain Window{nullptr};
  TRichViewEdit* Edit = Window.RichViewEdit1;

  explicit TLongNote(bool Dark) {
    ApplyColorScheme(Dark ? TQVColorScheme::Dark : TQVColorScheme::Light);
    Window.resize(800, 600);
    Window.show();
    Window.SetNoteText(GenerateRtfBody(1 << 20, 4711));
    QCoreApplication::processEvents();
    Edit->verticalScrollBar()->setValue(Edit->verticalScrollBar()->maximum() / 2);
    QCoreApplication::processEvents();
  }
  ~TLongNote() { ApplyColorScheme(TQVColorScheme::System); }
};

void BM_PaintScreen(benchmark::State& State) {
  const bool dark = State.range(0) != 0;
  TLongNote note(dark);
  for (auto _ : State)
    benchmark::DoNotOptimize(note.Edit->viewport()->grab());
  State.SetLabel(dark ? "dark" : "light");
}
BENCHMARK(BM_PaintScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FindReadableRuns(benchmark::State& State) {
  TLongNote note(true);
  TRichViewEdit* edit = note.Edit;
  const QTextBlock first = edit->cursorForPosition(QPoint(0, 0)).block();
  const QTextBlock last = edit->cursorForPosition(QPoint(0, edit->viewport()->height())).block();
  qsizetype runs = 0;
  for (auto _ : State)
    runs = RvReadableSelections(first, last, edit->palette()).size();
  State.SetLabel(std::to_string(last.blockNumber() - first.blockNumber() + 1) + " paragraphs, " +
                 std::to_string(runs) + " runs lightened");
}
BENCHMARK(BM_FindReadableRuns)->Unit(benchmark::kMicrosecond);

// A table of Rows rows and five columns with black borders, as notes written elsewhere have.
std::string BorderedTable(int Rows) {
  std::string rtf = "{\\rtf1\\ansi{\\colortbl;\\red0\\green0\\blue0;}";
  for (int r = 0; r < Rows; ++r) {
    rtf += "\\trowd\\trgaph60";
    for (const char* side : {"t", "l", "b", "r"})
      rtf += std::string("\\trbrdr") + side + "\\brdrs\\brdrw15\\brdrcf1";
    for (int c = 1; c <= 5; ++c) {
      for (const char* side : {"t", "l", "b", "r"})
        rtf += std::string("\\clbrdr") + side + "\\brdrs\\brdrw15\\brdrcf1";
      rtf += "\\cellx" + std::to_string(c * 1800);
    }
    for (int c = 0; c < 5; ++c)
      rtf += "\\intbl row " + std::to_string(r) + " cell " + std::to_string(c) + "\\cell";
    rtf += "\\row";
  }
  return rtf + "\\pard}";
}

void BM_PaintTableScreen(benchmark::State& State) {
  const bool dark = State.range(0) != 0;
  ApplyColorScheme(dark ? TQVColorScheme::Dark : TQVColorScheme::Light);
  TFormRVMain window(nullptr);
  window.resize(800, 600);
  window.show();
  window.SetNoteText(BorderedTable(2000));
  QCoreApplication::processEvents();
  TRichViewEdit* edit = window.RichViewEdit1;
  edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum() / 2);
  QCoreApplication::processEvents();
  for (auto _ : State)
    benchmark::DoNotOptimize(edit->viewport()->grab());
  State.SetLabel(std::string(dark ? "dark" : "light") + ", 2000 rows x 5 columns");
  ApplyColorScheme(TQVColorScheme::System);
}
BENCHMARK(BM_PaintTableScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The dark editor's own part of that: finding the borders of one screen and drawing them again.
void BM_ReadableTableBorders(benchmark::State& State) {
  ApplyColorScheme(TQVColorScheme::Dark);
  TFormRVMain window(nullptr);
  window.resize(800, 600);
  window.show();
  window.SetNoteText(BorderedTable(2000));
  QCoreApplication::processEvents();
  TRichViewEdit* edit = window.RichViewEdit1;
  edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum() / 2);
  QCoreApplication::processEvents();
  QImage screen(edit->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  const QPointF scroll(0, edit->verticalScrollBar()->value());
  const QRectF exposed = QRectF(screen.rect()).translated(scroll);
  for (auto _ : State)
    RvPaintReadableTableBorders(screen, *edit->document(), exposed, scroll, edit->palette());
  ApplyColorScheme(TQVColorScheme::System);
}
BENCHMARK(BM_ReadableTableBorders)->Unit(benchmark::kMicrosecond);

} // namespace
