// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Screen readers and test scripts find the parts of a window by walking down from it, and Qt
// leaves a tree window's popups out of that walk: its context menu is no child of any window,
// and a tree view lists only its cells, not the in-place editor. The interface installed here
// lists them as children of the tree window, which can also open the menu ("ShowMenu").

// Installs the interface once; every tree window calls it when it is made, before anything
// asks for its interface.
void InstallPopupAccessibility();
