// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool export: the notes of a file, or one branch or note, as Markdown, HTML or text.

struct TToolArguments;

int ToolExport(const TToolArguments& Args);
