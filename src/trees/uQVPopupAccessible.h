#pragma once
// Screen readers and test scripts find the parts of a window by walking down from it, and Qt
// leaves popups out of that walk: a context menu is no child of any window, the colour panel
// sits in a menu whose item has no children, and a tree view lists only its cells, not the
// in-place editor. The interfaces installed here list them as children of the widget they
// belong to: a tree window shows its open context menu and in-place editor and can open the
// menu ("ShowMenu"); the colour selector shows its panel of colour buttons.

// Installs the interfaces once; every tree window and colour selector calls it when it is made,
// before anything asks for its interface.
void InstallPopupAccessibility();
