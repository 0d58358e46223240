// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool info: the counts, identifier range and format mark of a file, and what in it is out
// of place.

struct TToolArguments;

int ToolInfo(const TToolArguments& Args);
