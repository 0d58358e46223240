#include "search/uQVSearchWalk.h"

#include "app/uMessageBoxes.h"
#include "app/uQVQt.h"
#include "app/uWaitCursor.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVNotData.h"
#include "search/uQVSearch.h"
#include "trees/uQVModuleNote.h"
#include "trees/uQVTreeMain.h"
#include "trees/uQVTreeNotes.h"

#include <QLineEdit>

namespace {

// Set while a walk runs. A walk that focuses a hit asks the editor to select it; when the editor
// does not find it there (the tasks page is shown, so the note was not loaded), the editor asks
// for the next walk, inside this one: that request ends the press instead of walking on.
bool Walking = false;

std::string_view ParameterText(const TQVBaseData& Note, std::string_view Name) {
  const TQVParameter* parameter = Note.FindParameter(Name);
  return parameter ? std::string_view(parameter->Value) : std::string_view();
}

TQVNode* After(const TffTreeBase& Tree, const TQVNode* Node) {
  TQVNode* next = Node ? Tree.NextNode(Node) : nullptr;
  return next ? next : Tree.FirstNode();
}

} // namespace

TSearchStep SearchNextNote(TffTreeBase& Tree, const QString& FindText) {
  if (Walking) return TSearchStep::Ended;
  Walking = true;
  struct TReset {
    ~TReset() { Walking = false; }
  } reset;
  TWaitCursor cursor;
  const std::string caption = StdStr(FindText);
  TQVNode* start = Tree.FocusedNode();
  // Without a focused node one pass from the first node to the last tests every note once.
  TQVNode* node = start ? After(Tree, start) : Tree.FirstNode();
  while (node && node != start) {
    if (TQVBaseItem* item = Tree.ItemOfNode(node)) {
      if (CaptionContains(ParameterText(*item, "Caption"), caption)) {
        Tree.FocusNode(node);
        return TSearchStep::CaptionHit;
      }
      if (NoteTextContains(ParameterText(*item, "Note"), FindText)) {
        Tree.FocusNode(node);
        PostEvent(TQVEventSearch(evSearchText, caption));
        return TSearchStep::TextHit;
      }
    }
    node = Tree.NextNode(node);
    if (!node && start) node = Tree.FirstNode();
  }
  ShowInfo(ffDMNote ? ffDMNote->NoMoreItemsText : QString());
  return TSearchStep::NothingMore;
}

void InstallNoteSearch() {
  if (!ffDMNote) return;
  ffDMNote->SetSearchNext([] {
    if (!ffTreeNotes || !ffDMNote->TreeHost()) return;
    const QString text = ffDMNote->TreeHost()->Edit1->text();
    if (!text.isEmpty()) SearchNextNote(*ffTreeNotes, text);
  });
}
