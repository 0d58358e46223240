// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtkit/uQVResources.h"

#include <QtGlobal>

// At global scope: the macro declares the resource's initialiser, which is not in a namespace.
static void InitResourcesOnce() {
  Q_INIT_RESOURCE(quillery);
}

void InitQuilleryResources() {
  static const bool done = [] {
    InitResourcesOnce();
    return true;
  }();
  (void)done;
}
