// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/uQVLayoutCmd.h"

#include "core/uQVEventFIFO.h"
#include "model/uQVBaseData.h"

// Each part is returned as an integer: style flags as 0 or 1, colour and icon index as stored. A
// Part outside the listed cases gives 0.
std::int32_t TQVLayoutCmd::Get(const TQVBaseItem& Item, TQVLayoutPart Part) {
  const TXFont& font = Item.Layout.Font;
  switch (Part) {
  case TQVLayoutPart::Color:
    return font.Color;
  case TQVLayoutPart::Bold:
    return font.Style.Bold;
  case TQVLayoutPart::Italic:
    return font.Style.Italic;
  case TQVLayoutPart::Underline:
    return font.Style.Underline;
  case TQVLayoutPart::Strikeout:
    return font.Style.Strikeout;
  case TQVLayoutPart::Icon:
    return Item.Layout.IconIndex;
  }
  return 0;
}

void TQVLayoutCmd::Set(TQVBaseItem& Item, TQVLayoutPart Part, std::int32_t Value) {
  TXFont& font = Item.Layout.Font;
  switch (Part) {
  case TQVLayoutPart::Color:
    font.Color = Value;
    break;
  case TQVLayoutPart::Bold:
    // Any nonzero value switches the style on. For example, Value 2 sets Bold to true, and Get
    // then returns 1.
    font.Style.Bold = Value != 0;
    break;
  case TQVLayoutPart::Italic:
    font.Style.Italic = Value != 0;
    break;
  case TQVLayoutPart::Underline:
    font.Style.Underline = Value != 0;
    break;
  case TQVLayoutPart::Strikeout:
    font.Style.Strikeout = Value != 0;
    break;
  case TQVLayoutPart::Icon:
    Item.Layout.IconIndex = Value;
    break;
  }
  // Every Set marks the layout modified and refreshes the trees, including undo and redo, even
  // when the value did not change.
  Item.Layout.Modified = true;
  PostEvent(TQVEvent(evRefreshTrees, &Item));
}

void TQVLayoutCmd::Execute() {
  TQVCommand::Execute();
  TQVBaseItem* item = FindItem(ItemID);
  if (!item) return;
  // The old value is captured at Execute time. If the item is missing, nothing is read or set.
  OldValue = Get(*item, Part);
  Set(*item, Part, Value);
}

void TQVLayoutCmd::Undo() {
  TQVCommand::Undo();
  // Undo and Redo find the item again by ID, so an item removed meanwhile makes them do nothing.
  if (TQVBaseItem* item = FindItem(ItemID)) Set(*item, Part, OldValue);
}

void TQVLayoutCmd::Redo() {
  TQVCommand::Redo();
  if (TQVBaseItem* item = FindItem(ItemID)) Set(*item, Part, Value);
}
