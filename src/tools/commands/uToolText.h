// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool text: the visible text of every note, each line led by the note's caption path.

struct TToolArguments;

int ToolText(const TToolArguments& Args);
