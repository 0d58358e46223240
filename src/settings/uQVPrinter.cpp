// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/uQVPrinter.h"

#include "core/uQVError.h"

namespace {
// The one selection that all callers share. SetPrinter swaps the pointer and leaves the old object
// to its owner.
IQVPrinter* CurrentPrinter = nullptr;
}

IQVPrinter* GetPrinter() {
  return CurrentPrinter;
}

void SetPrinter(IQVPrinter* Printer) {
  CurrentPrinter = Printer;
}

std::string SelectedPrinterName() {
  if (!CurrentPrinter) throw EQVError("No printer is installed.");
  // An index equal to the list size is out of range too: with 3 names, index 3 throws.
  const std::vector<std::string> names = CurrentPrinter->PrinterNames();
  const int index = CurrentPrinter->PrinterIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= names.size())
    throw EQVError("No printer is selected.");
  return names[static_cast<std::size_t>(index)];
}
