// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders that hold the user's notes outside the documents (settings, recovery journals, older
// versions, personal words) are for the user's eyes only: every folder made here is 0700,
// whatever the umask. Folders that exist already keep their modes: the user may have opened
// one to others on purpose.

#include <string>
#include <system_error>

// Creates Folder and each of its missing parents with mode 0700. Error is cleared, or set when
// a part could not be made or is not a folder.
void CreatePrivateFolders(const std::string& Folder, std::error_code& Error);
