// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool find: the notes that hold a query, with their hits and a line around the first.

struct TToolArguments;

int ToolFind(const TToolArguments& Args);
