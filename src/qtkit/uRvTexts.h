// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The editor's own texts: its menus, actions, dialogs and ruler. They come from the editor
// section of the language document in the editor's language, which follows the program's
// language where the editor speaks it ("ENG", "DEU") and stays as it was otherwise.

#include <QString>
#include <cstdint>
#include <string>

struct TQVCountText;

// "ENG" at start.
const std::string& RvLanguageCode();
// Takes "ENG" or "DEU"; any other code changes nothing. True when the code was taken.
bool SetRvLanguageCode(const std::string& Code);
// Key of Group in the editor section, in the editor's language; empty before the language
// document exists.
QString RvText(const std::string& Group, const std::string& Key);
// What the editor's note paths call a note without a caption, in the editor's language.
std::string RvNoCaption();
// The form of Text that fits Count in the editor's language, %1 filled in with Count.
QString RvCountText(const TQVCountText& Text, std::uint64_t Count);
