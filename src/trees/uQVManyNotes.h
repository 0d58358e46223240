// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the note actions and the notes tree do to many notes at once: which notes an action acts
// on, and the steps of a move of several notes, each action one step of undo.

#include <cstdint>
#include <memory>
#include <vector>

class TQVBaseItem;
class TQVCommand;
class TQVCommandGroup;
class TffTreeNotes;

// The notes an action acts on: the selected ones (a note below a selected one left out), or the
// focused one when none is selected.
std::vector<TQVBaseItem*> ActedNotes(const TffTreeNotes& Tree);
std::vector<std::int32_t> IDsOf(const std::vector<TQVBaseItem*>& Notes);

// Runs Command as one step; afterwards the note focused before is focused again and the notes
// selected before are selected again, those that are still shown.
void ExecuteKeepingSelection(TffTreeNotes& Tree, std::unique_ptr<TQVCommand> Command);

// Moves Notes under Target, in their order, after its children, as one step. Nothing happens,
// and false comes back, when Target is one of them or lies below one of them.
bool MoveNotesUnder(TffTreeNotes& Tree, const std::vector<TQVBaseItem*>& Notes,
                    TQVBaseItem& Target);

// The steps of moving Notes one place up (Direction 0) or down (1) among their siblings: the
// selected neighbours move as a block, and one at the end of its list holds those behind it.
// Empty when none can move.
std::unique_ptr<TQVCommandGroup> MoveUpDownSteps(const std::vector<TQVBaseItem*>& Notes,
                                                 int Direction);
// One level up: each note goes after the children of its parent's parent (Root for the
// top-level notes' parent). Top-level notes stay.
std::unique_ptr<TQVCommandGroup> MoveLeftSteps(const std::vector<TQVBaseItem*>& Notes,
                                               TQVBaseItem& Root);
// One level down: each note goes after the children of the nearest sibling before it that is
// not moving itself, so that neighbours moved together stay together.
std::unique_ptr<TQVCommandGroup> MoveRightSteps(const std::vector<TQVBaseItem*>& Notes);
