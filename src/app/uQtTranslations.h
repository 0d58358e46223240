// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts (the standard file, print and colour dialogs, the edit boxes' context menus)
// in the program's language, from the translations the system installs with Qt.

#include <string>

// "DEU" loads Qt's German texts; any other code gives Qt's English ones. A system without the
// translation files keeps English.
void ApplyQtTranslations(const std::string& LanguageCode);
