#pragma once
// The editor's own texts: its menus, actions, dialogs and ruler. They come from the editor
// section of the language document in the editor's language, which follows the program's
// language where the editor speaks it ("ENG", "DEU") and stays as it was otherwise.

#include <QString>
#include <string>

// "ENG" at start.
const std::string& RvLanguageCode();
// Takes "ENG" or "DEU"; any other code changes nothing. True when the code was taken.
bool SetRvLanguageCode(const std::string& Code);
// Key of Group in the editor section, in the editor's language; empty before the language
// document exists.
QString RvText(const std::string& Group, const std::string& Key);
