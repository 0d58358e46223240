// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool spell: the misspelt words of every note, with the dictionary the program would use.

struct TToolArguments;

int ToolSpell(const TToolArguments& Args);
