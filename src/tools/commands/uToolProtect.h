// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool protect and unprotect: a data file protected by a password, its password
// changed, or its protection removed, in place, through the document session (so the older
// versions and the backup kept in clear are protected too).

struct TToolArguments;

int ToolProtect(const TToolArguments& Args);
int ToolUnprotect(const TToolArguments& Args);
