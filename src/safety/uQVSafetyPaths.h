// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program keeps what protects a document beyond its file: recovery journals under the
// user's state folder, older versions under the user's data folder, the lock beside the file.
// Every folder name ends with "/"; nothing here creates a folder.

#include <string>

// $XDG_STATE_HOME/Quillery/recovery/ (~/.local/state when unset or relative).
std::string RecoveryFolder();
// $XDG_DATA_HOME/Quillery/versions/ (~/.local/share when unset or relative).
std::string VersionsFolder();
// The folder of DocumentPath's older versions below VersionsFolder: the file's name (its first
// 200 bytes) and a hash of its absolute path, so two documents of one name in different folders
// never mix.
std::string VersionsFolderOf(const std::string& DocumentPath);
// The lock beside DocumentPath: ".NAME.lock" in the same folder.
std::string LockFileOf(const std::string& DocumentPath);
