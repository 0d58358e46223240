// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two halves of a path at its last slash, without asking the file system.

#include <string>

// The folder part: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& Path);
// The part after the last slash: the whole path when it has none, empty when it ends in one.
std::string NameOf(const std::string& Path);
