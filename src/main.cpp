// SPDX-License-Identifier: GPL-3.0-or-later
// quillery [FILE]: opens FILE, else the most recently used document, else a new one.

#include "app/uQVProgram.h"

int main(int Argc, char** Argv) {
  return RunQuillery(Argc, Argv);
}
