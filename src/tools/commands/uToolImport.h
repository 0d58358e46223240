// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool import: a folder of Markdown files or a CherryTree document as a new data file.
// It reads its own arguments.

int ToolImport(int Argc, char** Argv);
