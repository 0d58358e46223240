// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool recovery: the journals of unsaved work listed, and any of them written as a data
// file. It reads its own arguments.

int ToolRecovery(int Argc, char** Argv);
