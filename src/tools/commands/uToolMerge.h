// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillery-tool merge: the three-way merge of two files of one document, as git's merge driver
// ("merge=quillery": %O %A %B): OURS is replaced by the merged document unless -o names
// another file; exit 0 when merged, 1 when notes were kept in both versions.

struct TToolArguments;

int ToolMerge(const TToolArguments& Args);
