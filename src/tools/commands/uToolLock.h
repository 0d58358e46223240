// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool lock: who holds a file open, as its lock beside it says.

struct TToolArguments;

int ToolLock(const TToolArguments& Args);
