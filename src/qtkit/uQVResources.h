// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's Qt resources (icons) live in the GUI library, which is linked statically: its
// resource initialiser would be dropped unless someone calls it. Every user of ":/icons/"
// calls this first; it is cheap after the first call.

void InitQuilleryResources();
