// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A note's tags: the note parameter "Tags", its tags joined by ", ". A tag is any text without
// a comma; blanks at its ends go, and every run of blanks, tabs or line ends inside it is one
// blank. Tags compare without regard to letter case (Unicode's simple case folding: "Straße"
// and "STRASSE" stay two tags), and a note holds each tag once, in the spelling it got first.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TQVBaseData;

inline constexpr const char* TagsParameter = "Tags";

// Name as a tag: trimmed, inner white space one blank, commas and control characters blanks.
// Empty when nothing is left.
std::string NormalizeTag(std::string_view Name);
// The key two tags are compared by: the normalized name with its letters folded to one case.
std::string TagKey(std::string_view Name);
// The tags of a value as the parameter or the properties field holds them: split at commas,
// each normalized, empty and repeated ones (by key) left out, in order.
std::vector<std::string> ParseTags(std::string_view Value);
// ParseTags with each tag's key beside it, into Out (emptied first).
void ParseTagKeys(std::string_view Value, std::vector<std::pair<std::string, std::string>>& Out);
// The parameter's value for Tags: each normalized, empty and repeated ones left out.
std::string JoinTags(const std::vector<std::string>& Tags);
// The tags of a note (none when it has no "Tags" parameter); read without creating it.
std::vector<std::string> NoteTags(const TQVBaseData& Note);
// Whether the note holds a tag with Key (a TagKey).
bool NoteHasTag(const TQVBaseData& Note, std::string_view Key);
