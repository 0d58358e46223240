// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyboard accelerators of the menus: every entry gets a letter of its own caption, marked with
// '&' and distinct within its menu, so that Alt and a letter open a menu of the menu bar (and
// never reach the editor) and a letter picks an entry of an open menu. Captions come from the
// language document, so the letters are chosen anew whenever the captions were set.

#include <QList>

class QMenu;
class QMenuBar;

// A menu whose captions must stay exactly as they are (file paths): it gets no accelerators.
void KeepCaptionsExact(QMenu* Menu);

// Gives the titles of Bar (may be null), the entries of its menus, of Popups and of all their
// submenus accelerators. An action shared by several menus has one caption for all of them, so
// the letters are chosen over all the menus at once. A letter already marked stays where it
// clashes with no other; a '&' before a blank or at the end marks nothing and is shown as it
// is. An entry whose caption has no letter left to give goes without.
void AssignAccelerators(QMenuBar* Bar, const QList<QMenu*>& Popups);
