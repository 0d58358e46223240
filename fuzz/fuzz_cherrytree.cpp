// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the reader of CherryTree's XML documents: any input either is refused with an import
// error or gives notes whose parents come before them and whose bodies are RTF that reads to
// its end with every group closed.

#include "convert/uQVCherryTree.h"
#include "convert/uQVImportError.h"
#include "rtf/uRtfPlainTextSink.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

// Every group the text opens it closes, and never more.
bool Balanced(std::string_view Rtf) {
  long depth = 0;
  for (std::size_t i = 0; i < Rtf.size(); ++i) {
    if (Rtf[i] == '\\') {
      ++i; // an escaped character or the first letter of a word
    } else if (Rtf[i] == '{') {
      ++depth;
    } else if (Rtf[i] == '}') {
      if (--depth < 0) return false;
    }
  }
  return depth == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TQVImportTree tree;
  try {
    ImportCherryTreeXml({reinterpret_cast<const char*>(Data), Size}, "fuzz", tree);
  } catch (const EQVImportError&) {
    return 0;
  }
  for (std::size_t i = 0; i < tree.Notes.size(); ++i) {
    const TQVImportNote& note = tree.Notes[i];
    Check(note.Parent == TQVImportNote::NoParent || note.Parent < i);
    Check(Balanced(note.Body));
    RtfToPlainText(note.Body);
  }
  Check(tree.ToXml().size() == tree.TopLevelCount());
  return 0;
}
