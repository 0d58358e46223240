// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The changes of tags as one step of undo each: a note's tags set, a tag renamed in every note
// that has it (onto a tag that exists: the two become one), a tag removed from every note.
// Each is a group of parameter commands; nullptr when there is nothing to change.

#include "commands/uQVCommander.h"

#include <memory>
#include <string_view>

class TQVTagIndex;

// Note's tags from Value, as the tags field holds them ("a, b c"). A tag the document has
// already (Index) keeps the document's spelling.
std::unique_ptr<TQVCommand> MakeSetTagsCommand(TQVBaseData& Note, std::string_view Value,
                                               const TQVTagIndex* Index = nullptr);
// From renamed To in every note below Top. A note that has both keeps one, the earlier;
// To takes the spelling the notes give it already, else its own. nullptr also for an empty To.
std::unique_ptr<TQVCommand> MakeRenameTagCommand(TQVBaseData& Top, std::string_view From,
                                                 std::string_view To);
// Name taken out of every note below Top.
std::unique_ptr<TQVCommand> MakeRemoveTagCommand(TQVBaseData& Top, std::string_view Name);
