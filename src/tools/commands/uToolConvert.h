// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool convert: a data file or a plain XML export, written compressed or as plain XML;
// --new writes a new document.

struct TToolArguments;

int ToolConvert(const TToolArguments& Args);
