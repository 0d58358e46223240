// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool versions: the older versions kept of a file, listed, and one of them restored.

struct TToolArguments;

int ToolVersions(const TToolArguments& Args);
