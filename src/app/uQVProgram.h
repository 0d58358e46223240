// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program: creates its windows and modules in their fixed order, wires them, runs the
// message loop and takes everything down again, the main window last.

#include <QStringList>

class TffMain;

// The colours and the language of every window, at start and after the options changed them.
void LocalizeForms();
// The wiring once every window exists: texts, the properties panel, the start document given
// by Arguments (or the most recent one), the trees on their pages, the remaining listeners.
void SetupForms(TffMain& Main, const QStringList& Arguments);
// Creates the windows and modules that follow the main window, in order.
void CreateModules(TffMain& Main);
// Destroys what CreateModules made, in reverse order.
void FreeModules();

// The whole program; returns the exit code.
int RunQuillery(int Argc, char** Argv);
