// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool conflicts: the conflict copies that sync tools left beside a file.

struct TToolArguments;

int ToolConflicts(const TToolArguments& Args);
