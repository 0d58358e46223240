// Importing a CherryTree document of 100,000 nodes: reading it into notes, and all the way
// into a document as the program does. CherryTree itself takes about 17 s to show such a
// document on the machine this was first measured on; the import should take a tenth of that.

#include "commands/uQVCommander.h"
#include "convert/uQVCherryTree.h"
#include "convert/uQVImportCmd.h"
#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

// A document shaped like a long-used one: nodes ten to a parent, four levels deep, each with a
// few lines of formatted text and a link; every 50th with a table, every 70th with a code box.
std::string CherryTreeDocument(std::size_t Nodes) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillery-bench";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / ("cherrytree-" + std::to_string(Nodes) + ".ctd");
  if (std::filesystem::exists(file)) return file.string();
  std::mt19937 random(7);
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cherrytree>\n";
  std::size_t made = 0;
  // Depth first: open nodes are closed when the next one is shallower.
  std::vector<int> open;
  while (made < Nodes) {
    const int depth = open.empty() ? 0 : static_cast<int>(random() % (open.size() + 1));
    while (static_cast<int>(open.size()) > depth) {
      text += std::string(open.size() * 2, ' ') + "</node>\n";
      open.pop_back();
    }
    const std::size_t id = ++made;
    const std::string indent(open.size() * 2 + 2, ' ');
    text += indent + "<node name=\"Node " + std::to_string(id) + "\" unique_id=\"" +
            std::to_string(id) +
            "\" prog_lang=\"custom-colors\" tags=\"\" readonly=\"0\" custom_icon_id=\"0\" "
            "is_bold=\"" + std::to_string(id % 9 == 0) + "\" foreground=\"\" "
            "ts_creation=\"1700000000\" ts_lastsave=\"1700000100\">\n";
    text += indent + "  <rich_text scale=\"h2\">Heading of node " + std::to_string(id) +
            "</rich_text>\n";
    text += indent + "  <rich_text>\nSome text with </rich_text><rich_text weight=\"heavy\">"
                     "bold words</rich_text><rich_text> and a </rich_text><rich_text "
                     "link=\"webs https://example.org/" + std::to_string(id) +
            "\">link</rich_text><rich_text>.\nA second line, a little longer than the first "
            "one, with nothing special in it.\n</rich_text>\n";
    if (id % 50 == 0)
      text += indent + "  <table char_offset=\"5\" justification=\"left\" col_min=\"40\" "
                       "col_max=\"400\"><row><cell>1</cell><cell>2</cell></row><row><cell>a"
                       "</cell><cell>b</cell></row></table>\n";
    if (id % 70 == 0)
      text += indent + "  <codebox char_offset=\"8\" justification=\"left\" frame_width=\"300\""
                       " frame_height=\"100\" width_in_pixels=\"1\" syntax_highlighting=\"sh\""
                       ">echo one\necho two</codebox>\n";
    if (open.size() < 4)
      open.push_back(0);
    else
      text += indent + "</node>\n";
  }
  while (!open.empty()) {
    text += std::string(open.size() * 2, ' ') + "</node>\n";
    open.pop_back();
  }
  text += "</cherrytree>\n";
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

void BM_ImportCherryTreeRead(benchmark::State& State) {
  const std::string file = CherryTreeDocument(static_cast<std::size_t>(State.range(0)));
  for (auto _ : State) {
    TQVImportTree tree;
    ImportCherryTree(file, tree);
    benchmark::DoNotOptimize(tree.Notes.data());
  }
  State.counters["notes"] = static_cast<double>(State.range(0));
}
BENCHMARK(BM_ImportCherryTreeRead)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// What File, Import does after choosing the file: read, make the notes' XML, insert them into
// a document as one step.
void BM_ImportCherryTreeIntoDocument(benchmark::State& State) {
  const std::string file = CherryTreeDocument(static_cast<std::size_t>(State.range(0)));
  TEventFIFO dispatcher;
  EventFIFO = &dispatcher;
  CreateGlobals();
  for (auto _ : State) {
    State.PauseTiming();
    LoadDocument("");
    State.ResumeTiming();
    TQVImportTree tree;
    ImportCherryTree(file, tree);
    Commander->Execute(
        std::make_unique<TQVImportCmd>(AllData->GetNoticeRoot()->ID, tree.ToXml()));
  }
  FreeGlobals();
  EventFIFO = nullptr;
}
BENCHMARK(BM_ImportCherryTreeIntoDocument)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
